#pragma once

// The instructions window: the three steps of use and six observations.

#include <QDialog>
#include <QString>

class QPushButton;

namespace balanceamento::ui {

class THelp : public QDialog {
 public:
  // resultsFile: the results file's path as shown to the user.
  explicit THelp(const QString& resultsFile);

  QPushButton* BitVoltar;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The path with the user's home directory written as "~".
QString PathForDisplay(const QString& path);

}  // namespace balanceamento::ui
