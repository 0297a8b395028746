#pragma once

// engine/runs: runs from a line file to the results file. The classic run
// (this header), the exact runs (exact_run.h), and an exact run on its own
// thread for the windows (exact_job.h).
//
// A balancing run from a line file to its report, as the balancing window
// and the batch tool start it: split the line file into the column files,
// run the iterations, write the report into the results file, delete the
// column files.
//
// The results file changes only when a run completes: the report is written
// in full beside it and renamed over it, so a failed run leaves the last
// completed report as it was. After any failure the column files stay on
// disk as the failed step left them.

#include <cstdint>
#include <filesystem>
#include <string>

#include "balancing_state.h"
#include "random.h"
#include "run_outcome.h"
#include "work_directory.h"

namespace balanceamento {

struct BalancingRun {
  RunResult result;
  std::string report;  // the results file's new content, when completed
};

struct SplitResult;

// The outcome of a split: RunCompleted when the line file was split,
// LineFileUnavailable when a file could not be opened, NoTasks or
// MissingColumns (with its line) when the file is malformed.
RunResult OutcomeOfSplit(const SplitResult& split);

// The outcome of an operation whose WorkLock could not be taken:
// LineFileUnavailable, with the work directory and the lock's error.
RunResult LockFailure(const WorkDirectory& work, const WorkLock& lock);

// A run on a line already split into the column files. The caller holds the
// WorkLock.
BalancingRun BalanceSplitLine(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                              float cycleTime, std::int32_t iterationCount, DrawSource& draws);

// The last step of a completed run: writes the report of the best solution
// into the results file and deletes the column files. Returns the report, or
// nothing with the outcome set to ReportNotWritten when the results file
// could not be written.
std::string StoreReport(const WorkDirectory& work, const BestSolution& best, RunResult& result);

// The whole run, holding the work directory's WorkLock from the split to
// the report; when the lock cannot be taken, LineFileUnavailable and no
// file is touched.
BalancingRun BalanceLineFile(BalancingState& state, const WorkDirectory& work,
                             const std::filesystem::path& lineFile, float cycleTime,
                             std::int32_t iterationCount, DrawSource& draws);

}  // namespace balanceamento
