#include <cassert>

#include "engine.h"

namespace balanceamento {
namespace {

// Appends the row's task to the station being filled and removes it from
// the table. Only the successors' counts change, so the available set is
// kept up to date instead of being rebuilt.
void AssignRow(BalancingState& state, int row) {
  TaskTable& tasks = state.Tasks;
  StationTable& stations = state.Stations;
  assert(stations.CurrentStation < MaxStations && stations.CurrentStationTaskCount < MaxTasksPerStation);

  StationRow& station = stations.StationRows[static_cast<size_t>(stations.CurrentStation)];
  const auto position = static_cast<size_t>(stations.CurrentStationTaskCount++);
  station.TaskNumbers[position] = tasks.TaskNumbers[static_cast<size_t>(row)];
  station.TaskTimes[position] = tasks.TaskTimes[static_cast<size_t>(row)];

  tasks.Unassigned.Clear(row);
  tasks.Available.Clear(row);
  --tasks.TaskCount;
  --tasks.AvailableCount;
  tasks.Successors[static_cast<size_t>(row)].ForEach([&](int successor) {
    if (--tasks.PredecessorCounts[static_cast<size_t>(successor)] == 0) {
      tasks.Available.Set(successor);
      ++tasks.AvailableCount;
    }
  });
}

// The first available row in table order whose time fits beside
// stationTime, or -1. The sum is formed in double and not rounded.
int FirstFitting(const TaskTable& tasks, float stationTime, float cycleTime) {
  for (int row = tasks.Available.First(); row >= 0; row = tasks.Available.NextFrom(row + 1)) {
    if (static_cast<double>(tasks.TaskTimes[static_cast<size_t>(row)]) + static_cast<double>(stationTime) <=
        static_cast<double>(cycleTime))
      return row;
  }
  return -1;
}

// The entry'th available row in table order.
int AvailableRowAt(const TaskTable& tasks, std::int32_t entry) {
  int row = tasks.Available.First();
  for (; entry > 0; --entry) row = tasks.Available.NextFrom(row + 1);
  return row;
}

}  // namespace

void AssignTask(BalancingState& state, std::int32_t taskNumber) {
  TaskTable& tasks = state.Tasks;
  tasks.Unassigned.ForEach([&](int row) {
    if (taskNumber != 0 && tasks.TaskNumbers[static_cast<size_t>(row)] == taskNumber) {
      AssignRow(state, row);
      taskNumber = 0;
    }
  });
}

void BuildSolution(BalancingState& state, float cycleTime, DrawSource& draws) {
  TaskTable& tasks = state.Tasks;
  StationTable& stations = state.Stations;
  assert(tasks.AvailableCount >= 1);

  const int first = AvailableRowAt(tasks, draws.Next() % tasks.AvailableCount);
  // The first task is taken without a fit test: no task is longer than the cycle.
  float stationTime = tasks.TaskTimes[static_cast<size_t>(first)];
  AssignRow(state, first);

  for (;;) {
    for (int row = FirstFitting(tasks, stationTime, cycleTime); row >= 0;
         row = FirstFitting(tasks, stationTime, cycleTime)) {
      stationTime = tasks.TaskTimes[static_cast<size_t>(row)] + stationTime;
      AssignRow(state, row);
    }
    stations.StationTaskCounts[static_cast<size_t>(stations.CurrentStation)] = stations.CurrentStationTaskCount;
    ++stations.CurrentStation;
    stations.CurrentStationTaskCount = 0;
    stationTime = 0.0f;
    if (tasks.TaskCount == 0) return;
  }
}

}  // namespace balanceamento
