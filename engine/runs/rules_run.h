#pragma once

// Runs on a line with rules: the rules file read, checked against the
// loaded line and handed to the method (the classic method's run under
// rules is ruled_run.h). A run without rules takes none of these steps, so
// it stays exactly as it was.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "balancing_run.h"
#include "balancing_state.h"
#include "exact_problem.h"
#include "line_rules.h"
#include "rules_check.h"

namespace balanceamento {

// A line's rules with the name of their file, as messages name it. The
// windows add the tasks pinned to their stations as "estacao" rules of
// line 0 (`withPins`); without a rules file, `file` is empty.
struct RulesOfLine {
  std::string file;
  LineRules rules;
  bool withPins = false;

  // What a run that found no assignment could not keep, as its message
  // says it: "as restrições da linha (FILE)", "os processos fixados", or both.
  std::string What() const;
};

// Reads a rules file into `into`. LineFileUnavailable (with the file and
// the reason) when it cannot be read, RulesInvalid when a line is not a
// rule; otherwise completed.
RunResult ReadRulesFile(const std::filesystem::path& file, RulesOfLine& into);

// The loaded line as the rules see it, with its times in `times` (whole
// units of the cycle time's scale, or zeros where there is no scale).
RulesLine RulesLineOf(const TaskTable& tasks, std::vector<std::int64_t> times);

// The rules against the line: RulesInvalid with the file, the rule's line
// and the reason at the first fault (RulesFault; `cycle` 0 leaves out the
// times), otherwise completed.
RunResult CheckRules(const RulesOfLine& rules, const RulesLine& line, std::int64_t cycle);

// Sets the problem's rules, by task index (the pins are left as they are).
void ApplyRules(const IndexedRules& rules, ExactProblem& problem);

// RulesNotKept for a run that found no assignment that keeps `what`
// (RulesOfLine::What): `unsatisfiable` when none exists (with at most
// `stations` stations when positive), else when the search stopped first.
RunResult RulesNotKeptResult(const std::string& what, bool unsatisfiable, std::int32_t stations = 0);

// The rules text as the line editor holds it, against the line in its
// columns (line k of each text is field k of row k): the message of the
// first line that is no rule or of the first fault on the rules' face
// ("FILE, linha N: reason"), or nothing when they are sound. Rows whose
// number is not a task number, and predecessors that name no row, are left
// to the line's own checks.
std::optional<std::string> RulesTextFault(const std::string& file, std::string_view rulesText,
                                          std::string_view numbers, std::string_view predecessors);

// The groups of rows of the loaded line that the rules put in one station
// (the "juntos" groups joined where they meet, with the tasks precedence
// puts between them), for the diagram; the rules must hold only tasks of
// the line.
std::vector<std::vector<std::size_t>> SharedStationGroups(const LineRules& rules, const TaskTable& tasks);

}  // namespace balanceamento
