#pragma once

// What the batch tool writes: its messages and statuses, the report on
// standard output, and the optional files (--planilha, --relatorio-pdf,
// --resumo).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "balancing_state.h"
#include "file_io.h"
#include "line_graph.h"
#include "line_rules.h"
#include "model_mix.h"
#include "run_outcome.h"
#include "station_workbook.h"

namespace balanceamento::lote {

// The tool's own statuses; those of a run's outcomes are NoticeOf's.
enum ExitStatus {
  Success = 0,
  UsageError = 1,
  InsufficientParameters = 2,
  InvalidParameter = 3,
};

// Prints the message on standard error and gives the status back.
int Fail(std::string_view message, int status);

// A failed run: its message, then the file and the system's reason when a
// file operation failed.
int FailRun(const RunResult& result);

// The report on standard output, as the results file has it.
int PrintReport(const std::string& report);

// One run as the summary file (--resumo) records it.
struct Summary {
  std::string method;     // "classico", "exato" or "estacoes"
  std::string parameter;  // the cycle time or the number of stations, as typed
  std::string found;      // the stations, or the cycle time found
  std::string lowerBound;
  bool proven = false;
  WorkbookContent sheet;  // the run's balance as --planilha writes it, once completed
  std::string outcome;    // the method and its result, for the report
  LineGraph graph;        // the line coloured by station, for the report
  std::string rulesFile;  // --restricoes: the rules, which the balance keeps
  LineRules rules;
};

// Fills what --planilha and --relatorio-pdf write from a completed run;
// with `mix`, a sheet and a page per model.
void KeepBalance(Summary& summary, const BalancingState& state, const std::vector<std::string>& descriptions,
                 double cycleTime, std::string outcome, std::optional<std::int32_t> lowerBound = std::nullopt,
                 const LineMix* mix = nullptr);

// Writes --planilha's file: a workbook, or the stations as a .csv file.
bool WriteSheet(const std::string& file, const WorkbookContent& content, FileFailure& failure);

// Appends the run's line to the summary file; a line that cannot be
// written fails the run, with the file and the reason.
int RecordSummary(const std::string& file, const std::string& lineFile, const Summary& summary, double seconds,
                  int status);

#if BALANCEAMENTO_REPORTS
// --relatorio-pdf: the windows' report, drawn without a display.
std::string ReportOf(const Arguments& arguments, const Summary& summary);
#endif

}  // namespace balanceamento::lote
