#pragma once

// The stations of a balance as a spreadsheet's rows, one per task with its
// station, and as the ".csv" file a Portuguese-language spreadsheet opens at
// once: ";" between fields, a decimal comma, UTF-8 with a byte order mark,
// CR LF at each row's end.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "line_figures.h"

namespace balanceamento {

struct StationSheetRow {
  std::int32_t station = 0;  // from 1
  std::int32_t task = 0;
  std::string description;
  double time = 0;
  double stationTime = 0;  // as the report prints it
  double idleTime = 0;     // the cycle time less the station's time
  double cycleShare = 0;   // the station's time over the cycle time, in %
};

// The stations named in Portuguese: "estação 10", "estações 2 e 6",
// "estações 2, 5 e 6"; empty for none.
std::string StationNamesText(const std::vector<std::int32_t>& stations);

// The rows of the figures' stations, task by task in station order.
// `descriptions` gives each task number's description (UTF-8).
std::vector<StationSheetRow> StationSheet(const LineFigures& figures,
                                          const std::unordered_map<std::int32_t, std::string>& descriptions);

// The column titles, in the rows' order.
const std::vector<std::string>& StationSheetTitles();

// The rows as a ".csv" file, titles first.
std::string StationSheetCsv(const std::vector<StationSheetRow>& rows);

}  // namespace balanceamento
