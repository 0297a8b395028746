#pragma once

// The file browser group: five linked controls (file-type box, file list,
// file name edit, drive box, directory list) with their labels, with which a
// window lets the user designate one file. The drive box drives the
// directory list, the directory list drives the file list, the file-type box
// sets the file list's mask, and the file list writes into the file name
// edit. Nothing reads the file name edit.
//
// On Linux the drive box holds the single root "/"; hidden files are those
// whose name starts with a dot; "*.*" matches every name.

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace balanceamento::ui {

class FileBrowserGroup : public QObject {
 public:
  // Builds the controls on `parent` at their designed places, in the
  // process's working directory with the mask "*.txt".
  explicit FileBrowserGroup(QWidget* parent);

  // The current directory joined with the selected name, or "" when no name
  // is selected.
  QString SelectedFilePath() const;
  // Reads the current directory again; afterwards no name is selected.
  void RefreshFileList();

  QString CurrentDirectory() const { return directory_; }
  void SetCurrentDirectory(const QString& directory);
  // Shows the file's directory and selects the file, listing every file if
  // the mask hides it. False when it is not there.
  bool Choose(const QString& filePath);

  QLabel* StaticText1;  // "Nome do arquivo"
  QLabel* StaticText2;  // "Arquivos"
  QLabel* StaticText3;  // "Tipo de arquivo"
  QLabel* StaticText4;  // "Examinar em"
  QLabel* StaticText5;  // "Origem"
  QComboBox* FilterComboBox1;
  QListWidget* FileListBox1;
  QLineEdit* nomearq;
  QComboBox* DriveComboBox1;
  QListWidget* DirectoryListBox1;

 private:
  void FillDirectoryList();
  void ShowMask();
  void SetMask(const QString& mask);

  QString directory_;
  QStringList patterns_;
  QString mask_;
};

}  // namespace balanceamento::ui
