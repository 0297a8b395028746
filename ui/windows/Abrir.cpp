/*
 * Shows an assembly line as four parallel text columns, with its rules and models edited in two
 * dialogs owned by the window. Opening, importing and pasting fill the widgets, and saving reads
 * them back, so the widgets themselves are the only copy of the line being edited. Opening and
 * saving pass through column files in the shared work directory, held under a lock that is
 * released before anything waits for the user. The models feed back into the line: whenever they
 * are applied, the time column is rewritten from them. The encoding found at opening is kept until
 * saving, which decides from it how the bytes are written.
 */
#include "Abrir.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <filesystem>
#include <functional>

#include "Diagrama.h"
#include "FileBrowserGroup.h"
#include "file_io.h"
#include "form_kit.h"
#include "balancing_run.h"
#include "line_file.h"
#include "messages.h"
#include "line_graph.h"
#include "model_mix.h"
#include "outcome_text.h"
#include "printer.h"
#include "rules_run.h"
#include "spreadsheet_rows.h"

namespace balanceamento::ui {

namespace {

// A column: pasted text goes to `paste` first, which takes rows copied
// from a spreadsheet (keys, context menu or a drop alike).
class ColumnMemo final : public QPlainTextEdit {
 public:
  // The callback must not be empty, since calling an empty std::function throws.
  ColumnMemo(QWidget* parent, std::function<bool(const QString&)> paste)
      : QPlainTextEdit(parent), paste_(std::move(paste)) {}

 protected:
  // A true result means the text has been dealt with, even if it was refused, so the default
  // insertion is skipped. Filling a column with setPlainText does not come through here, so a
  // paste that rewrites all four columns cannot call itself again.
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText() && paste_(source->text())) return;
    QPlainTextEdit::insertFromMimeData(source);
  }

 private:
  std::function<bool(const QString&)> paste_;
};

// The models' table: a block copied from a spreadsheet (rows of fields
// between tabs) pastes from the current cell on, the table growing to take
// it; Delete empties the selected cells.
class ModelsTable final : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;

 protected:
  // Paste and Delete are taken before the base class sees them; other keys keep the table's usual
  // behaviour.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste)) {
      Paste(QGuiApplication::clipboard()->text());
      return;
    }
    if (event->key() == Qt::Key_Delete) {
      // Only cells that have an item are listed here. A cell without one needs no change, because
      // ModelsText reads it as empty.
      for (QTableWidgetItem* item : selectedItems()) item->setText(QString());
      return;
    }
    QTableWidget::keyPressEvent(event);
  }

 private:
  // Splits the text into rows at line breaks and fields at tabs, then writes each field at its
  // offset from the current cell. Cells outside the block stay as they were, but an empty field
  // inside it does overwrite its cell.
  void Paste(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A copied block usually ends with a line break, which would otherwise add an empty row. Only
    // one is dropped, so blank rows before it still count.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.isEmpty()) return;
    // With no current cell both indexes are -1, and the block then starts at the top left corner.
    const int top = std::max(0, currentRow()), left = std::max(0, currentColumn());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int r = 0; r < lines.size(); ++r) {
      const QStringList fields = lines[r].split(QLatin1Char('\t'));
      // The table grows before setItem, which needs an existing cell. With the current cell at row
      // 1, column 1 of a 2 by 2 table, a block of 3 rows and 2 fields leaves 4 rows and 3 columns.
      if (rowCount() < top + r + 1) setRowCount(top + r + 1);
      if (columnCount() < left + static_cast<int>(fields.size())) setColumnCount(left + static_cast<int>(fields.size()));
      // The table owns each new item and deletes the one it replaces.
      for (int c = 0; c < fields.size(); ++c) setItem(top + r, left + c, new QTableWidgetItem(fields[c].trimmed()));
    }
  }
};

// A column, holding its name as placeholder text until the first showing.
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, const QRect& geometry,
                         std::function<bool(const QString&)> paste) {
  QPlainTextEdit* memo = SetUpTextArea(new ColumnMemo(parent, std::move(paste)), name, geometry);
  memo->setPlainText(QString::fromLatin1(name));
  memo->setToolTip(QStringLiteral(
      "Linhas copiadas de uma planilha (de 2 a 4 colunas) preenchem as quatro colunas ao colar:\n"
      "2 colunas: número e tempo; 3: número, tempo e predecessores;\n"
      "4: número, descrição, tempo e predecessores. Uma primeira linha de títulos é ignorada."));
  return memo;
}

// The number of lines of a column's text: a final line break opens no
// further line, and an empty text is one empty line.
qsizetype LineCount(const QString& text) {
  // "a\nb" has one break and gives 2; "a\nb\n" has two breaks, ends with one and also gives 2; an
  // empty text gives 0 + 1 = 1.
  const qsizetype breaks = text.count(QLatin1Char('\n'));
  return text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1;
}

}  // namespace

// The work directory and the messages are kept by reference and must outlive the window. The
// printer may be null, in which case BitDiagramaClick uses its own.
TOpen::TOpen(const WorkDirectory& work, Messages& messages, Printer* printer)
    : work_(work), messages_(messages), printer_(printer) {
  setObjectName(QStringLiteral("Open"));
  setWindowTitle(QStringLiteral("Abertura / Edição de linhas de montagem"));
  setFont(SansSerif(11));
  SetClientSize(this, 755, 521);
  move(7, 26);

  Browser = new FileBrowserGroup(this);
  // These members are only shortcuts to the group's widgets, so they are valid just as long as the
  // group is.
  nomearq = Browser->nomearq;
  FileListBox1 = Browser->FileListBox1;
  FilterComboBox1 = Browser->FilterComboBox1;
  DirectoryListBox1 = Browser->DirectoryListBox1;
  DriveComboBox1 = Browser->DriveComboBox1;
  StaticText1 = Browser->StaticText1;
  StaticText2 = Browser->StaticText2;
  StaticText3 = Browser->StaticText3;
  StaticText4 = Browser->StaticText4;
  StaticText5 = Browser->StaticText5;

  const QFont bold = SansSerif(11, FontStyle::Bold);
  // All four columns share this callback, so rows pasted into one of them fill the whole set
  // wherever the cursor is.
  const auto paste = [this](const QString& text) { return PasteRows(text); };
  StaticText6 = MakeStaticText(this, "StaticText6", QStringLiteral("Processo"), {160, 16, 57, 17}, bold);
  Memo1 = MakeMemo(this, "Memo1", {160, 32, 65, 425}, paste);
  StaticText7 = MakeStaticText(this, "StaticText7", QStringLiteral("Descrição do processo"), {232, 16, 135, 17}, bold);
  Memo2 = MakeMemo(this, "Memo2", {232, 32, 257, 425}, paste);
  StaticText8 = MakeStaticText(this, "StaticText8", QStringLiteral("Tempo"), {496, 16, 43, 17}, bold);
  Memo3 = MakeMemo(this, "Memo3", {496, 32, 65, 425}, paste);
  StaticText9 = MakeStaticText(this, "StaticText9", QStringLiteral("Processos predecessores"), {568, 16, 149, 17}, bold);
  Memo4 = MakeMemo(this, "Memo4", {568, 32, 185, 425}, paste);

  // The panel's top is 521 - 60 = 461, the same bottom strip of 60 that resizeEvent keeps at other
  // window sizes.
  Panel1 = MakePanel(this, "Panel1", {0, 461, 755, 60});
  BitAbrir = MakeButton(Panel1, "BitAbrir", QStringLiteral("&Abrir"), {40, 16, 75, 25});
  BitSalvar = MakeButton(Panel1, "BitSalvar", QStringLiteral("&Salvar"), {328, 16, 75, 25});
  BitLimpar = MakeButton(Panel1, "BitLimpar", QStringLiteral("&Limpar"), {416, 16, 75, 25});
  BitVoltar = MakeButton(Panel1, "BitVoltar", QStringLiteral("&Voltar"), {504, 16, 75, 25}, ButtonKind::Close);
  BitDiagrama = MakeButton(Panel1, "BitDiagrama", QStringLiteral("&Diagrama"), {160, 16, 75, 25});
  BitDiagrama->setFocusPolicy(Qt::NoFocus);
  BitDiagrama->setToolTip(QStringLiteral("Mostra o diagrama de precedência da linha das quatro colunas."));
  BitImportar = MakeButton(Panel1, "BitImportar", QStringLiteral("&Importar planilha…"), {600, 16, 130, 25});
  BitImportar->setFocusPolicy(Qt::NoFocus);
  BitImportar->setToolTip(QStringLiteral(
      "Lê um arquivo .csv de planilha (campos separados por ; ou ,) nas quatro colunas.\n"
      "Nada é salvo até que se pressione \"Salvar\"."));

  BitRestricoes = MakeButton(Panel1, "BitRestricoes", QStringLiteral("&Restrições…"), {240, 16, 82, 25});
  BitRestricoes->setFocusPolicy(Qt::NoFocus);
  BitRestricoes->setToolTip(QStringLiteral(
      "As restrições da linha (zonas e equipamentos fixos), salvas ao lado dela em NOME.restricoes."));
  DialogRestricoes = new QDialog(this);
  DialogRestricoes->setObjectName(QStringLiteral("DialogRestricoes"));
  DialogRestricoes->setWindowTitle(QStringLiteral("Restrições da linha"));
  DialogRestricoes->setFont(SansSerif(11));
  auto* rulesLayout = new QVBoxLayout(DialogRestricoes);
  auto* rulesHelp = new QLabel(QStringLiteral(
      "Uma regra por linha, com os números dos processos (# inicia um comentário):"
      "<table cellspacing='2' style='margin-left: 12px'>"
      "<tr><td><tt>juntos A B ...</tt></td><td>os processos ficam na mesma estação</td></tr>"
      "<tr><td><tt>separados A B ...</tt></td><td>cada processo fica numa estação diferente</td></tr>"
      "<tr><td><tt>estacao T K</tt></td><td>o processo T fica na estação K</td></tr>"
      "<tr><td><tt>estacao T K L</tt></td><td>o processo T fica numa estação de K a L</td></tr></table>"
      "Todos os métodos e os movimentos à mão as mantêm. Elas são conferidas com a linha ao salvar."),
                                DialogRestricoes);
  rulesHelp->setTextFormat(Qt::RichText);
  rulesHelp->setWordWrap(true);
  rulesHelp->setObjectName(QStringLiteral("StaticTextRestricoes"));
  MemoRestricoes = new QPlainTextEdit(DialogRestricoes);
  MemoRestricoes->setObjectName(QStringLiteral("MemoRestricoes"));
  MemoRestricoes->setFont(QFont(QStringLiteral("Monospace"), 11));
  auto* rulesButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, DialogRestricoes);
  rulesButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  rulesLayout->addWidget(rulesHelp);
  rulesLayout->addWidget(MemoRestricoes, 1);
  rulesLayout->addWidget(rulesButtons);
  DialogRestricoes->resize(520, 360);
  rulesLayout->activate();
  // OK only closes the dialog and checks nothing; BitRestricoesClick puts the old text back after
  // a cancel.
  connect(rulesButtons, &QDialogButtonBox::accepted, DialogRestricoes, &QDialog::accept);
  connect(rulesButtons, &QDialogButtonBox::rejected, DialogRestricoes, &QDialog::reject);
  // This fires for setPlainText and clear as well as for typing, so opening, clearing and
  // cancelling all update the caption without calling ShowRuleCount themselves.
  connect(MemoRestricoes, &QPlainTextEdit::textChanged, this, &TOpen::ShowRuleCount);

  // Moves the import button up to make room for the models button below it: it ends at 4 + 25 =
  // 29, the next one starts at 31 and ends at 56, within the panel's height of 60.
  BitImportar->setGeometry(600, 4, 130, 25);
  BitModelos = MakeButton(Panel1, "BitModelos", QStringLiteral("&Modelos…"), {600, 31, 130, 25});
  BitModelos->setFocusPolicy(Qt::NoFocus);
  BitModelos->setToolTip(QStringLiteral(
      "Os modelos montados na linha (nome, demanda e o tempo de cada processo), salvos ao lado dela em "
      "NOME.modelos."));
  DialogModelos = new QDialog(this);
  DialogModelos->setObjectName(QStringLiteral("DialogModelos"));
  DialogModelos->setWindowTitle(QStringLiteral("Modelos da linha"));
  DialogModelos->setFont(SansSerif(11));
  auto* modelsLayout = new QVBoxLayout(DialogModelos);
  auto* modelsHelp = new QLabel(QStringLiteral(
      "Uma coluna por modelo: o nome na primeira linha, a demanda (unidades por período) na segunda e, nas "
      "outras, o tempo de cada processo no modelo (0: o modelo não usa o processo). Uma tabela copiada de uma "
      "planilha é colada (Ctrl+V) a partir da célula escolhida. Ao confirmar, os tempos da linha passam a ser "
      "as médias ponderadas pela demanda."),
                                DialogModelos);
  modelsHelp->setWordWrap(true);
  modelsHelp->setObjectName(QStringLiteral("StaticTextModelos"));
  TableModelos = new ModelsTable(DialogModelos);
  TableModelos->setObjectName(QStringLiteral("TableModelos"));
  auto* modelsRow = new QHBoxLayout;
  BitNovoModelo = new QPushButton(QStringLiteral("&Novo modelo"), DialogModelos);
  BitNovoModelo->setObjectName(QStringLiteral("BitNovoModelo"));
  BitRemoverModelo = new QPushButton(QStringLiteral("&Remover modelo"), DialogModelos);
  BitRemoverModelo->setObjectName(QStringLiteral("BitRemoverModelo"));
  auto* modelsButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, DialogModelos);
  modelsButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  // Push buttons in a dialog are auto-default unless told otherwise, so Enter could add or remove
  // a model instead of confirming.
  for (QPushButton* button : {BitNovoModelo, BitRemoverModelo}) button->setAutoDefault(false);
  modelsRow->addWidget(BitNovoModelo);
  modelsRow->addWidget(BitRemoverModelo);
  modelsRow->addStretch(1);
  modelsRow->addWidget(modelsButtons);
  modelsLayout->addWidget(modelsHelp);
  modelsLayout->addWidget(TableModelos, 1);
  modelsLayout->addLayout(modelsRow);
  DialogModelos->resize(600, 420);
  modelsLayout->activate();
  // The new column goes last and its name cell becomes current, ready for typing or pasting.
  connect(BitNovoModelo, &QPushButton::clicked, this, [this] {
    TableModelos->setColumnCount(TableModelos->columnCount() + 1);
    TableModelos->setCurrentCell(0, TableModelos->columnCount() - 1);
  });
  connect(BitRemoverModelo, &QPushButton::clicked, this, [this] {
    // Column 0 holds the row labels and process numbers, so it is never removed; the test also
    // covers the -1 returned when there is no current cell.
    if (TableModelos->currentColumn() >= 1) TableModelos->removeColumn(TableModelos->currentColumn());
  });
  // OK is not wired straight to accept: the means must be computed first, and a fault leaves the
  // dialog open with the table as typed, so it can be corrected.
  connect(modelsButtons, &QDialogButtonBox::accepted, this, [this] {
    if (const std::optional<QString> fault = UseModelMeans()) {
      messages_.SimpleMessage(*fault);
      return;
    }
    DialogModelos->accept();
  });
  connect(modelsButtons, &QDialogButtonBox::rejected, DialogModelos, &QDialog::reject);

  // The buttons for the diagram, import, rules and models are absent here because they take no
  // focus.
  SetFocusOrder({nomearq, FileListBox1, FilterComboBox1, DirectoryListBox1, DriveComboBox1, Memo1, Memo2, Memo3, Memo4,
                 BitAbrir, BitSalvar, BitLimpar, BitVoltar});

  connect(BitAbrir, &QPushButton::clicked, this, &TOpen::BitAbrirClick);
  connect(BitSalvar, &QPushButton::clicked, this, &TOpen::BitSalvarClick);
  connect(BitLimpar, &QPushButton::clicked, this, &TOpen::BitLimparClick);
  connect(BitDiagrama, &QPushButton::clicked, this, &TOpen::BitDiagramaClick);
  connect(BitImportar, &QPushButton::clicked, this, &TOpen::BitImportarClick);
  connect(BitRestricoes, &QPushButton::clicked, this, &TOpen::BitRestricoesClick);
  connect(BitModelos, &QPushButton::clicked, this, &TOpen::BitModelosClick);
  connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
  KeepEnterFromClosing(*this);
}

void TOpen::resizeEvent(QResizeEvent* event) {
  // Only the button panel follows the window's size, along the bottom edge.
  Panel1->setGeometry(0, event->size().height() - 60, event->size().width(), 60);
  QDialog::resizeEvent(event);
}

// Adds the encoding reset to what the clear button does; the button alone leaves encoding_ as the
// last opened line set it.
void TOpen::ClearColumns() {
  BitLimparClick();
  encoding_ = TextEncoding::Utf8;
}

// Both possible refusals come before the first column is written, so a refused spreadsheet leaves
// the line as it was. The user has been told by the time this returns false, which is why the
// callers can ignore the result. The rules are not touched.
bool TOpen::FillColumns(const SpreadsheetRows& rows) {
  if (!rows.Read()) {
    messages_.SimpleMessage(FromText(rows.error) + QStringLiteral(" Nada foi alterado."));
    return false;
  }
  const auto joined = [](const std::vector<std::string>& column) {
    QStringList lines;
    for (const std::string& line : column) lines << QString::fromStdString(line);
    return lines.join(QLatin1Char('\n'));
  };
  // A time column per model: the models first, each fault named by its
  // row in the spreadsheet.
  if (!rows.modelsText.empty()) {
    // The parser counts rows within modelsText, while the user knows the rows of the spreadsheet;
    // modelsRows translates, so row 3 is looked up at index 2. A row outside that list gets the
    // general wording. That wording has only %2, which still works because arg fills the lowest
    // marker left.
    if (const ModelsRead models = ParseModels(rows.modelsText); models.error) {
      const std::size_t row = models.error->row;
      messages_.SimpleMessage(
          (row >= 1 && row <= rows.modelsRows.size()
               ? QStringLiteral("A linha %1 da planilha: %2").arg(rows.modelsRows[row - 1])
               : QStringLiteral("A planilha: %2"))
              .arg(QString::fromStdString(models.error->reason)) +
          QStringLiteral(" Nada foi alterado."));
      return false;
    }
  }
  // setPlainText also discards the undo history, so the previous contents cannot be brought back
  // with undo.
  Memo1->setPlainText(joined(rows.numbers));
  Memo2->setPlainText(joined(rows.descriptions));
  Memo3->setPlainText(joined(rows.times));
  Memo4->setPlainText(joined(rows.predecessors));
  encoding_ = TextEncoding::Utf8;  // a new line, saved as new files are
  // This runs even without models, since an empty text is what removes the previous line's table.
  SetModelsText(QString::fromStdString(rows.modelsText));
  // The means need both the process column and the table, so this comes after they are filled. A
  // fault here is reported, but the columns stay filled with the times that were read, and the
  // result is still true.
  if (!rows.modelsText.empty())
    if (const std::optional<QString> fault = UseModelMeans()) messages_.SimpleMessage(*fault);
  return true;
}

// Writes the table as rows of fields separated by semicolons. Column 0 does not count as content,
// so a table holding only labels and process numbers gives an empty text, which the other methods
// take to mean that the line has no models.
QString TOpen::ModelsText() const {
  const auto cell = [this](int row, int column) {
    const QTableWidgetItem* item = TableModelos->item(row, column);
    return item ? item->text().trimmed() : QString();
  };
  // Up to the last column with something in it.
  int columns = 0;
  // Searches from the right and stops at the first cell with text. If the last such column has
  // index 3, columns becomes 4 and fields 0 to 3 are written; an empty column further left is kept
  // as empty fields, so later models do not shift.
  for (int c = TableModelos->columnCount() - 1; c >= 1 && columns == 0; --c)
    for (int r = 0; r < TableModelos->rowCount() && columns == 0; ++r)
      if (!cell(r, c).isEmpty()) columns = c + 1;
  if (columns == 0) return QString();
  std::string text;
  for (int r = 0; r < TableModelos->rowCount(); ++r) {
    std::string row;
    bool empty = true;
    for (int c = 0; c < columns; ++c) {
      if (c > 0) row += ';';
      const QString field = cell(r, c);
      empty = empty && field.isEmpty();
      row += CsvField(field.toStdString());
    }
    // Only a row blank in all its fields is dropped. A row with just a process number is kept,
    // with its times empty.
    if (!empty) text += row + "\n";
  }
  return QString::fromStdString(text);
}

// Replaces the whole table. Its width is that of the longest record; cells a shorter record does
// not reach get no item and read back as empty.
void TOpen::SetModelsText(const QString& text) {
  const std::vector<CsvRecord> records = ReadCsvRecords(text.toStdString());
  // clear removes the items but keeps the dimensions, so both counts are set again below.
  TableModelos->clear();
  std::size_t columns = 0;
  for (const CsvRecord& record : records) columns = std::max(columns, record.fields.size());
  TableModelos->setRowCount(static_cast<int>(records.size()));
  TableModelos->setColumnCount(static_cast<int>(columns));
  for (std::size_t r = 0; r < records.size(); ++r)
    for (std::size_t c = 0; c < records[r].fields.size(); ++c)
      TableModelos->setItem(static_cast<int>(r), static_cast<int>(c),
                            new QTableWidgetItem(QString::fromStdString(records[r].fields[c])));
  ShowModelCount();
}

// Prepares the table for the line as currently typed, runs the dialog and undoes everything on
// cancel. The undo covers only the table, which is enough because the time column is written on OK
// alone.
void TOpen::BitModelosClick() {
  // Taken before any label or row is added, so a cancel removes those too. If there were no models
  // the text is empty, and a cancel leaves the table empty again.
  const QString before = ModelsText();
  // With fewer than two columns there is no model column yet, so the labels and one empty model
  // are set up. Existing rows beyond the first two are kept.
  if (TableModelos->columnCount() < 2) {
    TableModelos->setColumnCount(2);
    TableModelos->setRowCount(std::max(2, TableModelos->rowCount()));
    TableModelos->setItem(0, 0, new QTableWidgetItem(QStringLiteral("processo")));
    TableModelos->setItem(1, 0, new QTableWidgetItem(QStringLiteral("demanda")));
  }
  // A row for each task of the line that the table lacks.
  QStringList listed;
  // Rows 0 and 1 are the name and the demand; processes start at row 2.
  for (int r = 2; r < TableModelos->rowCount(); ++r)
    if (const QTableWidgetItem* item = TableModelos->item(r, 0)) listed << item->text().trimmed();
  for (const QString& line : Memo1->toPlainText().split(QLatin1Char('\n'))) {
    const QString number = line.trimmed();
    // Numbers are compared as trimmed text, so "03" and "3" count as different. With 1 and 2 in
    // the table and 1, 2, 3, 3 in the column, a single row for 3 is added, because each added
    // number joins the list. Rows of processes no longer in the column are left in place.
    if (number.isEmpty() || listed.contains(number)) continue;
    listed << number;
    TableModelos->setRowCount(TableModelos->rowCount() + 1);
    TableModelos->setItem(TableModelos->rowCount() - 1, 0, new QTableWidgetItem(number));
  }
  TableModelos->setCurrentCell(0, 1);
  // The dialog is accepted only after UseModelMeans found no fault, so an accepted table already
  // has its means in the time column.
  if (DialogModelos->exec() != QDialog::Accepted) SetModelsText(before);
  // Needed after an OK, since the caption does not follow edits inside the table.
  ShowModelCount();
}

// Reads the table as file text, parses it, matches it with the process column and writes the means
// as the last step, so a fault leaves the times unchanged. The means come from the table and not
// from the current times, so running it again, as saving does after an OK, does not average twice.
// Without models it does nothing and reports no fault.
std::optional<QString> TOpen::UseModelMeans() {
  const QString text = ModelsText();
  if (text.isEmpty()) return std::nullopt;
  const ModelsRead read = ParseModels(text.toStdString());
  const std::string table = "Tabela de modelos";
  if (read.error) return FromText(ModelsMessage(table, *read.error));
  QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
  const bool endsWithBreak = Memo1->toPlainText().endsWith(QLatin1Char('\n'));
  // Splitting "1\n2\n" gives "1", "2" and an empty piece; without this step that piece would be
  // refused as not being a number.
  if (endsWithBreak) lines.removeLast();
  std::vector<std::int64_t> numbers;
  for (int row = 0; row < lines.size(); ++row) {
    bool number = false;
    numbers.push_back(lines[row].trimmed().toLongLong(&number));
    // A blank line inside the column also fails here. The row is counted from 0, so the message
    // adds 1.
    if (!number)
      return QStringLiteral("Tabela de modelos: o processo da linha %1 da coluna Processo não é um número.")
          .arg(row + 1);
  }
  const LineMixRead line = MixOfLine(read.mix, numbers);
  if (line.error) return FromText(ModelsMessage(table, *line.error));
  QStringList means;
  for (const double mean : line.mix.mean) means << QString::fromStdString(MeanTimeText(mean));
  // The time column ends with a break exactly when the process column does.
  Memo3->setPlainText(means.join(QLatin1Char('\n')) + (endsWithBreak ? QStringLiteral("\n") : QString()));
  return std::nullopt;
}

// Counts the columns from 1 on with a name in the first row; a column with times but no name is
// not counted.
void TOpen::ShowModelCount() {
  int count = 0;
  for (int c = 1; c < TableModelos->columnCount(); ++c)
    if (const QTableWidgetItem* item = TableModelos->item(0, c); item && !item->text().trimmed().isEmpty()) ++count;
  BitModelos->setText(count == 0 ? QStringLiteral("&Modelos…") : QStringLiteral("&Modelos (%1)…").arg(count));
}

bool TOpen::PasteRows(const QString& text) {
  // Only rows from a spreadsheet: text without tabs pastes as text.
  if (!text.contains(QLatin1Char('\t'))) return false;
  // The result is dropped on purpose: a refused block must still return true below, or the raw
  // tabbed text would land in one column.
  FillColumns(ReadPastedRows(text.toStdString()));
  return true;
}

void TOpen::BitImportarClick() {
  const std::optional<QString> path =
      messages_.AskOpenPath(this, {QStringLiteral("Planilha CSV (*.csv)"), QStringLiteral("Todos os arquivos (*)")});
  if (!path) return;
  FileFailure failure;
  const std::optional<std::string> bytes = ReadFileBytes(path->toStdString(), &failure);
  if (!bytes) {
    messages_.SimpleMessage(FromText(TextCannotOpenFile), DetailOf(failure));
    return;
  }
  // Spreadsheets save UTF-8 or, on older systems, Windows-1252.
  const QByteArray raw = QByteArray::fromStdString(*bytes);
  // The decoded text goes on as UTF-8 whatever the file held, so the row reader sees a single
  // encoding. A plain ASCII file passes the check and decodes the same either way.
  const QString text = Decode(raw, IsValidUtf8(raw) ? TextEncoding::Utf8 : TextEncoding::Windows1252);
  FillColumns(ReadCsvRows(text.toStdString()));
}

void TOpen::BitLimparClick() {
  // Rules and models belong to the line and go with it; saving afterwards removes their files
  // beside the name chosen unless new ones are entered.
  for (QPlainTextEdit* memo : {Memo1, Memo2, Memo3, Memo4, MemoRestricoes}) memo->clear();
  SetModelsText(QString());
}

void TOpen::BitRestricoesClick() {
  const QString before = MemoRestricoes->toPlainText();
  if (DialogRestricoes->exec() != QDialog::Accepted) MemoRestricoes->setPlainText(before);
}

// Counts what the parser recognises as rules, not the lines of text. Nothing is reported here;
// faults come up when the line is saved.
void TOpen::ShowRuleCount() {
  const std::size_t count = ParseRules(MemoRestricoes->toPlainText().toStdString()).rules.Count();
  BitRestricoes->setText(count == 0 ? QStringLiteral("&Restrições…") : QStringLiteral("&Restrições (%1)…").arg(count));
}

// Splits the selected file into four column files, reads them into memory, and fills the widgets
// only when all four are there. A failure before that leaves the line on screen and encoding_ as
// they were. Rules and models are loaded last, from the files beside the selected one.
void TOpen::BitAbrirClick() {
  // Declared outside the locked block because the results are shown and decoded after the lock is
  // released.
  RunResult split;
  std::array<std::optional<std::string>, 4> bytes;
  {
    // The column files are this operation's until they are deleted; the lock
    // is let go before any message waits for the user.
    const std::optional<WorkLock> lock = LockWorkDirectory(work_);
    // .IN2 and .alb files open as the four columns the balancing reads
    // them as; saving then writes a line file.
    if (lock->Held())
      split = OutcomeOfSplit(SplitLineOrIn2File(work_, Browser->SelectedFilePath().toStdString()));
    else
      split = LockFailure(work_, *lock);
    // Reading stops at the first column that fails; it and those after it stay without a value,
    // which the loop further down detects.
    bool allRead = split.Completed();
    for (size_t i = 0; allRead && i < bytes.size(); ++i) {
      bytes[i] = ReadTextFile(work_.ColumnFile(AllColumns[i]));
      allRead = bytes[i].has_value();
    }
    if (allRead) work_.DeleteColumnFiles();
  }
  if (!split.Completed()) {
    ShowOutcome(messages_, split);
    return;
  }

  std::array<QByteArray, 4> columns;
  bool utf8 = true;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!bytes[i]) {
      // As a platform error: the rest of the handler does not run.
      messages_.ShowError(QStringLiteral("Não foi possível ler o arquivo \"%1\".")
                              .arg(QString::fromStdString(work_.ColumnFile(AllColumns[i]).string())));
      return;
    }
    columns[i] = QByteArray::fromStdString(*bytes[i]);
    // The four columns come from one file, so one invalid column decides for all. In Windows-1252
    // "ção" starts with the bytes E7 E3, and E3 cannot follow E7 in UTF-8, so such a description
    // makes all four decode as Windows-1252; columns of plain digits read the same in both.
    utf8 = utf8 && IsValidUtf8(columns[i]);
  }
  encoding_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
  const std::array<QPlainTextEdit*, 4> memos = {Memo1, Memo2, Memo3, Memo4};
  for (size_t i = 0; i < memos.size(); ++i) memos[i]->setPlainText(Decode(columns[i], encoding_));
  // The rules beside the line, as written (they are checked when the line
  // runs or is saved); none when there is no rules file.
  const std::filesystem::path rulesFile = RulesFileName(Browser->SelectedFilePath().toStdString());
  // With an error code, exists does not throw; a path that cannot be examined counts as having no
  // file.
  std::error_code error;
  FileFailure failure;
  std::optional<std::string> rules;
  if (std::filesystem::exists(rulesFile, error)) {
    rules = ReadTextFile(rulesFile, &failure);
    if (!rules) messages_.SimpleMessage(FromText(TextCannotOpenFile), DetailOf(failure));
  }
  // Set even when there is no rules file, or the previous line's rules would stay with this one.
  // It is decoded as UTF-8 whatever encoding_ says, as saving writes it that way.
  MemoRestricoes->setPlainText(rules ? QString::fromUtf8(*rules) : QString());
  // The models beside it, as written.
  const std::filesystem::path modelsFile = ModelsFileName(Browser->SelectedFilePath().toStdString());
  std::optional<std::string> models;
  if (std::filesystem::exists(modelsFile, error)) {
    models = ReadTextFile(modelsFile, &failure);
    if (!models) messages_.SimpleMessage(FromText(TextCannotOpenFile), DetailOf(failure));
  }
  // The table is filled without applying the means, so the times show as they are in the file
  // until OK or a save.
  SetModelsText(models ? QString::fromUtf8(*models) : QString());
}

void TOpen::BitDiagramaClick() {
  // Built on the first call and kept until the program ends, so it outlives each diagram that uses
  // it.
  static LpPrinter cups;
  TDiagram diagram(this, messages_, printer_ ? *printer_ : cups);
  diagram.ShowLine(GraphOfColumns(Memo1->toPlainText().toStdString(), Memo2->toPlainText().toStdString(),
                                  Memo3->toPlainText().toStdString(), Memo4->toPlainText().toStdString()),
                   false);
  // The diagram is modal and lives on the stack, so this blocks until it is closed.
  diagram.exec();
}

// Makes every check and asks every question before the first write: line counts, confirmation,
// path, replacement, rules, then models. The line is then written under the lock through the
// column files, and its rules and models follow only if that succeeded.
void TOpen::BitSalvarClick() {
  std::array<QString, 4> texts = {Memo1->toPlainText(), Memo2->toPlainText(), Memo3->toPlainText(),
                                  Memo4->toPlainText()};
  const std::array<qsizetype, 4> counts = {LineCount(texts[0]), LineCount(texts[1]), LineCount(texts[2]),
                                           LineCount(texts[3])};
  // Comparing each count with the first is enough to show that all are equal. "1\n2\n" and "a\nb"
  // both count 2, so a final break in only one column is accepted.
  if (counts[1] != counts[0] || counts[2] != counts[0] || counts[3] != counts[0]) {
    messages_.SimpleMessage(QStringLiteral("As colunas não têm o mesmo número de linhas (Processo: %1, Descrição: %2, "
                                           "Tempo: %3, Processos predecessores: %4). Nada foi salvo.")
                                .arg(counts[0])
                                .arg(counts[1])
                                .arg(counts[2])
                                .arg(counts[3]));
    return;
  }
  if (messages_.SystemMessageBox(QStringLiteral("Você tem certeza de que não há linhas em branco na linha de montagem?"),
                                 QStringLiteral("Confirmação de dados"),
                                 BoxFlags::YesNo | BoxFlags::IconQuestion | BoxFlags::TaskModal) != BoxAnswer::Yes)
    return;

  SaveRequest request;
  request.proposedPath = lastSavePath_;
  request.filters = {QStringLiteral("Documento de texto (*.txt)"), QStringLiteral("Todos os arquivos (*)")};
  const std::optional<SaveAnswer> answer = messages_.AskSavePath(this, request);
  if (!answer) return;
  // Remembered even if a later check stops the save, so the next attempt proposes the same path.
  lastSavePath_ = answer->path;
  if (!MayReplace(messages_, answer->path)) return;
  // The rules against the line as typed, before anything is written.
  const QString rulesText = MemoRestricoes->toPlainText();
  // The rules are checked against process numbers and predecessors, the first and fourth columns.
  // The file name is passed without its folder.
  if (const std::optional<std::string> fault =
          RulesTextFault(RulesFileName(QFileInfo(answer->path).fileName().toStdString()), rulesText.toStdString(),
                         texts[0].toStdString(), texts[3].toStdString())) {
    messages_.SimpleMessage(FromText(*fault) + QStringLiteral(" Nada foi salvo."));
    return;
  }
  // The models against the line as typed; the line saved has their means.
  const QString modelsText = ModelsText();
  // Repeated here because the process column or the times may have been edited since the models
  // dialog was confirmed.
  if (const std::optional<QString> fault = UseModelMeans()) {
    messages_.SimpleMessage(*fault + QStringLiteral(" Nada foi salvo."));
    return;
  }
  // The texts were taken before the means were written; without this the old times would be saved
  // beside the new models.
  texts[2] = Memo3->toPlainText();

  // An opened Windows-1252 file is written back in Windows-1252, unless
  // something typed since does not fit it.
  bool fits = encoding_ == TextEncoding::Windows1252;
  // A UTF-8 line stays UTF-8 even if all of it would fit. For a Windows-1252 one, a single
  // character such as "→" in any column turns all four to UTF-8, since they end up in one file.
  for (const QString& text : texts) fits = fits && FitsWindows1252(text);
  const TextEncoding encoding = fits ? TextEncoding::Windows1252 : TextEncoding::Utf8;

  // Kept until the lock is released, so the message does not hold up others using the work
  // directory.
  std::optional<RunResult> lockFailure;
  bool saved = false;
  FileFailure failure;
  {
    const std::optional<WorkLock> lock = LockWorkDirectory(work_);
    if (lock->Held()) {
      saved = true;
      // The enumerator's value indexes texts, so the order of Column must match the order of the
      // four memos.
      for (Column column : AllColumns)
        saved = saved && WriteFileTruncating(work_.ColumnFile(column),
                                             Encode(texts[static_cast<size_t>(column)], encoding).toStdString(),
                                             &failure);
      // The && chain stops at the first failure, so the columns are merged only when all four were
      // written, and failure describes the step that went wrong.
      saved = saved && MergeColumns(work_, answer->path.toStdString(), &failure);
      // The column files are only a passage to the merge, so they go whether or not it worked.
      work_.DeleteColumnFiles();
    } else {
      lockFailure = LockFailure(work_, *lock);
    }
  }
  if (lockFailure) {
    ShowOutcome(messages_, *lockFailure);
    return;
  }
  // Returning here leaves any rules and models files already beside that name untouched.
  if (!saved) {
    messages_.SimpleMessage(QStringLiteral("Impossível salvar arquivo!"), DetailOf(failure));
    return;
  }
  // The rules beside it, in UTF-8; with none written, a rules file left
  // from before goes, or it would still apply.
  const std::filesystem::path rulesFile = RulesFileName(answer->path.toStdString());
  std::error_code error;
  // Text of nothing but blanks counts as no rules. In that case the file is removed, and removing
  // one that does not exist sets no error, so a line that never had rules saves normally.
  if (!rulesText.trimmed().isEmpty()) {
    saved = WriteFileAtomically(rulesFile, rulesText.toStdString(), &failure);
  } else if (std::filesystem::remove(rulesFile, error); error) {
    saved = FailFile(&failure, rulesFile, error.value());
  }
  // So are the models.
  const std::filesystem::path modelsFile = ModelsFileName(answer->path.toStdString());
  // Skipped when the rules step failed, so that failure's details are the ones shown.
  if (saved) {
    if (!modelsText.isEmpty()) saved = WriteFileAtomically(modelsFile, modelsText.toStdString(), &failure);
    else if (std::filesystem::remove(modelsFile, error); error) saved = FailFile(&failure, modelsFile, error.value());
  }
  // Refreshed even if a rules or models file failed, because the line file itself has been written
  // by now.
  Browser->RefreshFileList();
  if (!saved) messages_.SimpleMessage(QStringLiteral("Impossível salvar arquivo!"), DetailOf(failure));
}

}  // namespace balanceamento::ui
