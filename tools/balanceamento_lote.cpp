// balanceamento-lote: balances a line file without windows, for batch work
// and scripts. The parameters are checked and converted as the windows do;
// the report goes to the results file and to standard output, byte for byte
// the same; a failure prints the windows' message to standard error and
// exits with a status of its own. Besides line files it reads the ".IN2"
// files of the classic benchmark data, and with --exato it finds the fewest
// stations with the exact solver instead of the iterations.

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#if BALANCEAMENTO_REPORTS
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

#include "report_document.h"
#endif

#include "balancing_run.h"
#include "exact_run.h"
#include "file_io.h"
#include "line_figures.h"
#include "line_graph.h"
#include "line_file.h"
#include "numbers.h"
#include "outcome_text.h"
#include "parameters.h"
#include "report.h"
#include "station_sheet.h"
#include "station_workbook.h"
#include "text_bytes.h"

namespace {

using namespace balanceamento;

constexpr std::string_view Usage =
    "Uso: balanceamento-lote ARQUIVO_DA_LINHA TEMPO_DE_CICLO ITERACOES [--seed N] [--work-dir DIR]\n"
    "     balanceamento-lote ARQUIVO_DA_LINHA TEMPO_DE_CICLO --exato [--limite-tempo SEGUNDOS] [--work-dir DIR]\n"
    "     balanceamento-lote ARQUIVO_DA_LINHA --estacoes M [--limite-tempo SEGUNDOS] [--work-dir DIR]\n"
    "     (cada forma aceita também --resumo ARQUIVO, --planilha ARQUIVO.xlsx|.csv\n"
    "      e --relatorio-pdf ARQUIVO.pdf)\n"
    "\n"
    "Balanceia a linha de montagem do arquivo (colunas separadas por TAB: processo,\n"
    "descrição, tempo, predecessores; ou um arquivo .IN2 dos dados clássicos) e\n"
    "escreve o relatório das estações na saída padrão e no arquivo de resultados\n"
    "\"balanceamento.txt\" do diretório de trabalho (padrão: $XDG_DATA_HOME/balanceamento\n"
    "ou ~/.local/share/balanceamento).\n"
    "\n"
    "  --seed N                semente do gerador aleatório (padrão: o relógio, em segundos)\n"
    "  --work-dir DIR          diretório de trabalho\n"
    "  --exato                 o menor número de estações, pelo método exato (ITERACOES\n"
    "                          pode ser omitido); a saída de erro diz se o mínimo foi provado\n"
    "  --estacoes M            o menor tempo de ciclo com que a linha cabe em M estações\n"
    "                          (provado pelo método exato); a saída de erro diz se foi provado\n"
    "  --limite-tempo SEGUNDOS tempo máximo da busca exata (padrão: 60)\n"
    "  --resumo ARQUIVO        acrescenta ao ARQUIVO (CSV) uma linha com o resultado da execução\n"
    "  --planilha ARQUIVO      escreve as estações como planilha: .xlsx (estações, indicadores e\n"
    "                          processos) ou .csv (; entre campos, vírgula decimal)\n"
    "  --relatorio-pdf ARQUIVO  escreve o relatório em PDF (indicadores, gráfico, estações, diagrama)\n";

constexpr double DefaultTimeLimitSeconds = 60.0;

// The tool's own statuses; those of a run's outcomes are NoticeOf's.
enum ExitStatus {
  Success = 0,
  UsageError = 1,
  InsufficientParameters = 2,
  InvalidParameter = 3,
};

int Fail(std::string_view message, int status) {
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

struct Arguments {
  std::vector<std::string> positional;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> workDirectory;
  bool exact = false;
  std::optional<std::string> stations;  // --estacoes, as typed
  double timeLimitSeconds = DefaultTimeLimitSeconds;
  std::optional<std::string> summaryFile;  // --resumo
  std::optional<std::string> sheetFile;    // --planilha
  std::optional<std::string> reportFile;   // --relatorio-pdf
};

// A plain positive number of seconds ("90", "2.5").
std::optional<double> ReadSeconds(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double seconds = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !(seconds > 0) || !std::isfinite(seconds) || seconds > 1e9)
    return std::nullopt;
  return seconds;
}

std::optional<Arguments> ParseArguments(int argc, char** argv) {
  Arguments arguments;
  bool timeLimitGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--exato") {
      arguments.exact = true;
    } else if (argument == "--estacoes" && i + 1 < argc) {
      arguments.stations = std::string(argv[++i]);
    } else if (argument == "--limite-tempo" && i + 1 < argc) {
      const std::optional<double> seconds = ReadSeconds(argv[++i]);
      if (!seconds) return std::nullopt;
      arguments.timeLimitSeconds = *seconds;
      timeLimitGiven = true;
    } else if (argument == "--resumo" && i + 1 < argc) {
      arguments.summaryFile = std::string(argv[++i]);
    } else if (argument == "--planilha" && i + 1 < argc) {
      // The name decides the format: .csv or .xlsx.
      const std::string file = argv[++i];
      const auto endsWith = [&file](std::string_view end) {
        return file.size() > end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0;
      };
      if (!endsWith(".csv") && !endsWith(".xlsx")) return std::nullopt;
      arguments.sheetFile = file;
    } else if (argument == "--relatorio-pdf" && i + 1 < argc) {
#if BALANCEAMENTO_REPORTS
      arguments.reportFile = std::string(argv[++i]);
#else
      return std::nullopt;  // built without the windows' library
#endif
    } else if ((argument == "--seed" || argument == "--work-dir") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      if (argument == "--work-dir") {
        arguments.workDirectory = std::string(value);
        continue;
      }
      const IntegerText seed = ReadIntegerPrefix(value);
      if (!seed.hasDigits || !seed.inRange || seed.value < 0 ||
          value.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
      arguments.seed = static_cast<std::uint64_t>(seed.value);
    } else if (argument.starts_with("--")) {
      return std::nullopt;
    } else {
      arguments.positional.emplace_back(argument);
    }
  }
  const std::size_t wanted = arguments.positional.size();
  if (arguments.stations) {
    // The line alone: no cycle time, no iterations, no other method.
    if (arguments.exact || arguments.seed || wanted != 1) return std::nullopt;
    return arguments;
  }
  if (timeLimitGiven && !arguments.exact) return std::nullopt;
  if (arguments.exact && arguments.seed) return std::nullopt;
  if (wanted != 3 && !(arguments.exact && wanted == 2)) return std::nullopt;
  return arguments;
}

// The report on standard output, as the results file has it.
int PrintReport(const std::string& report) {
  if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() || std::fflush(stdout) != 0) {
    RunResult failed;
    failed.outcome = RunOutcome::ReportNotWritten;
    failed.failure = {"stdout", errno};
    return FailRun(failed);
  }
  return Success;
}

// A whole number of stations, at least 1 ("8", not "8.0" or "-1").
std::optional<std::int32_t> ReadStations(std::string_view text) {
  const IntegerText count = ReadIntegerPrefix(text);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || !count.hasDigits ||
      !count.inRange || count.value < 1 || count.value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(count.value);
}

// Takes the work directory for this run, or says why it cannot.
std::optional<int> FailedLock(const WorkLock& lock, const WorkDirectory& work) {
  if (lock.Held()) return std::nullopt;
  return FailRun(LockFailure(work, lock));
}

WorkDirectory WorkDirectoryOf(const Arguments& arguments) {
  return arguments.workDirectory ? WorkDirectory::Created(*arguments.workDirectory) : WorkDirectory::ForCurrentUser();
}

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
};

// The run's best solution as --planilha writes it.
WorkbookContent SheetOf(const BalancingState& state, const std::vector<std::string>& descriptions, double cycleTime,
                        std::optional<std::int32_t> lowerBound = std::nullopt) {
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

// Fills what --planilha and --relatorio-pdf write from a completed run.
void KeepBalance(Summary& summary, const BalancingState& state, const std::vector<std::string>& descriptions,
                 double cycleTime, std::string outcome, std::optional<std::int32_t> lowerBound = std::nullopt) {
  summary.sheet = SheetOf(state, descriptions, cycleTime, lowerBound);
  summary.outcome = std::move(outcome);
  std::vector<std::string> utf8;
  for (const std::string& description : descriptions) utf8.push_back(AsUtf8(description));
  if (static_cast<std::size_t>(state.Tasks.RowCount) <= MaxDrawnTasks) {
    summary.graph = GraphOfTable(state.Tasks, utf8);
    ColourByStations(summary.graph, state.Best);
  }
}

// Writes --planilha's file: a workbook, or the stations as a .csv file.
bool WriteSheet(const std::string& file, const WorkbookContent& content, FileFailure& failure) {
  if (file.size() > 5 && file.compare(file.size() - 5, 5, ".xlsx") == 0) {
    if (WriteStationWorkbook(file, content)) return true;
    failure = {file, EIO};
    return false;
  }
  return WriteFileAtomically(file, StationSheetCsv(content.stations), &failure);
}

constexpr std::string_view SummaryHeader =
    "arquivo,metodo,parametro,resultado,limite_inferior,provado,segundos,status\n";

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The exact methods hold the work directory only while they load the line
// and while they store the report, never while they search, so that
// searches on one work directory run side by side.
template <class Loaded, class Load, class Search, class Store>
ExactRun RunInSteps(const WorkDirectory& work, const std::string& lineFile, Load load, Search search, Store store) {
  Loaded loaded;
  {
    const WorkLock lock(work);
    if (!lock.Held()) {
      loaded.run.result = LockFailure(work, lock);
      return loaded.run;
    }
    loaded = load(SplitLineOrIn2File(work, lineFile));
  }
  if (!loaded.run.result.Completed()) return loaded.run;
  ExactRun run = loaded.run;
  std::optional<decltype(search(loaded))> found;
  try {
    found.emplace(search(loaded));
  } catch (const std::bad_alloc&) {
    run.result = OutOfMemoryResult(static_cast<std::int64_t>(loaded.Problem().times.size()));
    return run;
  }
  const WorkLock lock(work);
  if (!lock.Held()) {
    run.result = LockFailure(work, lock);
    return run;
  }
  store(loaded, *found, run);
  return run;
}

ExactLimits LimitsOf(const Arguments& arguments) {
  ExactLimits limits;
  limits.timeLimit = std::chrono::duration<double>(arguments.timeLimitSeconds);
  return limits;
}

// --estacoes: the shortest cycle time for M stations.
int RunForStations(const Arguments& arguments, Summary& summary) {
  summary.method = "estacoes";
  summary.parameter = *arguments.stations;
  const std::optional<std::int32_t> stations = ReadStations(*arguments.stations);
  if (!stations) return Fail(TextInvalidParameter, InvalidParameter);
  const WorkDirectory work = WorkDirectoryOf(arguments);

  auto state = std::make_unique<BalancingState>();
  std::vector<std::string> descriptions;
  const ExactRun run = RunInSteps<StationsLoad>(
      work, arguments.positional[0],
      [&](const SplitResult& split) {
        descriptions = split.descriptions;
        return LoadForStations(*state, work, split);
      },
      [&](const StationsLoad& load) { return SearchForStations(load, *stations, LimitsOf(arguments)); },
      [&](const StationsLoad& load, const CycleSearch& found, ExactRun& stored) {
        StoreStationsSolution(*state, work, load, found, stored);
      });
  if (!run.result.Completed()) return FailRun(run.result);
  // The cycle times as the report writes times.
  const std::string cycle = FormatTime(run.cycleTime);
  summary.found = cycle;
  summary.lowerBound = FormatTime(run.cycleLowerBound);
  summary.proven = run.proven;
  KeepBalance(summary, *state, descriptions, static_cast<double>(run.cycleTime),
              "Menor tempo de ciclo. " + std::string(run.proven ? "Provado: " : "Melhor encontrado: ") + cycle + " (" +
                  std::to_string(*stations) + " estações).");
  const int status = PrintReport(run.report);
  if (status != Success) return status;
  if (run.proven)
    std::fprintf(stderr, "Menor tempo de ciclo provado: %s (%d estações).\n", cycle.c_str(), *stations);
  else
    std::fprintf(stderr, "Melhor tempo de ciclo encontrado: %s; limite inferior: %s (%d estações).\n", cycle.c_str(),
                 summary.lowerBound.c_str(), *stations);
  return Success;
}

// --exato: the fewest stations for the cycle time.
int RunExactly(const Arguments& arguments, const WorkDirectory& work, float cycleTime, Summary& summary) {
  auto state = std::make_unique<BalancingState>();
  std::vector<std::string> descriptions;
  const ExactRun run = RunInSteps<ExactLoad>(
      work, arguments.positional[0],
      [&](const SplitResult& split) {
        descriptions = split.descriptions;
        return LoadExactProblem(*state, work, split, cycleTime);
      },
      [&](const ExactLoad& load) { return SolveExactly(load.problem, LimitsOf(arguments)); },
      [&](const ExactLoad&, const ExactSolution& found, ExactRun& stored) {
        StoreExactSolution(*state, work, found, stored);
      });
  if (!run.result.Completed()) return FailRun(run.result);
  summary.found = std::to_string(run.stations);
  summary.lowerBound = std::to_string(run.lowerBound);
  summary.proven = run.proven;
  KeepBalance(summary, *state, descriptions, NominalCycleTime(cycleTime),
              run.proven ? "Método exato. Mínimo provado: " + std::to_string(run.stations) + " estações."
                         : "Método exato. Melhor solução encontrada: " + std::to_string(run.stations) +
                               " estações; limite inferior: " + std::to_string(run.lowerBound) + ".",
              run.lowerBound);
  const int status = PrintReport(run.report);
  if (status != Success) return status;
  if (run.proven)
    std::fprintf(stderr, "Mínimo provado: %d estações.\n", run.stations);
  else
    std::fprintf(stderr, "Melhor solução encontrada: %d estações; limite inferior: %d.\n", run.stations,
                 run.lowerBound);
  return Success;
}

// A run with a cycle time: the classic method, or the exact one.
int RunWithCycleTime(const Arguments& arguments, Summary& summary) {
  const std::string& cycleText = arguments.positional[1];
  summary.method = arguments.exact ? "exato" : "classico";
  summary.parameter = cycleText;
  // The exact method needs no iteration count; any valid one stands in.
  const std::string iterationsText = arguments.positional.size() == 3 ? arguments.positional[2] : "1";

  if (cycleText.empty() || iterationsText.empty())
    return Fail(TextInsufficientParameters, InsufficientParameters);
  if (!ParametersValid(cycleText, iterationsText)) return Fail(TextInvalidParameter, InvalidParameter);
  const float cycleTime = CycleTimeWithMargin(ConvertCycleTime(cycleText));
  const std::int32_t iterations = ConvertIterationCount(iterationsText);

  const WorkDirectory work = WorkDirectoryOf(arguments);
  if (arguments.exact) return RunExactly(arguments, work, cycleTime, summary);

  // Other runs on this work directory (windows, batch runs) wait while this
  // one holds it, and this one waits for them.
  const WorkLock lock(work);
  if (const std::optional<int> failed = FailedLock(lock, work)) return *failed;
  auto state = std::make_unique<BalancingState>();
  const SplitResult split = SplitLineOrIn2File(work, arguments.positional[0]);
  RandomGenerator random;
  if (arguments.seed) random.Seed(*arguments.seed);
  else random.SeedFromClock();
  const BalancingRun run = BalanceSplitLine(*state, work, split, cycleTime, iterations, random);
  if (!run.result.Completed()) return FailRun(run.result);
  summary.found = std::to_string(state->Best.BestStationCount);
  KeepBalance(summary, *state, split.descriptions, NominalCycleTime(cycleTime),
              "Método clássico com " + std::to_string(iterations) + " iterações: " +
                  std::to_string(state->Best.BestStationCount) + " estações.");
  return PrintReport(run.report);
}

// Appends the run's line to the summary file; a line that cannot be
// written fails the run, with the file and the reason.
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
  return status != Success ? status : failedStatus;
}

#if BALANCEAMENTO_REPORTS
// --relatorio-pdf: the windows' report, drawn without a display.
std::string ReportOf(const Arguments& arguments, const Summary& summary) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error is for the tool's own messages, not Qt's notes.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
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
  const QByteArray pdf =
      ui::ReportPdf(content, summary.graph.nodes.empty() || summary.graph.nodes.size() > 200 ? nullptr
                                                                                                       : &summary.graph);
  return pdf.toStdString();
}
#endif

}  // namespace

int main(int argc, char** argv) {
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
