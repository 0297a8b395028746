#include "exact_run.h"

#include <cmath>

#include "engine.h"
#include "line_file.h"

namespace balanceamento {
namespace {

constexpr int MaxDecimals = 6;

// The time in whole units of 1/scale, when the float is exactly what that
// decimal reads as.
std::optional<std::int64_t> Units(float time, double scale) {
  const double units = std::round(static_cast<double>(time) * scale);
  if (units > 1e15) return std::nullopt;
  if (static_cast<float>(units / scale) != time) return std::nullopt;
  return static_cast<std::int64_t>(units);
}

}  // namespace

std::optional<ExactProblem> ExactProblemOfTable(const TaskTable& tasks, float cycleTime) {
  const auto n = static_cast<std::size_t>(tasks.RowCount);
  for (std::size_t row = 0; row < n; ++row)
    if (!(tasks.TaskTimes[row] >= 0.0f)) return std::nullopt;
  if (!(cycleTime > 0.0f) || !std::isfinite(cycleTime)) return std::nullopt;

  double scale = 1.0;
  for (int decimals = 0; decimals <= MaxDecimals; ++decimals, scale *= 10.0) {
    ExactProblem problem;
    bool whole = true;
    for (std::size_t row = 0; row < n && whole; ++row) {
      const std::optional<std::int64_t> units = Units(tasks.TaskTimes[row], scale);
      if (units) problem.times.push_back(*units);
      whole = units.has_value();
    }
    if (!whole) continue;
    // The largest number of units that does not read above the cycle time.
    const double limit = std::floor(static_cast<double>(cycleTime) * scale) + 1.0;
    if (limit > 1e15) return std::nullopt;
    auto capacity = static_cast<std::int64_t>(limit);
    while (capacity > 0 && static_cast<float>(static_cast<double>(capacity) / scale) > cycleTime) --capacity;
    problem.capacity = capacity;
    for (std::int64_t t : problem.times)
      if (t > capacity) return std::nullopt;
    problem.predecessors.resize(n);
    for (std::size_t row = 0; row < n; ++row)
      tasks.Predecessors[row].ForEach([&](int p) { problem.predecessors[row].push_back(p); });
    return problem;
  }
  return std::nullopt;
}

void KeepExactSolution(const TaskTable& tasks, const ExactSolution& solution, BestSolution& best) {
  best.BestStationCount = static_cast<std::int32_t>(solution.stations.size());
  best.BestStationTaskCounts.fill(0);
  for (std::size_t s = 0; s < solution.stations.size(); ++s) {
    const std::vector<std::int32_t>& station = solution.stations[s];
    best.BestStationTaskCounts[s] = static_cast<std::int32_t>(station.size());
    for (std::size_t p = 0; p < station.size(); ++p) {
      const auto row = static_cast<std::size_t>(station[p]);
      best.BestStationRows[s].TaskNumbers[p] = tasks.TaskNumbers[row];
      best.BestStationRows[s].TaskTimes[p] = tasks.TaskTimes[row];
    }
  }
}

ExactLoad LoadExactProblem(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                           float cycleTime) {
  ExactLoad load;
  load.run.result = OutcomeOfSplit(split);
  if (!load.run.result.Completed()) return load;
  load.run.result = LoadTaskTable(state, work, split.taskCount, cycleTime);
  if (!load.run.result.Completed()) return load;
  std::optional<ExactProblem> problem = ExactProblemOfTable(state.Tasks, cycleTime);
  if (!problem) {
    load.run.timesSupported = false;
    return load;
  }
  load.problem = std::move(*problem);
  work.DeleteColumnFiles();
  return load;
}

void StoreExactSolution(BalancingState& state, const WorkDirectory& work, const ExactSolution& solution,
                        ExactRun& run) {
  KeepExactSolution(state.Tasks, solution, state.Best);
  run.stations = state.Best.BestStationCount;
  run.lowerBound = solution.lowerBound;
  run.proven = solution.proven;
  run.report = StoreReport(work, state.Best, run.result);
}

ExactRun BalanceSplitLineExactly(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                                 float cycleTime, const ExactLimits& limits) {
  ExactLoad load = LoadExactProblem(state, work, split, cycleTime);
  if (!load.run.result.Completed() || !load.run.timesSupported) return load.run;
  StoreExactSolution(state, work, SolveExactly(load.problem, limits), load.run);
  return load.run;
}

}  // namespace balanceamento
