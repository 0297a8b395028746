/*
 * Balances the line file chosen in the browser, shows report and figures, and lets the user move
 * or pin tasks and export the outcome. A run first reads the rules and models beside the line. The
 * classic method then runs at once on the window's thread; the other two run in a job that a timer
 * polls. Success either way ends in ShowRun, which records the shown balance, and moves, figures
 * and exports work from that record. While job_ is set, commands that would change or export the
 * balance do nothing.
 */
#include "Resultado.h"

#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unordered_map>

#include "Analise.h"
#include "Demanda.h"
#include "StationChart.h"
#include "adjusted_balance.h"
#include "Diagrama.h"
#include "FileBrowserGroup.h"
#include "balancing_run.h"
#include "exact_job.h"
#include "line_figures.h"
#include "line_graph.h"
#include "text_encoding.h"
#include "file_io.h"
#include "form_kit.h"
#include "line_file.h"
#include "messages.h"
#include "outcome_text.h"
#include "parameters.h"
#include "printer.h"
#include "printout.h"
#include "report_document.h"
#include "station_moves.h"
#include "station_sheet.h"
#include "station_workbook.h"
#include "report.h"
#include "ruled_run.h"

namespace balanceamento::ui {
namespace {

// The panel's width beside the window: at least its first width, at most
// what makes a chart of long lines easy to read.
constexpr int PanelNarrowest = 440;
constexpr int PanelWidest = 1100;

// The report draws the precedence diagram of lines of at most this many
// tasks: beyond, a page shows it too small to read.
constexpr std::size_t ReportDiagramTasks = 200;

// The status line's words for the stations above the cycle time: their
// numbers, where the figures give their count.
QString AboveCycleText(const std::vector<std::int32_t>& overloaded) {
  // Empty when no station is above the cycle time, so a caller can tell whether there is anything
  // to add.
  if (overloaded.empty()) return QString();
  return QStringLiteral("Acima do tempo de ciclo: %1.").arg(QString::fromStdString(StationNamesText(overloaded)));
}

// Each task's description as UTF-8, for the engine's sheets.
std::unordered_map<std::int32_t, std::string> Utf8Descriptions(const QHash<int, QString>& byTask) {
  std::unordered_map<std::int32_t, std::string> descriptions;
  for (auto entry = byTask.cbegin(); entry != byTask.cend(); ++entry)
    descriptions.emplace(entry.key(), entry.value().toStdString());
  return descriptions;
}

}  // namespace

// The work directory, state, random source, messages and printer are kept by reference and must
// outlive the window.
TResults::TResults(const WorkDirectory& work, BalancingState& state, DrawSource& random, Messages& messages,
                   Printer& printer)
    : work_(work), state_(state), random_(random), messages_(messages), printer_(printer) {
  setObjectName(QStringLiteral("Results"));
  setWindowTitle(QStringLiteral("Realização do Balanceamento"));
  setFont(SansSerif(11));
  SetClientSize(this, 600, 525);
  move(90, 15);

  Browser = new FileBrowserGroup(this);
  // These members are second names for the browser's own controls, not further controls.
  StaticText1 = Browser->StaticText1;
  StaticText2 = Browser->StaticText2;
  StaticText3 = Browser->StaticText3;
  StaticText4 = Browser->StaticText4;
  StaticText5 = Browser->StaticText5;
  FilterComboBox1 = Browser->FilterComboBox1;
  FileListBox1 = Browser->FileListBox1;
  nomearq = Browser->nomearq;
  DriveComboBox1 = Browser->DriveComboBox1;
  DirectoryListBox1 = Browser->DirectoryListBox1;

  StaticText6 = MakeStaticText(this, "StaticText6",
                               QStringLiteral("O quadro abaixo apresenta o resultado do balanceamento"),
                               {200, 8, 370, 20}, Serif(13, FontStyle::Bold), NavyBlue);
  MemoResultado = MakeTextArea(this, "MemoResultado", {168, 32, 432, 425});

  Panel1 = MakePanel(this, "Panel1", {0, 466, 600, 59});
  BitBalancear = MakeButton(Panel1, "BitBalancear", QStringLiteral("&Realizar balanceamento"), {16, 16, 129, 25});
  BitLimpar = MakeButton(Panel1, "BitLimpar", QStringLiteral("&Limpar"), {224, 16, 75, 25});
  BitSalvar = MakeButton(Panel1, "BitSalvar", QStringLiteral("&Salvar"), {304, 16, 75, 25});
  BitImprimir = MakeButton(Panel1, "BitImprimir", QStringLiteral("&Imprimir"), {384, 16, 75, 25});
  BitVoltar = MakeButton(Panel1, "BitVoltar", QStringLiteral("&Voltar"), {520, 16, 75, 25}, ButtonKind::Close);

  SetFocusOrder({MemoResultado, BitVoltar, BitBalancear, BitSalvar, BitImprimir, BitLimpar, FilterComboBox1,
                 FileListBox1, nomearq, DriveComboBox1, DirectoryListBox1});

  connect(BitBalancear, &QPushButton::clicked, this, &TResults::BitBalancearClick);
  connect(BitSalvar, &QPushButton::clicked, this, &TResults::BitSalvarClick);
  connect(BitImprimir, &QPushButton::clicked, this, &TResults::BitImprimirClick);
  connect(BitLimpar, &QPushButton::clicked, this, &TResults::BitLimparClick);
  connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
  KeepEnterFromClosing(*this);

  Analise = new TAnalysis(this, messages, printer);
  // The choice of every model within the cycle time is offered for a line
  // with models beside it.
  connect(FileListBox1, &QListWidget::currentRowChanged, this, [this] {
    const QString file = Browser->SelectedFilePath();
    std::error_code error;
    // With the error code, a path that cannot be examined counts as having no models instead of
    // throwing.
    Analise->SetModelsGiven(!file.isEmpty() &&
                            std::filesystem::is_regular_file(ModelsFileName(file.toStdString()), error));
  });
  connect(Analise->BitCancelar, &QPushButton::clicked, this, &TResults::BitCancelarClick);
  connect(Analise->BitDiagrama, &QPushButton::clicked, this, &TResults::BitDiagramaClick);
  connect(Analise->BitDemanda, &QPushButton::clicked, this, &TResults::BitDemandaClick);
  connect(Analise->BitRelatorio, &QPushButton::clicked, this, &TResults::BitRelatorioClick);
  connect(Analise->BitImprimirRelatorio, &QPushButton::clicked, this, &TResults::BitImprimirRelatorioClick);
  connect(Analise->BitPlanilha, &QPushButton::clicked, this, &TResults::BitPlanilhaClick);
  connect(Analise->BitDesfazer, &QPushButton::clicked, this, &TResults::BitDesfazerClick);
  connect(Analise->BitRefazer, &QPushButton::clicked, this, &TResults::BitRefazerClick);
  // Both requests of the chart pass through this window, so they are refused while a search runs
  // or when no balance is shown.
  Analise->ChartEstacoes->MoveRequested = [this](std::int32_t task, std::int32_t to) { MoveTaskTo(task, to); };
  Analise->ChartEstacoes->PinToggled = [this](std::int32_t task) { TogglePin(task); };
  // Undo and redo from either window. One shortcut per key, on this
  // window: Qt counts a tool window's shortcuts as its owner's, so a second
  // pair on the panel would make every press ambiguous and none would fire.
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
          &TResults::BitDesfazerClick);
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this), &QShortcut::activated, this,
          &TResults::BitRefazerClick);
  // The search reports through its job; the window reads it on its own
  // thread, often enough for a smooth count of seconds.
  pollTimer_ = new QTimer(this);
  // Ten looks a second. The timer runs only between BeginSearch and the end of the search, in
  // FinishSearch or StopSearch.
  pollTimer_->setInterval(100);
  connect(pollTimer_, &QTimer::timeout, this, &TResults::PollSearch);
}

// A search still running has to end before the members it reports to are gone.
TResults::~TResults() { StopSearch(); }

void TResults::resizeEvent(QResizeEvent* event) {
  // Only the button panel follows the window's size, along the bottom edge.
  Panel1->setGeometry(0, event->size().height() - 59, event->size().width(), 59);
  QDialog::resizeEvent(event);
  PlacePanel();
}

void TResults::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  PlacePanel();
}

void TResults::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placed before it is shown, so that the panel does not first appear somewhere else.
  PlacePanel();
  Analise->show();
}

void TResults::hideEvent(QHideEvent* event) {
  // Closing the window abandons a search: nothing more is written. The
  // pins go with it.
  StopSearch();
  pins_.clear();
  pinnedFile_.clear();
  Analise->ChartEstacoes->SetPinned({});
  Analise->hide();
  QDialog::hideEvent(event);
}

void TResults::PlacePanel() {
  // Beside the window, on its right, as high as it is and as wide as the
  // screen leaves room for (up to PanelWidest), so the chart grows with
  // the screen; never narrower than its first width.
  const QRect frame = frameGeometry();
  // right() is the last column inside the frame, so the panel starts one further on.
  Analise->move(frame.right() + 1, frame.top());
  int width = Analise->width();
  // With the frame ending at 700, a screen ending at 1919 leaves 1211, cut to 1100; one ending at
  // 1279 leaves 571, used as it is; one ending at 1023 leaves 315, raised to 440, and the panel
  // then runs past the edge.
  if (const QScreen* screen = this->screen())
    width = std::clamp(screen->availableGeometry().right() - frame.right() - 8, PanelNarrowest, PanelWidest);
  Analise->resize(width, std::max(Analise->minimumHeight(), height()));
}

// The job's existence is the only sign of a running search, so whoever ends one must also empty
// job_.
bool TResults::Searching() const { return job_ != nullptr; }

void TResults::SetSearching(bool searching) {
  // The Voltar button stays enabled: leaving the window is a way to abandon a search.
  for (QPushButton* button : {BitBalancear, BitLimpar, BitSalvar, BitImprimir}) button->setEnabled(!searching);
  Analise->SetSearching(searching);
}

// Settles all that a run depends on before the method starts: the file, its pins, rules and
// models, and the options of the panel. What may refuse the run here does so before a work file is
// touched.
void TResults::BitBalancearClick() {
  if (Searching()) return;
  runFile_ = Browser->SelectedFilePath();
  // Pins belong to their line file.
  if (runFile_ != pinnedFile_) {
    // Running the same file again keeps its pins; another file starts without any.
    pins_.clear();
    pinnedFile_ = runFile_;
    Analise->ChartEstacoes->SetPinned({});
  }
  // The line's rules and models, beside it; a file of them that cannot be
  // read or holds a fault stops the run before anything is balanced.
  const auto readBeside = [this]<class Read>(const std::filesystem::path& file, auto& into, Read read) {
    std::error_code error;
    // A missing file is no fault: the answer is true and the target stays empty, which from then
    // on means no rules or no models.
    if (!std::filesystem::exists(file, error)) return true;
    const RunResult result = read(file, into.emplace());
    if (result.Completed()) return true;
    // A half-read set must not be left behind, since later code takes a filled target for a valid
    // one.
    into.reset();
    ShowFailure(result);
    return false;
  };
  runRules_.reset();
  runModels_.reset();
  // The test stops at the first failure, so the user gets one message even when both files are
  // faulty.
  if (!readBeside(RulesFileName(runFile_.toStdString()), runRules_, ReadRulesFile) ||
      !readBeside(ModelsFileName(runFile_.toStdString()), runModels_, ReadModelsFile))
    return;
  Analise->SetModelsGiven(runModels_.has_value());
  // The option is copied into this run's models, so the run keeps the choice made at its start.
  if (runModels_) runModels_->everyModel = Analise->EveryModel();
  if (runModels_ && runModels_->everyModel && Analise->ChosenMethod() == TAnalysis::Method::ShortestCycle) {
    messages_.SimpleMessage(QStringLiteral(
        "O menor tempo de ciclo com cada modelo dentro do tempo de ciclo ainda não é oferecido; sem essa opção, ele "
        "é provado para a média dos modelos."));
    return;
  }
  // A rules file without rules counts as none, so a filled runRules_ means at least one rule.
  if (runRules_ && runRules_->rules.Empty()) runRules_.reset();
  // Only the flag is set here. The pins travel separately: as station windows for the classic
  // method, as a Pins list for the search.
  if (runRules_) runRules_->withPins = !pins_.isEmpty();
  switch (Analise->ChosenMethod()) {
    case TAnalysis::Method::Classic: RunClassic(); break;
    case TAnalysis::Method::Exact: StartExactRun(); break;
    case TAnalysis::Method::ShortestCycle: StartCycleRun(); break;
  }
}

// Puts the window in order for a failed run, then tells the user. The message comes last, so that
// the window is already right while it waits for an answer.
void TResults::ShowFailure(const RunResult& result) {
  const RunOutcome outcome = result.outcome;
  // Where a failed run clears the report, the figures and the chart go with
  // it. When a work file could not be read or the report could not be
  // written, the last report stays.
  const bool keepsReport = outcome == RunOutcome::ColumnFilesUnavailable ||
                           outcome == RunOutcome::ReportNotWritten || outcome == RunOutcome::PinsNotKept ||
                           outcome == RunOutcome::RulesInvalid || outcome == RunOutcome::RulesNotKept ||
                           outcome == RunOutcome::ModelsInvalid;
  if (!keepsReport) {
    MemoResultado->clear();
    Analise->ClearResult();
    // Without this, a move or an export could still work on a balance that is no longer shown.
    ForgetAdjusted();
  } else {
    ShowBalanceAgain();  // a search cleared the panel when it began
  }
  ShowOutcome(messages_, result);
}

// Records a successful run as the shown balance and draws it. The callers set shownMix_ and
// shownEveryModel_ first, because the figures and the overloaded stations depend on them.
// cycleTime is the value for the figures, stationCycle the limit, margin included, that station
// times are held against.
void TResults::ShowRun(const BalancingState& state, const std::vector<std::string>& descriptions, double cycleTime,
                       float stationCycle, std::optional<std::int32_t> provenLowerBound, const QString& result,
                       const QString& method) {
  descriptionsByTask_.clear();
  descriptions_.clear();
  // The smaller count bounds both lists: with 10 rows and 8 descriptions, 8 are read and two tasks
  // stay without one.
  const auto rows = std::min(static_cast<std::size_t>(state.Tasks.RowCount), descriptions.size());
  for (std::size_t row = 0; row < rows; ++row) {
    const QByteArray bytes = QByteArray::fromStdString(descriptions[row]);
    // The encoding is decided for each description alone. The bytes E7 E3 6F are not valid UTF-8
    // and so are read as Windows-1252, which gives "ção".
    const QString description = Decode(bytes, IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    descriptionsByTask_.insert(state.Tasks.TaskNumbers[row], description);
    descriptions_.push_back(description.toStdString());
  }
  // The shown balance gets its own copy of the rules, because the next run replaces runRules_ even
  // if it then fails.
  shownRules_ = runRules_ ? runRules_->rules : LineRules{};
  shownRulesFile_ = runRules_ ? QString::fromStdString(runRules_->file) : QString();
  // A new run starts a new history: undo goes back to this balance and no further.
  adjusted_ = std::make_unique<AdjustedBalance>(state.Tasks, state.Best, shownRules_);
  // The takt time stands beside the cycle time it gave; a run at another
  // cycle time drops it.
  if (takt_ && CycleTime != taktCycle_) {
    takt_.reset();
    Analise->SetTakt(std::nullopt);
  }
  shownFile_ = runFile_;
  // The method's text also serves as its mark here, so it must stay the same as the one RunClassic
  // passes. Other methods store 0, which keeps the iterations out of the PDF report.
  shownIterations_ = method == QStringLiteral("método clássico") ? IterationCount : 0;
  shownCycle_ = cycleTime;
  stationCycle_ = stationCycle;
  provenLowerBound_ = provenLowerBound;
  runResult_ = result;
  runMethod_ = method;
  // Has to follow the assignments above: the figures and the overloaded stations are worked out
  // from the members just set.
  ShowFigures(state.Tasks, state.Best, Overloaded(state.Tasks, state.Best));
  Analise->SetStatus(result);
  Analise->SetOrigin(UnmovedOrigin());
  Analise->SetHistory(false, false);
}

// Draws one balance everywhere it appears: the panel's figures, the line and chart of each model,
// and the precedence graph. Runs and hand moves both come through here, so the views cannot drift
// apart.
void TResults::ShowFigures(const TaskTable& tasks, const BestSolution& best,
                           const std::vector<std::int32_t>& overloaded) {
  Analise->ShowResult(FiguresOf(best, shownCycle_), descriptionsByTask_, provenLowerBound_, overloaded);
  Analise->SetRules(shownRules_.Empty() ? std::nullopt : std::optional<std::size_t>(shownRules_.Count()));
  QStringList models;
  std::vector<TAnalysis::ModelChart> charts = ModelCharts(tasks, best);
  for (const TAnalysis::ModelChart& chart : charts) {
    // A line reads, for example, "A: eficiência 87.50 %, estação mais carregada 8.7500", followed
    // by the model's own overloaded stations if it has some.
    QString line = QStringLiteral("%1: eficiência %2 %, estação mais carregada %3")
                       .arg(chart.name, QString::number(chart.figures.efficiency, 'f', 2),
                            QString::number(chart.figures.busiestStation, 'f', 4));
    if (!chart.overloaded.empty())
      line += QStringLiteral(", acima do tempo de ciclo: %1")
                  .arg(QString::fromStdString(StationNamesText(chart.overloaded)));
    models << line + QLatin1Char('.');
  }
  Analise->SetModels(models);
  // The charts are moved away here, so the text lines have to be made from them first.
  Analise->SetModelCharts(std::move(charts));
  // Built anew for each balance, since its colours and station groups belong to the stations as
  // they now stand.
  lastGraph_ = std::make_unique<LineGraph>(GraphOfTable(tasks, descriptions_));
  lastGraph_->together = SharedStationGroups(shownRules_, tasks);
  ColourByStations(*lastGraph_, best);
  FollowPins();
}

// One entry for each model, in the order of the mix. Without a mix the loop never starts and the
// result is empty, so callers may loop over it without asking whether there are models.
std::vector<TAnalysis::ModelChart> TResults::ModelCharts(const TaskTable& tasks, const BestSolution& best) const {
  std::vector<TAnalysis::ModelChart> charts;
  for (std::size_t m = 0; shownMix_ && m < shownMix_->names.size(); ++m) {
    const BestSolution balance = ModelBalance(*shownMix_, tasks, best, m);
    TAnalysis::ModelChart& chart = charts.emplace_back();
    chart.name = QString::fromStdString(shownMix_->names[m]);
    chart.figures = FiguresOf(balance, shownCycle_);
    // Checked against the limit with the margin, while the figures above use the cycle time
    // without it.
    chart.overloaded = OverloadedStations(balance, stationCycle_);
  }
  return charts;
}

std::vector<std::int32_t> TResults::Overloaded(const TaskTable& tasks, const BestSolution& best) const {
  std::vector<std::int32_t> overloaded = OverloadedStations(best, stationCycle_);
  // Single models count only if the run asked for every model within the cycle time; otherwise the
  // stations of the mean balance are the whole answer.
  if (!shownMix_ || !shownEveryModel_) return overloaded;
  for (std::size_t m = 0; m < shownMix_->names.size(); ++m)
    for (const std::int32_t station : OverloadedStations(ModelBalance(*shownMix_, tasks, best, m), stationCycle_))
      overloaded.push_back(station);
  // A station may be over in several models. If the mean gives 3 and one model gives 2 and 3, the
  // sorted list without repeats is 2, 3.
  std::sort(overloaded.begin(), overloaded.end());
  overloaded.erase(std::unique(overloaded.begin(), overloaded.end()), overloaded.end());
  return overloaded;
}

void TResults::FollowPins() {
  if (!adjusted_) return;
  // Pins follow their tasks: a pinned task dragged from one station to another is pinned in the
  // new one. The value may become negative when the task has no station, and such a pin is left
  // out of the next run.
  for (auto pin = pins_.begin(); pin != pins_.end(); ++pin) pin.value() = adjusted_->StationOf(pin.key());
}

// Turns pins into rules for the classic method. Pins count stations from 0 and windows from 1, so
// a task pinned at 2 gets a window from 3 to 3. It works on a copy, which leaves the rules read
// from the file as they were.
RulesOfLine TResults::RulesWithPins() const {
  RulesOfLine rules = runRules_ ? *runRules_ : RulesOfLine{};
  for (auto pin = pins_.cbegin(); pin != pins_.cend(); ++pin)
    if (pin.value() >= 0) rules.rules.windows.push_back({pin.key(), pin.value() + 1, pin.value() + 1, 0});
  rules.withPins = !pins_.isEmpty();
  return rules;
}

Pins TResults::PinsForRun() {
  Pins pins;
  for (auto pin = pins_.cbegin(); pin != pins_.cend(); ++pin)
    if (pin.value() >= 0) pins.tasks.push_back(TaskPin{pin.key(), pin.value()});
  // Put in the order of the task numbers, so the search gets the same list whatever order the pins
  // are kept in.
  std::sort(pins.tasks.begin(), pins.tasks.end(), [](const TaskPin& a, const TaskPin& b) { return a.task < b.task; });
  // The balance they were pinned in, for the search to start from.
  if (!pins.tasks.empty() && adjusted_) {
    const BestSolution& best = adjusted_->Current();
    for (std::int32_t s = 0; s < best.BestStationCount; ++s)
      pins.balance.push_back(best.BestStationRows[static_cast<std::size_t>(s)].TaskNumbers);
  }
  return pins;
}

void TResults::TogglePin(std::int32_t task) {
  if (!adjusted_ || Searching()) return;
  const std::int32_t station = adjusted_->StationOf(task);
  // A task without a station in the shown balance cannot be pinned.
  if (station < 0) return;
  // remove both tests and acts: it gives the number of entries taken out, so 0 means the task was
  // not pinned and is to be pinned now.
  if (pins_.remove(task) > 0) {
    Analise->SetStatus(QStringLiteral("Processo %1 solto.").arg(task));
  } else {
    pins_.insert(task, station);
    Analise->SetStatus(QStringLiteral("Processo %1 fixado na estação %2; o método exato e o menor tempo de ciclo "
                                      "o manterão nela.")
                           .arg(task)
                           .arg(station + 1));
  }
  QSet<std::int32_t> shown;
  for (auto pin = pins_.cbegin(); pin != pins_.cend(); ++pin) shown.insert(pin.key());
  Analise->ChartEstacoes->SetPinned(shown);
}

QString TResults::UnmovedOrigin() const {
  return QStringLiteral("Resultado do %1. Arraste um processo no gráfico para movê-lo de estação.").arg(runMethod_);
}

void TResults::ForgetAdjusted() {
  // Both go together: the first being empty stops moves, pins and exports, the second stops the
  // diagram.
  adjusted_.reset();
  lastGraph_.reset();
}

// Tries the move, stores the new report and only then reports success. A refused move gets a
// message with the reason, and a move that changes nothing ends silently.
void TResults::MoveTaskTo(std::int32_t task, std::int32_t toStation) {
  if (!adjusted_ || Searching()) return;
  const MoveResult result = adjusted_->Move(task, toStation);
  if (result.kind == MoveResult::Kind::Refused) {
    messages_.SimpleMessage(FromText(RefusalMessage(task, result)));
    return;
  }
  if (result.kind != MoveResult::Kind::Moved) return;
  if (!ShowAdjusted()) {
    // Nothing was stored: the move is taken back, and not offered again.
    adjusted_->Undo();
    adjusted_->DropRedo();
    Analise->SetHistory(adjusted_->CanUndo(), adjusted_->CanRedo());
    return;
  }
  const std::int32_t station = adjusted_->StationOf(task);
  QString status = QStringLiteral("Processo %1 movido para a estação %2.").arg(task).arg(station + 1);
  const QString above = AboveCycleText(Overloaded(adjusted_->Tasks(), adjusted_->Current()));
  if (!above.isEmpty()) status += QLatin1Char(' ') + above;
  // Set after ShowAdjusted, which writes a status line of its own.
  Analise->SetStatus(status);
  // The chart has just been given new figures, so the moved task is selected again for the user to
  // follow it.
  Analise->ChartEstacoes->SelectTask(task);
}

void TResults::BitDemandaClick() {
  if (Searching()) return;
  // Made on first use and kept, so later openings find the same dialog.
  if (!demand_) demand_ = new TDemand(Analise);
  // On a line with models, the demand is the models' total.
  if (shownMix_) {
    double total = 0;
    for (const double demand : shownMix_->demands) total += demand;
    // Written on every opening: models with demands of 120 and 80 always start it at 200.
    demand_->EditDemanda->setValue(total);
  }
  if (demand_->exec() != QDialog::Accepted) return;
  const std::optional<double> takt = demand_->Takt();
  if (!takt) return;
  const std::string cycle = TaktCycleText(*takt);
  // The cycle time from the demand passes the same check as a typed one; the "1" merely fills the
  // place of the iterations.
  if (!ParametersValid(cycle, "1")) {
    messages_.SystemMessageBox(FromText(TextInvalidParameter), QStringLiteral("Aviso!!!"), BoxFlags::IconWarning);
    return;
  }
  // Goes through the same conversion and margin as the main window's parameters, so that a run
  // cannot tell the two sources apart.
  CycleTime = CycleTimeWithMargin(ConvertCycleTime(cycle));
  // The listener is optional; it receives the text without the margin.
  if (CycleTimeChosen) CycleTimeChosen(QString::fromStdString(cycle));
  takt_ = *takt;
  // Remembered so that ShowRun can tell whether a later run still used the cycle time that came
  // from this takt.
  taktCycle_ = CycleTime;
  Analise->SetTakt(*takt);
  Analise->SetStatus(QStringLiteral("Tempo de ciclo pela demanda: %1. Realize o balanceamento para usá-lo.")
                         .arg(QString::fromStdString(cycle)));
}

// Needs a shown balance: both callers test adjusted_ before coming here. The content is taken from
// the balance as moved by hand, not from the run's first result.
QByteArray TResults::ReportBytes() {
  ReportContent content;
  content.lineFile = QFileInfo(shownFile_).fileName();
  content.when = QDateTime::currentDateTime();
  const BestSolution& best = adjusted_->Current();
  const std::int32_t moves = adjusted_->MoveCount();
  // Two moves after an exact run give "Ajustado à mão a partir do método exato (2 movimentos)"; an
  // unmoved classic run gives "Método clássico com 500 iterações". The run's own result sentence
  // follows in both cases.
  if (moves > 0) {
    content.outcome = QStringLiteral("ajustado à mão a partir do %1 (%2 %3)")
                          .arg(runMethod_)
                          .arg(moves)
                          .arg(moves == 1 ? QStringLiteral("movimento") : QStringLiteral("movimentos"));
  } else {
    content.outcome = runMethod_;
    if (shownIterations_ > 0) content.outcome += QStringLiteral(" com %1 iterações").arg(shownIterations_);
  }
  content.outcome += QStringLiteral(". ") + runResult_;
  // The text holds at least the ". " added above, so there is always a first character.
  content.outcome[0] = content.outcome[0].toUpper();
  content.figures = FiguresOf(best, shownCycle_);
  content.taktTime = takt_;
  content.lowerBound = provenLowerBound_;
  content.overloaded = Overloaded(adjusted_->Tasks(), best);
  const std::unordered_map<std::int32_t, std::string> descriptions = Utf8Descriptions(descriptionsByTask_);
  content.rows = StationSheet(content.figures, descriptions);
  content.rulesFile = shownRulesFile_;
  for (const auto& [line, rule] : RuleLines(shownRules_))
    content.rules.emplace_back(line, QString::fromStdString(rule));
  // Counts along with the charts: they come in the order of the mix, so the same index finds each
  // model's demand.
  std::size_t m = 0;
  for (TAnalysis::ModelChart& chart : ModelCharts(adjusted_->Tasks(), best))
    content.models.push_back({std::move(chart.name), shownMix_->demands[m++], std::move(chart.figures),
                              std::move(chart.overloaded)});
  // The diagram where pages can show it.
  return ReportPdf(content, lastGraph_ && lastGraph_->nodes.size() <= ReportDiagramTasks ? lastGraph_.get() : nullptr);
}

void TResults::BitRelatorioClick() {
  if (!adjusted_ || Searching()) return;
  const std::optional<ExportAnswer> answer =
      AskExportPath(messages_, this, {{QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("pdf")}}, lastReport_);
  if (!answer) return;
  // Starts after the file dialog has closed, so the wait cursor covers only the making and writing
  // of the file.
  const BusyCursor busy;
  WriteExport(messages_, answer->path, ReportBytes());
}

void TResults::BitImprimirRelatorioClick() {
  if (!adjusted_ || Searching()) return;
  QByteArray bytes;
  {
    // The inner block ends the wait cursor before printing, which may lead to a message.
    const BusyCursor busy;
    bytes = ReportBytes();
  }
  if (!printer_.Print(bytes)) messages_.SimpleMessage(QStringLiteral("Impossível imprimir!"));
}

void TResults::BitPlanilhaClick() {
  if (!adjusted_ || Searching()) return;
  const std::optional<ExportAnswer> answer =
      AskExportPath(messages_, this,
                    {{QStringLiteral("Pasta de trabalho do Excel (*.xlsx)"), QStringLiteral("xlsx")},
                     {QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("csv")}},
                    lastSheet_);
  if (!answer) return;
  const std::unordered_map<std::int32_t, std::string> descriptions = Utf8Descriptions(descriptionsByTask_);
  WorkbookContent content;
  content.figures = FiguresOf(adjusted_->Current(), shownCycle_);
  content.stations = StationSheet(content.figures, descriptions);
  // A CSV file holds the station sheet alone. Takt, lower bound, tasks, rules and models go into
  // the workbook only.
  if (answer->extension == QLatin1String("csv")) {
    WriteExport(messages_, answer->path, QByteArray::fromStdString(StationSheetCsv(content.stations)));
    return;
  }
  content.taktTime = takt_;
  content.lowerBound = provenLowerBound_;
  content.tasks = WorkbookTasks(adjusted_->Tasks(), descriptions_);
  content.overloaded = Overloaded(adjusted_->Tasks(), adjusted_->Current());
  content.rulesFile = shownRulesFile_.toStdString();
  content.rules = RuleLines(shownRules_);
  std::size_t m = 0;
  for (TAnalysis::ModelChart& chart : ModelCharts(adjusted_->Tasks(), adjusted_->Current()))
    content.models.push_back({chart.name.toStdString(), shownMix_->demands[m++], std::move(chart.figures),
                              std::move(chart.overloaded)});
  if (!WriteStationWorkbook(answer->path.toStdString(), content))
    messages_.ShowError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(answer->path));
}

void TResults::BitDesfazerClick() {
  if (!adjusted_ || Searching() || !adjusted_->Undo()) return;
  // If the report could not be stored, the step is reversed, so the balance shown and the results
  // file stay the same one.
  if (!ShowAdjusted()) adjusted_->Redo();
}

void TResults::BitRefazerClick() {
  if (!adjusted_ || Searching() || !adjusted_->Redo()) return;
  // The mirror of undo: a balance that was not stored must not remain the current one.
  if (!ShowAdjusted()) adjusted_->Undo();
}

// Writes the current balance to the results file first and shows it only if that worked. On false
// nothing on screen has changed but the user has seen the error, and the caller must take its step
// back.
bool TResults::ShowAdjusted() {
  const BestSolution& best = adjusted_->Current();
  RunResult result;
  std::string report;
  {
    // The lock lives only in this block, so it is not held while an error message waits for the
    // user.
    const std::optional<WorkLock> lock = LockWorkDirectory(work_);
    if (lock->Held()) report = StoreReport(work_, best, result);
    else result = LockFailure(work_, *lock);
    // The models' table extends the report that has just been stored, so it can only come second
    // and only after a success.
    if (lock->Held() && shownMix_ && result.Completed())
      result = AppendModelTable(work_, *shownMix_, adjusted_->Tasks(), best, report);
  }
  if (!result.Completed()) {
    ShowOutcome(messages_, result);
    return false;
  }
  MemoResultado->setPlainText(QString::fromUtf8(report));
  ResultAvailable = 1;
  ShowBalanceAgain();
  // Undoing back to the start brings back the run's own result line; otherwise the line names the
  // overloaded stations or is empty.
  Analise->SetStatus(adjusted_->MoveCount() == 0 ? runResult_
                                                 : AboveCycleText(Overloaded(adjusted_->Tasks(), best)));
  return true;
}

void TResults::ShowBalanceAgain() {
  // Also reached after a failed run, when there may be no earlier balance to return to.
  if (!adjusted_) return;
  const BestSolution& best = adjusted_->Current();
  ShowFigures(adjusted_->Tasks(), best, Overloaded(adjusted_->Tasks(), best));
  const std::int32_t moves = adjusted_->MoveCount();
  Analise->SetOrigin(moves == 0 ? UnmovedOrigin()
                                : QStringLiteral("Ajustado à mão a partir do %1 (%2 %3).")
                                      .arg(runMethod_)
                                      .arg(moves)
                                      .arg(moves == 1 ? QStringLiteral("movimento") : QStringLiteral("movimentos")));
  Analise->SetHistory(adjusted_->CanUndo(), adjusted_->CanRedo());
}

// Splits the line, applies the models' mean times, balances, adds the models' table and reads the
// report back. Each step runs only if the one before completed, so the first failure is the one
// the user is told about.
void TResults::RunClassic() {
  // The run holds the work directory until its report has been read back,
  // so what is shown is this run's report, not another operation's. The
  // lock is let go before any message waits for the user.
  BalancingRun run;
  std::optional<std::string> report;
  std::vector<std::string> descriptions;
  {
    const std::optional<WorkLock> lock = LockWorkDirectory(work_);
    const BusyCursor busy;
    if (lock->Held()) {
      SplitResult split = SplitLineOrIn2File(work_, Browser->SelectedFilePath().toStdString());
      // With rules or pins, the first fit that keeps them; without, the
      // classic run as it always was.
      const RulesOfLine rules = RulesWithPins();
      // With models, the split line takes their mean times first.
      run.result = OutcomeOfSplit(split);
      // Must come before balancing, which then works with the mean times instead of those of the
      // line file.
      if (runModels_ && run.result.Completed()) run.result = UseMeanTimes(work_, split, *runModels_, classicMix_);
      // Every model within the cycle time: the first fit checks each model's station time.
      std::optional<std::vector<std::vector<float>>> modelTimes;
      if (runModels_ && runModels_->everyModel && run.result.Completed())
        run.result = EveryModelTimes(classicMix_, CycleTime, modelTimes.emplace());
      // The plain run is used only with no rules, no pins and no times for each model; any of
      // these leads to the run that can keep them.
      if (run.result.Completed())
        run = rules.rules.Empty() && !modelTimes
                  ? BalanceSplitLine(state_, work_, split, CycleTime, IterationCount, random_)
                  : BalanceSplitLineWithRules(state_, work_, split, CycleTime, IterationCount, random_, rules,
                                              modelTimes ? &*modelTimes : nullptr);
      if (runModels_ && run.result.Completed())
        run.result = AppendModelTable(work_, classicMix_, state_.Tasks, state_.Best, run.report);
      // Taken out of the split result here, as that ends with this block while ShowRun needs the
      // descriptions after it.
      descriptions = std::move(split.descriptions);
      if (run.result.Completed()) report = ReadTextFile(work_.ResultsFile());
    } else {
      run.result = LockFailure(work_, *lock);
    }
  }
  if (!run.result.Completed()) {
    ShowFailure(run.result);
    return;
  }
  if (!report) {
    messages_.ShowError(QStringLiteral("Não foi possível ler o arquivo \"%1\".")
                            .arg(QString::fromStdString(work_.ResultsFile().string())));
    return;
  }
  MemoResultado->setPlainText(QString::fromUtf8(*report));
  ResultAvailable = 1;
  const QString result = QStringLiteral("Método clássico: %1 estações.").arg(state_.Best.BestStationCount);
  // Set ahead of ShowRun, which already uses the mix for the model lines and the overloaded
  // stations.
  shownMix_ = runModels_ ? std::optional<LineMix>(classicMix_) : std::nullopt;
  shownEveryModel_ = runModels_ && runModels_->everyModel;
  // This method proves no lower bound on the stations, so none is passed.
  ShowRun(state_, descriptions, NominalCycleTime(CycleTime), CycleTime, std::nullopt, result,
          QStringLiteral("método clássico"));
}

// The cycle time is given and the job looks for the fewest stations.
void TResults::StartExactRun() {
  BeginSearch(std::make_unique<ExactJob>(work_, Browser->SelectedFilePath().toStdString(), CycleTime, PinsForRun(),
                                         runRules_, runModels_));
}

// The other way round: the panel's number of stations is given and the job looks for the shortest
// cycle time.
void TResults::StartCycleRun() {
  BeginSearch(std::make_unique<ExactJob>(work_, Browser->SelectedFilePath().toStdString(),
                                         ExactJob::Stations{Analise->StationCount()}, PinsForRun(), runRules_,
                                         runModels_));
}

void TResults::BeginSearch(std::unique_ptr<ExactJob> job) {
  // From here on Searching() is true, so the commands that test it refuse before the panel has
  // even changed.
  job_ = std::move(job);
  // The panel shows the search, not the balance before it; a search that
  // fails and keeps the report shows that balance again.
  Analise->ClearResult();
  SetSearching(true);
  Analise->SetStatus(QStringLiteral("Lendo a linha de montagem..."));
  pollTimer_->start();
}

// Runs on the window's thread at each tick. A finished job is handed to FinishSearch at once;
// until then only the status line changes.
void TResults::PollSearch() {
  if (!job_) return;
  if (job_->Finished()) {
    FinishSearch();
    return;
  }
  // The cases are tested in turn: still waiting for the work directory, a cycle time found,
  // nothing found yet, and a number of stations found. Seconds are cut, not rounded, so 2900 ms
  // shows as 2 s.
  const ExactJob::Progress progress = job_->CurrentProgress();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(progress.elapsed).count();
  if (!progress.searching) {
    Analise->SetStatus(QStringLiteral("Aguardando o diretório de trabalho... %1 s").arg(seconds));
  } else if (progress.cycle > 0) {
    Analise->SetStatus(QStringLiteral("Buscando: melhor tempo de ciclo %1; limite inferior: %2. %3 s")
                           .arg(FromText(FormatTime(progress.cycle)))
                           .arg(FromText(FormatTime(progress.cycleLowerBound)))
                           .arg(seconds));
  } else if (progress.stations == 0) {
    Analise->SetStatus(QStringLiteral("Buscando... %1 s").arg(seconds));
  } else {
    Analise->SetStatus(QStringLiteral("Buscando: melhor solução com %1 estações; limite inferior: %2. %3 s")
                           .arg(progress.stations)
                           .arg(progress.lowerBound)
                           .arg(seconds));
  }
}

void TResults::FinishSearch() {
  pollTimer_->stop();
  // The worker has ended: its result is read here, on the window's thread.
  const std::unique_ptr<ExactJob> job = std::move(job_);
  SetSearching(false);
  const ExactRun& run = job->Run();
  if (!run.result.Completed()) {
    Analise->SetStatus(QString());
    ShowFailure(run.result);
  } else {
    // The report as the job wrote it into the results file, under the lock.
    MemoResultado->setPlainText(QString::fromUtf8(run.report));
    // The job's mix is copied because the job is destroyed at the end of this method.
    shownMix_ = job->Mix() ? std::optional<LineMix>(*job->Mix()) : std::nullopt;
    shownEveryModel_ = shownMix_ && runModels_ && runModels_->everyModel;
    ResultAvailable = 1;
    if (job->ForStations()) {
      // The cycle time found is the line's cycle time; a station moved by
      // hand is above it when it holds more (with the margin of the
      // parameters' cycle time, for the float sums of the report).
      const QString cycle = FromText(FormatTime(run.cycleTime));
      const int stations = Analise->StationCount();
      // A cycle time of 8.5 is shown as 8.5, while stations are held against 8.50001. No bound on
      // the stations is passed, since what this search bounds is the cycle time, named in the
      // text.
      ShowRun(job->State(), job->Descriptions(), static_cast<double>(run.cycleTime), run.cycleTime + 0.00001f,
              std::nullopt,
              run.proven ? QStringLiteral("Menor tempo de ciclo provado: %1 (%2 estações).").arg(cycle).arg(stations)
                         : QStringLiteral("Melhor tempo de ciclo encontrado: %1; limite inferior: %2 "
                                          "(%3 estações).")
                               .arg(cycle, FromText(FormatTime(run.cycleLowerBound)))
                               .arg(stations),
              QStringLiteral("menor tempo de ciclo"));
    } else {
      // Here the bound is on the number of stations, so it goes to the panel with the figures as
      // well.
      ShowRun(job->State(), job->Descriptions(), NominalCycleTime(CycleTime), CycleTime, run.lowerBound,
              run.proven ? QStringLiteral("Mínimo provado: %1 estações.").arg(run.stations)
                         : QStringLiteral("Melhor solução encontrada: %1 estações; limite inferior: %2.")
                               .arg(run.stations)
                               .arg(run.lowerBound),
              QStringLiteral("método exato"));
    }
  }
  // Sent after success and failure alike, once the window shows the outcome.
  emit Analise->SearchFinished();
}

void TResults::BitDiagramaClick() {
  // There is no graph before the first balance or after a cleared one.
  if (!lastGraph_ || Searching()) return;
  TDiagram diagram(this, messages_, printer_);
  diagram.ShowLine(*lastGraph_, true);
  diagram.exec();
}

void TResults::BitCancelarClick() {
  // Only asks the job to stop. It remains job_ until the timer sees it finished, and its outcome
  // is then shown in the usual way, unlike in StopSearch.
  if (job_) job_->Cancel();
}

// Ends a search without reading its result. The timer stops first, so no tick can look at the job
// while it is going away.
void TResults::StopSearch() {
  if (!job_) return;
  pollTimer_->stop();
  // Must come before the reset: the reset waits for the worker, and without this call it would
  // wait for the search to end by itself.
  job_->Abandon();
  job_.reset();  // waits for the worker, which stops within milliseconds
  SetSearching(false);
  Analise->SetStatus(QStringLiteral("Busca interrompida."));
}

void TResults::BitSalvarClick() {
  SaveRequest request;
  request.proposedPath = lastSavePath_;
  request.filters = {QStringLiteral("Documento de Texto (*.txt)"), QStringLiteral("Todos os arquivos (*)")};
  request.filterIndex = lastSaveFilter_;
  const std::optional<SaveAnswer> answer = messages_.AskSavePath(this, request);
  if (!answer) return;
  // Path and filter are remembered as soon as they are chosen, even if the user then declines to
  // replace the file or the writing fails.
  lastSavePath_ = answer->path;
  lastSaveFilter_ = answer->filterIndex;
  if (!MayReplace(messages_, answer->path)) return;
  // Saves the text in the memo, not the results file, so an emptied memo gives an empty file.
  if (!WriteFileAtomically(answer->path.toStdString(), MemoResultado->toPlainText().toStdString())) {
    messages_.ShowError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(answer->path));
    return;
  }
  // The saved report may lie in the directory being shown, so the list is read again.
  Browser->RefreshFileList();
}

void TResults::BitImprimirClick() {
  FileFailure failure;
  const std::optional<std::string> report = ReadFileBytes(work_.ResultsFile(), &failure);
  // The results file outlives a cleared result, so its presence is not enough: after Limpar,
  // ResultAvailable is 0 and nothing is printed.
  if (!report || ResultAvailable == 0) {
    messages_.SimpleMessage(QStringLiteral("Impossível imprimir!"), DetailOf(failure));
    return;
  }
  // What is printed is the stored file, with hand moves included, since ShowAdjusted stores the
  // report after each of them.
  if (!printer_.Print(QByteArray::fromStdString(Printout(*report))))
    messages_.SimpleMessage(QStringLiteral("Impossível imprimir!"));
}

// Clears what is shown but leaves the results file alone. The pins stay too, so another run of the
// same line still keeps them.
void TResults::BitLimparClick() {
  MemoResultado->clear();
  ResultAvailable = 0;
  Analise->ClearResult();
  ForgetAdjusted();
}

}  // namespace balanceamento::ui
