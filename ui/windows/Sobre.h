#pragma once

// The About box: product name, version, credits and a notice.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace balanceamento::ui {

class TAboutBox : public QDialog {
 public:
  TAboutBox();

  QFrame* Panel1;
  QLabel* ProductName;
  QLabel* Version;
  QPushButton* OKButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace balanceamento::ui
