// Saves a picture of every window, as Qt draws it, into a directory: a quick
// look at the layout without a display (QT_QPA_PLATFORM=offscreen).
//
//   QT_QPA_PLATFORM=offscreen build/tools/window_shots DIR [LINE CYCLE_TIME [METHOD [MOVES]]]
//
// With a line file (or .IN2 file) and a cycle time, it also balances the
// line in the balancing window, by the exact method unless METHOD is
// "classico" (or "ciclo:M", the shortest cycle time for M stations), and
// saves the window with its panel beside it
// ("Resultado-linha.png"), and the line's precedence diagram coloured by
// station ("Diagrama-linha.png"), and the report the panel exports
// ("Relatorio.pdf", after the moves). MOVES, such as "7:3,12:4", moves task 7
// to station 3 and then task 12 to station 4 by hand before the pictures
// ("Resultado-ajustado.png" after them). The editor's rules dialog is
// "Restricoes.png", its models dialog "Modelos.png".

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "Abrir.h"
#include "Ajuda.h"
#include "Demanda.h"
#include "Analise.h"
#include "Diagrama.h"
#include "FileBrowserGroup.h"
#include "Resultado.h"
#include "balancing_state.h"
#include "printer.h"
#include "work_directory.h"
#include "Parametros.h"
#include "Principal.h"
#include "Sobre.h"
#include "application.h"
#include "messages.h"
#include "parameters.h"
#include "random.h"

int main(int argc, char** argv) {
  using namespace balanceamento;
  using namespace balanceamento::ui;
  QtMessages messages;
  Application application(argc, argv, messages);
  PrepareApplication(application);
  const QDir directory(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

  RandomGenerator random;
  ProgramWindows windows;
  TFormPrincipal principal(windows, random, messages);
  TAboutBox about;
  TParametro parametro(messages);
  THelp help(QStringLiteral("~/.local/share/balanceamento/balanceamento.txt"));
  const WorkDirectory work(directory.absolutePath().toStdString());
  const auto state = std::make_unique<BalancingState>();
  LpPrinter printer;
  TOpen open(work, messages);
  TResults results(work, *state, random, messages, printer);
  TDemand demand(nullptr);
  demand.EditTurnos->setValue(2);
  demand.EditParadas->setValue(30);
  demand.EditDemanda->setValue(1000);
  const std::pair<QWidget*, const char*> shots[] = {
      {&principal, "Principal.png"}, {&about, "Sobre.png"}, {&parametro, "Parametros.png"},
      {&help, "Ajuda.png"},          {&open, "Abrir.png"},  {&results, "Resultado.png"},
      {&demand, "Demanda.png"}};
  for (const auto& [window, name] : shots) {
    window->show();
    window->grab().save(directory.filePath(QString::fromLatin1(name)));
    window->hide();
  }
  // Qt's own save dialog as the program shows it, on a folder of lines.
  {
    QFileDialog dialog;
    PrepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Todos os arquivos (*)"), QStringLiteral("Documento de Texto (*.txt)")});
    dialog.setDirectory(QDir::current());
    dialog.show();
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);  // the folder is read in the background
    wait.exec();
    dialog.grab().save(directory.filePath(QStringLiteral("Salvar.png")));
  }
  // The editor after rows copied from a spreadsheet were pasted into it.
  open.ClearColumns();
  open.PasteRows(QStringLiteral(
      "Número\tDescrição\tTempo\tPredecessores\n1\tCortar a chapa\t5,5\t\n2\tDobrar\t3\t1\n"
      "3\tFurar\t2,25\t1\n4\tSoldar o suporte\t6\t2,3\n5\tPintar\t4\t4\n6\tMontar a tampa\t3,5\t4\n"
      "7\tInspecionar\t1,5\t5,6\n"));
  open.show();
  open.grab().save(directory.filePath(QStringLiteral("Abrir-colado.png")));
  // Its rules, in their dialog.
  open.MemoRestricoes->setPlainText(
      QStringLiteral("# a célula de solda\njuntos 4 6\nseparados 3 5\nestacao 7 3\n"));
  open.DialogRestricoes->show();
  open.DialogRestricoes->grab().save(directory.filePath(QStringLiteral("Restricoes.png")));
  open.DialogRestricoes->hide();
  open.grab().save(directory.filePath(QStringLiteral("Abrir-restricoes.png")));
  // Its models, pasted from a spreadsheet with a time column per model.
  open.PasteRows(QStringLiteral(
      "Número\tDescrição\tPredecessores\tSedan\tHatch\tPerua\ndemanda\t\t\t300\t200\t100\n"
      "1\tCortar a chapa\t\t5,5\t5\t6\n2\tDobrar\t1\t3\t3\t0\n3\tFurar\t1\t2,25\t2\t3\n"
      "4\tSoldar o suporte\t2,3\t6\t7\t6\n5\tPintar\t4\t4\t3,5\t5\n6\tMontar a tampa\t4\t3,5\t3\t4\n"
      "7\tInspecionar\t5,6\t1,5\t1,5\t1,5\n"));
  open.grab().save(directory.filePath(QStringLiteral("Abrir-modelos.png")));
  open.DialogModelos->show();
  open.DialogModelos->grab().save(directory.filePath(QStringLiteral("Modelos.png")));
  open.DialogModelos->hide();
  open.hide();
  if (argc < 4) return 0;

  // A run in a work directory of its own, then the window and its panel.
  const QTemporaryDir scratch;
  const WorkDirectory runWork(scratch.path().toStdString());
  TResults run(runWork, *state, random, messages, printer);
  const QString line = QString::fromLocal8Bit(argv[2]);
  run.IterationCount = 1000;
  QEventLoop loop;
  // BALANCEAMENTO_SHOTS_FIRST="LINE:CYCLE_TIME": that line is balanced first
  // (classic method), then the window is closed and opened again as the
  // main window does, before the run pictured.
  const QStringList first = qEnvironmentVariable("BALANCEAMENTO_SHOTS_FIRST").split(QLatin1Char(':'));
  if (first.size() == 2) {
    if (!run.Browser->Choose(first[0])) return 1;
    run.CycleTime = CycleTimeWithMargin(ConvertCycleTime(first[1].toStdString()));
    run.Analise->ComboMetodo->setCurrentIndex(0);
    run.show();
    run.BitBalancear->click();
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    run.BitVoltar->click();
    run.MemoResultado->clear();
    run.Analise->ClearResult();
  }
  if (!run.Browser->Choose(line)) return 1;
  run.CycleTime = CycleTimeWithMargin(ConvertCycleTime(argv[3]));
  const bool classic = argc > 4 && QByteArray(argv[4]) == "classico";
  run.Analise->ComboMetodo->setCurrentIndex(classic ? 0 : 1);
  // METHOD "ciclo:M": the shortest cycle time for M stations.
  if (argc > 4 && QByteArray(argv[4]).startsWith("ciclo:")) {
    run.Analise->ComboMetodo->setCurrentIndex(2);
    run.Analise->EditEstacoes->setValue(QByteArray(argv[4]).mid(6).toInt());
  }
  // On a line with models: BALANCEAMENTO_SHOTS_EVERY_MODEL=1 keeps every
  // model within the cycle time; BALANCEAMENTO_SHOTS_CHART=K shows model K
  // (from 1) in the chart.
  run.Analise->CheckCadaModelo->setChecked(qEnvironmentVariableIntValue("BALANCEAMENTO_SHOTS_EVERY_MODEL") == 1);
  run.show();
  QObject::connect(run.Analise, &TAnalysis::SearchFinished, &loop, &QEventLoop::quit);
  run.BitBalancear->click();
  if (run.Searching()) loop.exec();
  run.Analise->ComboGrafico->setCurrentIndex(qEnvironmentVariableIntValue("BALANCEAMENTO_SHOTS_CHART"));
  QTimer::singleShot(200, &loop, &QEventLoop::quit);  // lets the chart lay out
  loop.exec();
  const auto saveBoth = [&](const QString& name) {
    const QPixmap window = run.grab();
    const QPixmap panel = run.Analise->grab();
    QPixmap both(window.width() + panel.width(), std::max(window.height(), panel.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(window.width(), 0, panel);
    painter.end();
    both.save(directory.filePath(name));
  };
  saveBoth(QStringLiteral("Resultado-linha.png"));
  if (argc > 5) {
    for (const QString& move : QString::fromLocal8Bit(argv[5]).split(QLatin1Char(','))) {
      const QStringList parts = move.split(QLatin1Char(':'));
      if (parts.size() == 2) run.MoveTaskTo(parts[0].toInt(), parts[1].toInt() - 1);
    }
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    saveBoth(QStringLiteral("Resultado-ajustado.png"));
  }
  // The report to hand in, as the panel exports it (after the moves).
  {
    QFile report(directory.filePath(QStringLiteral("Relatorio.pdf")));
    if (report.open(QIODevice::WriteOnly)) report.write(run.ReportBytes());
  }

  // The run's precedence diagram, coloured by station.
  QTimer::singleShot(300, [&directory] {
    if (auto* diagram = dynamic_cast<ui::TDiagram*>(QApplication::activeModalWidget())) {
      diagram->resize(1000, 640);
      // The layout runs on a worker: wait for the drawing.
      while (diagram->LayingOut()) QApplication::processEvents(QEventLoop::AllEvents, 10);
      QTimer::singleShot(100, [diagram, &directory] {
        diagram->grab().save(directory.filePath(QStringLiteral("Diagrama-linha.png")));
        diagram->close();
      });
    }
  });
  run.Analise->BitDiagrama->click();
  return 0;
}
