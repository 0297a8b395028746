#pragma once

// engine/analysis: what the windows read of a line beside the report: its
// figures (this header) and its precedence graph (line_graph.h).
//
// The figures of a balanced line that engineers read beside the station
// report. Station times are the report's own values (each the running
// 32-bit float total that the report prints), so the figures, the chart and
// the report always agree.

#include <cstdint>
#include <vector>

#include "balancing_state.h"

namespace balanceamento {

struct StationTask {
  std::int32_t taskNumber = 0;
  float time = 0.0f;
};

struct LineFigures {
  std::vector<std::vector<StationTask>> stations;  // each station's tasks in assignment order
  std::vector<double> stationTimes;                // as the report prints them
  double taskTimeSum = 0;       // Σt, the sum of the station times
  double cycleTime = 0;         // c
  std::int32_t theoreticalMinimum = 0;  // ⌈Σt / c⌉
  std::int32_t stationsUsed = 0;        // m
  double efficiency = 0;        // Σt / (m·c), in %
  double balanceDelay = 0;      // 100 % − the efficiency
  double idleTime = 0;          // m·c − Σt
  double busiestStation = 0;    // s_max: the cycle the line really reaches
  double smoothness = 0;        // √Σ(s_max − s_k)²
};

// The figures of the best solution at the cycle time `cycleTime` (the
// user's value, without the run's margin; must be positive).
LineFigures FiguresOf(const BestSolution& best, double cycleTime);

// The user's cycle time from a run's CycleTime, which carries the margin of
// 0.00001 in a 32-bit float: the shortest decimal (up to six places) that
// gives that CycleTime.
double NominalCycleTime(float cycleTimeWithMargin);

}  // namespace balanceamento
