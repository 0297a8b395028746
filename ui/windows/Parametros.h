#pragma once

// The parameters dialog: the cycle time and the number of iterations, kept
// as the texts of two edit fields and checked when OK is pressed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace balanceamento::ui {

class Messages;

class TParametro : public QDialog {
 public:
  explicit TParametro(Messages& messages);

  QLabel* StaticTextTC;
  QLineEdit* EditTC;
  QLabel* StaticTextNI;
  QLineEdit* EditNI;
  QPushButton* BitOK;
  QPushButton* BitCancela;

  // OK (or Enter): both values must be positive, else one warning and both
  // fields emptied. The dialog closes either way.
  void BitOKClick();

  // Set while a method that needs no iterations (or no cycle time) is
  // chosen: an empty field then passes the check.
  bool IterationsOptional = false;
  bool CycleTimeOptional = false;
  // Cancela (or Esc): both fields emptied.
  void BitCancelaClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Messages& messages_;
};

}  // namespace balanceamento::ui
