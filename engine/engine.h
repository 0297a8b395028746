#pragma once

// The balancing engine: loading a line into the task table, the randomised
// first-fit construction of one station assignment, and the run that repeats
// it and keeps the best.
//
// A construction draws exactly one random value: its first task is entry
// (draw mod AvailableCount) of the tasks available at the start. Every later
// task is the first available task in table order that still fits into the
// station being filled (task time + station time <= cycle time, summed in
// double precision; the station time itself is kept as a 32-bit float). A
// station closes when no available task fits.

#include <cstdint>

#include "balancing_state.h"
#include "random.h"
#include "run_outcome.h"
#include "work_directory.h"

namespace balanceamento {

// Reads the line from the column files "Elementos.txt", "Tempo.txt" and
// "Pred.txt" (taskCount lines each, as the split wrote them), then checks it
// and leaves the table reset for a first construction.
//
// Task numbers and times follow the prefix rules of numbers.h. A predecessor
// field lists every number it holds, numbers being separated by any run of
// other characters; "-", an empty field and the number 0 name no task, and a
// number named twice counts once.
//
// Outcomes, in the order they are looked for: TooManyTasks (before reading),
// ColumnFilesUnavailable, TaskTimeExceedsCycle (the first row whose time is
// greater than cycleTime; a time too large for a float exceeds every cycle
// time), then after the whole load InvalidTaskNumber, DuplicateTask,
// SelfPredecessor or UnknownPredecessor (row by row), PrecedenceCycle.
// The BestSolution is never touched.
RunResult LoadTaskTable(BalancingState& state, const WorkDirectory& work, std::int64_t taskCount,
                        float cycleTime);

// Starts a new construction on the loaded line: every task unassigned, the
// predecessor counts and available tasks as the load computed them, the
// station table empty. The StationRows and the BestSolution are left as
// they are.
void ResetTables(BalancingState& state);

// Sets each unassigned row's count of unassigned predecessors.
void CountPredecessors(TaskTable& tasks);

// Rebuilds the available tasks (unassigned, no unassigned predecessor) in
// table order into AvailableList and returns their number.
std::int32_t BuildAvailableList(TaskTable& tasks);

// Puts the first unassigned task with this number into the station being
// filled and removes it from the table; tasks that waited only for it become
// available. An unknown number changes nothing.
void AssignTask(BalancingState& state, std::int32_t taskNumber);

// Builds one complete solution into the station table from a freshly reset
// table (AvailableCount at least 1), drawing one value from `draws`: its
// first task is entry (draw mod AvailableCount) of the available tasks.
void BuildSolution(BalancingState& state, float cycleTime, DrawSource& draws);

// The same construction with its first task given: entry `entry` (from 0 to
// AvailableCount - 1) of the available tasks in table order.
void BuildSolutionFromEntry(BalancingState& state, float cycleTime, std::int32_t entry);

// A whole run of max(iterationCount, 1) iterations, each one draw and one
// construction on the same loaded line. The first iteration's solution is
// always kept; a later one replaces it only with strictly fewer stations.
// Returns RunCompleted when every iteration ran, else the load's outcome (the
// BestSolution is then unchanged).
//
// The line is loaded once, and each distinct solution (one per entry of the
// tasks available at the start) is built once, on its first draw. Once the
// fewest stations that any entry gives have been drawn, nothing can replace
// them: the remaining draws are skipped in one step, leaving the generator
// exactly where drawing them one by one would. The BestSolution, the outcome
// and the generator's state are those of the iteration-by-iteration loop.
RunResult RunIterations(BalancingState& state, const WorkDirectory& work, std::int64_t taskCount,
                        float cycleTime, std::int32_t iterationCount, DrawSource& draws);

}  // namespace balanceamento
