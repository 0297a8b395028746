#pragma once

// The balance as an ".xlsx" workbook, written with libxlsxwriter: a sheet
// of the stations ("Estações": one row per task with its station, as the
// ".csv" file has them), a sheet of the figures ("Indicadores") and a sheet
// of the line's tasks ("Processos": number, description, time and
// predecessors); for a line with rules, a sheet of them ("Restrições":
// each rule with its line in the rules file, every one kept). Numbers are
// stored as numbers, so the spreadsheet can compute with them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "balancing_state.h"
#include "station_sheet.h"

namespace balanceamento {

struct WorkbookTask {
  std::int32_t number = 0;
  std::string description;  // UTF-8
  double time = 0;
  std::vector<std::int32_t> predecessors;
};

struct WorkbookContent {
  std::vector<StationSheetRow> stations;
  LineFigures figures;
  std::optional<double> taktTime;
  std::optional<std::int32_t> lowerBound;
  std::vector<WorkbookTask> tasks;
  std::vector<std::int32_t> overloaded;  // stations above the cycle time (from 1)
  // The line's rules, which the balance keeps: their file and each rule
  // (its line in the file, its text); none for a line without rules.
  std::string rulesFile;
  std::vector<std::pair<int, std::string>> rules;
};

// The line's tasks in table order, with their descriptions (UTF-8, by row).
std::vector<WorkbookTask> WorkbookTasks(const TaskTable& tasks, const std::vector<std::string>& descriptions);

// Writes the workbook to `path`, through a file beside it that replaces it
// once complete; false when it could not be written.
bool WriteStationWorkbook(const std::string& path, const WorkbookContent& content);

}  // namespace balanceamento
