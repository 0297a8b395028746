#include "Resultado.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QImage>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QLayout>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "Abrir.h"
#include "Demanda.h"
#include "Analise.h"
#include "StationChart.h"
#include "FileBrowserGroup.h"
#include "Parametros.h"
#include "Principal.h"
#include "balancing_run.h"
#include "balancing_state.h"
#include "capturing_printer.h"
#include "parameters.h"
#include "random.h"
#include "recording_messages.h"
#include "scripted_draws.h"
#include "test_support.h"
#include "widget_support.h"

namespace balanceamento {
namespace {

using testing::CapturingPrinter;
using testing::ColumnFilesExist;
using testing::ExampleLine;
using testing::ExampleReport;
using testing::ReadFile;
using testing::RecordingMessages;
using testing::ShownMessage;
using testing::TemporaryDirectory;
using testing::WhenModalShows;
using testing::WriteFile;

// Draws that always name the third available task: the two-station solution.
class AlwaysTwo final : public DrawSource {
 public:
  std::int32_t Next() override { return 2; }
};

class ResultadoTest : public ::testing::Test {
 protected:
  ResultadoTest() {
    std::filesystem::create_directories(work.path());
    std::filesystem::create_directories(lines);
    WriteFile(lines / "exemplo.txt", ExampleLine);
    WriteFile(lines / "ciclo.txt", "1\tA\t1\t2\n2\tB\t1\t1\n\n");
    results.Browser->SetCurrentDirectory(QString::fromStdString(lines.string()));
    results.CycleTime = 10.00001f;
    results.IterationCount = 10;
  }

  void Select(const QString& name) {
    const QList<QListWidgetItem*> found = results.FileListBox1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    results.FileListBox1->setCurrentItem(found.constFirst());
  }
  void Run(const QString& name) {
    Select(name);
    results.BitBalancear->click();
  }
  std::string Printout(std::string_view report) const {
    return "Resultado do balanceamento da linha de montagem:\n\n" + std::string(report) +
           "\n\n\nVizudar ud Evarovazizizi zu Vedere ve Vazavozu\nDesenvolvido por:\n"
           "Equipe do programa de balanceamento de linhas de montagem\n"
           "Programa livre escrito em C++ com Qt";
  }
  TemporaryDirectory directory;
  WorkDirectory work{directory / "trabalho"};
  std::filesystem::path lines = directory / "linhas";
  std::unique_ptr<BalancingState> state = std::make_unique<BalancingState>();
  AlwaysTwo draws;
  RecordingMessages messages;
  CapturingPrinter printer;
  ui::TResults results{work, *state, draws, messages, printer};
};

TEST_F(ResultadoTest, ACompletedRunShowsAndKeepsTheReport) {
  Run("exemplo.txt");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(results.MemoResultado->toPlainText().toStdString(), ExampleReport);
  EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport);
  EXPECT_EQ(results.ResultAvailable, 1);
  EXPECT_FALSE(ColumnFilesExist(work));
}

TEST_F(ResultadoTest, RunsBesideOtherOperationsOnTheSameWorkDirectoryShowTheirOwnReport) {
  // Another program balances another line in the same work directory,
  // again and again, while the window runs.
  constexpr std::string_view OtherLine = "1\tX\t2\t-\n2\tY\t3\t1\n3\tZ\t9\t2\n\n";
  WriteFile(directory / "outra.txt", OtherLine);
  class First final : public DrawSource {
   public:
    std::int32_t Next() override { return 0; }
  };
  const auto other = [this] {
    auto otherState = std::make_unique<BalancingState>();
    First first;
    return BalanceLineFile(*otherState, work, directory / "outra.txt", 10.00001f, 3, first);
  };
  const std::string otherReport = other().report;
  ASSERT_FALSE(otherReport.empty());

  std::atomic<bool> stop = false;
  std::atomic<int> otherRuns = 0, otherWrong = 0;
  std::thread batch([&] {
    while (!stop) {
      const BalancingRun run = other();
      if (!run.result.Completed() || run.report != otherReport) ++otherWrong;
      ++otherRuns;
    }
  });
  for (int i = 0; i < 100; ++i) {
    results.MemoResultado->clear();
    Run("exemplo.txt");
    ASSERT_TRUE(messages.shown.empty()) << "run " << i << ": " << messages.shown[0].text.toStdString();
    ASSERT_EQ(results.MemoResultado->toPlainText().toStdString(), ExampleReport) << "run " << i;
  }
  stop = true;
  batch.join();
  EXPECT_GT(otherRuns, 0);
  EXPECT_EQ(otherWrong, 0);
  EXPECT_FALSE(ColumnFilesExist(work));
}

TEST_F(ResultadoTest, AWorkDirectoryWhoseLockCannotBeTakenFailsTheRun) {
  Run("exemplo.txt");
  std::filesystem::remove(work.LockFile());
  std::filesystem::create_directory(work.LockFile());
  Run("exemplo.txt");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Simple);
  EXPECT_EQ(messages.shown[0].text, "Impossível abrir arquivo!");
  EXPECT_TRUE(results.MemoResultado->toPlainText().isEmpty());
  EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport);
  EXPECT_FALSE(ColumnFilesExist(work));
}

TEST_F(ResultadoTest, EachFailedRunShowsItsMessageAndKeepsTheLastReport) {
  Run("exemplo.txt");
  results.MemoResultado->setPlainText("texto anterior");
  struct Case {
    const char* name;
    std::function<void()> prepare;
    ShownMessage::Kind kind;
    QString text, caption;
    unsigned flags;
    bool cleared;
  };
  const Case cases[] = {
      {"nothing selected", [this] { results.Browser->RefreshFileList(); }, ShownMessage::Kind::Simple,
       "Impossível abrir arquivo!", "", 0, true},
      {"a time above the cycle", [this] { results.CycleTime = 5.00001f; Select("exemplo.txt"); },
       ShownMessage::Kind::System, " ", "Aviso: Tempo de ciclo inválido!!!", 0x0, true},
      {"a line with a cycle", [this] { Select("ciclo.txt"); }, ShownMessage::Kind::System,
       "Há um ciclo de precedência entre os processos 1 e 2.", "Aviso: Linha de montagem inválida!!!", 0x30, true},
      {"a results file that cannot be written",
       [this] {
         std::filesystem::rename(work.ResultsFile(), directory / "guardado.txt");
         std::filesystem::create_directory(work.ResultsFile());
         Select("exemplo.txt");
       },
       ShownMessage::Kind::Simple, "Impossível abrir arquivo!", "", 0, false},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    results.MemoResultado->setPlainText("texto anterior");
    results.CycleTime = 10.00001f;
    c.prepare();
    results.BitBalancear->click();
    ASSERT_EQ(messages.shown.size(), 1u) << c.name;
    EXPECT_EQ(messages.shown[0].kind, c.kind) << c.name;
    EXPECT_EQ(messages.shown[0].text, c.text) << c.name;
    EXPECT_EQ(messages.shown[0].caption, c.caption) << c.name;
    EXPECT_EQ(messages.shown[0].flags, c.flags) << c.name;
    EXPECT_EQ(results.MemoResultado->toPlainText(), c.cleared ? "" : "texto anterior") << c.name;
    EXPECT_EQ(results.ResultAvailable, 1) << c.name;
    EXPECT_TRUE(ColumnFilesExist(work)) << c.name;
    if (std::filesystem::is_regular_file(work.ResultsFile())) {
      EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport) << c.name;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(work.ResultsFile()));
}

// The message stays as it is; what failed and why comes as its detail.
TEST_F(ResultadoTest, AFileThatCannotBeReadOrWrittenIsNamedWithItsReasonAsTheDetail) {
  const auto detail = [](const std::filesystem::path& path, int error) {
    return QString::fromLocal8Bit(path.string() + ": " + std::strerror(error));
  };
  // No file chosen: the reason alone.
  results.Browser->RefreshFileList();
  results.BitBalancear->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].detail, QString::fromLocal8Bit(std::strerror(ENOENT)));
  messages.shown.clear();

  // The selected line file is gone when the run reads it.
  Select("exemplo.txt");
  std::filesystem::remove(lines / "exemplo.txt");
  results.BitBalancear->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Impossível abrir arquivo!");
  EXPECT_EQ(messages.shown[0].detail, detail(lines / "exemplo.txt", ENOENT));

  // The results file cannot be replaced.
  WriteFile(lines / "exemplo.txt", ExampleLine);
  results.Browser->RefreshFileList();
  std::filesystem::create_directory(work.ResultsFile());
  messages.shown.clear();
  Run("exemplo.txt");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Impossível abrir arquivo!");
  EXPECT_EQ(messages.shown[0].detail, detail(work.ResultsFile(), EISDIR));

  // A line that cannot be balanced is no file failure: no detail.
  messages.shown.clear();
  Run("ciclo.txt");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].caption, "Aviso: Linha de montagem inválida!!!");
  EXPECT_TRUE(messages.shown[0].detail.isEmpty());
}

TEST_F(ResultadoTest, PrintingSendsTheLastCompletedReportWhileAResultIsAvailable) {
  results.BitImprimir->click();  // no run yet
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Impossível imprimir!");
  EXPECT_TRUE(printer.jobs.empty());

  Run("exemplo.txt");
  results.MemoResultado->appendPlainText("editado pelo usuário");
  results.BitImprimir->click();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0].toStdString(), Printout(ExampleReport));

  // A failed run keeps the last report printable.
  Select("ciclo.txt");
  results.BitBalancear->click();
  results.BitImprimir->click();
  ASSERT_EQ(printer.jobs.size(), 2u);
  EXPECT_EQ(printer.jobs[1], printer.jobs[0]);

  // Closing and showing the window again keeps it too.
  results.show();
  results.BitVoltar->click();
  EXPECT_FALSE(results.isVisible());
  results.BitImprimir->click();
  EXPECT_EQ(printer.jobs.size(), 3u);

  printer.fails = true;
  messages.shown.clear();
  results.BitImprimir->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Impossível imprimir!");
  printer.fails = false;

  results.BitLimpar->click();
  EXPECT_EQ(results.ResultAvailable, 0);
  EXPECT_EQ(results.MemoResultado->toPlainText(), "");
  results.BitImprimir->click();
  EXPECT_EQ(printer.jobs.size(), 3u);
  EXPECT_EQ(messages.shown.back().text, "Impossível imprimir!");
  EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport);
}

TEST_F(ResultadoTest, SavingWritesTheTextAreaAsItStands) {
  Run("exemplo.txt");
  results.MemoResultado->appendPlainText("Observação do usuário");
  const auto target = lines / "relatorio.txt";
  const QString targetPath = QString::fromStdString(target.string());
  messages.saveAnswers.push_back({targetPath, 1});
  results.BitSalvar->click();
  EXPECT_EQ(ReadFile(target), std::string(ExampleReport) + "\nObservação do usuário");
  EXPECT_EQ(results.FileListBox1->findItems("relatorio.txt", Qt::MatchExactly).size(), 1);
  EXPECT_EQ(results.Browser->SelectedFilePath(), "");

  // The next save proposes the same name and filter, and asks before replacing.
  messages.saveAnswers.push_back({targetPath, 1});
  messages.boxAnswers.push_back(ui::BoxAnswer::No);
  results.MemoResultado->setPlainText("outro");
  results.BitSalvar->click();
  ASSERT_EQ(messages.saveRequests.size(), 2u);
  EXPECT_EQ(messages.saveRequests[0].filters.first(), "Documento de Texto (*.txt)");
  EXPECT_EQ(messages.saveRequests[1].proposedPath, targetPath);
  EXPECT_EQ(messages.saveRequests[1].filterIndex, 1);
  EXPECT_EQ(ReadFile(target), std::string(ExampleReport) + "\nObservação do usuário");

  // A file that cannot be created goes to the error display.
  messages.saveAnswers.push_back({QString::fromStdString((directory / "nada" / "r.txt").string()), 0});
  results.BitSalvar->click();
  EXPECT_EQ(messages.shown.back().kind, ShownMessage::Kind::Error);
}

// Enter in the file name edit or the file list does nothing: the window's
// "Voltar" is not its default button.
TEST_F(ResultadoTest, EnterInAnEditOrAListDoesNotCloseTheWindow) {
  results.show();
  for (QWidget* control : {static_cast<QWidget*>(results.nomearq), static_cast<QWidget*>(results.FileListBox1)}) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
    QTest::keyClick(control, Qt::Key_Enter);
    EXPECT_TRUE(results.isVisible()) << control->objectName().toStdString();
  }
  // A focused button still acts on Enter.
  Select("exemplo.txt");
  results.BitBalancear->setFocus();
  QTest::keyClick(results.BitBalancear, Qt::Key_Return);
  EXPECT_EQ(results.MemoResultado->toPlainText().toStdString(), ExampleReport);
}

TEST_F(ResultadoTest, LooksAsDesigned) {
  EXPECT_EQ(results.windowTitle(), "Realização do Balanceamento");
  EXPECT_EQ(results.size(), QSize(600, 525));
  EXPECT_EQ(results.MemoResultado->geometry(), QRect(168, 32, 432, 425));
  EXPECT_EQ(testing::FocusOrder(results, results.MemoResultado),
            (std::vector<QWidget*>{results.MemoResultado, results.BitVoltar, results.BitBalancear, results.BitSalvar,
                                   results.BitImprimir, results.BitLimpar, results.FilterComboBox1,
                                   results.FileListBox1, results.nomearq, results.DriveComboBox1,
                                   results.DirectoryListBox1}));
}

// The main window's commands that open the editor and the balancing window.
class MainCommandsTest : public ResultadoTest {
 protected:
  MainCommandsTest() {
    windows.Open = &open;
    windows.Parametro = &parametro;
    windows.Results = &results;
  }
  RandomGenerator random;
  ui::ProgramWindows windows;
  ui::TFormPrincipal principal{windows, random, messages};
  ui::TOpen open{work, messages};
  ui::TParametro parametro{messages};
};

TEST_F(MainCommandsTest, BalancingFromTheMainWindowGoesTheWholeRoad) {
  parametro.EditTC->setText("10");
  parametro.EditNI->setText("1000");
  results.MemoResultado->setPlainText("relatório antigo");
  Select("exemplo.txt");
  bool shownEmpty = false, nothingSelected = false;
  WhenModalShows([&](QDialog& dialog) {
    shownEmpty = results.MemoResultado->toPlainText().isEmpty();
    nothingSelected = results.Browser->SelectedFilePath().isEmpty();
    Select("exemplo.txt");
    results.BitBalancear->click();
    dialog.close();
  });
  principal.BitCalculo->click();
  EXPECT_TRUE(shownEmpty);
  EXPECT_TRUE(nothingSelected);
  EXPECT_EQ(results.CycleTime, 10.00001f);
  EXPECT_EQ(results.IterationCount, 1000);
  EXPECT_EQ(results.MemoResultado->toPlainText().toStdString(), ExampleReport);
  EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport);
}

TEST_F(MainCommandsTest, TheParametersAreConvertedAsTyped) {
  struct Case {
    QString cycle, iterations;
    double cycleTime;
    std::int32_t iterationCount;
  };
  const Case cases[] = {
      {"12.5", "10.9", 12.500009536743164, 10}, {"256", "1e3", 256.0, 1},  {"12,5", "-3", 12.000009536743164, -3},
      {"255", "7", 255.00001525878906, 7},      {"  ", "5", static_cast<double>(0.00001f), 5},
  };
  for (const Case& c : cases) {
    parametro.EditTC->setText(c.cycle);
    parametro.EditNI->setText(c.iterations);
    WhenModalShows([](QDialog& dialog) { dialog.close(); });
    principal.BitCalculo->click();
    EXPECT_EQ(static_cast<double>(results.CycleTime), c.cycleTime) << c.cycle.toStdString();
    EXPECT_EQ(results.IterationCount, c.iterationCount) << c.iterations.toStdString();
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainCommandsTest, AnEmptyParameterIsReportedAndNothingOpens) {
  const std::pair<QString, QString> cases[] = {{"", ""}, {"", "100"}, {"10", ""}};
  for (const auto& [cycle, iterations] : cases) {
    messages.shown.clear();
    parametro.EditTC->setText(cycle);
    parametro.EditNI->setText(iterations);
    principal.BitCalculo->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Insuficiência de parâmetros para realizar balanceamento.");
    EXPECT_EQ(messages.shown[0].caption, "Aviso!!!");
    EXPECT_EQ(messages.shown[0].flags, 0x30u);
    EXPECT_FALSE(results.isVisible());
  }
}

TEST_F(MainCommandsTest, EditingALineAlwaysStartsWithFourEmptyColumns) {
  open.Memo1->setPlainText("1\n2");
  open.Memo4->setPlainText("-\n1");
  QStringList shown;
  WhenModalShows([&](QDialog& dialog) {
    shown = {open.Memo1->toPlainText(), open.Memo2->toPlainText(), open.Memo3->toPlainText(),
             open.Memo4->toPlainText()};
    dialog.close();
  });
  principal.BitAbrir->click();
  EXPECT_EQ(shown, (QStringList{"", "", "", ""}));
}

// The companion panel: the exact method, its progress and cancel, the
// figures and the chart.
class ExactPanelTest : public ResultadoTest {
 protected:
  ExactPanelTest() {
    // ARC111 at 11570 under a line file's name: its first assignment has 14
    // stations, the bounds say 13, and finding 13 takes most of a second.
    WriteFile(lines / "arc111.txt", ReadFile(std::string(SCHOLL_DATA_DIR) + "/ARC111.IN2"));
    results.Browser->RefreshFileList();
    results.Analise->ComboMetodo->setCurrentIndex(1);
  }
  // Waits for the search through the panel's signal, never by sleeping.
  void WaitForSearch() {
    if (!results.Searching()) return;
    QSignalSpy finished(results.Analise, &ui::TAnalysis::SearchFinished);
    ASSERT_TRUE(finished.wait(60000));
  }
  QString Status() const { return results.Analise->StaticTextEstado->text(); }
  std::vector<QPushButton*> Commands() const {
    return {results.BitBalancear, results.BitLimpar, results.BitSalvar, results.BitImprimir};
  }
};

TEST_F(ExactPanelTest, AnExactRunShowsTheProvenMinimumWithItsFiguresAndChart) {
  ASSERT_EQ(results.Analise->ChosenMethod(), ui::TAnalysis::Method::Exact);
  Run("exemplo.txt");
  ASSERT_TRUE(results.Searching());
  for (QPushButton* command : Commands()) EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
  EXPECT_TRUE(results.Analise->BitCancelar->isEnabled());
  EXPECT_FALSE(results.Analise->ComboMetodo->isEnabled());
  WaitForSearch();

  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Status(), "Mínimo provado: 2 estações.");
  const std::string report = results.MemoResultado->toPlainText().toStdString();
  EXPECT_EQ(report.size(), ExampleReport.size());
  EXPECT_EQ(ReadFile(work.ResultsFile()), report);
  EXPECT_EQ(results.ResultAvailable, 1);
  EXPECT_FALSE(ColumnFilesExist(work));
  for (QPushButton* command : Commands()) EXPECT_TRUE(command->isEnabled());
  EXPECT_FALSE(results.Analise->BitCancelar->isEnabled());

  const std::pair<const char*, const char*> figures[] = {
      {"Soma", "20.0000"},     {"Ciclo", "10.0000"},   {"Minimo", "2"},       {"Limite", "2"},
      {"Estacoes", "2"},       {"Eficiencia", "100.00 %"}, {"Atraso", "0.00 %"}, {"Ocioso", "0.0000"},
      {"Maxima", "10.0000"},   {"Suavidade", "0.0000"}};
  for (const auto& [key, text] : figures) EXPECT_EQ(results.Analise->FigureText(key), text) << key;
  ASSERT_FALSE(results.Analise->ChartEstacoes->IsEmpty());
  EXPECT_EQ(results.Analise->ChartEstacoes->PieceToolTip(1, 0).section('\n', 1, 1), "Tempo = 5.0000");

  // The report can be printed as after a classic run, and "Limpar" takes
  // the figures and the chart with the report.
  results.BitImprimir->click();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_TRUE(printer.jobs[0].contains(QByteArray::fromStdString(report)));
  results.BitLimpar->click();
  EXPECT_TRUE(results.Analise->FigureText("Estacoes").isEmpty());
  EXPECT_TRUE(results.Analise->ChartEstacoes->IsEmpty());
}

// While a search runs the panel shows the search, not the balance before it.
TEST_F(ExactPanelTest, ASearchClearsTheBalanceShownUntilItEnds) {
  results.Analise->ComboMetodo->setCurrentIndex(0);
  Run("exemplo.txt");
  ASSERT_EQ(results.Analise->FigureText("Estacoes"), "2");
  results.Analise->ComboMetodo->setCurrentIndex(1);
  results.CycleTime = CycleTimeWithMargin(11570);
  Run("arc111.txt");
  ASSERT_TRUE(results.Searching());
  EXPECT_TRUE(results.Analise->FigureText("Estacoes").isEmpty());
  EXPECT_TRUE(results.Analise->ChartEstacoes->IsEmpty());
  EXPECT_TRUE(results.Analise->StaticTextOrigem->text().isEmpty());
  results.Analise->BitCancelar->click();
  WaitForSearch();
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "14");
  EXPECT_TRUE(results.Analise->StaticTextOrigem->text().startsWith("Resultado do método exato."));
}

TEST_F(ExactPanelTest, ClassicRunsShowTheirFiguresAndAFailedRunClearsThemWithTheReport) {
  results.Analise->ComboMetodo->setCurrentIndex(0);
  Run("exemplo.txt");
  EXPECT_FALSE(results.Searching());
  EXPECT_EQ(results.MemoResultado->toPlainText().toStdString(), ExampleReport);
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "2");
  EXPECT_EQ(results.Analise->FigureText("Limite"), "—");
  EXPECT_EQ(results.Analise->ChartEstacoes->PieceToolTip(0, 0), "Processo 3: C\nTempo = 6.0000\nEstação 1");

  Run("ciclo.txt");
  EXPECT_TRUE(results.MemoResultado->toPlainText().isEmpty());
  EXPECT_TRUE(results.Analise->FigureText("Estacoes").isEmpty());
  EXPECT_TRUE(results.Analise->ChartEstacoes->IsEmpty());
}

TEST_F(ExactPanelTest, CancellingKeepsTheBestAssignmentFoundAndSaysItIsNotProven) {
  results.CycleTime = CycleTimeWithMargin(11570);
  Run("arc111.txt");
  ASSERT_TRUE(results.Searching());
  results.Analise->BitCancelar->click();
  WaitForSearch();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Status(), "Melhor solução encontrada: 14 estações; limite inferior: 13.");
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "14");
  EXPECT_EQ(results.Analise->FigureText("Limite"), "13");
  EXPECT_TRUE(results.MemoResultado->toPlainText().contains("Estacao 14:"));
  EXPECT_EQ(ReadFile(work.ResultsFile()), results.MemoResultado->toPlainText().toStdString());
}

TEST_F(ExactPanelTest, ClosingTheWindowDuringASearchStopsItAndWritesNothing) {
  results.CycleTime = CycleTimeWithMargin(11570);
  results.show();
  EXPECT_TRUE(results.Analise->isVisible());
  Run("arc111.txt");
  ASSERT_TRUE(results.Searching());
  results.reject();
  EXPECT_FALSE(results.Searching());
  EXPECT_FALSE(results.Analise->isVisible());
  EXPECT_FALSE(std::filesystem::exists(work.ResultsFile()));
  for (QPushButton* command : Commands()) EXPECT_TRUE(command->isEnabled());
}

TEST_F(ExactPanelTest, TimesTheExactMethodCannotCountAreRefusedWithTheBatchToolsMessage) {
  WriteFile(lines / "decimais.txt", "1\tA\t0.1234567\t-\n\n");
  results.Browser->RefreshFileList();
  Run("decimais.txt");
  WaitForSearch();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Simple);
  EXPECT_EQ(messages.shown[0].text, "O método exato requer tempos não negativos com no máximo seis casas decimais.");
  EXPECT_EQ(results.ResultAvailable, 0);

  // Other failures keep the classic run's messages.
  messages.shown.clear();
  Run("ciclo.txt");
  WaitForSearch();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].caption, "Aviso: Linha de montagem inválida!!!");
}

TEST_F(ExactPanelTest, SavingTheChartWritesTheChosenFormat) {
  Run("exemplo.txt");
  WaitForSearch();
  const std::pair<const char*, QByteArray> formats[] = {
      {"grafico.png", QByteArray("\x89PNG")}, {"grafico.svg", QByteArray("<?xml")}, {"grafico.pdf", QByteArray("%PDF")}};
  for (const auto& [name, magic] : formats) {
    messages.saveAnswers.push_back({QString::fromStdString((directory / name).string()), 0});
    results.Analise->BitSalvarGrafico->click();
    EXPECT_TRUE(QByteArray::fromStdString(ReadFile(directory / name)).startsWith(magic)) << name;
  }
  // Without an extension the filter chooses, and its extension is added.
  messages.saveAnswers.push_back({QString::fromStdString((directory / "sem").string()), 2});
  results.Analise->BitSalvarGrafico->click();
  EXPECT_TRUE(QByteArray::fromStdString(ReadFile(directory / "sem.pdf")).startsWith("%PDF"));
  EXPECT_TRUE(messages.shown.empty());

  results.Analise->BitImprimirGrafico->click();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_TRUE(printer.jobs[0].startsWith("%PDF"));
  printer.fails = true;
  results.Analise->BitImprimirGrafico->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Impossível imprimir!");
}

TEST_F(ExactPanelTest, TheShortestCycleTimeForAGivenNumberOfStations) {
  results.Analise->ComboMetodo->setCurrentIndex(2);
  EXPECT_TRUE(results.Analise->EditEstacoes->isEnabled());
  const std::pair<int, const char*> cases[] = {{2, "10.0000"}, {9, "6.0000"}, {1, "20.0000"}};
  for (const auto& [stations, cycle] : cases) {
    results.Analise->EditEstacoes->setValue(stations);
    Run("exemplo.txt");
    ASSERT_TRUE(results.Searching());
    EXPECT_FALSE(results.Analise->EditEstacoes->isEnabled());
    WaitForSearch();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Status(), QStringLiteral("Menor tempo de ciclo provado: %1 (%2 estações).").arg(cycle).arg(stations));
    // The figures take the cycle time found as the line's.
    EXPECT_EQ(results.Analise->FigureText("Ciclo"), cycle);
    EXPECT_EQ(ReadFile(work.ResultsFile()), results.MemoResultado->toPlainText().toStdString());
  }
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "1");
  EXPECT_EQ(results.Analise->FigureText("Eficiencia"), "100.00 %");
}

// Moving tasks by hand in the panel's chart, on the classic run's balance
// of the example line: station 1 holds 3 and 2, station 2 holds 1, 4 and 5
// (4 follows 1; 5 follows 2 and 3).
class MovesTest : public ResultadoTest {
 protected:
  MovesTest() {
    results.Analise->ComboMetodo->setCurrentIndex(0);
    results.show();
    Run("exemplo.txt");
    chart()->resize(400, 300);
    QApplication::processEvents();
  }
  ui::StationChart* chart() const { return results.Analise->ChartEstacoes; }
  QPoint CentreOf(std::int32_t task) const {
    const std::optional<QPoint> centre = chart()->PieceCentre(task);
    EXPECT_TRUE(centre) << task;
    return centre.value_or(QPoint());
  }
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(chart()->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(chart()->viewport(), to);
    QTest::mouseRelease(chart()->viewport(), Qt::LeftButton, {}, to);
  }
  // What the window shows must be what the results file holds.
  std::string Shown() const {
    const std::string memo = results.MemoResultado->toPlainText().toStdString();
    EXPECT_EQ(ReadFile(work.ResultsFile()), memo);
    return memo;
  }
  QString Origin() const { return results.Analise->StaticTextOrigem->text(); }
  // Runs a check in Debian's own Python, which has the openpyxl package the
  // test installs, on a file the program wrote.
  static void ExpectPythonPasses(const QString& script, const std::filesystem::path& file) {
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), script, QString::fromStdString(file.string())});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
  }
  // The text of a PDF file as pdftotext reads it, its blanks made single.
  static QString PdfText(const std::filesystem::path& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf.string()),
                                             QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(30000));
    return QString::fromUtf8(text.readAllStandardOutput()).simplified();
  }
};

TEST_F(MovesTest, DraggingAndKeysMoveTasksAndEverythingFollows) {
  ASSERT_EQ(Shown(), ExampleReport);
  const QString unmoved = "Resultado do método clássico. Arraste um processo no gráfico para movê-lo de estação.";
  EXPECT_EQ(Origin(), unmoved);
  EXPECT_FALSE(results.Analise->BitDesfazer->isEnabled());

  // Task 4 dragged beyond the last bar: a new station.
  const QPoint first = CentreOf(3), second = CentreOf(1);
  Drag(CentreOf(4), QPoint(second.x() + (second.x() - first.x()), second.y()));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Shown(),
            "Estacao 1:\n\tProcesso 3\tTempo = 6.0000\n\tProcesso 2\tTempo = 4.0000\n\t\t\tTempo da estacao = 10.0000\n\n"
            "Estacao 2:\n\tProcesso 1\tTempo = 5.0000\n\tProcesso 5\tTempo = 2.0000\n\t\t\tTempo da estacao = 7.0000\n\n"
            "Estacao 3:\n\tProcesso 4\tTempo = 3.0000\n\t\t\tTempo da estacao = 3.0000\n\n");
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "3");
  EXPECT_EQ(Origin(), "Ajustado à mão a partir do método clássico (1 movimento).");
  EXPECT_EQ(chart()->SelectedTask(), 4);

  // Task 3 selected with the keys and moved a station on: station 2 goes
  // above the cycle time, and says so.
  chart()->setFocus();
  QTest::keyClick(chart(), Qt::Key_Left);
  QTest::keyClick(chart(), Qt::Key_Left);
  QTest::keyClick(chart(), Qt::Key_Down);
  ASSERT_EQ(chart()->SelectedTask(), 3);
  QTest::keyClick(chart(), Qt::Key_Right, Qt::ControlModifier);
  const std::string overloaded =
      "Estacao 1:\n\tProcesso 2\tTempo = 4.0000\n\t\t\tTempo da estacao = 4.0000\n\n"
      "Estacao 2:\n\tProcesso 1\tTempo = 5.0000\n\tProcesso 3\tTempo = 6.0000\n\tProcesso 5\tTempo = 2.0000\n"
      "\t\t\tTempo da estacao = 13.0000\n\n"
      "Estacao 3:\n\tProcesso 4\tTempo = 3.0000\n\t\t\tTempo da estacao = 3.0000\n\n";
  EXPECT_EQ(Shown(), overloaded);
  EXPECT_EQ(results.Analise->FigureText("Acima"), "1");
  EXPECT_EQ(results.Analise->FigureText("Maxima"), "13.0000");
  EXPECT_EQ(results.Analise->StaticTextEstado->text(),
            "Processo 3 movido para a estação 2. Acima do tempo de ciclo: estação 2.");
  EXPECT_EQ(Origin(), "Ajustado à mão a partir do método clássico (2 movimentos).");

  // A move against precedence is refused, naming the task in the way.
  QTest::keyClick(chart(), Qt::Key_Up);
  ASSERT_EQ(chart()->SelectedTask(), 5);
  QTest::keyClick(chart(), Qt::Key_Left, Qt::ControlModifier);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "O processo 5 não pode ir para essa estação: o processo 3, seu predecessor, ficaria depois dele.");
  EXPECT_EQ(Shown(), overloaded);

  // Printing and saving take the balance as it stands.
  results.BitImprimir->click();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_TRUE(printer.jobs[0].contains(QByteArray::fromStdString(overloaded)));

  // Undo and redo walk through the moves, by the buttons and the keys.
  results.Analise->BitDesfazer->click();
  EXPECT_EQ(Origin(), "Ajustado à mão a partir do método clássico (1 movimento).");
  EXPECT_TRUE(results.Analise->BitRefazer->isEnabled());
  EXPECT_EQ(results.Analise->FigureText("Acima"), "0");
  QTest::keyClick(&results, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Shown(), overloaded);
  QTest::keyClick(&results, Qt::Key_Z, Qt::ControlModifier);
  results.Analise->BitDesfazer->click();
  EXPECT_EQ(Shown(), ExampleReport);
  EXPECT_EQ(Origin(), unmoved);
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Método clássico: 2 estações.");
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "2");
  EXPECT_FALSE(results.Analise->BitDesfazer->isEnabled());

  // A new run starts a new history.
  results.Analise->BitRefazer->click();
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "3");
  Run("exemplo.txt");
  EXPECT_EQ(Shown(), ExampleReport);
  EXPECT_FALSE(results.Analise->BitDesfazer->isEnabled());
  EXPECT_FALSE(results.Analise->BitRefazer->isEnabled());
}

// Ctrl+Z and Ctrl+Shift+Z take a move back and make it again wherever the
// focus is: on the chart, on the method box, on a button of the window.
TEST_F(MovesTest, UndoAndRedoKeysWorkWhereverTheFocusIs) {
  chart()->SelectTask(4);
  QTest::keyClick(chart(), Qt::Key_Right, Qt::ControlModifier);  // a new station
  ASSERT_EQ(results.Analise->FigureText("Estacoes"), "3");
  for (QWidget* focus : {static_cast<QWidget*>(chart()), static_cast<QWidget*>(results.Analise->ComboMetodo),
                         static_cast<QWidget*>(results.BitBalancear)}) {
    QApplication::setActiveWindow(focus->window());
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(results.Analise->FigureText("Estacoes"), "2") << focus->objectName().toStdString();
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(results.Analise->FigureText("Estacoes"), "3") << focus->objectName().toStdString();
  }
}

// While a piece is dragged the column it would land in is marked; a move
// by the keys tells the tooltip in view the piece's new station; the rows
// under the status stay where they are however long it is.
TEST_F(MovesTest, TheChartShowsWhereAPieceGoesAndWhereItIs) {
  const QPoint from = CentreOf(4), to = CentreOf(3);
  QTest::mousePress(chart()->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(chart()->viewport(), to);
  EXPECT_EQ(chart()->DropStation(), 0);
  QTest::mouseMove(chart()->viewport(), from);
  EXPECT_EQ(chart()->DropStation(), -1);  // its own station
  QTest::mouseRelease(chart()->viewport(), Qt::LeftButton, {}, from);
  EXPECT_EQ(chart()->DropStation(), -1);

  chart()->setFocus();
  chart()->SelectTask(-1);
  QTest::keyClick(chart(), Qt::Key_Right);  // selects task 3, in station 1
  ASSERT_EQ(chart()->SelectedTask(), 3);
  ASSERT_TRUE(QToolTip::isVisible());
  QTest::keyClick(chart(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_TRUE(QToolTip::text().endsWith("Estação 2")) << QToolTip::text().toStdString();

  const auto undoRow = [this] {
    results.Analise->layout()->activate();
    return results.Analise->BitDesfazer->geometry().top();
  };
  results.Analise->SetStatus(QString());
  const int top = undoRow();
  results.Analise->SetStatus(QString(12, QLatin1Char(' ')).replace(" ", "Estação acima do tempo de ciclo. "));
  EXPECT_EQ(undoRow(), top);
}

// Tab walks through the pieces station by station, then leaves the chart.
TEST_F(MovesTest, TabWalksThroughThePieces) {
  std::vector<std::int32_t> seen;
  for (int press = 0; press < 6; ++press) {
    QTest::keyClick(chart(), Qt::Key_Tab);
    seen.push_back(chart()->SelectedTask());
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{3, 2, 1, 4, 5, -1}));
}

// Pins: pinned tasks stay in their stations in every method's runs, and a
// contradiction is said with the pins named.
TEST_F(MovesTest, PinnedTasksStayInTheirStationsInTheExactRuns) {
  // Task 1 moved to station 1 (above the cycle time) and pinned there with 3.
  chart()->SelectTask(1);
  QTest::keyClick(chart(), Qt::Key_Left, Qt::ControlModifier);
  ASSERT_TRUE(Shown().rfind("Estacao 1:\n\tProcesso 3\tTempo = 6.0000\n\tProcesso 2\tTempo = 4.0000\n"
                            "\tProcesso 1\tTempo = 5.0000\n", 0) == 0);
  for (const std::int32_t task : {1, 3}) {
    chart()->SelectTask(task);
    QTest::keyClick(chart(), Qt::Key_F);
  }
  EXPECT_EQ(results.Analise->StaticTextEstado->text(),
            "Processo 3 fixado na estação 1; o método exato e o menor tempo de ciclo o manterão nela.");
  EXPECT_TRUE(chart()->PieceToolTip(0, 0).endsWith("Estação 1 (fixado)"));

  // 1 and 3 together take 11, more than the cycle time: no assignment, and
  // the adjusted balance stays.
  const std::string adjusted = Shown();
  results.Analise->ComboMetodo->setCurrentIndex(1);
  const auto runAndWait = [this] {
    results.BitBalancear->click();
    if (!results.Searching()) return;
    QSignalSpy finished(results.Analise, &ui::TAnalysis::SearchFinished);
    ASSERT_TRUE(finished.wait(60000));
  };
  runAndWait();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "Nenhuma atribuição mantém os processos fixados nas suas estações (processo 1 na estação 1 e processo 3 "
            "na estação 1).");
  EXPECT_EQ(Shown(), adjusted);

  // With 1 alone pinned to station 1 the minimum is 3 stations, not 2.
  chart()->SelectTask(3);
  QTest::keyClick(chart(), Qt::Key_F);
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Processo 3 solto.");
  runAndWait();
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Mínimo provado: 3 estações.");
  const std::string pinned = Shown();
  EXPECT_EQ(pinned.rfind("Estacao 1:\n\tProcesso 1\t", 0), 0u) << pinned;

  // The shortest cycle time for 2 stations keeps it too: 1 with 2 (9), then
  // 3, 4 and 5 (11), where 2 stations without pins need only 10.
  results.Analise->ComboMetodo->setCurrentIndex(2);
  results.Analise->EditEstacoes->setValue(2);
  runAndWait();
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Menor tempo de ciclo provado: 11.0000 (2 estações).");
  EXPECT_EQ(Shown().rfind("Estacao 1:\n\tProcesso 1\t", 0), 0u);

  // The classic method keeps it too: 1 opens station 1.
  results.Analise->ComboMetodo->setCurrentIndex(0);
  Run("exemplo.txt");
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Método clássico: 3 estações.");
  EXPECT_EQ(Shown().rfind("Estacao 1:\n\tProcesso 1\t", 0), 0u) << Shown();
}

// The rules beside the line file: every method keeps them, the panel
// counts them, a move that would break one is refused with the rule named,
// and a rules file with a fault stops the run with the file, the line and
// the reason, keeping the balance shown.
TEST_F(MovesTest, TheRulesNextToTheLineFileAreKept) {
  EXPECT_FALSE(results.Analise->findChild<QLabel*>(QStringLiteral("RotuloRegras"))->isVisibleTo(results.Analise));
  WriteFile(lines / "exemplo.txt.restricoes", "# zona\nseparados 1 3\nestacao 5 2\n");
  Run("exemplo.txt");
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Método clássico: 2 estações.");
  EXPECT_EQ(results.Analise->FigureText("Regras"), "2 regras, mantidas");
  EXPECT_TRUE(results.Analise->findChild<QLabel*>(QStringLiteral("RotuloRegras"))->isVisibleTo(results.Analise));
  // 3 opens station 1, 1 may not join it, and 5 is due in station 2.
  EXPECT_EQ(Shown(), "Estacao 1:\n\tProcesso 3\tTempo = 6.0000\n\tProcesso 2\tTempo = 4.0000\n"
                     "\t\t\tTempo da estacao = 10.0000\n\nEstacao 2:\n\tProcesso 5\tTempo = 2.0000\n"
                     "\tProcesso 1\tTempo = 5.0000\n\tProcesso 4\tTempo = 3.0000\n"
                     "\t\t\tTempo da estacao = 10.0000\n\n");

  const std::string kept = Shown();
  chart()->resize(400, 300);
  QApplication::processEvents();
  Drag(CentreOf(1), CentreOf(3));  // onto station 1, beside 3
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "O processo 1 não pode ir para essa estação: a regra da linha 2 (separados 1 3) não seria mantida.");
  EXPECT_EQ(Shown(), kept);

  results.Analise->ComboMetodo->setCurrentIndex(1);
  results.BitBalancear->click();
  QSignalSpy finished(results.Analise, &ui::TAnalysis::SearchFinished);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Mínimo provado: 2 estações.");
  EXPECT_EQ(results.Analise->FigureText("Regras"), "2 regras, mantidas");

  const std::string exact = Shown();
  results.Analise->ComboMetodo->setCurrentIndex(0);
  WriteFile(lines / "exemplo.txt.restricoes", "juntos 1 9\n");
  Run("exemplo.txt");
  WriteFile(lines / "exemplo.txt.restricoes", "\njunto 1 2\n");
  Run("exemplo.txt");
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[1].text, "exemplo.txt.restricoes, linha 1: o processo 9 não existe na linha.");
  EXPECT_EQ(messages.shown[2].text.left(33), "exemplo.txt.restricoes, linha 2: ");
  EXPECT_EQ(Shown(), exact);
}

// The models beside the line file: the line is balanced on their weighted
// mean times, the report ends with each model's station times, and the
// panel gives each model's figures, after a move too; a models file with a
// fault stops the run.
TEST_F(MovesTest, TheModelsNextToTheLineFileAreBalancedOnTheirMean) {
  WriteFile(lines / "exemplo.txt.modelos",
            "processo;Sedan;Hatch\ndemanda;3;1\n1;5;5\n2;4;4\n3;6;2\n4;2;7\n5;2;2\n");
  Run("exemplo.txt");
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  const std::string shown = Shown();
  EXPECT_NE(shown.find("\tProcesso 4\tTempo = 3.2500\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\n\nTempos das estacoes por modelo:\nEstacao\tSedan\tHatch\n"), std::string::npos) << shown;
  // The mean fits two stations; Sedan runs over in the first, Hatch in the second.
  EXPECT_EQ(results.Analise->StaticTextModelos->text(),
            "Sedan: eficiência 95.00 %, estação mais carregada 11.0000, acima do tempo de ciclo: estação 1.\n"
            "Hatch: eficiência 100.00 %, estação mais carregada 13.0000, acima do tempo de ciclo: estação 2.");
  EXPECT_TRUE(results.Analise->StaticTextModelos->isVisibleTo(results.Analise));

  // The chart shows the mean, or one model with its stations above the
  // cycle time flagged.
  QComboBox* chooser = results.Analise->ComboGrafico;
  ASSERT_TRUE(chooser->isVisibleTo(results.Analise));
  ASSERT_EQ(chooser->count(), 3);
  EXPECT_EQ(chooser->itemText(0), "Média dos modelos");
  EXPECT_TRUE(chart()->FlaggedStations().empty());
  chooser->setCurrentIndex(2);
  EXPECT_EQ(chart()->FlaggedStations(), std::vector<std::int32_t>{2});
  EXPECT_NE(chart()->PieceToolTip(1, 1).indexOf("Processo 4: D\nTempo = 7.0000"), -1) << chart()->PieceToolTip(1, 1).toStdString();
  chooser->setCurrentIndex(1);
  EXPECT_EQ(chart()->FlaggedStations(), std::vector<std::int32_t>{1});
  chooser->setCurrentIndex(0);

  // Task 4 (7 in Hatch) to a station of its own: Hatch no longer runs over.
  chart()->SelectTask(4);
  QTest::keyClick(chart(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(results.Analise->StaticTextModelos->text(),
            "Sedan: eficiência 63.33 %, estação mais carregada 11.0000, acima do tempo de ciclo: estação 1.\n"
            "Hatch: eficiência 66.67 %, estação mais carregada 7.0000.");
  EXPECT_NE(Shown().find("\n\nTempos das estacoes por modelo:\nEstacao\tSedan\tHatch\n1\t11.0000\t7.0000\n"
                         "2\t6.0000\t6.0000\n3\t2.0000\t7.0000\n"),
            std::string::npos)
      << Shown();
  chooser->setCurrentIndex(2);
  EXPECT_TRUE(chart()->FlaggedStations().empty());
  chooser->setCurrentIndex(1);
  EXPECT_EQ(chart()->FlaggedStations(), std::vector<std::int32_t>{1});

  // The report has a section per model, the workbook a sheet per model.
  const std::filesystem::path pdf = directory / "modelos.pdf";
  messages.saveAnswers.push_back({QString::fromStdString(pdf.string()), 0});
  results.Analise->BitRelatorio->click();
  const QString read = PdfText(pdf);
  for (const char* expected :
       {"Modelo Sedan Demanda 3 Soma dos tempos 19 Eficiência 63,3 % Estação mais carregada 11 "
        "Estações acima do tempo de ciclo 1 (estação 1)",
        "Carga das estações: Sedan", "Estações: Sedan", "1 11 -1 110,0 % 2 6 4 60,0 % 3 2 8 20,0 %",
        "Modelo Hatch Demanda 1 Soma dos tempos 20 Eficiência 66,7 % Estação mais carregada 7 "
        "Estações acima do tempo de ciclo nenhuma"})
    EXPECT_TRUE(read.contains(QString::fromUtf8(expected))) << expected << "\n" << read.toStdString();
  const std::filesystem::path xlsx = directory / "modelos.xlsx";
  messages.saveAnswers.push_back({QString::fromStdString(xlsx.string()), 0});
  results.Analise->BitPlanilha->click();
  ExpectPythonPasses(QStringLiteral("import sys, openpyxl\n"
                                    "book = openpyxl.load_workbook(sys.argv[1])\n"
                                    "assert book.sheetnames[-2:] == ['Modelo Sedan', 'Modelo Hatch'], book.sheetnames\n"
                                    "rows = list(book['Modelo Hatch'].iter_rows(values_only=True))\n"
                                    "assert [r[1] for r in rows[1:4]] == [7, 6, 7], rows\n"
                                    "assert ('Demanda', 1) == rows[5][:2], rows\n"
                                    "sedan = {r[0]: r[1] for r in book['Modelo Sedan'].iter_rows(values_only=True)}\n"
                                    "assert sedan['Estações acima do tempo de ciclo'] == 1, sedan\n"
                                    "assert 'Quais: estação 1' in sedan, sedan\n"),
                     xlsx);

  // The takt time's dialog starts from the models' total demand.
  double demand = 0;
  WhenModalShows([&demand](QDialog& dialog) {
    demand = static_cast<ui::TDemand&>(dialog).EditDemanda->value();
    dialog.reject();
  });
  results.Analise->BitDemanda->click();
  EXPECT_EQ(demand, 4);

  WriteFile(lines / "exemplo.txt.modelos", "processo;Sedan\ndemanda;1\n1;5\n");
  Run("exemplo.txt");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "exemplo.txt.modelos: o processo 2 da linha não está no arquivo.");
}

// Every model within the cycle time: offered beside a line with models,
// kept by the classic and the exact method, a model's overload after a move
// flagged as the line's; the shortest cycle time says it is not offered.
TEST_F(MovesTest, EveryModelWithinTheCycleTime) {
  QCheckBox* everyModel = results.Analise->CheckCadaModelo;
  EXPECT_FALSE(everyModel->isVisibleTo(results.Analise));
  WriteFile(lines / "exemplo.txt.modelos",
            "processo;Sedan;Hatch\ndemanda;3;1\n1;5;5\n2;4;4\n3;6;2\n4;1;7\n5;2;2\n");
  Select("ciclo.txt");
  Select("exemplo.txt");
  ASSERT_TRUE(everyModel->isVisibleTo(results.Analise));
  everyModel->setChecked(true);

  // The mean fits two stations; with every model, no two stations do.
  results.Analise->ComboMetodo->setCurrentIndex(1);
  results.BitBalancear->click();
  QSignalSpy finished(results.Analise, &ui::TAnalysis::SearchFinished);
  ASSERT_TRUE(finished.wait(60000));
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  EXPECT_EQ(results.Analise->StaticTextEstado->text(), "Mínimo provado: 3 estações.");
  EXPECT_EQ(results.Analise->StaticTextModelos->text().indexOf("acima"), -1);

  results.Analise->ComboMetodo->setCurrentIndex(0);
  Run("exemplo.txt");
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  EXPECT_GE(results.Analise->FigureText("Estacoes").toInt(), 3);
  EXPECT_EQ(results.Analise->StaticTextModelos->text().indexOf("acima"), -1) << Shown();

  // 4 (7 in Hatch) beside 1 (5): Hatch runs over there, and so the line
  // does, though the mean fits.
  const QString memo = results.MemoResultado->toPlainText();
  const auto station = static_cast<std::int32_t>(memo.left(memo.indexOf("\tProcesso 1\t")).count("Estacao "));
  ASSERT_GE(station, 1);
  results.MoveTaskTo(4, station - 1);
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  const std::vector<std::int32_t> flagged = chart()->FlaggedStations();
  EXPECT_NE(std::find(flagged.begin(), flagged.end(), station), flagged.end()) << station << Shown();
  EXPECT_EQ(results.Analise->FigureText("Acima"), QString::number(flagged.size()));

  results.Analise->ComboMetodo->setCurrentIndex(2);
  results.Analise->EditEstacoes->setValue(3);
  results.BitBalancear->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("O menor tempo de ciclo com cada modelo dentro do tempo de ciclo "
                                                "ainda não é oferecido"))
      << messages.shown[0].text.toStdString();
}

// The balance shown, adjusted by hand, as a PDF report (read back with
// pdftotext, its pages drawn with pdftoppm), printed, and as a .csv file.
TEST_F(MovesTest, TheBalanceLeavesAsAReportAndASpreadsheet) {
  chart()->SelectTask(5);
  QTest::keyClick(chart(), Qt::Key_Right, Qt::ControlModifier);  // a third station
  ASSERT_EQ(results.Analise->FigureText("Estacoes"), "3");

  const std::filesystem::path pdf = directory / "relatorio.pdf";
  messages.saveAnswers.push_back({QString::fromStdString(pdf.string()), 0});
  results.Analise->BitRelatorio->click();
  ASSERT_TRUE(messages.shown.empty());
  const QString read = PdfText(pdf);
  for (const char* expected :
       {"Relatório de balanceamento da linha de montagem", "exemplo.txt",
        "Ajustado à mão a partir do método clássico (1 movimento). Método clássico: 2 estações.", "Tempo de ciclo 10",
        "Estações usadas 3", "Eficiência da linha 66,7 %", "Tempo ocioso total 10", "Índice de suavidade 8,25",
        "Carga das estações", "Diagrama de precedência", "Estações", "Página 1 de"})
    EXPECT_TRUE(read.contains(QString::fromUtf8(expected))) << expected << "\n" << read.toStdString();
  EXPECT_FALSE(read.contains("acima do tempo de ciclo")) << read.toStdString();
  // Every station with its tasks: station, task, description, time, then
  // the station's time, idle time and share of the cycle on its first row.
  for (const char* row : {"1 3 C 6 10 0 100,0 %", "2 B 4", "2 1 A 5 8 2 80,0 %", "4 D 3", "3 5 E 2 2 8 20,0 %"})
    EXPECT_TRUE(read.contains(QString::fromUtf8(row))) << row << "\n" << read.toStdString();

  QProcess pages;
  const std::filesystem::path prefix = directory / "pagina";
  pages.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), QString::fromStdString(pdf.string()),
               QString::fromStdString(prefix.string())});
  ASSERT_TRUE(pages.waitForFinished(30000));
  int drawn = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory / "")) {
    if (entry.path().filename().string().rfind("pagina", 0) != 0) continue;
    const QImage page(QString::fromStdString(entry.path().string()));
    ASSERT_FALSE(page.isNull());
    bool inked = false;
    for (int y = 0; y < page.height() && !inked; ++y)
      for (int x = 0; x < page.width() && !inked; ++x) inked = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked) << entry.path();
    ++drawn;
  }
  EXPECT_GE(drawn, 1);

  results.Analise->BitImprimirRelatorio->click();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_TRUE(printer.jobs[0].startsWith("%PDF"));

  const std::filesystem::path csv = directory / "estacoes.csv";
  messages.saveAnswers.push_back({QString::fromStdString(csv.string()), 1});
  results.Analise->BitPlanilha->click();
  EXPECT_EQ(ReadFile(csv),
            "\xEF\xBB\xBF" "Estação;Processo;Descrição;Tempo;Tempo da estação;Tempo ocioso;Parte do ciclo (%)\r\n"
            "1;3;C;6,0000;10,0000;0,0000;100,00\r\n1;2;B;4,0000;10,0000;0,0000;100,00\r\n"
            "2;1;A;5,0000;8,0000;2,0000;80,00\r\n2;4;D;3,0000;8,0000;2,0000;80,00\r\n"
            "3;5;E;2,0000;2,0000;8,0000;20,00\r\n");
  // The workbook: its three sheets, read back by the batch tool's check.
  const std::filesystem::path xlsx = directory / "linha.xlsx";
  messages.saveAnswers.push_back({QString::fromStdString(xlsx.string()), 0});
  results.Analise->BitPlanilha->click();
  EXPECT_FALSE(std::filesystem::exists(directory / "linha.xlsx.parcial"));
  ExpectPythonPasses(QStringLiteral("import sys, openpyxl\n"
                                    "book = openpyxl.load_workbook(sys.argv[1])\n"
                                    "assert book.sheetnames == ['Estações', 'Indicadores', 'Processos'], book.sheetnames\n"
                                    "rows = list(book['Estações'].iter_rows(min_row=2, values_only=True))\n"
                                    "assert [(r[0], r[1]) for r in rows] == [(1, 3), (1, 2), (2, 1), (2, 4), (3, 5)], rows\n"
                                    "figures = dict(book['Indicadores'].iter_rows(min_row=2, values_only=True))\n"
                                    "assert figures['Estações usadas'] == 3, figures\n"),
                     xlsx);
  EXPECT_TRUE(messages.shown.empty());
}

// After a move that overloads a station, the report and the workbook count
// the stations above the cycle time as the panel does, and name them.
TEST_F(MovesTest, TheReportCountsTheStationsAboveTheCycleTimeAsThePanelDoes) {
  chart()->SelectTask(3);
  QTest::keyClick(chart(), Qt::Key_Right, Qt::ControlModifier);  // station 2 takes 16
  ASSERT_EQ(results.Analise->FigureText("Acima"), "1");
  ASSERT_EQ(results.Analise->FigureText("Estacoes"), "2");
  const std::filesystem::path pdf = directory / "acima.pdf";
  messages.saveAnswers.push_back({QString::fromStdString(pdf.string()), 0});
  results.Analise->BitRelatorio->click();
  const QString read = PdfText(pdf);
  EXPECT_TRUE(read.contains("Estações acima do tempo de ciclo 1 (estação 2)")) << read.toStdString();
  EXPECT_TRUE(read.contains("Estação mais carregada 16")) << read.toStdString();

  // The workbook says so too; every number has a number format and every
  // column is as wide as its title and its contents.
  const std::filesystem::path xlsx = directory / "acima.xlsx";
  messages.saveAnswers.push_back({QString::fromStdString(xlsx.string()), 0});
  results.Analise->BitPlanilha->click();
  ExpectPythonPasses(QStringLiteral("import sys, openpyxl\n"
                                    "book = openpyxl.load_workbook(sys.argv[1])\n"
                                    "for sheet in book.worksheets:\n"
                                    "    for row in sheet.iter_rows():\n"
                                    "        for cell in row:\n"
                                    "            if isinstance(cell.value, (int, float)):\n"
                                    "                assert cell.number_format != 'General', (sheet.title, cell.coordinate)\n"
                                    "            if cell.value is not None:\n"
                                    "                width = sheet.column_dimensions[cell.column_letter].width\n"
                                    "                assert width >= len(str(cell.value)), (sheet.title, cell.coordinate, width)\n"
                                    "figures = {r[0]: r[1] for r in book['Indicadores'].iter_rows(min_row=2, values_only=True)}\n"
                                    "assert figures['Estações acima do tempo de ciclo'] == 1, figures\n"
                                    "assert 'Quais: estação 2' in figures, figures\n"
                                    "smooth = [r for r in book['Indicadores'].iter_rows(min_row=2) if r[0].value == 'Índice de suavidade'][0]\n"
                                    "assert smooth[1].number_format == '0.00', smooth[1].number_format\n"),
                     xlsx);
}

// The demand dialog: two shifts of 480 min with 30 min of stops for 1000
// units give 54 s; on "OK" that is the next run's cycle time, the
// parameters' too, and the figures show the takt time.
TEST_F(MovesTest, TheCycleTimeFromTheDemand) {
  QString chosen;
  results.CycleTimeChosen = [&chosen](const QString& text) { chosen = text; };
  const auto fill = [](double units) {
    return [units](QDialog& dialog) {
      auto& demand = static_cast<ui::TDemand&>(dialog);
      demand.EditTurno->setValue(480);
      demand.EditTurnos->setValue(2);
      demand.EditParadas->setValue(30);
      demand.EditDemanda->setValue(units);
      demand.ComboUnidade->setCurrentIndex(0);
      EXPECT_EQ(demand.StaticTextTakt->text(), units == 1000 ? "Tempo takt: 54.0000 segundos por unidade"
                                                             : "Tempo takt: 2.7000 segundos por unidade");
      demand.BitOK->click();
    };
  };
  WhenModalShows(fill(1000));
  results.Analise->BitDemanda->click();
  EXPECT_EQ(chosen, "54.0000");
  EXPECT_EQ(results.CycleTime, CycleTimeWithMargin(54.0f));
  EXPECT_EQ(results.Analise->FigureText("Takt"), "54.0000");

  // The stops may not take the whole shift.
  WhenModalShows([](QDialog& dialog) {
    auto& demand = static_cast<ui::TDemand&>(dialog);
    demand.EditParadas->setValue(480);
    EXPECT_FALSE(demand.BitOK->isEnabled());
    demand.BitCancela->click();
  });
  results.Analise->BitDemanda->click();
  EXPECT_EQ(chosen, "54.0000");

  // A run then balances at the takt time; the takt time stays beside it.
  WhenModalShows(fill(20000));
  results.Analise->BitDemanda->click();
  EXPECT_EQ(chosen, "2.7000");
  WriteFile(lines / "curta.txt", "1\tA\t2\t-\n2\tB\t1\t1\n3\tC\t1.5\t1\n\n");
  results.Browser->RefreshFileList();
  Run("curta.txt");
  EXPECT_EQ(results.Analise->FigureText("Ciclo"), "2.7000");
  EXPECT_EQ(results.Analise->FigureText("Takt"), "2.7000");
  EXPECT_EQ(results.Analise->FigureText("Estacoes"), "2");

  // A run at another cycle time (typed in the parameters) drops it.
  results.CycleTime = CycleTimeWithMargin(4.0f);
  Run("curta.txt");
  EXPECT_EQ(results.Analise->FigureText("Ciclo"), "4.0000");
  EXPECT_TRUE(results.Analise->FigureText("Takt").isEmpty());
  EXPECT_FALSE(results.Analise->findChild<QLabel*>("RotuloTakt")->isVisibleTo(results.Analise));
}

TEST_F(MainCommandsTest, TheExactMethodNeedsNoIterations) {
  results.Analise->ComboMetodo->setCurrentIndex(1);
  // The parameters dialog lets an empty number of iterations pass...
  WhenModalShows([this](QDialog& dialog) {
    parametro.EditTC->setText("10");
    static_cast<ui::TParametro&>(dialog).BitOK->click();
  });
  principal.BitEntrada->click();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(parametro.EditTC->text(), "10");
  // ...and the main window opens the balancing window without one.
  bool opened = false;
  WhenModalShows([&](QDialog& dialog) {
    opened = &dialog == &results;
    dialog.close();
  });
  principal.BitCalculo->click();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(messages.shown.empty());

  // The shortest cycle time needs no cycle time either.
  results.Analise->ComboMetodo->setCurrentIndex(2);
  parametro.EditTC->clear();
  opened = false;
  WhenModalShows([&](QDialog& dialog) {
    opened = &dialog == &results;
    dialog.close();
  });
  principal.BitCalculo->click();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(messages.shown.empty());

  // With the classic method both checks stand.
  parametro.EditTC->setText("10");
  results.Analise->ComboMetodo->setCurrentIndex(0);
  principal.BitCalculo->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Insuficiência de parâmetros para realizar balanceamento.");
}

}  // namespace
}  // namespace balanceamento
