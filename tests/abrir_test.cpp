#include "Abrir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QDialogButtonBox>

#include "FileBrowserGroup.h"
#include "recording_messages.h"
#include "test_support.h"
#include "widget_support.h"

namespace balanceamento {
namespace {

using testing::ReadFile;
using testing::RecordingMessages;
using testing::ShownMessage;
using testing::TemporaryDirectory;
using testing::WhenModalShows;
using testing::WriteFile;

constexpr std::string_view ThreeTasks = "1\tCortar\t5.5\t-\n2\tDobrar\t3.0\t1\n3\tSoldar\t4.25\t1,2\n\n";

QStringList Names(const QListWidget& list) {
  QStringList names;
  for (int i = 0; i < list.count(); ++i) names << list.item(i)->text();
  return names;
}

class AbrirTest : public ::testing::Test {
 protected:
  AbrirTest() {
    std::filesystem::create_directories(work.path());
    std::filesystem::create_directories(lines);
    WriteFile(lines / "linha.txt", ThreeTasks);
    open.Browser->SetCurrentDirectory(QString::fromStdString(lines.string()));
  }

  void Select(const QString& name) {
    const QList<QListWidgetItem*> found = open.FileListBox1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    open.FileListBox1->setCurrentItem(found.constFirst());
  }
  QStringList Columns() const {
    return {open.Memo1->toPlainText(), open.Memo2->toPlainText(), open.Memo3->toPlainText(),
            open.Memo4->toPlainText()};
  }
  bool AnyColumnFile() const {
    for (Column column : AllColumns)
      if (std::filesystem::exists(work.ColumnFile(column))) return true;
    return false;
  }
  void Save(const std::filesystem::path& target) {
    messages.boxAnswers.push_back(ui::BoxAnswer::Yes);
    messages.saveAnswers.push_back({QString::fromStdString(target.string()), 0});
    open.BitSalvar->click();
  }

  TemporaryDirectory directory;
  WorkDirectory work{directory / "trabalho"};
  std::filesystem::path lines = directory / "linhas";
  RecordingMessages messages;
  ui::TOpen open{work, messages};
};

TEST_F(AbrirTest, OpensALineIntoFourColumnsEachEndingWithAnEmptyLine) {
  EXPECT_EQ(Columns(), (QStringList{"Memo1", "Memo2", "Memo3", "Memo4"}));
  Select("linha.txt");
  open.BitAbrir->click();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Columns(), (QStringList{"1\n2\n3\n", "Cortar\nDobrar\nSoldar\n", "5.5\n3.0\n4.25\n", "-\n1\n1,2\n"}));
  EXPECT_FALSE(AnyColumnFile());
}

TEST_F(AbrirTest, OpenThenSaveGivesBackTheSameRowsAndTheDialogRemembersThePath) {
  Select("linha.txt");
  open.BitAbrir->click();
  const auto saved = lines / "salva.txt";
  Save(saved);
  ASSERT_TRUE(messages.shown.size() == 1 && messages.shown[0].caption == "Confirmação de dados");
  EXPECT_EQ(messages.shown[0].text, "Você tem certeza de que não há linhas em branco na linha de montagem?");
  EXPECT_EQ(messages.shown[0].flags, 0x2024u);
  EXPECT_EQ(ReadFile(saved), ThreeTasks);
  EXPECT_FALSE(AnyColumnFile());
  EXPECT_TRUE(open.Browser->SelectedFilePath().isEmpty());  // the list was read again
  EXPECT_TRUE(open.FileListBox1->findItems("salva.txt", Qt::MatchExactly).size() == 1);

  Select("salva.txt");
  open.BitAbrir->click();
  EXPECT_EQ(Columns(), (QStringList{"1\n2\n3\n", "Cortar\nDobrar\nSoldar\n", "5.5\n3.0\n4.25\n", "-\n1\n1,2\n"}));

  // A second save proposes the first path, and asks before replacing it.
  open.Memo2->setPlainText("Corte\nDobra\nSolda\n");
  messages.boxAnswers.push_back(ui::BoxAnswer::Yes);
  messages.boxAnswers.push_back(ui::BoxAnswer::Yes);
  messages.saveAnswers.push_back({QString::fromStdString(saved.string()), 0});
  open.BitSalvar->click();
  ASSERT_EQ(messages.saveRequests.size(), 2u);
  EXPECT_EQ(messages.saveRequests[0].proposedPath, "");
  EXPECT_EQ(messages.saveRequests[1].proposedPath, QString::fromStdString(saved.string()));
  EXPECT_EQ(messages.saveRequests[1].filters.first(), "Documento de texto (*.txt)");
  EXPECT_TRUE(messages.shown.back().text.contains("já existe"));
  EXPECT_EQ(ReadFile(saved), "1\tCorte\t5.5\t-\n2\tDobra\t3.0\t1\n3\tSolda\t4.25\t1,2\n\n");
}

TEST_F(AbrirTest, SavingWritesNothingUnlessEveryAnswerIsYes) {
  open.Memo1->setPlainText("1");
  open.Memo2->setPlainText("A");
  open.Memo3->setPlainText("5");
  open.Memo4->setPlainText("-");
  const auto target = lines / "nova.txt";
  const QString targetPath = QString::fromStdString(target.string());

  messages.boxAnswers.push_back(ui::BoxAnswer::No);  // not sure about blank lines
  open.BitSalvar->click();
  EXPECT_TRUE(messages.saveRequests.empty());

  messages.boxAnswers.push_back(ui::BoxAnswer::Yes);
  messages.saveAnswers.push_back({});  // the dialog is cancelled
  open.BitSalvar->click();

  WriteFile(target, "antigo\n");
  messages.boxAnswers.push_back(ui::BoxAnswer::Yes);
  messages.boxAnswers.push_back(ui::BoxAnswer::No);  // do not replace
  messages.saveAnswers.push_back({targetPath, 0});
  open.BitSalvar->click();

  EXPECT_EQ(ReadFile(target), "antigo\n");
  EXPECT_FALSE(AnyColumnFile());

  std::filesystem::remove(target);
  Save(target);
  EXPECT_EQ(ReadFile(target), "1\tA\t5\t-\n\n");
}

TEST_F(AbrirTest, ColumnsOfUnequalLengthAreNotSaved) {
  open.Memo1->setPlainText("1\n2\n3\n");
  open.Memo2->setPlainText("A\nB\n");
  open.Memo3->setPlainText("5\n4\n3");
  open.Memo4->setPlainText("");
  open.BitSalvar->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Simple);
  EXPECT_EQ(messages.shown[0].text,
            "As colunas não têm o mesmo número de linhas (Processo: 3, Descrição: 2, Tempo: 3, "
            "Processos predecessores: 1). Nada foi salvo.");
  EXPECT_TRUE(messages.saveRequests.empty());
  EXPECT_FALSE(AnyColumnFile());
}

TEST_F(AbrirTest, AFileThatCannotBeWrittenIsReportedAndTheColumnsStay) {
  open.Memo1->setPlainText("1");
  open.Memo2->setPlainText("A");
  open.Memo3->setPlainText("5");
  open.Memo4->setPlainText("-");
  Save(directory / "nao-existe" / "linha.txt");
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].kind, ShownMessage::Kind::Simple);
  EXPECT_EQ(messages.shown[1].text, "Impossível salvar arquivo!");
  const std::filesystem::path target = directory / "nao-existe" / "linha.txt";
  EXPECT_EQ(messages.shown[1].detail, QString::fromLocal8Bit(target.string() + ": " + std::strerror(ENOENT)));
  EXPECT_EQ(Columns(), (QStringList{"1", "A", "5", "-"}));
  EXPECT_FALSE(AnyColumnFile());
}

TEST_F(AbrirTest, OpeningFailuresKeepTheColumns) {
  open.BitAbrir->click();  // nothing selected
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Simple);
  EXPECT_EQ(messages.shown[0].text, "Impossível abrir arquivo!");
  EXPECT_EQ(Columns(), (QStringList{"Memo1", "Memo2", "Memo3", "Memo4"}));
  for (Column column : AllColumns) EXPECT_EQ(ReadFile(work.ColumnFile(column)), "");

  WriteFile(lines / "ruim.txt", "1\tA\t5\t-\n2\tB\t4\n\n");
  WriteFile(lines / "vazia.txt", "");
  open.Browser->RefreshFileList();
  const std::pair<const char*, const char*> malformed[] = {
      {"ruim.txt", "A linha 2 da linha de montagem não tem as quatro colunas."},
      {"vazia.txt", "A linha de montagem não tem nenhum processo."}};
  for (const auto& [name, text] : malformed) {
    Select(name);
    open.BitAbrir->click();
    EXPECT_EQ(messages.shown.back().kind, ShownMessage::Kind::System);
    EXPECT_EQ(messages.shown.back().text, QString::fromUtf8(text));
    EXPECT_EQ(messages.shown.back().caption, "Aviso: Linha de montagem inválida!!!");
    EXPECT_EQ(Columns(), (QStringList{"Memo1", "Memo2", "Memo3", "Memo4"}));
  }
}

TEST_F(AbrirTest, AWorkDirectoryWhoseLockCannotBeTakenTouchesNothing) {
  // A directory where the lock file should be: it can be neither created
  // nor locked.
  std::filesystem::create_directory(work.LockFile());
  Select("linha.txt");
  open.BitAbrir->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Simple);
  EXPECT_EQ(messages.shown[0].text, "Impossível abrir arquivo!");
  EXPECT_EQ(Columns(), (QStringList{"Memo1", "Memo2", "Memo3", "Memo4"}));

  open.Memo1->setPlainText("1");
  open.Memo2->setPlainText("A");
  open.Memo3->setPlainText("5");
  open.Memo4->setPlainText("-");
  Save(directory / "nova.txt");
  ASSERT_EQ(messages.shown.size(), 3u);  // the question, then the failure
  EXPECT_EQ(messages.shown[2].text, "Impossível abrir arquivo!");
  EXPECT_FALSE(std::filesystem::exists(directory / "nova.txt"));
  EXPECT_FALSE(AnyColumnFile());
}

TEST_F(AbrirTest, WindowsAndUtf8DescriptionsShowAndComeBackByteForByte) {
  const std::string windows1252 = "1\tSolda\xe7\xe3o \x96 \x80 10\t5\t-\r\n2\tInspe\xe7\xe3o\t3\t1\r\n\r\n";
  const std::string utf8 = "1\tSoldação – € 10\t5\t-\n2\tInspeção\t3\t1\n\n";
  WriteFile(lines / "windows.txt", windows1252);
  WriteFile(lines / "utf8.txt", utf8);
  open.Browser->RefreshFileList();
  for (const char* name : {"windows.txt", "utf8.txt"}) {
    Select(name);
    open.BitAbrir->click();
    EXPECT_EQ(open.Memo2->toPlainText(), "Soldação – € 10\nInspeção\n") << name;
    Save(lines / (std::string("copia-") + name));
  }
  std::string withoutCr = windows1252;
  std::erase(withoutCr, '\r');
  EXPECT_EQ(ReadFile(lines / "copia-windows.txt"), withoutCr);
  EXPECT_EQ(ReadFile(lines / "copia-utf8.txt"), utf8);

  // A new line, after the columns were emptied, is written in UTF-8.
  open.ClearColumns();
  open.Memo1->setPlainText("1");
  open.Memo2->setPlainText("Fixação");
  open.Memo3->setPlainText("2");
  open.Memo4->setPlainText("-");
  Save(lines / "nova.txt");
  EXPECT_EQ(ReadFile(lines / "nova.txt"), "1\tFixação\t2\t-\n\n");
}

TEST_F(AbrirTest, TheFileListFollowsTheMaskAndHidesWhatItShould) {
  WriteFile(lines / "b.txt", "x");
  WriteFile(lines / "A.txt", "x");
  WriteFile(lines / ".oculto.txt", "x");
  WriteFile(lines / "notas", "x");
  std::filesystem::create_directory(lines / "pasta.txt");
  open.Browser->RefreshFileList();
  EXPECT_EQ(Names(*open.FileListBox1), (QStringList{"A.txt", "b.txt", "linha.txt"}));
  EXPECT_EQ(open.nomearq->text(), "*.txt");
  EXPECT_EQ(open.FilterComboBox1->currentText(), "Texto(*.txt)");

  Select("b.txt");
  EXPECT_EQ(open.nomearq->text(), "b.txt");
  EXPECT_EQ(open.Browser->SelectedFilePath(), QString::fromStdString((lines / "b.txt").string()));
  open.Browser->RefreshFileList();
  EXPECT_EQ(open.Browser->SelectedFilePath(), "");
  EXPECT_EQ(open.nomearq->text(), "*.txt");

  open.FilterComboBox1->setCurrentIndex(1);
  emit open.FilterComboBox1->activated(1);
  EXPECT_EQ(open.FilterComboBox1->currentText(), "Todos os Arquivos(*.*)");
  EXPECT_EQ(Names(*open.FileListBox1), (QStringList{"A.txt", "b.txt", "linha.txt", "notas"}));
  EXPECT_EQ(open.nomearq->text(), "*.*");

  // Typing a name designates nothing.
  open.nomearq->setText("linha.txt");
  EXPECT_EQ(open.Browser->SelectedFilePath(), "");
}

TEST_F(AbrirTest, TheDirectoryListLeadsFromTheRootToTheSubdirectories) {
  std::filesystem::create_directory(lines / "zeta");
  std::filesystem::create_directory(lines / "Alfa");
  std::filesystem::create_directory(lines / ".oculta");
  WriteFile(lines / "Alfa" / "dentro.txt", "x");
  open.Browser->SetCurrentDirectory(QString::fromStdString(lines.string()));
  QStringList expected{"/"};
  int depth = 0;
  for (const QString& part : QString::fromStdString(lines.string()).split('/', Qt::SkipEmptyParts))
    expected << QString(++depth * 2, ' ') + part;
  expected << QString((depth + 1) * 2, ' ') + "Alfa" << QString((depth + 1) * 2, ' ') + "zeta";
  EXPECT_EQ(Names(*open.DirectoryListBox1), expected);

  QListWidgetItem* alfa = open.DirectoryListBox1->item(static_cast<int>(expected.size()) - 2);
  emit open.DirectoryListBox1->itemActivated(alfa);
  EXPECT_EQ(open.Browser->CurrentDirectory(), QString::fromStdString((lines / "Alfa").string()));
  EXPECT_EQ(Names(*open.FileListBox1), QStringList{"dentro.txt"});
  EXPECT_EQ(open.DriveComboBox1->currentText(), "/");
}

// Rows copied from a spreadsheet, pasted into any column, fill all four;
// plain text pastes as text; a row that does not fit changes nothing.
TEST_F(AbrirTest, PastingRowsFromASpreadsheetFillsTheFourColumns) {
  open.BitLimparClick();
  QApplication::clipboard()->setText(QStringLiteral("Número\tDescrição\tTempo\tPredecessores\r\n"
                                                    "1\tCortar\t5,5\t\r\n2\tDobrar\t3\t1\r\n"));
  open.Memo3->paste();
  EXPECT_TRUE(messages.shown.empty());
  const QStringList filled{"1\n2", "Cortar\nDobrar", "5.5\n3", "-\n1"};
  EXPECT_EQ(Columns(), filled);

  QApplication::clipboard()->setText(QStringLiteral("7"));
  open.Memo1->moveCursor(QTextCursor::End);
  open.Memo1->paste();
  EXPECT_EQ(open.Memo1->toPlainText(), "1\n27");

  QApplication::clipboard()->setText(QStringLiteral("1\t5\n2\tcinco\n"));
  open.Memo2->paste();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "O tempo da linha 2 da planilha não é um número: \"cinco\". Nada foi alterado.");
  EXPECT_EQ(open.Memo1->toPlainText(), "1\n27");
  EXPECT_EQ(open.Memo3->toPlainText(), "5.5\n3");
}

// A .csv file, in UTF-8 or Windows-1252, comes into the columns; nothing is
// saved, and a file that does not fit leaves the columns as they were.
TEST_F(AbrirTest, ImportingASpreadsheetFileFillsTheColumnsAndSavesNothing) {
  WriteFile(directory / "utf8.csv", "\xEF\xBB\xBFN\xC3\xBAmero;Descri\xC3\xA7\xC3\xA3o;Tempo;Predecessores\r\n"
                                    "1;Solda\xC3\xA7\xC3\xA3o;5,5;\r\n2;Pintura;3;1\r\n");
  WriteFile(directory / "antigo.csv", "1;Solda\xE7\xE3o;5,5;\r\n2;Pintura;3;1\r\n");
  WriteFile(directory / "torto.csv", "1;A;5;\r\n2;B;3\r\n");
  const QStringList expected{"1\n2", QStringLiteral("Soldação\nPintura"), "5.5\n3", "-\n1"};
  for (const char* name : {"utf8.csv", "antigo.csv"}) {
    open.BitLimparClick();
    messages.openAnswers.push_back(QString::fromStdString((directory / name).string()));
    open.BitImportar->click();
    EXPECT_TRUE(messages.shown.empty()) << name;
    EXPECT_EQ(Columns(), expected) << name;
  }
  messages.openAnswers.push_back(QString::fromStdString((directory / "torto.csv").string()));
  open.BitImportar->click();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "A linha 2 da planilha tem 3 campos; as outras têm 4. Nada foi alterado.");
  EXPECT_EQ(Columns(), expected);
  messages.openAnswers.push_back(QString());  // cancelled
  open.BitImportar->click();
  EXPECT_EQ(Columns(), expected);
  EXPECT_TRUE(messages.saveRequests.empty());
  EXPECT_EQ(ReadFile(lines / "linha.txt"), ThreeTasks);
}

// An .alb file opens as the four columns the balancing reads it as.
TEST_F(AbrirTest, AnAlbFileOpensAsFourColumns) {
  WriteFile(lines / "tres.alb",
            "<number of tasks>\n3\n\n<task times>\n1 5\n2 3\n3 4\n\n<precedence relations>\n1,2\n1,3\n2,3\n\n<end>\n");
  ASSERT_TRUE(open.Browser->Choose(QString::fromStdString((lines / "tres.alb").string())));
  open.BitAbrir->click();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Columns(), (QStringList{"1\n2\n3\n", "\n\n\n", "5\n3\n4\n", "-\n1\n1,2\n"}));
}

// A double click on a line of the directory list only partly in view opens
// that directory, not its neighbour: a click no longer scrolls the list
// under the pointer.
TEST_F(AbrirTest, ADoubleClickOnAPartlyShownDirectoryOpensThatOne) {
  for (int k = 10; k < 40; ++k) std::filesystem::create_directories(lines / ("pasta" + std::to_string(k)));
  open.Browser->SetCurrentDirectory(QString::fromStdString(lines.string()));
  open.show();
  QListWidget* list = open.DirectoryListBox1;
  QApplication::processEvents();
  // The last line with its top in view, cut at the bottom edge.
  QListWidgetItem* cut = nullptr;
  for (int row = 0; row < list->count() && !cut; ++row) {
    const QRect rect = list->visualItemRect(list->item(row));
    if (rect.top() < list->viewport()->height() && rect.bottom() >= list->viewport()->height()) cut = list->item(row);
  }
  ASSERT_NE(cut, nullptr);
  const QString path = cut->data(Qt::UserRole).toString();
  const QPoint at = list->visualItemRect(cut).topLeft() + QPoint(10, 2);
  const int scrolled = list->verticalScrollBar()->value();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  // Qt scrolls a clicked line into view once a double click can no longer
  // come; the double click that follows must find the same line there.
  QTest::qWait(QApplication::doubleClickInterval() + 200);
  EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(open.Browser->SelectedFilePath(), QString());
  EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toString().toStdString(), path.toStdString());
}

// Enter in the file name edit or a list does nothing: "Voltar" is not the
// window's default button.
TEST_F(AbrirTest, EnterInAnEditOrAListDoesNotCloseTheWindow) {
  open.show();
  for (QWidget* control : {static_cast<QWidget*>(open.nomearq), static_cast<QWidget*>(open.FileListBox1)}) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
    EXPECT_TRUE(open.isVisible()) << control->objectName().toStdString();
  }
  EXPECT_TRUE(messages.shown.empty());
}

// The rules beside the line open with it, are checked against the columns
// when saved (nothing is saved when they fail), are saved beside the new
// name, and go when none are left.
TEST_F(AbrirTest, TheLinesRulesOpenAndSaveWithIt) {
  WriteFile(lines / "linha.txt.restricoes", "# fixos\njuntos 2 3\nestacao 1 1\n");
  Select("linha.txt");
  open.BitAbrir->click();
  EXPECT_EQ(open.MemoRestricoes->toPlainText(), "# fixos\njuntos 2 3\nestacao 1 1\n");
  EXPECT_EQ(open.BitRestricoes->text(), "&Restrições (2)…");

  const auto saved = lines / "salva.txt";
  open.MemoRestricoes->setPlainText("separados 1 3\njuntos 1 2 3\n");
  Save(saved);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].text, "salva.txt.restricoes, linha 1: os processos 1 e 3 não podem ficar separados: "
                                    "outras regras os põem juntos na mesma estação. Nada foi salvo.");
  EXPECT_FALSE(std::filesystem::exists(saved));

  open.MemoRestricoes->setPlainText("separados 2 3\n");
  Save(saved);
  EXPECT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(ReadFile(saved), ThreeTasks);
  EXPECT_EQ(ReadFile(lines / "salva.txt.restricoes"), "separados 2 3\n");

  open.BitLimpar->click();
  EXPECT_EQ(open.BitRestricoes->text(), "&Restrições…");
  Select("salva.txt");
  open.BitAbrir->click();
  EXPECT_EQ(open.MemoRestricoes->toPlainText(), "separados 2 3\n");
  open.MemoRestricoes->clear();
  messages.boxAnswers.push_back(ui::BoxAnswer::Yes);  // replace it
  Save(saved);
  EXPECT_FALSE(std::filesystem::exists(lines / "salva.txt.restricoes"));
  EXPECT_EQ(ReadFile(saved), ThreeTasks);
}

// The models: rows pasted with a time column per model fill the line and
// the models table, the line's times their weighted means; a block pasted
// into the table from a cell on, checked on "OK" (a fault keeps the dialog
// open); saved beside the line, opened with it, and gone when none is left.
TEST_F(AbrirTest, TheLinesModelsFromASpreadsheetOrTheTable) {
  const auto cells = [this](int row) {
    QStringList texts;
    for (int c = 0; c < open.TableModelos->columnCount(); ++c)
      texts << (open.TableModelos->item(row, c) ? open.TableModelos->item(row, c)->text() : QString());
    return texts;
  };
  open.BitLimparClick();
  QApplication::clipboard()->setText(QStringLiteral("Número\tDescrição\tPredecessores\tSedan\tHatch\r\n"
                                                    "demanda\t\t\t3\t1\r\n"
                                                    "1\tCortar\t\t5\t6\r\n2\tDobrar\t1\t2\t0\r\n"));
  open.Memo2->paste();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  EXPECT_EQ(Columns(), (QStringList{"1\n2", "Cortar\nDobrar", "5.25\n1.5", "-\n1"}));
  EXPECT_EQ(cells(0), (QStringList{"processo", "Sedan", "Hatch"}));
  EXPECT_EQ(cells(3), (QStringList{"2", "2", "0"}));
  EXPECT_EQ(open.BitModelos->text(), "&Modelos (2)…");

  // A third model pasted beside the others, then a time that is no number.
  open.Memo1->setPlainText("1\n2\n3");
  open.Memo2->setPlainText("Cortar\nDobrar\nSoldar");
  open.Memo3->setPlainText("5\n2\n1");
  open.Memo4->setPlainText("-\n1\n2");
  int shown = 0;
  WhenModalShows([&](QDialog& dialog) {
    ++shown;
    EXPECT_EQ(cells(4), (QStringList{"3", "", ""}));  // the line's task the table lacked
    QApplication::clipboard()->setText(QStringLiteral("Perua\n2\n4\n4\nx\n"));
    open.BitNovoModelo->click();  // a column, its first cell chosen
    QTest::keySequence(open.TableModelos, QKeySequence::Paste);
    EXPECT_EQ(cells(0), (QStringList{"processo", "Sedan", "Hatch", "Perua"}));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->click();
    EXPECT_TRUE(dialog.isVisible());
    for (int c = 1; c <= 3; ++c) open.TableModelos->setItem(4, c, new QTableWidgetItem(QStringLiteral("3")));
    ok->click();
    if (dialog.isVisible()) dialog.reject();  // a failed check above: no hang
  });
  open.BitModelos->click();
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.toStdString(),
            "Tabela de modelos, linha 5: o tempo do processo 3 no modelo Sedan não é um número: \"\".");
  EXPECT_EQ(open.Memo3->toPlainText(), "4.833333\n2.333333\n3");
  EXPECT_EQ(open.BitModelos->text(), "&Modelos (3)…");

  const auto saved = lines / "modelos.txt";
  Save(saved);
  ASSERT_EQ(messages.shown.size(), 2u) << messages.shown.back().text.toStdString();  // and the confirmation
  EXPECT_EQ(ReadFile(saved), "1\tCortar\t4.833333\t-\n2\tDobrar\t2.333333\t1\n3\tSoldar\t3\t2\n\n");
  EXPECT_EQ(ReadFile(lines / "modelos.txt.modelos"),
            "processo;Sedan;Hatch;Perua\ndemanda;3;1;2\n1;5;6;4\n2;2;0;4\n3;3;3;3\n");

  open.BitLimpar->click();
  EXPECT_EQ(open.BitModelos->text(), "&Modelos…");
  Select("modelos.txt");
  open.BitAbrir->click();
  EXPECT_EQ(cells(2), (QStringList{"1", "5", "6", "4"}));
  // Every model removed: the line saved again loses its models file.
  WhenModalShows([&](QDialog& dialog) {
    for (int c = 3; c >= 1; --c) {
      open.TableModelos->setCurrentCell(0, c);
      open.BitRemoverModelo->click();
    }
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  open.BitModelos->click();
  messages.boxAnswers.push_back(ui::BoxAnswer::Yes);  // replace it
  Save(saved);
  EXPECT_FALSE(std::filesystem::exists(lines / "modelos.txt.modelos"));
}

TEST_F(AbrirTest, LooksAsDesigned) {
  EXPECT_EQ(open.windowTitle(), "Abertura / Edição de linhas de montagem");
  EXPECT_EQ(open.size(), QSize(755, 521));
  EXPECT_EQ(open.Memo4->geometry(), QRect(568, 32, 185, 425));
  EXPECT_TRUE(open.Memo1->tabChangesFocus());
  EXPECT_EQ(open.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(open.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(testing::FocusOrder(open, open.nomearq),
            (std::vector<QWidget*>{open.nomearq, open.FileListBox1, open.FilterComboBox1, open.DirectoryListBox1,
                                   open.DriveComboBox1, open.Memo1, open.Memo2, open.Memo3, open.Memo4, open.BitAbrir,
                                   open.BitSalvar, open.BitLimpar, open.BitVoltar}));

  // Enter in a column inserts a line break; Limpar empties all four.
  open.show();
  open.Memo1->clear();
  open.Memo1->setFocus();
  QTest::keyClicks(open.Memo1, "1");
  QTest::keyClick(open.Memo1, Qt::Key_Return);
  QTest::keyClicks(open.Memo1, "2");
  EXPECT_EQ(open.Memo1->toPlainText(), "1\n2");
  EXPECT_TRUE(open.isVisible());
  open.BitLimpar->click();
  EXPECT_EQ(Columns(), (QStringList{"", "", "", ""}));
}

}  // namespace
}  // namespace balanceamento
