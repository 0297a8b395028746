#include "report.h"

#include <charconv>
#include <cstdint>

namespace balanceamento {
namespace {

// "%.4f" as the C locale writes it: to_chars never consults the locale.
void AppendFixed4(std::string& out, float value) {
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                     std::chars_format::fixed, 4);
  out.append(buffer, written.ptr);
}

void AppendInteger(std::string& out, std::int32_t value) {
  char buffer[16];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, written.ptr);
}

}  // namespace

std::string FormatTime(float time) {
  std::string text;
  AppendFixed4(text, time);
  return text;
}

std::string WriteReport(const BestSolution& best) {
  std::string report;
  for (std::int32_t s = 0; s < best.BestStationCount; ++s) {
    const StationRow& station = best.BestStationRows[static_cast<size_t>(s)];
    report += "Estacao ";
    AppendInteger(report, s + 1);
    report += ":\n";
    float total = 0.0f;
    for (std::int32_t p = 0; p < best.BestStationTaskCounts[static_cast<size_t>(s)]; ++p) {
      const float time = station.TaskTimes[static_cast<size_t>(p)];
      total = total + time;
      report += "\tProcesso ";
      AppendInteger(report, station.TaskNumbers[static_cast<size_t>(p)]);
      report += "\tTempo = ";
      AppendFixed4(report, time);
      report += '\n';
    }
    report += "\t\t\tTempo da estacao = ";
    AppendFixed4(report, total);
    report += "\n\n";
  }
  return report;
}

}  // namespace balanceamento
