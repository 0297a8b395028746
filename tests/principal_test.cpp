#include "Principal.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <ctime>

#include "Ajuda.h"
#include "Parametros.h"
#include "Sobre.h"
#include "random.h"
#include "capturing_printer.h"
#include "messages.h"
#include "recording_messages.h"
#include "startup.h"
#include "Resultado.h"
#include "FileBrowserGroup.h"
#include "test_support.h"
#include "widget_support.h"

namespace balanceamento {
namespace {

using testing::CapturingPrinter;
using testing::RecordingMessages;
using testing::ShownMessage;
using testing::WhenModalShows;

class PrincipalTest : public ::testing::Test {
 protected:
  PrincipalTest() {
    windows.AboutBox = &about;
    windows.Parametro = &parametro;
    windows.Help = &help;
  }

  RecordingMessages messages;
  RandomGenerator random;
  ui::ProgramWindows windows;
  ui::TFormPrincipal principal{windows, random, messages};
  ui::TAboutBox about;
  ui::TParametro parametro{messages};
  ui::THelp help{QStringLiteral("~/balanceamento.txt")};
};

TEST_F(PrincipalTest, LooksAsDesigned) {
  EXPECT_EQ(principal.windowTitle(), "Ziruzaze du Dozodudorudez iv Iririr av Azidovuv");
  EXPECT_EQ(principal.size(), QSize(655, 351));
  EXPECT_EQ(principal.StaticText5->text(),
            "Vizudar ud Evarovazizizi zu Vedere ve Vazavozu Utilizando o Método VESPRAL");
  EXPECT_FALSE(principal.Image1->pixmap().isNull());
  const std::pair<QPushButton*, const char*> buttons[] = {
      {principal.BitSobre, "&Sobre"},
      {principal.BitAjuda, "&Instruções"},
      {principal.BitAbrir, "&Editar linha de montagem"},
      {principal.BitEntrada, "Entrada de &parâmetros"},
      {principal.BitCalculo, "Reali&zar balanceamento"},
      {principal.BitBtn1, "Sai&r"},
  };
  for (const auto& [button, caption] : buttons) EXPECT_EQ(button->text(), QString::fromUtf8(caption));
  EXPECT_FALSE(principal.BitBtn1->icon().isNull());
  EXPECT_EQ(testing::FocusOrder(principal, principal.BitSobre),
            (std::vector<QWidget*>{principal.BitSobre, principal.BitAjuda, principal.BitBtn1, principal.BitAbrir,
                                   principal.BitEntrada, principal.BitCalculo}));
}

TEST_F(PrincipalTest, EntradaDeParametrosOpensTheDialogWithBothFieldsEmpty) {
  parametro.EditTC->setText("10");
  parametro.EditNI->setText("100");
  QDialog* shown = nullptr;
  QString cycleShown = "unset", iterationsShown = "unset";
  WhenModalShows([&](QDialog& dialog) {
    shown = &dialog;
    cycleShown = parametro.EditTC->text();
    iterationsShown = parametro.EditNI->text();
    parametro.EditTC->setText("12.5");
    dialog.close();
  });
  principal.BitEntrada->click();
  EXPECT_EQ(shown, &parametro);
  EXPECT_EQ(cycleShown, "");
  EXPECT_EQ(iterationsShown, "");
  EXPECT_EQ(parametro.EditTC->text(), "12.5");  // the close box keeps what was typed
}

TEST_F(PrincipalTest, SobreAndInstrucoesShowTheirWindows) {
  const std::pair<QPushButton*, QDialog*> commands[] = {{principal.BitSobre, &about}, {principal.BitAjuda, &help}};
  for (const auto& [button, window] : commands) {
    QDialog* shown = nullptr;
    WhenModalShows([&](QDialog& dialog) {
      shown = &dialog;
      dialog.close();
    });
    button->click();
    EXPECT_EQ(shown, window);
    EXPECT_FALSE(window->isVisible());
  }
}

TEST_F(PrincipalTest, TheGeneratorIsSeededFromTheClockInSeconds) {
  // Two starts within the same second draw the same sequence.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = std::time(nullptr);
    RandomGenerator first, second;
    ui::TFormPrincipal one(windows, first, messages);
    ui::TFormPrincipal two(windows, second, messages);
    if (std::time(nullptr) != before) continue;
    RandomGenerator expected(static_cast<std::uint64_t>(before));
    const std::int32_t draw = expected.Next();
    EXPECT_EQ(first.Next(), draw);
    EXPECT_EQ(second.Next(), draw);
    return;
  }
  FAIL() << "the clock kept changing second";
}

TEST(ProgramTest, StartsWithEveryWindowAndEndsWithStatusZeroWhenTheMainWindowCloses) {
  testing::TemporaryDirectory directory;
  for (bool byCloseBox : {false, true}) {
    RecordingMessages messages;
    bool allCreated = false;
    CapturingPrinter printer;
    const int status = ui::RunProgram(*qApp, messages, printer, WorkDirectory(directory.path()),
                                      [&](ui::TFormPrincipal& principal, ui::ProgramWindows& windows) {
                                        allCreated = windows.AboutBox && windows.Open && windows.Parametro &&
                                                     windows.Results && windows.Help && principal.isVisible();
                                        QTimer::singleShot(0, &principal, [&principal, byCloseBox] {
                                          if (byCloseBox) principal.close();
                                          else principal.BitBtn1->click();
                                        });
                                      });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(allCreated);
    EXPECT_TRUE(messages.shown.empty());
  }
}

TEST(ProgramTest, AStartUpThatFailsIsShownAndEndsWithANonZeroStatus) {
  testing::TemporaryDirectory directory;
  RecordingMessages messages;
  CapturingPrinter printer;
  const int status = ui::RunProgram(*qApp, messages, printer, WorkDirectory(directory.path()),
                                    [](ui::TFormPrincipal&, ui::ProgramWindows&) {
                                      throw std::runtime_error("falha ao iniciar");
                                    });
  EXPECT_NE(status, 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Error);
  EXPECT_EQ(messages.shown[0].text, "falha ao iniciar");
}

TEST(ProgramTest, AFileGivenAtStartUpIsChosenInTheBalancingWindow) {
  testing::TemporaryDirectory directory;
  const std::filesystem::path line = directory / "linha.IN2";  // listed by no mask but "every file"
  testing::WriteFile(line, "1\n5\n-1,-1\n");
  RecordingMessages messages;
  CapturingPrinter printer;
  QString chosen;
  const int status = ui::RunProgram(
      *qApp, messages, printer, WorkDirectory(directory.path()),
      [&](ui::TFormPrincipal& principal, ui::ProgramWindows& windows) {
        WhenModalShows([&, windows](QDialog& dialog) {
          if (&dialog == windows.Results) chosen = windows.Results->Browser->SelectedFilePath();
          dialog.close();
          QTimer::singleShot(0, &principal, [&principal] { principal.close(); });
        });
      },
      QString::fromStdString(line.string()));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(chosen, QString::fromStdString(line.string()));
  EXPECT_TRUE(messages.shown.empty());
}

TEST(TranslationTest, StandardButtonsSpeakPortuguese) {
  QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), "Sim");
  EXPECT_EQ(box.button(QMessageBox::No)->text().remove('&'), "Não");
}

// Qt's own file dialog writes its dates, sizes and folders the Brazilian
// way, whatever the system's locale; the program's numbers in Qt's controls
// too.
TEST(TranslationTest, FileDialogsAndNumbersAreBrazilian) {
  EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1.234,5");
  testing::TemporaryDirectory directory;
  std::filesystem::create_directories(directory / "pasta");
  testing::WriteFile(directory / "linha.txt", std::string(2500, 'x'));
  QFileDialog dialog;
  ui::PrepareFileDialog(dialog);
  dialog.setDirectory(QString::fromStdString(directory.path().string()));
  QAbstractItemModel* list = dialog.proxyModel();
  ASSERT_NE(list, nullptr);
  const auto* files = qobject_cast<QFileSystemModel*>(static_cast<QAbstractProxyModel*>(list)->sourceModel());
  ASSERT_NE(files, nullptr);
  const QModelIndex folder = files->index(QString::fromStdString((directory / "pasta").string()));
  ASSERT_TRUE(testing::WaitUntil([&] { return files->rowCount(folder.parent()) == 2; }));
  const QModelIndex root = folder.parent();
  QStringList seen;
  for (int row = 0; row < 2; ++row) {
    const QModelIndex name = static_cast<QAbstractProxyModel*>(list)->mapFromSource(files->index(row, 0, root));
    QStringList cells;
    for (int column = 0; column < 4; ++column) cells << list->index(name.row(), column, name.parent()).data().toString();
    seen << cells.join('|');
  }
  seen.sort();
  ASSERT_EQ(seen.size(), 2);
  EXPECT_TRUE(QRegularExpression("^linha.txt\\|2,5 kB\\|.+\\|\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(seen[0]).hasMatch())
      << seen[0].toStdString();
  EXPECT_TRUE(QRegularExpression("^pasta\\|\\|Pasta\\|\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$").match(seen[1]).hasMatch())
      << seen[1].toStdString();
}

}  // namespace
}  // namespace balanceamento
