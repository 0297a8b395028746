#include "line_figures.h"

#include <algorithm>
#include <cmath>

#include "parameters.h"

namespace balanceamento {

LineFigures FiguresOf(const BestSolution& best, double cycleTime) {
  LineFigures figures;
  figures.cycleTime = cycleTime;
  figures.stationsUsed = best.BestStationCount;
  for (std::int32_t s = 0; s < best.BestStationCount; ++s) {
    const auto station = static_cast<std::size_t>(s);
    std::vector<StationTask> tasks;
    float total = 0.0f;  // summed as the report sums it
    for (std::int32_t p = 0; p < best.BestStationTaskCounts[station]; ++p) {
      const auto place = static_cast<std::size_t>(p);
      const float time = best.BestStationRows[station].TaskTimes[place];
      total = total + time;
      tasks.push_back({best.BestStationRows[station].TaskNumbers[place], time});
    }
    figures.stations.push_back(std::move(tasks));
    figures.stationTimes.push_back(static_cast<double>(total));
    figures.taskTimeSum += static_cast<double>(total);
  }
  if (figures.stationsUsed == 0 || !(cycleTime > 0)) return figures;

  const double m = figures.stationsUsed;
  // A sum that is a whole number of cycles up to rounding needs no more.
  figures.theoreticalMinimum = static_cast<std::int32_t>(std::ceil(figures.taskTimeSum / cycleTime - 1e-9));
  figures.efficiency = 100.0 * figures.taskTimeSum / (m * cycleTime);
  figures.balanceDelay = 100.0 - figures.efficiency;
  figures.idleTime = m * cycleTime - figures.taskTimeSum;
  figures.busiestStation = *std::max_element(figures.stationTimes.begin(), figures.stationTimes.end());
  double squares = 0;
  for (double time : figures.stationTimes) squares += (figures.busiestStation - time) * (figures.busiestStation - time);
  figures.smoothness = std::sqrt(squares);
  return figures;
}

double NominalCycleTime(float cycleTimeWithMargin) {
  // The shortest decimal that gives this CycleTime once the margin is added
  // (a large float absorbs the margin, so the value itself may be it).
  const double withMargin = static_cast<double>(cycleTimeWithMargin);
  double scale = 1;
  for (int decimals = 0; decimals <= 6; ++decimals, scale *= 10) {
    for (const double base : {withMargin - 0.00001, withMargin}) {
      const double candidate = std::round(base * scale) / scale;
      if (CycleTimeWithMargin(static_cast<float>(candidate)) == cycleTimeWithMargin) return candidate;
    }
  }
  return withMargin - 0.00001;
}

}  // namespace balanceamento
