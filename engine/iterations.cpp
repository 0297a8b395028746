#include "engine.h"

namespace balanceamento {
namespace {

void KeepSolution(BalancingState& state) {
  const StationTable& stations = state.Stations;
  BestSolution& best = state.Best;
  for (std::int32_t k = 0; k < stations.CurrentStation; ++k)
    best.BestStationRows[static_cast<size_t>(k)] = stations.StationRows[static_cast<size_t>(k)];
  best.BestStationTaskCounts = stations.StationTaskCounts;
  best.BestStationCount = stations.CurrentStation;
}

}  // namespace

RunResult RunIterations(BalancingState& state, const WorkDirectory& work, std::int64_t taskCount,
                        float cycleTime, std::int32_t iterationCount, DrawSource& draws) {
  // Every iteration would read the same column files, so they are read once.
  RunResult result = LoadTaskTable(state, work, taskCount, cycleTime);
  if (!result.Completed()) return result;

  std::int32_t iteration = 0;
  do {
    ResetTables(state);
    BuildSolution(state, cycleTime, draws);
    if (iteration == 0 || state.Stations.CurrentStation < state.Best.BestStationCount) KeepSolution(state);
    ++iteration;
  } while (iteration < iterationCount);
  return result;
}

}  // namespace balanceamento
