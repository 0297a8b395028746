#pragma once

// The rules against the line they belong to: the faults that show on their
// face, before any balancing, and whether an assignment keeps them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "line_rules.h"

namespace balanceamento {

// The line as the rules see it, by task index: each task's number in the
// line file, its time (in whole units of the cycle time's scale) and its
// predecessors. Precedence must be acyclic.
struct RulesLine {
  std::vector<std::int64_t> numbers;
  std::vector<std::int64_t> times;
  std::vector<std::vector<std::int32_t>> predecessors;
};

// The first fault, in this order: a task the line does not have; a window
// that begins beyond as many stations as the line has tasks; a task
// named twice in one "separados"; tasks that must share a station and be
// apart, where the tasks that precedence puts between two that share a
// station share it too; station windows with no station in common for
// tasks that share one, or that precedence leaves no station in; more
// tasks to keep apart than their windows have stations; and, when `cycle`
// is positive, tasks that share a station whose time with the tasks between
// them exceeds it. nullopt when there is none.
std::optional<RulesError> RulesFault(const LineRules& rules, const RulesLine& line, std::int64_t cycle);

// The rules by task index, for the methods, with stations from 0.
struct IndexedRules {
  // One entry per task: the first and the last station it may stand in
  // (-1: no limit).
  std::vector<std::int32_t> firstStation, lastStation;
  std::vector<std::vector<std::int32_t>> together, apart;  // groups of task indices

  bool Empty() const { return firstStation.empty() && together.empty() && apart.empty(); }
};

// `line`'s numbers must hold every task the rules name (RulesFault);
// stations beyond the 32-bit range are taken as the last one it holds.
IndexedRules IndexRules(const LineRules& rules, const RulesLine& line);

// The text of a rule as written in the file ("juntos 3 7", "estacao 4 2 3").
std::string RuleText(const LineRules::Group& group, bool together);
std::string RuleText(const LineRules::Window& window);

// Every rule as written, with its line in the file, in the file's order.
std::vector<std::pair<int, std::string>> RuleLines(const LineRules& rules);

// The first rule that `stations` (task indices, station by station, from
// station 1) breaks, as "a regra da linha N (TEXT)"; nullopt when it keeps
// them all. Tasks named by the rules must be in the line (RulesFault).
std::optional<std::string> BrokenRule(const LineRules& rules, const RulesLine& line,
                                      const std::vector<std::vector<std::int32_t>>& stations);

}  // namespace balanceamento
