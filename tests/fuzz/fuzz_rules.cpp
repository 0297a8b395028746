// Arbitrary bytes as a rules file, read and held against a small line.
// Whatever the bytes, the reader ends: a refused text names a line of it and
// a reason; rules read have tasks and stations from 1, each window in order,
// and each reads back the same from its own text. Rules without a fault on
// their face are kept by every balance the classic method's ruled first fit
// and the exact method return for the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exact_solver.h"
#include "fuzz_support.h"
#include "line_rules.h"
#include "rules_check.h"
#include "ruled_first_fit.h"

#ifdef NDEBUG
#error "fuzz targets run with their assertions"
#endif

using namespace balanceamento;
using fuzzing::Broken;

namespace {

// Tasks 1 to 7, two chains and a free pair, times 2 to 6, at cycle time 10.
const RulesLine Line{{1, 2, 3, 4, 5, 6, 7}, {4, 3, 5, 6, 2, 4, 3}, {{}, {0}, {1}, {}, {3}, {}, {}}};
constexpr std::int64_t Cycle = 10;

// The balance keeps precedence, the cycle time and every rule.
void CheckBalance(const LineRules& rules, const std::vector<std::vector<std::int32_t>>& stations) {
  std::vector<int> stationOf(Line.numbers.size(), -1);
  for (std::size_t s = 0; s < stations.size(); ++s) {
    std::int64_t time = 0;
    for (const std::int32_t task : stations[s]) {
      if (stationOf[static_cast<std::size_t>(task)] >= 0) Broken("a task in two stations");
      stationOf[static_cast<std::size_t>(task)] = static_cast<int>(s);
      time += Line.times[static_cast<std::size_t>(task)];
    }
    if (time > Cycle) Broken("a station above the cycle time");
  }
  for (std::size_t task = 0; task < stationOf.size(); ++task) {
    if (stationOf[task] < 0) Broken("a task in no station");
    for (const std::int32_t p : Line.predecessors[task])
      if (stationOf[static_cast<std::size_t>(p)] > stationOf[task]) Broken("a task before its predecessor");
  }
  if (BrokenRule(rules, Line, stations)) Broken("a balance that breaks a rule");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RulesRead read = ParseRules(text);
  if (read.error) {
    if (read.error->reason.empty()) Broken("a refusal without a reason");
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    if (read.error->line < 1 || static_cast<std::size_t>(read.error->line) > lines) Broken("a refusal of no line");
    if (read.rules.Count() != 0) Broken("rules kept from a refused text");
    return 0;
  }
  const LineRules& rules = read.rules;
  for (const LineRules::Window& window : rules.windows) {
    if (window.first < 1 || window.first > window.last) Broken("a window out of order");
    const RulesRead again = ParseRules(RuleText(window));
    if (again.error || again.rules.windows.size() != 1 || again.rules.windows[0].task != window.task ||
        again.rules.windows[0].first != window.first || again.rules.windows[0].last != window.last)
      Broken("a window that does not read back");
  }
  for (const bool together : {true, false})
    for (const LineRules::Group& group : together ? rules.together : rules.apart) {
      if (group.tasks.empty()) Broken("a group without tasks");
      const RulesRead again = ParseRules(RuleText(group, together));
      const auto& groups = together ? again.rules.together : again.rules.apart;
      if (again.error || groups.size() != 1 || groups[0].tasks != group.tasks)
        Broken("a group that does not read back");
    }

  if (RulesFault(rules, Line, Cycle)) return 0;
  RuledLine ruled;
  for (const std::int64_t time : Line.times) ruled.times.push_back(static_cast<float>(time));
  ruled.predecessors = Line.predecessors;
  ruled.rules = IndexRules(rules, Line);
  const RuledFirstFit construction(ruled);
  for (std::int32_t entry = 0; entry < construction.EntryCount(); ++entry) {
    const auto stations = construction.Build(static_cast<float>(Cycle), entry);
    if (!stations.empty()) CheckBalance(rules, stations);
  }
  ExactProblem problem;
  problem.capacity = Cycle;
  problem.times = Line.times;
  problem.predecessors = Line.predecessors;
  problem.firstStation = ruled.rules.firstStation;
  problem.lastStation = ruled.rules.lastStation;
  problem.together = ruled.rules.together;
  problem.apart = ruled.rules.apart;
  const ExactSolution solution = SolveExactly(problem);
  if (!solution.stations.empty()) CheckBalance(rules, solution.stations);
  if (solution.stations.empty() && !solution.unsatisfiable) Broken("no answer from the exact method");
  return 0;
}
