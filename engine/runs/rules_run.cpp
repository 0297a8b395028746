#include "rules_run.h"

#include <algorithm>
#include <new>
#include <optional>
#include <unordered_map>

#include "classic.h"
#include "exact_run.h"
#include "file_io.h"
#include "line_check.h"
#include "line_file.h"
#include "ruled_first_fit.h"
#include "station_units.h"

namespace balanceamento {

RunResult ReadRulesFile(const std::filesystem::path& file, RulesOfLine& into) {
  RunResult result;
  into.file = file.filename().string();
  const std::optional<std::string> text = ReadTextFile(file, &result.failure);
  if (!text) {
    result.outcome = RunOutcome::LineFileUnavailable;
    return result;
  }
  RulesRead read = ParseRules(*text);
  if (read.error) {
    result.outcome = RunOutcome::RulesInvalid;
    result.detail = RulesMessage(into.file, *read.error);
    return result;
  }
  into.rules = std::move(read.rules);
  return result;
}

RulesLine RulesLineOf(const TaskTable& tasks, std::vector<std::int64_t> times) {
  RulesLine line;
  const auto n = static_cast<std::size_t>(tasks.RowCount);
  line.numbers.assign(tasks.TaskNumbers.begin(), tasks.TaskNumbers.begin() + static_cast<std::ptrdiff_t>(n));
  times.resize(n, 0);
  line.times = std::move(times);
  line.predecessors.assign(tasks.Predecessors.begin(), tasks.Predecessors.begin() + static_cast<std::ptrdiff_t>(n));
  return line;
}

RunResult CheckRules(const RulesOfLine& rules, const RulesLine& line, std::int64_t cycle) {
  RunResult result;
  if (const std::optional<RulesError> fault = RulesFault(rules.rules, line, cycle)) {
    result.outcome = RunOutcome::RulesInvalid;
    result.detail = RulesMessage(rules.file, *fault);
  }
  return result;
}

void ApplyRules(const IndexedRules& rules, ExactProblem& problem) {
  problem.firstStation = rules.firstStation;
  problem.lastStation = rules.lastStation;
  problem.together = rules.together;
  problem.apart = rules.apart;
}

std::string RulesOfLine::What() const {
  if (file.empty()) return "os processos fixados";
  return std::string("as restrições da linha (") + file + ")" + (withPins ? " e os processos fixados" : "");
}

RunResult RulesNotKeptResult(const std::string& what, bool unsatisfiable, std::int32_t stations) {
  RunResult result;
  result.outcome = RunOutcome::RulesNotKept;
  result.count = unsatisfiable ? 1 : 0;
  if (unsatisfiable)
    result.detail = std::string("Nenhuma atribuição") +
                    (stations > 0 ? std::string(" em ") + std::to_string(stations) + (stations == 1 ? " estação" : " estações")
                                  : std::string()) +
                    " mantém " + what + ".";
  else
    result.detail = std::string("A busca parou antes de achar uma atribuição que mantenha ") + what + ".";
  return result;
}

std::optional<std::string> RulesTextFault(const std::string& file, std::string_view rulesText,
                                          std::string_view numbers, std::string_view predecessors) {
  const RulesRead read = ParseRules(rulesText);
  if (read.error) return RulesMessage(file, *read.error);
  const std::string numberText(numbers), predecessorText(predecessors);
  const std::vector<std::string_view> numberLines = TextLines(numberText);
  const std::vector<std::string_view> predecessorLines = TextLines(predecessorText);
  std::vector<LoadedRow> rows;
  std::unordered_map<std::int64_t, std::int32_t> rowOf;
  for (std::size_t row = 0; row < numberLines.size(); ++row) {
    LoadedRow loaded = ReadLoadedRow(numberLines[row], row < predecessorLines.size() ? predecessorLines[row] : "");
    if (!loaded.numberValid || !rowOf.emplace(loaded.number, static_cast<std::int32_t>(rows.size())).second) continue;
    rows.push_back(std::move(loaded));
  }
  RulesLine line;
  for (const LoadedRow& row : rows) {
    line.numbers.push_back(row.number);
    line.times.push_back(0);
    std::vector<std::int32_t>& before = line.predecessors.emplace_back();
    for (const std::int64_t number : row.predecessors)
      if (const auto found = rowOf.find(number); found != rowOf.end()) before.push_back(found->second);
  }
  if (const std::optional<RulesError> fault = RulesFault(read.rules, line, 0)) return RulesMessage(file, *fault);
  return std::nullopt;
}

std::vector<std::vector<std::size_t>> SharedStationGroups(const LineRules& rules, const TaskTable& tasks) {
  if (rules.together.empty()) return {};
  const RulesLine line = RulesLineOf(tasks, {});
  const std::vector<std::int32_t> unitOf = SharedStationUnits(line.predecessors, IndexRules(rules, line).together);
  std::vector<std::vector<std::size_t>> members(unitOf.size()), groups;
  for (std::size_t row = 0; row < unitOf.size(); ++row) members[static_cast<std::size_t>(unitOf[row])].push_back(row);
  for (std::vector<std::size_t>& group : members)
    if (group.size() > 1) groups.push_back(std::move(group));
  return groups;
}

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
