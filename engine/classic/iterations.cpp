#include "iterations.h"

#include <algorithm>
#include <limits>

#include "construction.h"
#include "task_table.h"

namespace balanceamento {
namespace {

// Builds the solution that starts with the given entry and keeps it in the
// memo; returns its number of stations.
std::int32_t BuildEntry(BalancingState& state, float cycleTime, std::int32_t entry) {
  ResetTables(state);
  BuildSolutionFromEntry(state, cycleTime, entry);
  SolutionMemo& memo = state.Memo;
  const StationTable& stations = state.Stations;
  const auto e = static_cast<size_t>(entry);
  std::copy_n(stations.AssignedRows.begin(), stations.AssignedCount, memo.AssignedRows[e].begin());
  for (std::int32_t k = 0; k < stations.CurrentStation; ++k)
    memo.StationTaskCounts[e][static_cast<size_t>(k)] =
        static_cast<std::uint8_t>(stations.StationTaskCounts[static_cast<size_t>(k)]);
  memo.StationCounts[e] = stations.CurrentStation;
  return stations.CurrentStation;
}

// Writes the remembered solution of an entry as the best solution: whole
// station rows for its stations, zero task counts after them.
void KeepEntry(BalancingState& state, std::int32_t entry) {
  const SolutionMemo& memo = state.Memo;
  const TaskTable& tasks = state.Tasks;
  BestSolution& best = state.Best;
  const auto e = static_cast<size_t>(entry);
  best.BestStationCount = memo.StationCounts[e];
  best.BestStationTaskCounts.fill(0);
  size_t position = 0;
  for (size_t k = 0; k < static_cast<size_t>(best.BestStationCount); ++k) {
    const std::int32_t count = memo.StationTaskCounts[e][k];
    best.BestStationTaskCounts[k] = count;
    StationRow& station = best.BestStationRows[k];
    for (size_t p = 0; p < static_cast<size_t>(count); ++p) {
      const std::uint8_t row = memo.AssignedRows[e][position++];
      station.TaskNumbers[p] = tasks.TaskNumbers[row];
      station.TaskTimes[p] = tasks.TaskTimes[row];
    }
  }
}

}  // namespace

RunResult RunIterations(BalancingState& state, const WorkDirectory& work, std::int64_t taskCount,
                        float cycleTime, std::int32_t iterationCount, DrawSource& draws) {
  RunResult result = LoadTaskTable(state, work, taskCount, cycleTime);
  if (!result.Completed()) return result;

  SolutionMemo& memo = state.Memo;
  memo.EntryCount = state.Tasks.AvailableCount;
  memo.StationCounts.fill(0);

  const std::int64_t iterations = std::max<std::int64_t>(iterationCount, 1);
  std::int32_t built = 0;
  std::int32_t fewestOfAll = std::numeric_limits<std::int32_t>::max();  // known once all are built
  std::int32_t bestEntry = -1;
  std::int32_t bestCount = 0;
  for (std::int64_t iteration = 0; iteration < iterations; ++iteration) {
    const std::int32_t entry = draws.Next() % memo.EntryCount;
    std::int32_t count = memo.StationCounts[static_cast<size_t>(entry)];
    if (count == 0) {
      count = BuildEntry(state, cycleTime, entry);
      fewestOfAll = std::min(fewestOfAll, count);
      ++built;
    }
    if (iteration == 0 || count < bestCount) {
      bestEntry = entry;
      bestCount = count;
    }
    if (built == memo.EntryCount && bestCount == fewestOfAll) {
      draws.Skip(static_cast<std::uint64_t>(iterations - iteration - 1));
      break;
    }
  }
  KeepEntry(state, bestEntry);
  return result;
}

}  // namespace balanceamento
