#pragma once

// The balancing window: runs a balancing on the line file chosen in its file
// browser group, shows the report, saves it under another name, clears it
// and prints the last completed report.

#include <QDialog>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Analise.h"
#include "exact_run.h"
#include "messages.h"
#include "models_run.h"
#include "rules_run.h"
#include "work_directory.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace balanceamento {
class AdjustedBalance;
class DrawSource;
class ExactJob;
struct BalancingState;
struct BestSolution;
struct TaskTable;
struct LineGraph;
struct RunResult;
}  // namespace balanceamento

namespace balanceamento::ui {

class FileBrowserGroup;
class TDemand;
class Messages;
class Printer;
class TAnalysis;

class TResults : public QDialog {
 public:
  TResults(const WorkDirectory& work, BalancingState& state, DrawSource& random, Messages& messages,
           Printer& printer);
  ~TResults() override;

  QPlainTextEdit* MemoResultado;
  QFrame* Panel1;
  QPushButton* BitVoltar;
  QLabel* StaticText3;
  QComboBox* FilterComboBox1;
  QLabel* StaticText2;
  QListWidget* FileListBox1;
  QLabel* StaticText1;
  QLineEdit* nomearq;
  QLabel* StaticText4;
  QComboBox* DriveComboBox1;
  QListWidget* DirectoryListBox1;
  QLabel* StaticText5;
  QPushButton* BitBalancear;
  QLabel* StaticText6;
  QPushButton* BitSalvar;
  QPushButton* BitImprimir;
  QPushButton* BitLimpar;
  FileBrowserGroup* Browser;
  // The companion panel beside the window: method, progress, figures, chart.
  TAnalysis* Analise;

  // The next run's cycle time (the user's value plus 0.00001) and number of
  // iterations, set by the main window before every showing.
  float CycleTime = 0.0f;
  std::int32_t IterationCount = 0;

  // 1 once a run has completed, 0 again after "Limpar"; printing refuses
  // while it is 0.
  std::int32_t ResultAvailable = 0;

  // Runs the method chosen in the panel: the classic run at once, the
  // exact run in the background (see Searching).
  void BitBalancearClick();
  void BitSalvarClick();
  void BitImprimirClick();
  void BitLimparClick();
  void BitCancelarClick();
  // Moves a task of the balance shown to another station (from 0; the
  // number of stations opens a new one), as the chart asks; the report, the
  // results file, the figures and the chart follow. Refused moves are said
  // and change nothing.
  void MoveTaskTo(std::int32_t task, std::int32_t toStation);
  void BitDesfazerClick();
  // The balance shown as a PDF report (saved or printed) and as a .csv
  // spreadsheet of its stations.
  void BitRelatorioClick();
  void BitImprimirRelatorioClick();
  void BitPlanilhaClick();
  // The report of the balance shown, as PDF bytes (a balance must be shown).
  QByteArray ReportBytes();
  // Pins a task of the balance shown to its station, or unpins it: later
  // exact and shortest cycle time runs of the same line file keep it there.
  void TogglePin(std::int32_t task);
  // "Tempo de ciclo pela demanda…": the takt time becomes the cycle time of
  // the next runs, checked as the parameters dialog checks it.
  void BitDemandaClick();
  // Told the cycle time text the demand gave, for the parameters dialog.
  std::function<void(const QString& cycleTimeText)> CycleTimeChosen;
  void BitRefazerClick();
  // The precedence diagram of the last completed run's line, by station.
  void BitDiagramaClick();

  // True while an exact search runs; the run, clear, save and print
  // commands are disabled meanwhile.
  bool Searching() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  const WorkDirectory& work_;
  BalancingState& state_;
  DrawSource& random_;
  Messages& messages_;
  Printer& printer_;
  QString lastSavePath_;
  int lastSaveFilter_ = 0;

  void RunClassic();
  void StartExactRun();
  void StartCycleRun();
  void PollSearch();
  void FinishSearch();
  void ShowFailure(const RunResult& result);
  // The figures, the chart and the diagram of a completed run's balance;
  // it becomes the balance the user may move tasks in. `stationCycle` is the
  // time a station may hold (with the run's margin), `result` says how the
  // run ended and `method` names it as the origin of an adjusted balance.
  void ShowRun(const BalancingState& state, const std::vector<std::string>& descriptions, double cycleTime,
               float stationCycle, std::optional<std::int32_t> provenLowerBound, const QString& result,
               const QString& method);
  void ShowFigures(const TaskTable& tasks, const BestSolution& best, const std::vector<std::int32_t>& overloaded);
  // After a move, an undo or a redo: stores the report of the balance as it
  // now stands and shows it; false (with the failure said) when the report
  // could not be stored.
  bool ShowAdjusted();
  void ForgetAdjusted();
  // The figures, chart, origin and history of the balance shown, again.
  void ShowBalanceAgain();
  void BeginSearch(std::unique_ptr<ExactJob> job);
  QString UnmovedOrigin() const;  // the origin said while no move is made
  void SetSearching(bool searching);
  void PlacePanel();
  void StopSearch();

  std::unique_ptr<ExactJob> job_;
  std::unique_ptr<LineGraph> lastGraph_;  // the last completed run's line, by station
  // The balance shown, as moved by hand since its run, and what its figures need.
  std::unique_ptr<AdjustedBalance> adjusted_;
  std::vector<std::string> descriptions_;  // of the task table's rows, as UTF-8
  QHash<int, QString> descriptionsByTask_;
  double shownCycle_ = 0;  // the figures' cycle time
  float stationCycle_ = 0;
  std::optional<std::int32_t> provenLowerBound_;
  QString runResult_, runMethod_;
  // The pinned tasks and their stations (from 0) in the balance shown, of
  // the line file `pinnedFile_`; kept while the window is open.
  QHash<std::int32_t, std::int32_t> pins_;
  QString pinnedFile_;
  QString runFile_;  // the line file of the run going or last started
  // The rules of that line file ("NAME.restricoes" beside it), read when
  // the run starts; none when the file is missing or holds no rule.
  std::optional<RulesOfLine> runRules_;
  LineRules shownRules_;  // those the balance shown keeps, and its moves must
  QString shownRulesFile_;
  // The models beside the line file ("NAME.modelos"), read when the run
  // starts, and the mix of the balance shown.
  std::optional<ModelsOfLine> runModels_;
  std::optional<LineMix> shownMix_;
  bool shownEveryModel_ = false;  // the balance shown has every model within the cycle time
  // The stations (from 1) above the cycle time in the balance shown: in the
  // mean and, with every model within the cycle time, in any model.
  std::vector<std::int32_t> Overloaded(const TaskTable& tasks, const BestSolution& best) const;
  // Each model's stations, figures and stations above the cycle time in a
  // balance of the line shown; none without models.
  std::vector<TAnalysis::ModelChart> ModelCharts(const TaskTable& tasks, const BestSolution& best) const;
  LineMix classicMix_;  // the classic run's, until it is shown
  Pins PinsForRun();
  // The rules of the run with the pins as rules too (the classic method's).
  RulesOfLine RulesWithPins() const;
  void FollowPins();  // the pins' stations after the balance changed
  TDemand* demand_ = nullptr;  // keeps its fields between showings
  std::optional<double> takt_;   // from the demand, once given
  float taktCycle_ = 0;          // the cycle time the takt time gave
  QString shownFile_;            // the line file of the balance shown
  std::int32_t shownIterations_ = 0;  // of the classic run shown, else 0
  SaveAnswer lastReport_{QString(), 0}, lastSheet_{QString(), 0};
  QTimer* pollTimer_;
};

}  // namespace balanceamento::ui
