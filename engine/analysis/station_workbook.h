#pragma once

// The balance as an ".xlsx" workbook, written with libxlsxwriter: a sheet
// of the stations ("Estações": one row per task with its station, as the
// ".csv" file has them), a sheet of the figures ("Indicadores") and a sheet
// of the line's tasks ("Processos": number, description, time and
// predecessors); for a line with rules, a sheet of them ("Restrições":
// each rule with its line in the rules file, every one kept); for a line
// with models, a sheet per model with its station times. Numbers are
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
  // On a line with models, a sheet for each ("Modelo NAME"): its stations
  // as the stations' sheet has them, with the model's times, then its
  // demand and figures.
  struct Model {
    std::string name;  // UTF-8
    double demand = 0;
    LineFigures figures;
    std::vector<std::int32_t> overloaded;  // its stations above the cycle time (from 1)
  };
  std::vector<Model> models;
};

// The sheet name of the model `name`: "Modelo NAME" without the characters
// a sheet name may not hold, cut to 31 characters, and made unique among
// `taken` (case aside), to which it is added.
std::string ModelSheetName(const std::string& name, std::vector<std::string>& taken);

// The line's tasks in table order, with their descriptions (UTF-8, by row).
std::vector<WorkbookTask> WorkbookTasks(const TaskTable& tasks, const std::vector<std::string>& descriptions);

// Writes the workbook to `path`, through a file beside it that replaces it
// once complete; false when it could not be written.
bool WriteStationWorkbook(const std::string& path, const WorkbookContent& content);

}  // namespace balanceamento
