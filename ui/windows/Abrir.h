#pragma once

// The line editor: a line file shown as four text areas side by side, one
// per column; opened from the file browser group, saved under a name chosen
// in a save dialog, cleared. The line's rules ("NAME.restricoes" beside the
// line file) open and save with it, and are edited in a dialog of their own;
// so are the models built on the line ("NAME.modelos"), a column each.

#include <QDialog>
#include <QString>
#include <optional>

#include "text_encoding.h"
#include "work_directory.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace balanceamento {
struct SpreadsheetRows;
}  // namespace balanceamento

namespace balanceamento::ui {

class FileBrowserGroup;
class Messages;
class Printer;

class TOpen : public QDialog {
 public:
  // `printer` prints the precedence diagram; by default the CUPS printer.
  TOpen(const WorkDirectory& work, Messages& messages, Printer* printer = nullptr);

  FileBrowserGroup* Browser;
  QLineEdit* nomearq;
  QListWidget* FileListBox1;
  QComboBox* FilterComboBox1;
  QListWidget* DirectoryListBox1;
  QComboBox* DriveComboBox1;
  QPlainTextEdit* Memo1;
  QLabel* StaticText1;
  QLabel* StaticText2;
  QLabel* StaticText3;
  QLabel* StaticText4;
  QLabel* StaticText5;
  QPlainTextEdit* Memo2;
  QPlainTextEdit* Memo3;
  QPlainTextEdit* Memo4;
  QFrame* Panel1;
  QLabel* StaticText6;
  QLabel* StaticText7;
  QLabel* StaticText8;
  QLabel* StaticText9;
  QPushButton* BitAbrir;
  QPushButton* BitSalvar;
  QPushButton* BitLimpar;
  QPushButton* BitVoltar;

  void BitLimparClick();
  void BitSalvarClick();
  void BitAbrirClick();
  // Opens the precedence diagram of the line in the four columns, as typed.
  void BitDiagramaClick();
  // Beside the designed buttons, reached by the mouse and Alt+D; it stays
  // out of the designed keyboard order.
  QPushButton* BitDiagrama;

  // Empties the four columns for a new line (written in UTF-8).
  void ClearColumns();

  // "Importar planilha…": a ".csv" file's rows into the four columns.
  void BitImportarClick();
  // Beside the designed buttons, like "Diagrama".
  QPushButton* BitImportar;
  // "Restrições…": the line's rules, one per line, in their dialog; what
  // the dialog holds is saved beside the line file with it.
  void BitRestricoesClick();
  QPushButton* BitRestricoes;
  QDialog* DialogRestricoes;
  QPlainTextEdit* MemoRestricoes;

  // "Modelos…": the models built on the line, a column each (the name, the
  // demand, then each task's time), in their dialog; a table pasted from a
  // spreadsheet fills it from the cell chosen. On "OK" the models are
  // checked against the line and its times become their demand-weighted
  // means; they are saved beside the line file with it, and a line saved
  // without models loses an old models file.
  void BitModelosClick();
  QPushButton* BitModelos;
  QDialog* DialogModelos;
  QTableWidget* TableModelos;
  QPushButton* BitNovoModelo;
  QPushButton* BitRemoverModelo;
  // The table as a models file's text; empty when it names no model.
  QString ModelsText() const;
  // Fills the table from a models file's text (an empty text empties it).
  void SetModelsText(const QString& text);

  // Text pasted into a column: rows copied from a spreadsheet (with tabs)
  // fill all four columns; true when it did (or was refused and said so).
  bool PasteRows(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  const WorkDirectory& work_;
  Messages& messages_;
  Printer* printer_;
  TextEncoding encoding_ = TextEncoding::Utf8;  // of the line last opened
  QString lastSavePath_;
  // Fills the four columns from rows read, or says what did not fit.
  bool FillColumns(const SpreadsheetRows& rows);
  // The button's caption with the number of rules the dialog holds.
  void ShowRuleCount();
  // The models' fault against the line in the columns, or none; with none,
  // the time column holds their means.
  std::optional<QString> UseModelMeans();
  void ShowModelCount();
};

}  // namespace balanceamento::ui
