#pragma once

// engine/base: what every method shares. The task set (task_set.h), what a
// run ends with (this header) and the texts that show it (outcome_text.h),
// and the numbers users type (numbers.h).
//
// What a balancing run ends with. The engine only reports; the windows and
// the batch tool show each outcome as outcome_text.h decides.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "file_io.h"

namespace balanceamento {

enum class RunOutcome {
  RunCompleted,
  LineFileUnavailable,     // the line file or a column file could not be opened for the split
  ColumnFilesUnavailable,  // a column file could not be read back for loading
  TaskTimeExceedsCycle,    // a task's time is greater than the cycle time
  ReportNotWritten,        // the results file could not be written
  ExactTimesUnsupported,   // the exact methods: a negative time, or more than six decimals
  OutOfMemory,             // count: the number of tasks of a line too large for the memory
  PinsNotKept,             // pins: the pinned tasks; count 1: no assignment keeps them, 0: none found before a stop
  RulesInvalid,            // detail: the rules file, its line and the reason
  RulesNotKept,            // detail: the message; count 1: no assignment keeps them, 0: none found
  ModelsInvalid,           // detail: the models file, its row and the reason
  // The line cannot be balanced:
  NoTasks,
  MissingColumns,       // line: the row with fewer than three TABs
  TooManyTasks,         // count: the number of rows (the diagram's limit; runs take any length)
  InvalidTaskNumber,    // line: the row whose number field is not a positive number
  DuplicateTask,        // task: the number used twice
  UnknownPredecessor,   // task names predecessor, which is no task of the line
  SelfPredecessor,      // task names itself
  PrecedenceCycle,      // cycle: the tasks of one cycle, each a predecessor of the next
};

struct RunResult {
  RunOutcome outcome = RunOutcome::RunCompleted;
  std::int64_t line = 0;
  std::int64_t count = 0;
  std::int64_t task = 0;
  std::int64_t predecessor = 0;
  std::vector<std::int32_t> cycle;
  // PinsNotKept: each pinned task's number and station (from 1).
  std::vector<std::pair<std::int32_t, std::int32_t>> pins;
  // RulesInvalid, RulesNotKept, ModelsInvalid: the whole message.
  std::string detail;
  // LineFileUnavailable, ColumnFilesUnavailable, ReportNotWritten: the file
  // (or the work directory) and why, when known.
  FileFailure failure;

  bool Completed() const { return outcome == RunOutcome::RunCompleted; }
};

// The outcome of a run that ran out of memory on a line of `tasks` tasks.
RunResult OutOfMemoryResult(std::int64_t tasks);

// True for the outcomes of a line that cannot be balanced.
bool IsInvalidLine(RunOutcome outcome);

}  // namespace balanceamento
