#pragma once

// The main window: a header with the picture, four lines about the program
// and the About and Instructions buttons; below them the three task buttons
// and the exit button. Its commands prepare and show the other windows.

#include <QWidget>

#include "Analise.h"

class QFrame;
class QLabel;
class QPushButton;

namespace balanceamento {
class RandomGenerator;
}

namespace balanceamento::ui {

class Messages;
class TAboutBox;
class THelp;
class TOpen;
class TParametro;
class TResults;

// The program's other windows, filled in as start-up creates them.
struct ProgramWindows {
  TAboutBox* AboutBox = nullptr;
  TOpen* Open = nullptr;
  TParametro* Parametro = nullptr;
  TResults* Results = nullptr;
  THelp* Help = nullptr;
};

class TFormPrincipal : public QWidget {
 public:
  // Seeds the random generator from the clock once its controls exist.
  TFormPrincipal(ProgramWindows& windows, RandomGenerator& random, Messages& messages);

  QFrame* Panel1;
  QLabel* Image1;
  QLabel* StaticText1;
  QLabel* StaticText2;
  QLabel* StaticText3;
  QLabel* StaticText4;
  QPushButton* BitSobre;
  QPushButton* BitAjuda;
  QFrame* Panel2;
  QLabel* StaticText5;
  QPushButton* BitAbrir;
  QPushButton* BitEntrada;
  QPushButton* BitCalculo;
  QPushButton* BitBtn1;

  void BitSobreClick();
  void BitAjudaClick();
  void BitAbrirClick();
  void BitEntradaClick();
  void BitCalculoClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The method chosen in the balancing window's panel.
  TAnalysis::Method ChosenMethod() const;

  ProgramWindows& windows_;
  Messages& messages_;
};

}  // namespace balanceamento::ui
