/*
 * Turns a loaded task table into a problem in whole numbers for the exact solver, and the solver's
 * answer back into a best solution and a report. Both loads take the same path and return at the
 * first failure: split outcome, task table, scaling, rules, deletion of the column files. Times
 * become counts of 1/scale, with the scale chosen from the task times alone, and AsTime turns
 * counts back into times. A task's index in the problem is its row in the state's table, so that
 * table must not change between load and store.
 */
#include "exact_run.h"

#include <cmath>
#include <limits>

#include "classic.h"
#include "line_file.h"

namespace balanceamento {
namespace {

constexpr int MaxDecimals = 6;

// The time in whole units of 1/scale, when the float is exactly what that
// decimal reads as.
std::optional<std::int64_t> Units(float time, double scale) {
  // Rounding absorbs the error of the float. 2.3f is slightly below 2.3: at scale 10 it gives
  // 22.9999995, rounds to 23, and 23 / 10 reads back as 2.3f. At scale 1 it rounds to 2, which
  // does not read back, so that scale is refused.
  const double units = std::round(static_cast<double>(time) * scale);
  // Below 1e15 a double holds each whole number exactly and the cast to 64 bits cannot overflow.
  // An infinite time ends here too.
  if (units > 1e15) return std::nullopt;
  if (static_cast<float>(units / scale) != time) return std::nullopt;
  return static_cast<std::int64_t>(units);
}

}  // namespace

std::optional<ScaledTimes> ScaleTaskTimes(const TaskTable& tasks) {
  const auto n = static_cast<std::size_t>(tasks.RowCount);
  // Written as a negation so that NaN is refused along with negative times.
  for (std::size_t row = 0; row < n; ++row)
    if (!(tasks.TaskTimes[row] >= 0.0f)) return std::nullopt;
  double scale = 1.0;
  for (int decimals = 0; decimals <= MaxDecimals; ++decimals, scale *= 10.0) {
    // Begun afresh at each scale, so no counts from a refused scale remain. Times 1.5 and 2.25
    // fail at scale 1, then at 10 (15 fits, 2.25 does not), and become 150 and 225 at scale 100.
    // An empty table passes at scale 1.
    ScaledTimes scaled;
    scaled.scale = scale;
    bool whole = true;
    for (std::size_t row = 0; row < n && whole; ++row) {
      const std::optional<std::int64_t> units = Units(tasks.TaskTimes[row], scale);
      if (units) scaled.problem.times.push_back(*units);
      whole = units.has_value();
    }
    if (!whole) continue;
    scaled.problem.predecessors.resize(n);
    for (std::size_t row = 0; row < n; ++row)
      scaled.problem.predecessors[row] = tasks.Predecessors[row];
    return scaled;
  }
  return std::nullopt;
}

std::optional<ExactProblem> ExactProblemOfTable(const TaskTable& tasks, float cycleTime) {
  // The first test also refuses NaN, the second infinity.
  if (!(cycleTime > 0.0f) || !std::isfinite(cycleTime)) return std::nullopt;
  std::optional<ScaledTimes> scaled = ScaleTaskTimes(tasks);
  if (!scaled) return std::nullopt;
  const double scale = scaled->scale;
  ExactProblem& problem = scaled->problem;
  // The largest number of units that does not read above the cycle time.
  const double limit = std::floor(static_cast<double>(cycleTime) * scale) + 1.0;
  if (limit > 1e15) return std::nullopt;
  // The search starts one unit above the floor because the cycle's float may lie just below its
  // decimal. For 2.3f at scale 10 the floor is 22, but 23 units still read as 2.3f, so the
  // capacity is 23. For 2.5f it starts at 26, which reads as 2.6, and steps down to 25.
  auto capacity = static_cast<std::int64_t>(limit);
  while (capacity > 0 && static_cast<float>(static_cast<double>(capacity) / scale) > cycleTime) --capacity;
  problem.capacity = capacity;
  // A task longer than the capacity fits no station.
  for (std::int64_t t : problem.times)
    if (t > capacity) return std::nullopt;
  // problem is a reference into scaled, so without the move the return would copy it.
  return std::move(problem);
}

std::vector<std::vector<std::int32_t>> PinTasks(const TaskTable& tasks, const Pins& pins, ExactProblem& problem) {
  // Cleared before the early return, so a run without pins leaves pinnedStation empty. A balance
  // without pinned tasks is not used.
  problem.pinnedStation.clear();
  if (pins.tasks.empty()) return {};
  const std::size_t rows = std::min(tasks.TaskNumbers.size(), problem.times.size());
  const auto rowOf = [&](std::int32_t task) {
    for (std::size_t row = 0; row < rows; ++row)
      if (tasks.TaskNumbers[row] == task) return static_cast<std::int32_t>(row);
    return std::int32_t{-1};
  };
  // -1 marks a free task; stations count from 0. If a task is pinned twice, the later pin holds.
  problem.pinnedStation.assign(problem.times.size(), -1);
  for (const TaskPin& pin : pins.tasks)
    if (const std::int32_t row = rowOf(pin.task); row >= 0) problem.pinnedStation[static_cast<std::size_t>(row)] = pin.station;
  std::vector<std::vector<std::int32_t>> start;
  for (const auto& station : pins.balance) {
    std::vector<std::int32_t>& rowsHere = start.emplace_back();
    for (const std::int32_t task : station) rowsHere.push_back(rowOf(task));
  }
  return start;
}

RunResult PinsNotKeptResult(const TaskTable& tasks, const ExactProblem& problem, bool unsatisfiable) {
  RunResult result;
  result.outcome = RunOutcome::PinsNotKept;
  result.count = unsatisfiable ? 1 : 0;
  // The result counts stations from 1: a task pinned to station 0 is listed with 1.
  for (std::size_t row = 0; row < problem.pinnedStation.size(); ++row)
    if (problem.pinnedStation[row] >= 0) result.pins.emplace_back(tasks.TaskNumbers[row], problem.pinnedStation[row] + 1);
  return result;
}

void KeepExactSolution(const TaskTable& tasks, const ExactSolution& solution, BestSolution& best) {
  best.Resize(static_cast<std::int32_t>(solution.stations.size()));
  for (std::size_t s = 0; s < solution.stations.size(); ++s)
    for (const std::int32_t task : solution.stations[s]) {
      const auto row = static_cast<std::size_t>(task);
      // The time comes from the table, not from the scaled counts, so the report shows the loaded
      // floats.
      best.Append(static_cast<std::int32_t>(s), tasks.TaskNumbers[row], tasks.TaskTimes[row]);
    }
}

ExactLoad LoadExactProblem(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                           float cycleTime, const RulesOfLine* rules) {
  ExactLoad load;
  load.run.result = OutcomeOfSplit(split);
  if (!load.run.result.Completed()) return load;
  load.run.result = LoadTaskTable(state, work, split.taskCount, cycleTime);
  if (!load.run.result.Completed()) return load;
  std::optional<ExactProblem> problem = ExactProblemOfTable(state.Tasks, cycleTime);
  if (!problem) {
    load.run.result.outcome = RunOutcome::ExactTimesUnsupported;
    return load;
  }
  load.problem = std::move(*problem);
  if (rules) {
    // The rules see times in the same units as the capacity they are checked against.
    const RulesLine line = RulesLineOf(state.Tasks, load.problem.times);
    load.run.result = CheckRules(*rules, line, load.problem.capacity);
    if (!load.run.result.Completed()) return load;
    ApplyRules(IndexRules(rules->rules, line), load.problem);
    // Besides naming the rules, a non-empty text tells the store that an empty solution means the
    // rules were not kept.
    load.rulesKept = rules->What();
  }
  // Reached only when no check has failed, since the earlier returns must leave the files in
  // place.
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

StationsLoad LoadForStations(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                             const RulesOfLine* rules) {
  StationsLoad load;
  load.run.result = OutcomeOfSplit(split);
  if (!load.run.result.Completed()) return load;
  // No cycle time: only a time too large for a float exceeds it.
  load.run.result = LoadTaskTable(state, work, split.taskCount, std::numeric_limits<float>::max());
  if (!load.run.result.Completed()) return load;
  std::optional<ScaledTimes> scaled = ScaleTaskTimes(state.Tasks);
  if (!scaled) {
    load.run.result.outcome = RunOutcome::ExactTimesUnsupported;
    return load;
  }
  load.scaled = std::move(*scaled);
  if (rules) {
    const RulesLine line = RulesLineOf(state.Tasks, load.scaled.problem.times);
    // The 0 stands for no cycle time, as this search has yet to find one.
    load.run.result = CheckRules(*rules, line, 0);
    if (!load.run.result.Completed()) return load;
    ApplyRules(IndexRules(rules->rules, line), load.scaled.problem);
    load.rulesKept = rules->What();
  }
  work.DeleteColumnFiles();
  return load;
}

namespace {

// Divides in double and narrows last, just as Units tests it, so a task's count gives back its own
// float: 225 at scale 100 is 2.25.
float AsTime(std::int64_t units, double scale) { return static_cast<float>(static_cast<double>(units) / scale); }

}  // namespace

CycleSearch SearchForStations(const StationsLoad& load, std::int32_t stations, const ExactLimits& limits,
                              const std::function<void(float cycle, float lowerBound)>& progress) {
  const double scale = load.scaled.scale;
  // An empty progress is allowed and has to be tested, because calling an empty std::function
  // throws.
  return ShortestCycle(load.scaled.problem, stations, limits, [&](const CycleProgress& now) {
    if (progress) progress(AsTime(now.cycle, scale), AsTime(now.lowerBound, scale));
  });
}

void StoreStationsSolution(BalancingState& state, const WorkDirectory& work, const StationsLoad& load,
                           const CycleSearch& search, ExactRun& run) {
  // Tested before anything is kept, so state.Best and the results file stay as they were.
  if (!load.rulesKept.empty() && search.solution.stations.empty()) {
    run.result = RulesNotKeptResult(load.rulesKept, search.unsatisfiable, search.stations);
    return;
  }
  KeepExactSolution(state.Tasks, search.solution, state.Best);
  run.stations = state.Best.BestStationCount;
  run.cycleTime = AsTime(search.cycle, load.scaled.scale);
  run.cycleLowerBound = AsTime(search.lowerBound, load.scaled.scale);
  run.proven = search.proven;
  run.report = StoreReport(work, state.Best, run.result);
}

void StoreExactSolution(BalancingState& state, const WorkDirectory& work, const ExactLoad& load,
                        const ExactSolution& solution, ExactRun& run) {
  if (!load.rulesKept.empty() && solution.stations.empty()) {
    run.result = RulesNotKeptResult(load.rulesKept, solution.unsatisfiable);
    return;
  }
  StoreExactSolution(state, work, solution, run);
}

ExactRun BalanceSplitLineExactly(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                                 float cycleTime, const ExactLimits& limits) {
  ExactLoad load = LoadExactProblem(state, work, split, cycleTime);
  if (!load.run.result.Completed()) return load.run;
  // No rules were given to the load, so the overload that does not look for them is enough.
  // load.run is filled in place and becomes the answer.
  StoreExactSolution(state, work, SolveExactly(load.problem, limits), load.run);
  return load.run;
}

}  // namespace balanceamento
