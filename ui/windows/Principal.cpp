/*
 * Shows the program's main window and opens the others from it, each as a modal dialog. The
 * windows are reached through a shared table of pointers, so each command first tests that its
 * window exists. Parameters travel as text: the parameters dialog keeps them in its edits, and the
 * balancing command converts them and hands them to the results window just before showing it.
 * Which parameters are needed depends on the method chosen in that window's panel.
 */
#include "Principal.h"

#include "Analise.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

#include <QPlainTextEdit>

#include "Abrir.h"
#include "Ajuda.h"
#include "FileBrowserGroup.h"
#include "Parametros.h"
#include "Resultado.h"
#include "Sobre.h"
#include "form_kit.h"
#include "messages.h"
#include "outcome_text.h"
#include "parameters.h"
#include "random.h"

namespace balanceamento::ui {

// The table of windows is kept by reference because its pointers may still be null here and be
// filled in later. The random generator is not kept: it is used once, at the end.
TFormPrincipal::TFormPrincipal(ProgramWindows& windows, RandomGenerator& random, Messages& messages)
    : windows_(windows), messages_(messages) {
  setObjectName(QStringLiteral("FormPrincipal"));
  setWindowTitle(QStringLiteral("Ziruzaze du Dozodudorudez iv Iririr av Azidovuv"));
  setFont(SansSerif(11));
  resize(655, 351);
  move(66, 113);

  // The header's controls are children of this panel, so their places count from its corner and
  // not the window's.
  Panel1 = MakePanel(this, "Panel1", {0, 0, 655, 121});
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(96, 8, 105, 49);
  Image1->setPixmap(QPixmap(QStringLiteral(":/images/image1.xpm")));

  // The institutional lines, centred on the window's middle as designed.
  StaticText1 = MakeStaticText(Panel1, "StaticText1", QStringLiteral("Balanceamento"), {208, 10, 240, 31}, Serif(24));
  StaticText2 = MakeStaticText(Panel1, "StaticText2", QStringLiteral("de linhas de montagem"), {224, 40, 200, 25}, Serif(19));
  StaticText3 = MakeStaticText(Panel1, "StaticText3", QStringLiteral("Tarefas, estações e tempo de ciclo"),
                               {176, 64, 305, 25}, Serif(19));
  StaticText4 = MakeStaticText(Panel1, "StaticText4", QStringLiteral("Programa de uso livre"), {192, 88, 267, 25}, Serif(19));
  for (QLabel* line : {StaticText1, StaticText2, StaticText3, StaticText4}) line->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  BitSobre = MakeButton(Panel1, "BitSobre", QStringLiteral("&Sobre"), {568, 88, 75, 25});
  BitAjuda = MakeButton(Panel1, "BitAjuda", QStringLiteral("&Instruções"), {8, 88, 75, 25});

  Panel2 = MakePanel(this, "Panel2", {0, 121, 655, 230});
  StaticText5 = MakeStaticText(Panel2, "StaticText5",
                               QStringLiteral("Vizudar ud Evarovazizizi zu Vedere ve Vazavozu Utilizando o Método VESPRAL"),
                               {8, 16, 634, 23}, Serif(16, FontStyle::Bold), Blue);
  BitAbrir = MakeButton(Panel2, "BitAbrir", QStringLiteral("&Editar linha de montagem"), {152, 56, 345, 25});
  BitEntrada = MakeButton(Panel2, "BitEntrada", QStringLiteral("Entrada de &parâmetros"), {152, 96, 345, 25});
  BitCalculo = MakeButton(Panel2, "BitCalculo", QStringLiteral("Reali&zar balanceamento"), {152, 136, 345, 25});
  BitBtn1 = MakeButton(Panel2, "BitBtn1", QStringLiteral("Sai&r"), {288, 200, 75, 25}, ButtonKind::Close);

  // Tab goes from the header's two buttons to the exit button, and only then to the three task
  // buttons, unlike their order on the screen.
  setTabOrder(BitSobre, BitAjuda);
  setTabOrder(BitAjuda, BitBtn1);
  setTabOrder(BitBtn1, BitAbrir);
  setTabOrder(BitAbrir, BitEntrada);
  setTabOrder(BitEntrada, BitCalculo);

  connect(BitSobre, &QPushButton::clicked, this, &TFormPrincipal::BitSobreClick);
  connect(BitAjuda, &QPushButton::clicked, this, &TFormPrincipal::BitAjudaClick);
  connect(BitAbrir, &QPushButton::clicked, this, &TFormPrincipal::BitAbrirClick);
  connect(BitEntrada, &QPushButton::clicked, this, &TFormPrincipal::BitEntradaClick);
  connect(BitCalculo, &QPushButton::clicked, this, &TFormPrincipal::BitCalculoClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

  // The program's only seeding, before any other window exists.
  random.SeedFromClock();
}

void TFormPrincipal::resizeEvent(QResizeEvent* event) {
  // The header stretches in width; the lower panel fills the rest.
  Panel1->setGeometry(0, 0, event->size().width(), 121);
  // The lower panel begins where the header ends, so both must use the same 121. A window of 700
  // by 400 gives a header of 700 by 121 and a lower panel of 700 by 279.
  Panel2->setGeometry(0, 121, event->size().width(), event->size().height() - 121);
  QWidget::resizeEvent(event);
}

void TFormPrincipal::BitSobreClick() {
  if (windows_.AboutBox) windows_.AboutBox->exec();
}

void TFormPrincipal::BitAjudaClick() {
  if (windows_.Help) windows_.Help->exec();
}

void TFormPrincipal::BitAbrirClick() {
  if (!windows_.Open) return;
  // Must come before exec, which returns only when the window has been closed.
  windows_.Open->ClearColumns();
  windows_.Open->exec();
}

void TFormPrincipal::BitEntradaClick() {
  if (!windows_.Parametro) return;
  // Opening the dialog already drops the last parameters, so after a cancel none are left and a
  // run that needs them is refused.
  windows_.Parametro->EditTC->setText(QString());
  windows_.Parametro->EditNI->setText(QString());
  const TAnalysis::Method method = ChosenMethod();
  // The classic method needs both values, the exact one only the cycle time, and the shortest
  // cycle time neither. The flags are set on every opening, because the method may have changed
  // since the last one.
  windows_.Parametro->IterationsOptional = method != TAnalysis::Method::Classic;
  windows_.Parametro->CycleTimeOptional = method == TAnalysis::Method::ShortestCycle;
  windows_.Parametro->exec();
}

TAnalysis::Method TFormPrincipal::ChosenMethod() const {
  // Without a results window the classic method is assumed, the one that needs both values.
  return windows_.Results ? windows_.Results->Analise->ChosenMethod() : TAnalysis::Method::Classic;
}

// Checks that the needed texts are there, hands the numbers to the results window, clears what it
// showed and opens it. The balance itself starts only from that window's own button.
void TFormPrincipal::BitCalculoClick() {
  if (!windows_.Parametro || !windows_.Results) return;
  // Only emptiness is checked here; the parameters dialog checks the values.
  // The exact method needs no number of iterations, and the shortest cycle
  // time no cycle time either.
  const QString cycleText = windows_.Parametro->EditTC->text();
  const TAnalysis::Method method = ChosenMethod();
  const bool iterationsNeeded = method == TAnalysis::Method::Classic;
  const bool cycleNeeded = method != TAnalysis::Method::ShortestCycle;
  if ((cycleNeeded && cycleText.isEmpty()) ||
      (iterationsNeeded && windows_.Parametro->EditNI->text().isEmpty())) {
    messages_.SystemMessageBox(FromText(TextInsufficientParameters), QStringLiteral("Aviso!!!"), BoxFlags::IconWarning);
    return;
  }
  TResults& results = *windows_.Results;
  results.CycleTime = ConvertCycleTime(cycleText.toStdString());
  // The margin is part of the stored cycle time from here on. The results window compares station
  // times with this value and passes it through NominalCycleTime for the figures it shows.
  results.CycleTime = CycleTimeWithMargin(results.CycleTime);
  results.IterationCount = ConvertIterationCount(windows_.Parametro->EditNI->text().toStdString());
  results.MemoResultado->clear();
  results.Analise->ClearResult();
  // The refresh reads the directory again and leaves no file selected, so the user picks the line
  // for each opening.
  results.Browser->RefreshFileList();
  results.exec();
}

}  // namespace balanceamento::ui
