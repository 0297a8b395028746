/*
 * Gives a run its visible results: messages on standard error, the report on standard output, and
 * the optional files. KeepBalance comes first, copying the balance out of the state into the
 * Summary; WriteSheet and ReportOf then work from that copy, so they need a completed run.
 * RecordSummary belongs last, since its line carries the final exit status. Failures here pass
 * through FailRun, except WriteSheet's, which are handed to the caller.
 */
#include "outputs.h"

#include <cerrno>
#include <cstdio>
#include <unordered_map>

#if BALANCEAMENTO_REPORTS
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

#include "report_document.h"
#endif

#include "line_figures.h"
#include "models_run.h"
#include "parameters.h"
#include "station_moves.h"
#include "outcome_text.h"
#include "rules_check.h"
#include "rules_run.h"
#include "station_sheet.h"
#include "text_bytes.h"

namespace balanceamento::lote {
namespace {

// The run's best solution as --planilha writes it.
WorkbookContent SheetOf(const BalancingState& state, const std::vector<std::string>& descriptions, double cycleTime,
                        std::optional<std::int32_t> lowerBound = std::nullopt) {
  // Two forms of the same descriptions: by task number for the station sheet, by row for the task
  // list. The shorter of the two lists ends the loop, and a repeated task number keeps its first
  // description.
  std::unordered_map<std::int32_t, std::string> byTask;
  std::vector<std::string> utf8;
  for (std::size_t row = 0; row < descriptions.size() && row < state.Tasks.TaskNumbers.size(); ++row) {
    utf8.push_back(AsUtf8(descriptions[row]));
    byTask.emplace(state.Tasks.TaskNumbers[row], utf8.back());
  }
  WorkbookContent content;
  content.figures = FiguresOf(state.Best, cycleTime);
  content.stations = StationSheet(content.figures, byTask);
  content.lowerBound = lowerBound;
  content.tasks = WorkbookTasks(state.Tasks, utf8);
  return content;
}

// The columns must stay in the order in which RecordSummary joins its fields.
constexpr std::string_view SummaryHeader =
    "arquivo,metodo,parametro,resultado,limite_inferior,provado,segundos,status\n";

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break.
std::string CsvField(std::string_view text) {
  // Plain text goes out unchanged; a,"b" becomes "a,""b""" with the outer quotes added.
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

int Fail(std::string_view message, int status) {
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  return status;
}

// A failed run: its message, then the file and the system's reason when a
// file operation failed.
int FailRun(const RunResult& result) {
  const OutcomeNotice notice = NoticeOf(result);
  Fail(notice.ConsoleLine(), notice.exitStatus);
  if (result.failure) std::fprintf(stderr, "%s\n", Describe(result.failure).c_str());
  return notice.exitStatus;
}

int PrintReport(const std::string& report) {
  // Output is buffered, so a full disk or closed pipe may show only at the flush; without it a
  // lost report could pass for a success.
  if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() || std::fflush(stdout) != 0) {
    RunResult failed;
    failed.outcome = RunOutcome::ReportNotWritten;
    failed.failure = {"stdout", errno};
    return FailRun(failed);
  }
  return Success;
}

void KeepBalance(Summary& summary, const BalancingState& state, const std::vector<std::string>& descriptions,
                 double cycleTime, std::string outcome, std::optional<std::int32_t> lowerBound, const LineMix* mix) {
  // This replaces the whole sheet, so the models and rules have to be added after it.
  summary.sheet = SheetOf(state, descriptions, cycleTime, lowerBound);
  for (std::size_t m = 0; mix && m < mix->names.size(); ++m) {
    const BestSolution balance = ModelBalance(*mix, state.Tasks, state.Best, m);
    // The figures take the cycle time as given, while the overload check puts the margin back.
    summary.sheet.models.push_back({mix->names[m], mix->demands[m], FiguresOf(balance, cycleTime),
                                    OverloadedStations(balance, CycleTimeWithMargin(static_cast<float>(cycleTime)))});
  }
  summary.sheet.rulesFile = summary.rulesFile;
  summary.sheet.rules = RuleLines(summary.rules);
  summary.outcome = std::move(outcome);
  std::vector<std::string> utf8;
  for (const std::string& description : descriptions) utf8.push_back(AsUtf8(description));
  // A longer line leaves the graph empty, which ReportOf turns into a report without a diagram.
  if (static_cast<std::size_t>(state.Tasks.RowCount) <= MaxDrawnTasks) {
    summary.graph = GraphOfTable(state.Tasks, utf8);
    ColourByStations(summary.graph, state.Best);
    summary.graph.together = SharedStationGroups(summary.rules, state.Tasks);
  }
}

bool WriteSheet(const std::string& file, const WorkbookContent& content, FileFailure& failure) {
  // The match is case-sensitive and needs a name before the extension: "a.xlsx" gives a workbook,
  // "a.XLSX" or a bare ".xlsx" a CSV file.
  if (file.size() > 5 && file.compare(file.size() - 5, 5, ".xlsx") == 0) {
    if (WriteStationWorkbook(file, content)) return true;
    // The workbook writer only says whether it succeeded, so a general input/output error stands
    // as the reason.
    failure = {file, EIO};
    return false;
  }
  return WriteFileAtomically(file, StationSheetCsv(content.stations), &failure);
}

int RecordSummary(const std::string& file, const std::string& lineFile, const Summary& summary, double seconds,
                  int status) {
  char secondsText[32];
  std::snprintf(secondsText, sizeof secondsText, "%.3f", seconds);
  const std::string line = CsvField(lineFile) + ',' + summary.method + ',' + CsvField(summary.parameter) + ',' +
                           summary.found + ',' + summary.lowerBound + ',' + (summary.proven ? "1" : "0") + ',' +
                           secondsText + ',' + std::to_string(status) + '\n';
  RunResult failed;
  if (AppendLine(file, SummaryHeader, line, &failed.failure)) return status;
  failed.outcome = RunOutcome::ReportNotWritten;
  const int failedStatus = FailRun(failed);
  // The run's own failure wins: status 3 stays 3 even if the line could not be appended, and only
  // a successful run takes the status of the failed append.
  return status != Success ? status : failedStatus;
}

#if BALANCEAMENTO_REPORTS
std::string ReportOf(const Arguments& arguments, const Summary& summary) {
  // Qt picks its platform when the application object is built, so this must be set before it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error is for the tool's own messages, not Qt's notes.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  // QApplication keeps references to these, so they are declared before it and outlive it.
  int qtArgc = 1;
  char name[] = "balanceamento-lote";
  char* qtArgv[] = {name, nullptr};
  const QApplication application(qtArgc, qtArgv);
  ui::ReportContent content;
  content.lineFile = QFileInfo(QString::fromLocal8Bit(arguments.positional[0].c_str())).fileName();
  content.when = QDateTime::currentDateTime();
  content.outcome = QString::fromStdString(summary.outcome);
  content.figures = summary.sheet.figures;
  content.lowerBound = summary.sheet.lowerBound;
  content.rows = summary.sheet.stations;
  content.rulesFile = QString::fromStdString(summary.rulesFile);
  for (const auto& [line, rule] : RuleLines(summary.rules))
    content.rules.emplace_back(line, QString::fromStdString(rule));
  for (const WorkbookContent::Model& model : summary.sheet.models)
    content.models.push_back({QString::fromStdString(model.name), model.demand, model.figures, model.overloaded});
  // A null graph means no diagram: 200 nodes are still drawn, 201 are not.
  const QByteArray pdf =
      ui::ReportPdf(content, summary.graph.nodes.empty() || summary.graph.nodes.size() > 200 ? nullptr
                                                                                                       : &summary.graph);
  return pdf.toStdString();
}
#endif


}  // namespace balanceamento::lote
