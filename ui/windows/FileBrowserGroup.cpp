/*
 * Links a file-type box, a file list, a name edit, a drive box and a directory list into one
 * browser around a current directory and a mask. A choice of directory or drive ends in
 * SetCurrentDirectory, a choice of type in SetMask, and both end in RefreshFileList, which drops
 * the selected name and puts the mask in the name edit. The answer to the outside comes from the
 * file list's selection alone.
 */
#include "FileBrowserGroup.h"

#include <QFileInfo>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "form_kit.h"

namespace balanceamento::ui {

namespace {

// The directory list keeps each line's full path under this role, because the text shown is
// indented and holds only the last name.
constexpr int PathRole = Qt::UserRole;

struct FilterEntry {
  const char* description;
  const char* mask;
};
// The order matters: the constructor starts with the first mask, and Choose takes the last entry
// as the one that lists every file.
constexpr FilterEntry Filters[] = {{"Texto(*.txt)", "*.txt"}, {"Todos os Arquivos(*.*)", "*.*"}};

// A list that a click does not scroll: a click on a line only partly in
// view would otherwise scroll it, and the second click of a double click
// would land on the neighbouring line. The keys still scroll it.
class StillList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    setAutoScroll(false);
    // The base handler makes the clicked line current, and that is what scrolls, so auto scroll is
    // off just for this call.
    QListWidget::mousePressEvent(event);
    setAutoScroll(true);
  }
};

QListWidget* MakeList(QWidget* parent, const char* name, const QRect& geometry) {
  auto* list = new StillList(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setGeometry(geometry);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  box->setEditable(false);
  return box;
}

}  // namespace

FileBrowserGroup::FileBrowserGroup(QWidget* parent) : QObject(parent) {
  const QFont bold = SansSerif(11, FontStyle::Bold);
  StaticText3 = MakeStaticText(parent, "StaticText3", QStringLiteral("Tipo de arquivo"), {8, 16, 94, 17}, bold);
  FilterComboBox1 = MakeComboBox(parent, "FilterComboBox1", {8, 32, 145, 21});
  StaticText2 = MakeStaticText(parent, "StaticText2", QStringLiteral("Arquivos"), {8, 64, 54, 17}, bold);
  FileListBox1 = MakeList(parent, "FileListBox1", {8, 80, 145, 121});
  StaticText1 = MakeStaticText(parent, "StaticText1", QStringLiteral("Nome do arquivo"), {8, 216, 101, 17}, bold);
  nomearq = new QLineEdit(parent);
  nomearq->setObjectName(QStringLiteral("nomearq"));
  nomearq->setGeometry(8, 232, 145, 21);
  StaticText4 = MakeStaticText(parent, "StaticText4", QStringLiteral("Examinar em"), {8, 264, 76, 17}, bold);
  DriveComboBox1 = MakeComboBox(parent, "DriveComboBox1", {8, 281, 145, 19});
  StaticText5 = MakeStaticText(parent, "StaticText5", QStringLiteral("Origem"), {8, 312, 44, 17}, bold);
  DirectoryListBox1 = MakeList(parent, "DirectoryListBox1", {8, 331, 145, 126});

  for (const FilterEntry& filter : Filters)
    FilterComboBox1->addItem(QString::fromUtf8(filter.description), QString::fromLatin1(filter.mask));
  DriveComboBox1->addItem(QDir::rootPath());

  // The box sends activated only for a choice by the user, so neither the filling above nor an
  // index set in code gets here.
  connect(FilterComboBox1, &QComboBox::activated, this,
          [this](int index) { SetMask(FilterComboBox1->itemData(index).toString()); });
  connect(FileListBox1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // There is no current item once the list is cleared; the edit is then left to ShowMask.
    if (!item) return;
    nomearq->setText(item->text());
    nomearq->selectAll();
  });
  // The path is taken out as a string of its own, because SetCurrentDirectory refills this list
  // and so deletes the item.
  connect(DirectoryListBox1, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { SetCurrentDirectory(item->data(PathRole).toString()); });
  connect(DriveComboBox1, &QComboBox::activated, this,
          [this](int index) { SetCurrentDirectory(DriveComboBox1->itemText(index)); });

  // Mask and patterns must be set before the first listing, which SetCurrentDirectory makes at
  // once.
  mask_ = QString::fromLatin1(Filters[0].mask);
  patterns_ = {mask_};
  SetCurrentDirectory(QDir::currentPath());
}

QString FileBrowserGroup::SelectedFilePath() const {
  const QList<QListWidgetItem*> selected = FileListBox1->selectedItems();
  // The selection decides, not the current line or a name typed into the edit.
  if (selected.isEmpty()) return QString();
  return QDir(directory_).filePath(selected.constFirst()->text());
}

void FileBrowserGroup::RefreshFileList() {
  FileListBox1->clear();
  QDir directory(directory_);
  QStringList patterns;
  // On Linux "*.*" would only match names with a dot; it means every file.
  for (const QString& pattern : patterns_) patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
  // Hidden files are not asked for, so names starting with a dot stay out even under "*.*". The
  // masks ignore case: "*.txt" lists "A.TXT" too.
  const QStringList names =
      directory.entryList(patterns, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  FileListBox1->addItems(names);
  FileListBox1->setCurrentItem(nullptr);
  FileListBox1->clearSelection();
  // Comes last, so that the edit ends with the mask and not with a name from the old list.
  ShowMask();
}

void FileBrowserGroup::SetCurrentDirectory(const QString& directory) {
  // Made absolute first, since FillDirectoryList builds its levels by splitting this path at the
  // slashes.
  directory_ = QDir(directory).absolutePath();
  FillDirectoryList();
  RefreshFileList();
}

// Looks under the present mask first, then once more with every file listed. With "*.txt" set,
// "plano.csv" is found only on the second try, and the type box stays on the wider mask. On false
// the browser has still moved to the file's directory.
bool FileBrowserGroup::Choose(const QString& filePath) {
  const QFileInfo file(filePath);
  SetCurrentDirectory(file.absolutePath());
  QList<QListWidgetItem*> found = FileListBox1->findItems(file.fileName(), Qt::MatchExactly);
  if (found.isEmpty()) {
    const int everyFile = FilterComboBox1->count() - 1;
    FilterComboBox1->setCurrentIndex(everyFile);
    // Setting the index does not apply the mask, so it is done here; the list is refilled and the
    // search has to be repeated on the new items.
    SetMask(FilterComboBox1->itemData(everyFile).toString());
    found = FileListBox1->findItems(file.fileName(), Qt::MatchExactly);
  }
  if (found.isEmpty()) return false;
  FileListBox1->setCurrentItem(found.constFirst());
  return true;
}

void FileBrowserGroup::SetMask(const QString& mask) {
  mask_ = mask;
  // A mask may hold several patterns: "*.txt;*.csv" gives two, and empty parts are dropped.
  patterns_ = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  RefreshFileList();
}

void FileBrowserGroup::ShowMask() {
  nomearq->setText(mask_);
  nomearq->selectAll();
}

// For "/home/ana" with a subdirectory "linhas" the lines are "/", "home", "ana" and "linhas" at
// depths 0, 1, 2 and 3, two spaces for each step.
void FileBrowserGroup::FillDirectoryList() {
  DirectoryListBox1->clear();
  // The root, each directory down to the current one, then its
  // subdirectories, each level indented one step further.
  QStringList parts = directory_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString path = QDir::rootPath();
  auto addItem = [this](const QString& text, const QString& itemPath, int depth) {
    auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + text, DirectoryListBox1);
    item->setData(PathRole, itemPath);
    return item;
  };
  QListWidgetItem* current = addItem(QDir::rootPath(), path, 0);
  int depth = 0;
  for (const QString& part : parts) {
    path = QDir(path).filePath(part);
    current = addItem(part, path, ++depth);
  }
  const QStringList subdirectories =
      QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : subdirectories) addItem(name, QDir(directory_).filePath(name), depth + 1);
  // The line made last on the way down is the current directory itself, and it stays marked among
  // its parents and subdirectories.
  DirectoryListBox1->setCurrentItem(current);
}

}  // namespace balanceamento::ui
