/*
 * Balances the line file picked in the file browser, shows the report of the run, and lets the
 * user save, print or clear it. BitBalancearClick runs the split under a lock on the work
 * directory, reads the report back from the results file and puts it in MemoResultado. Saving
 * writes the text held by MemoResultado, while printing reads the results file again, so the two
 * have different sources. ResultAvailable ties printing to the screen: a completed run sets it,
 * BitLimparClick resets it, and nothing is printed while it is 0.
 */
#include "Resultado.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "FileBrowserGroup.h"
#include "balancing_run.h"
#include "file_io.h"
#include "form_kit.h"
#include "line_file.h"
#include "messages.h"
#include "outcome_text.h"
#include "printer.h"
#include "printout.h"

namespace balanceamento::ui {

TResults::TResults(const WorkDirectory& work, BalancingState& state, DrawSource& random, Messages& messages,
                   Printer& printer)
    : work_(work), state_(state), random_(random), messages_(messages), printer_(printer) {
  setObjectName(QStringLiteral("Results"));
  setWindowTitle(QStringLiteral("Realização do Balanceamento"));
  setFont(SansSerif(11));
  SetClientSize(this, 600, 525);
  move(90, 15);

  Browser = new FileBrowserGroup(this);
  // The group creates these controls and the members here only point to them, so Browser must be
  // built first. SetFocusOrder below can then list them beside the window's own controls.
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

  // The panel fills the bottom of the 600 by 525 window: 525 - 59 puts its top at 466. resizeEvent
  // uses the same 59, so the two must change together.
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
}

// Panel1 must exist before the first resize event. Qt holds back the event of a hidden window
// until it is about to be shown, so the resize in the constructor does not arrive too early.
void TResults::resizeEvent(QResizeEvent* event) {
  // Only the button panel follows the window's size, along the bottom edge.
  Panel1->setGeometry(0, event->size().height() - 59, event->size().width(), 59);
  QDialog::resizeEvent(event);
}

void TResults::BitBalancearClick() {
  // The run holds the work directory until its report has been read back,
  // so what is shown is this run's report, not another operation's. The
  // lock is let go before any message waits for the user.
  BalancingRun run;
  // Filled under the lock but judged after it is released, so it lives outside the block. It stays
  // empty when the run did not complete or the report could not be read.
  std::optional<std::string> report;
  {
    const std::optional<WorkLock> lock = LockWorkDirectory(work_);
    const BusyCursor busy;
    if (lock->Held()) {
      run = BalanceSplitLine(state_, work_, SplitLineFile(work_, Browser->SelectedFilePath().toStdString()),
                             CycleTime, IterationCount, random_);
      if (run.result.Completed()) report = ReadTextFile(work_.ResultsFile());
    } else {
      // A directory that cannot be locked is treated like a line file that cannot be opened: no
      // split is tried, and below the text area is cleared and the same message shown.
      run.result.outcome = RunOutcome::LineFileUnavailable;
    }
  }
  const RunOutcome outcome = run.result.outcome;
  if (outcome == RunOutcome::RunCompleted) {
    // The run completed but its report could not be read. Returning here leaves the text area and
    // ResultAvailable as they were.
    if (!report) {
      messages_.ShowError(QStringLiteral("Não foi possível ler o arquivo \"%1\".")
                              .arg(QString::fromStdString(work_.ResultsFile().string())));
      return;
    }
    MemoResultado->setPlainText(QString::fromUtf8(*report));
    ResultAvailable = 1;
  } else if (outcome == RunOutcome::TaskTimeExceedsCycle) {
    MemoResultado->clear();
    messages_.SystemMessageBox(QStringLiteral(" "), FromText(CaptionInvalidCycleTime), BoxFlags::Ok);
  } else if (IsInvalidLine(outcome)) {
    MemoResultado->clear();
    messages_.SystemMessageBox(FromText(OutcomeMessage(run.result)), FromText(CaptionInvalidLine),
                               BoxFlags::IconWarning);
  } else {
    // The line file or the work files could not be opened, or the report
    // could not be written: the text area is cleared only when the split failed.
    if (outcome == RunOutcome::LineFileUnavailable) MemoResultado->clear();
    messages_.SimpleMessage(FromText(TextCannotOpenFile));
  }
}

void TResults::BitSalvarClick() {
  SaveRequest request;
  request.proposedPath = lastSavePath_;
  request.filters = {QStringLiteral("Documento de Texto (*.txt)"), QStringLiteral("Todos os arquivos (*)")};
  request.filterIndex = lastSaveFilter_;
  const std::optional<SaveAnswer> answer = messages_.AskSavePath(this, request);
  if (!answer) return;
  // Remembered before the question about replacing, so a name the user then declines to replace is
  // still proposed next time.
  lastSavePath_ = answer->path;
  lastSaveFilter_ = answer->filterIndex;
  if (!MayReplace(messages_, answer->path)) return;
  if (!WriteFileAtomically(answer->path.toStdString(), MemoResultado->toPlainText().toStdString())) {
    messages_.ShowError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(answer->path));
    return;
  }
  Browser->RefreshFileList();
}

void TResults::BitImprimirClick() {
  const std::optional<std::string> report = ReadFileBytes(work_.ResultsFile());
  // Both tests are needed: the file can remain from a run whose text was cleared, and the flag
  // does not prove that the file can still be read.
  if (!report || ResultAvailable == 0) {
    messages_.SimpleMessage(QStringLiteral("Impossível imprimir!"));
    return;
  }
  if (!printer_.Print(QByteArray::fromStdString(Printout(*report))))
    messages_.SimpleMessage(QStringLiteral("Impossível imprimir!"));
}

void TResults::BitLimparClick() {
  MemoResultado->clear();
  // The results file stays on disk; this flag is what keeps it from being printed.
  ResultAvailable = 0;
}

}  // namespace balanceamento::ui
