#pragma once

// The exact method on a line file: the same split, load and checks as the
// classic run, then the exact solver instead of the iterations; the
// assignment is written as the usual report into the results file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "balancing_run.h"
#include "balancing_state.h"
#include "exact_solver.h"
#include "rules_run.h"
#include "shortest_cycle.h"

namespace balanceamento {

// The loaded line as an integer problem. Times and the cycle are scaled by
// the smallest power of ten, up to 10^6, at which every task time is a whole
// number that reads back as the same float; the capacity is then the largest
// whole number of units whose float is not above cycleTime. Empty when a time
// is negative or has more decimals than that.
std::optional<ExactProblem> ExactProblemOfTable(const TaskTable& tasks, float cycleTime);

// The loaded line's times as whole units, as ExactProblemOfTable scales them,
// with no cycle time (capacity 0): for the shortest cycle time. `scale` is
// the number of units in one time unit. Empty when a time is negative or
// has more than six decimals.
struct ScaledTimes {
  ExactProblem problem;
  double scale = 1;
};
std::optional<ScaledTimes> ScaleTaskTimes(const TaskTable& tasks);

// Writes a solution of ExactProblemOfTable as the best solution: station by
// station, each station's tasks in the solver's order.
void KeepExactSolution(const TaskTable& tasks, const ExactSolution& solution, BestSolution& best);

// A task (by its number) that the exact methods must leave in a station
// (from 0), as the windows pin it.
struct TaskPin {
  std::int32_t task = 0;
  std::int32_t station = 0;
};

// Pinned tasks, with the balance they were pinned in (task numbers, station
// by station), which the search may start from.
struct Pins {
  std::vector<TaskPin> tasks;
  std::vector<std::vector<std::int32_t>> balance;
};

// Sets the problem's pinned stations from the pins of the loaded line (pins
// of tasks the line does not have are left out), and returns their balance
// by the problem's task indices.
std::vector<std::vector<std::int32_t>> PinTasks(const TaskTable& tasks, const Pins& pins, ExactProblem& problem);

// The outcome of a run with pins that found no assignment: PinsNotKept,
// naming the pins (count 1 when none exists, 0 when the search stopped first).
RunResult PinsNotKeptResult(const TaskTable& tasks, const ExactProblem& problem, bool unsatisfiable);

struct ExactRun {
  RunResult result;    // ExactTimesUnsupported: a negative time or too many decimals
  std::string report;  // the results file's new content, when completed
  std::int32_t stations = 0;
  std::int32_t lowerBound = 0;
  bool proven = false;
  // The shortest cycle time run only: the cycle time found and the proven
  // bound below it (proven: equal), as 32-bit floats like the report's times.
  float cycleTime = 0;
  float cycleLowerBound = 0;
};

// Like BalanceSplitLine, with the exact solver under the given limits. The
// caller holds the WorkLock for the whole run.
ExactRun BalanceSplitLineExactly(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                                 float cycleTime, const ExactLimits& limits);

// The same run in its three steps, so that a long search need not hold the
// work directory: the first and the last step each need the WorkLock, the
// search none.
struct ExactLoad {
  ExactRun run;  // not completed: the run ends here
  ExactProblem problem;
  std::string rulesKept;  // what the rules are (RulesOfLine::What), when the line has rules
  const ExactProblem& Problem() const { return problem; }
};
// Loads the split line into the state's task table and makes the problem,
// with the line's rules when given (checked against the line first:
// RulesInvalid). When it succeeds the column files have served and are
// deleted; after a failure they stay, as after a failed run.
ExactLoad LoadExactProblem(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                           float cycleTime, const RulesOfLine* rules = nullptr);
// The shortest cycle time for `stations` stations on a line already split,
// in three steps like the exact run's: the load (the same load and checks
// as a run, with no cycle time to exceed; column files deleted once
// loaded), the search (ShortestCycle; no file), the store (the assignment
// as the usual report). The progress gives the cycle time found so far and
// the bound below it.
struct StationsLoad {
  ExactRun run;  // not completed: the run ends here
  ScaledTimes scaled;
  std::string rulesKept;  // what the rules are (RulesOfLine::What), when the line has rules
  const ExactProblem& Problem() const { return scaled.problem; }
};
StationsLoad LoadForStations(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                             const RulesOfLine* rules = nullptr);
CycleSearch SearchForStations(const StationsLoad& load, std::int32_t stations, const ExactLimits& limits,
                              const std::function<void(float cycle, float lowerBound)>& progress = {});
void StoreStationsSolution(BalancingState& state, const WorkDirectory& work, const StationsLoad& load,
                           const CycleSearch& search, ExactRun& run);
// The same for the exact run's load (on a line with rules, RulesNotKept
// names them).
void StoreExactSolution(BalancingState& state, const WorkDirectory& work, const ExactLoad& load,
                        const ExactSolution& solution, ExactRun& run);

// Keeps the solution of the loaded line as the best solution and stores its
// report in the results file (StoreReport). On a line with rules, a search
// that found no assignment ends in RulesNotKept and stores nothing.
void StoreExactSolution(BalancingState& state, const WorkDirectory& work, const ExactSolution& solution,
                        ExactRun& run);

}  // namespace balanceamento
