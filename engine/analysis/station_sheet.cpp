#include "station_sheet.h"

#include <cstdio>

#include "spreadsheet_rows.h"

namespace balanceamento {
namespace {

// A number with `decimals` places and a decimal comma, whatever the locale.
std::string WithComma(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string written = text;
  for (char& c : written)
    if (c == '.') c = ',';
  return written;
}

}  // namespace

std::vector<StationSheetRow> StationSheet(const LineFigures& figures,
                                          const std::unordered_map<std::int32_t, std::string>& descriptions) {
  std::vector<StationSheetRow> rows;
  for (std::size_t s = 0; s < figures.stations.size(); ++s) {
    const double stationTime = figures.stationTimes[s];
    for (const StationTask& task : figures.stations[s]) {
      StationSheetRow row;
      row.station = static_cast<std::int32_t>(s + 1);
      row.task = task.taskNumber;
      if (const auto found = descriptions.find(task.taskNumber); found != descriptions.end())
        row.description = found->second;
      row.time = static_cast<double>(task.time);
      row.stationTime = stationTime;
      row.idleTime = figures.cycleTime - stationTime;
      row.cycleShare = figures.cycleTime > 0 ? 100.0 * stationTime / figures.cycleTime : 0.0;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::string StationNamesText(const std::vector<std::int32_t>& stations) {
  if (stations.empty()) return {};
  std::string text = stations.size() == 1 ? "estação " : "estações ";
  for (std::size_t i = 0; i < stations.size(); ++i) {
    if (i > 0) text += i + 1 == stations.size() ? " e " : ", ";
    text += std::to_string(stations[i]);
  }
  return text;
}

const std::vector<std::string>& StationSheetTitles() {
  static const std::vector<std::string> titles = {"Estação", "Processo",     "Descrição",      "Tempo",
                                                  "Tempo da estação", "Tempo ocioso", "Parte do ciclo (%)"};
  return titles;
}

std::string StationSheetCsv(const std::vector<StationSheetRow>& rows) {
  std::string csv = "\xEF\xBB\xBF";
  const std::vector<std::string>& titles = StationSheetTitles();
  for (std::size_t k = 0; k < titles.size(); ++k) {
    if (k > 0) csv += ';';
    csv += titles[k];
  }
  csv += "\r\n";
  for (const StationSheetRow& row : rows) {
    csv += std::to_string(row.station) + ';' + std::to_string(row.task) + ';' + CsvField(row.description) + ';' +
           WithComma(row.time, 4) + ';' + WithComma(row.stationTime, 4) + ';' + WithComma(row.idleTime, 4) + ';' +
           WithComma(row.cycleShare, 2) + "\r\n";
  }
  return csv;
}

}  // namespace balanceamento
