#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "task_table.h"
#include "file_io.h"
#include "line_check.h"
#include "numbers.h"

namespace balanceamento {
namespace {

std::string_view LineAt(const std::vector<std::string_view>& lines, std::int64_t index) {
  return index < static_cast<std::int64_t>(lines.size()) ? lines[static_cast<size_t>(index)]
                                                         : std::string_view{};
}

}  // namespace

RunResult LoadTaskTable(BalancingState& state, const WorkDirectory& work, std::int64_t taskCount,
                        float cycleTime) {
  RunResult result;
  if (taskCount > MaxTasks) {
    result.outcome = RunOutcome::TooManyTasks;
    result.count = taskCount;
    return result;
  }
  if (taskCount < 1) {
    result.outcome = RunOutcome::NoTasks;
    return result;
  }

  const std::optional<std::string> numbers = ReadTextFile(work.ColumnFile(Column::Elementos), &result.failure);
  const std::optional<std::string> times = ReadTextFile(work.ColumnFile(Column::Tempo), &result.failure);
  const std::optional<std::string> predecessors = ReadTextFile(work.ColumnFile(Column::Pred), &result.failure);
  if (!numbers || !times || !predecessors) {
    result.outcome = RunOutcome::ColumnFilesUnavailable;
    return result;
  }
  const auto numberLines = TextLines(*numbers);
  const auto timeLines = TextLines(*times);
  const auto predecessorLines = TextLines(*predecessors);

  TaskTable& tasks = state.Tasks;
  std::vector<LoadedRow> rows(static_cast<size_t>(taskCount));
  for (std::int64_t s = 0; s < taskCount; ++s) {
    const size_t row = static_cast<size_t>(s);
    rows[row] = ReadLoadedRow(LineAt(numberLines, s), LineAt(predecessorLines, s));
    const float time = ReadTaskTime(LineAt(timeLines, s));
    if (time > cycleTime) {
      result.outcome = RunOutcome::TaskTimeExceedsCycle;
      return result;
    }
    tasks.TaskNumbers[row] = rows[row].number;
    tasks.TaskTimes[row] = time;
  }

  result = CheckLine(rows, tasks.Predecessors, tasks.Successors);
  if (!result.Completed()) return result;
  tasks.RowCount = static_cast<std::int32_t>(taskCount);
  tasks.TaskCount = tasks.RowCount;
  tasks.Unassigned = TaskSet::FirstRows(tasks.RowCount);
  CountPredecessors(tasks);
  tasks.AvailableCount = BuildAvailableList(tasks);
  tasks.InitialPredecessorCounts = tasks.PredecessorCounts;
  tasks.InitialAvailable = tasks.Available;
  tasks.HasNegativeTime = false;
  for (std::int32_t row = 0; row < tasks.RowCount; ++row)
    tasks.HasNegativeTime |= tasks.TaskTimes[static_cast<size_t>(row)] < 0.0f;
  ResetTables(state);
  return result;
}

void ResetTables(BalancingState& state) {
  TaskTable& tasks = state.Tasks;
  tasks.TaskCount = tasks.RowCount;
  tasks.Unassigned = TaskSet::FirstRows(tasks.RowCount);
  tasks.PredecessorCounts = tasks.InitialPredecessorCounts;
  tasks.Available = tasks.InitialAvailable;
  tasks.AvailableCount = tasks.Available.Count();
  tasks.Pending = tasks.Available;

  StationTable& stations = state.Stations;
  stations.StationTaskCounts.fill(0);
  stations.CurrentStation = 0;
  stations.CurrentStationTaskCount = 0;
  stations.AssignedCount = 0;
}

void CountPredecessors(TaskTable& tasks) {
  tasks.PredecessorCounts.fill(0);
  tasks.Unassigned.ForEach([&](int row) {
    tasks.PredecessorCounts[static_cast<size_t>(row)] =
        tasks.Predecessors[static_cast<size_t>(row)].CountCommon(tasks.Unassigned);
  });
}

std::int32_t BuildAvailableList(TaskTable& tasks) {
  tasks.AvailableList.fill(0);
  tasks.Available.ClearAll();
  std::int32_t count = 0;
  tasks.Unassigned.ForEach([&](int row) {
    if (tasks.PredecessorCounts[static_cast<size_t>(row)] == 0) {
      tasks.Available.Set(row);
      tasks.AvailableList[static_cast<size_t>(count++)] = tasks.TaskNumbers[static_cast<size_t>(row)];
    }
  });
  return count;
}

}  // namespace balanceamento
