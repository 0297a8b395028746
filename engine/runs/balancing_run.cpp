/*
 * Carries one balancing from the line file to the stored report: lock the work directory, split
 * the line file, run the iterations, write the report. Each step runs only if the one before it
 * succeeded; otherwise the outcome that stopped the run goes back with an empty report.
 */
#include "balancing_run.h"

#include "classic.h"
#include "file_io.h"
#include "line_file.h"
#include "report.h"

namespace balanceamento {

RunResult LockFailure(const WorkDirectory& work, const WorkLock& lock) {
  RunResult result;
  result.outcome = RunOutcome::LineFileUnavailable;
  result.failure = {work.path(), lock.Error().value()};
  return result;
}

RunResult OutcomeOfSplit(const SplitResult& split) {
  RunResult result;
  switch (split.status) {
    case SplitStatus::Split: break;
    case SplitStatus::OpenFailed:
      result.outcome = RunOutcome::LineFileUnavailable;
      result.failure = split.failure;
      break;
    case SplitStatus::NoTasks: result.outcome = RunOutcome::NoTasks; break;
    case SplitStatus::MissingColumns:
      result.outcome = RunOutcome::MissingColumns;
      result.line = split.line;
      break;
  }
  return result;
}

BalancingRun BalanceLineFile(BalancingState& state, const WorkDirectory& work,
                             const std::filesystem::path& lineFile, float cycleTime,
                             std::int32_t iterationCount, DrawSource& draws) {
  // Held until this function returns, so that the split, the iterations and the report all happen
  // under it. BalanceSplitLine takes no lock itself.
  const WorkLock lock(work);
  if (!lock.Held()) {
    BalancingRun run;
    run.result = LockFailure(work, lock);
    return run;
  }
  return BalanceSplitLine(state, work, SplitLineFile(work, lineFile), cycleTime, iterationCount, draws);
}

BalancingRun BalanceSplitLine(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                              float cycleTime, std::int32_t iterationCount, DrawSource& draws) {
  BalancingRun run;
  run.result = OutcomeOfSplit(split);
  if (!run.result.Completed()) return run;

  run.result = RunIterations(state, work, split.taskCount, cycleTime, iterationCount, draws);
  if (!run.result.Completed()) return run;

  // Can still turn a completed run into ReportNotWritten, as it takes run.result by reference.
  run.report = StoreReport(work, state.Best, run.result);
  return run;
}

std::string StoreReport(const WorkDirectory& work, const BestSolution& best, RunResult& result) {
  std::string report = WriteReport(best);
  if (!WriteFileAtomically(work.ResultsFile(), report, &result.failure)) {
    result.outcome = RunOutcome::ReportNotWritten;
    return {};
  }
  // The column files go only once the report has been written; a failed write returns earlier and
  // leaves them in place.
  work.DeleteColumnFiles();
  return report;
}

}  // namespace balanceamento
