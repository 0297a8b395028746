#include "balancing_run.h"

#include "engine.h"
#include "file_io.h"
#include "line_file.h"
#include "report.h"

namespace balanceamento {

BalancingRun BalanceLineFile(BalancingState& state, const WorkDirectory& work,
                             const std::filesystem::path& lineFile, float cycleTime,
                             std::int32_t iterationCount, DrawSource& draws) {
  BalancingRun run;
  const SplitResult split = SplitLineFile(work, lineFile);
  switch (split.status) {
    case SplitStatus::Split:
      break;
    case SplitStatus::OpenFailed:
      run.result.outcome = RunOutcome::LineFileUnavailable;
      return run;
    case SplitStatus::NoTasks:
      run.result.outcome = RunOutcome::NoTasks;
      return run;
    case SplitStatus::MissingColumns:
      run.result.outcome = RunOutcome::MissingColumns;
      run.result.line = split.line;
      return run;
  }

  run.result = RunIterations(state, work, split.taskCount, cycleTime, iterationCount, draws);
  if (!run.result.Completed()) return run;

  run.report = WriteReport(state.Best);
  if (!WriteFileAtomically(work.ResultsFile(), run.report)) {
    run.result.outcome = RunOutcome::ReportNotWritten;
    run.report.clear();
    return run;
  }
  work.DeleteColumnFiles();
  return run;
}

}  // namespace balanceamento
