// balanceamento-lote: balances a line file without windows, for batch work
// and scripts. The parameters are checked and converted as the windows do;
// the report goes to the results file and to standard output, byte for byte
// the same; a failure prints the windows' message to standard error and
// exits with a status of its own. Besides line files it reads the ".IN2"
// files of the classic benchmark data, and with --exato it finds the fewest
// stations with the exact solver instead of the iterations.

#include <chrono>
#include <clocale>
#include <cstdio>
#include <optional>
#include <string_view>

#include "arguments.h"
#include "file_io.h"
#include "outputs.h"
#include "runs.h"

int main(int argc, char** argv) {
  using namespace balanceamento;
  using namespace balanceamento::lote;
  // The system's reasons for failures in the user's language and its
  // character set; numbers are read and written by the program's own rules,
  // whatever the locale.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fwrite(Usage.data(), 1, Usage.size(), stdout);
    return Success;
  }
  const std::optional<Arguments> arguments = ParseArguments(argc, argv);
  if (!arguments) {
    std::fwrite(Usage.data(), 1, Usage.size(), stderr);
    return UsageError;
  }
  const auto start = std::chrono::steady_clock::now();
  Summary summary;
  int status = arguments->stations ? RunForStations(*arguments, summary) : RunWithCycleTime(*arguments, summary);
  if (status == Success && arguments->sheetFile) {
    RunResult failed;
    if (!WriteSheet(*arguments->sheetFile, summary.sheet, failed.failure)) {
      failed.outcome = RunOutcome::ReportNotWritten;
      status = FailRun(failed);
    }
  }
#if BALANCEAMENTO_REPORTS
  if (status == Success && arguments->reportFile) {
    RunResult failed;
    if (!WriteFileAtomically(*arguments->reportFile, ReportOf(*arguments, summary), &failed.failure)) {
      failed.outcome = RunOutcome::ReportNotWritten;
      status = FailRun(failed);
    }
  }
#endif
  if (!arguments->summaryFile) return status;
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  return RecordSummary(*arguments->summaryFile, arguments->positional[0], summary, seconds.count(), status);
}
