#include "ruled_run.h"

#include <algorithm>
#include <new>
#include <optional>

#include "classic.h"
#include "exact_run.h"
#include "line_file.h"
#include "ruled_first_fit.h"

namespace balanceamento {

BalancingRun BalanceSplitLineWithRules(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                                       float cycleTime, std::int32_t iterationCount, DrawSource& draws,
                                       const RulesOfLine& rules, const std::vector<std::vector<float>>* modelTimes) {
  BalancingRun run;
  run.result = OutcomeOfSplit(split);
  if (!run.result.Completed()) return run;
  run.result = LoadTaskTable(state, work, split.taskCount, cycleTime);
  if (!run.result.Completed()) return run;
  try {
    // The times in whole units where the line has a scale, so that the
    // check sees tasks that must share a station and overfill it.
    const TaskTable& tasks = state.Tasks;
    std::optional<ExactProblem> scaled = ExactProblemOfTable(tasks, cycleTime);
    const RulesLine line = RulesLineOf(tasks, scaled ? scaled->times : std::vector<std::int64_t>{});
    run.result = CheckRules(rules, line, scaled ? scaled->capacity : 0);
    if (!run.result.Completed()) return run;

    RuledLine ruled;
    ruled.times.assign(tasks.TaskTimes.begin(), tasks.TaskTimes.begin() + tasks.RowCount);
    ruled.predecessors = line.predecessors;
    ruled.rules = IndexRules(rules.rules, line);
    if (modelTimes) ruled.modelTimes = *modelTimes;
    const RuledFirstFit construction(std::move(ruled));
    // Each entry's construction once, on its first draw, as the classic run.
    const std::int32_t entries = construction.EntryCount();
    std::vector<std::optional<std::vector<std::vector<std::int32_t>>>> built(static_cast<std::size_t>(entries));
    std::int32_t builtCount = 0;
    std::size_t fewestOfAll = SIZE_MAX;
    const std::vector<std::vector<std::int32_t>>* best = nullptr;
    const std::int64_t iterations = std::max<std::int64_t>(iterationCount, 1);
    for (std::int64_t iteration = 0; iteration < iterations; ++iteration) {
      const std::int32_t entry = draws.Next() % entries;
      auto& stations = built[static_cast<std::size_t>(entry)];
      if (!stations) {
        stations = construction.Build(cycleTime, entry);
        ++builtCount;
        if (!stations->empty()) fewestOfAll = std::min(fewestOfAll, stations->size());
      }
      if (!stations->empty() && (!best || stations->size() < best->size())) best = &*stations;
      // Nothing can replace the fewest of all entries: the rest of the
      // draws are skipped in one step.
      if (builtCount == entries && best && best->size() == fewestOfAll) {
        draws.Skip(static_cast<std::uint64_t>(iterations - iteration - 1));
        break;
      }
    }
    if (!best) {
      run.result = RulesNotKeptResult(rules.What(), false);
      run.result.detail = std::string("O método clássico não achou, em ") + std::to_string(iterations) +
                          (iterations == 1 ? " iteração" : " iterações") + ", uma atribuição que mantenha " +
                          (modelTimes ? rules.rules.Empty() ? std::string("cada modelo dentro do tempo de ciclo")
                                                            : rules.What() + " com cada modelo dentro do tempo de ciclo"
                                      : rules.What()) +
                          ". O método exato procura uma e diz se não há nenhuma.";
      return run;
    }
    ExactSolution solution;
    solution.stations = *best;
    KeepExactSolution(tasks, solution, state.Best);
  } catch (const std::bad_alloc&) {
    run.result = OutOfMemoryResult(split.taskCount);
    return run;
  }
  run.report = StoreReport(work, state.Best, run.result);
  return run;
}

}  // namespace balanceamento
