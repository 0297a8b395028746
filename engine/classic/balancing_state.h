#pragma once

// The engine's working data: the task table of the line being balanced, the
// station table of the solution under construction and the best solution of
// a run. One BalancingState serves the whole program; its tables have fixed
// sizes and it allocates nothing while a run works.
//
// Tasks are named by their number as the line file gives it. Rows keep the
// order of the line file ("table order"); an assigned task leaves the
// unassigned set, which keeps the others in that order.

#include <array>
#include <cstdint>

#include "task_set.h"

namespace balanceamento {

inline constexpr std::int32_t MaxTasks = 200;
inline constexpr std::int32_t MaxPredecessors = MaxTasks - 1;
inline constexpr std::int32_t MaxStations = 200;
inline constexpr std::int32_t MaxTasksPerStation = 200;

struct TaskTable {
  // The line as loaded; unchanged for the whole run.
  std::int32_t RowCount = 0;
  std::array<std::int32_t, MaxTasks> TaskNumbers{};
  std::array<float, MaxTasks> TaskTimes{};
  std::array<TaskSet, MaxTasks> Predecessors{};  // rows that must come before each row
  std::array<TaskSet, MaxTasks> Successors{};    // rows that wait for each row
  std::array<std::int32_t, MaxTasks> InitialPredecessorCounts{};
  TaskSet InitialAvailable;
  bool HasNegativeTime = false;

  // One construction's progress.
  std::int32_t TaskCount = 0;  // tasks not yet assigned
  TaskSet Unassigned;
  std::array<std::int32_t, MaxTasks> PredecessorCounts{};  // unassigned predecessors of each row
  TaskSet Available;  // unassigned rows without an unassigned predecessor
  std::int32_t AvailableCount = 0;
  // Available tasks by number in table order, as BuildAvailableList last left them.
  std::array<std::int32_t, MaxTasks> AvailableList{};
  // Available rows not yet found too long for the station being filled.
  // With no negative time a station's time only grows, so a row that did not
  // fit will not fit later in the same station and need not be tried again.
  TaskSet Pending;
};

// One station: its tasks' numbers and times in the order of assignment.
struct StationRow {
  std::array<std::int32_t, MaxTasksPerStation> TaskNumbers{};
  std::array<float, MaxTasksPerStation> TaskTimes{};
};

struct StationTable {
  std::array<StationRow, MaxStations> StationRows{};
  std::array<std::int32_t, MaxStations> StationTaskCounts{};  // 0 for stations not closed
  std::int32_t CurrentStation = 0;  // after a construction: the number of stations
  std::int32_t CurrentStationTaskCount = 0;
  // The rows of the table in the order they were assigned.
  std::array<std::uint8_t, MaxTasks> AssignedRows{};
  std::int32_t AssignedCount = 0;
};

struct BestSolution {
  std::int32_t BestStationCount = 0;
  std::array<std::int32_t, MaxStations> BestStationTaskCounts{};  // 0 from BestStationCount on
  std::array<StationRow, MaxStations> BestStationRows{};
};

// The solutions of one run by their first task. A construction draws only
// its first task, entry r of the tasks available at the start; the rest
// follows from the table. So a run has at most one solution per entry, each
// built on its first draw and kept here in compact form.
struct SolutionMemo {
  std::int32_t EntryCount = 0;                         // tasks available at the start
  std::array<std::int32_t, MaxTasks> StationCounts{};  // 0: not built yet
  std::array<std::array<std::uint8_t, MaxTasks>, MaxTasks> AssignedRows{};
  std::array<std::array<std::uint8_t, MaxStations>, MaxTasks> StationTaskCounts{};
};

struct BalancingState {
  TaskTable Tasks;
  StationTable Stations;
  BestSolution Best;
  SolutionMemo Memo;
};

}  // namespace balanceamento
