#include "rules_run.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "file_io.h"
#include "line_check.h"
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

}  // namespace balanceamento
