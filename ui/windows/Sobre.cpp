/*
 * Builds a fixed-size dialog whose constructor does all the work: it sets up the window, fills a
 * sunken panel with static labels, and wires one OK button to accept(). After that only input
 * matters, and the key handler filters Esc before QDialog sees it.
 */
#include "Sobre.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "form_kit.h"

namespace balanceamento::ui {

TAboutBox::TAboutBox() {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Sobre Ziruzaze du Dozodudorudez iv Iririr av Azidovuv"));
  setFont(SansSerif(11));
  setFixedSize(402, 304);
  // Replaces the whole flag set, so the title bar gets a close button but no minimize or maximize
  // hint.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Must follow setFixedSize, since width() and height() feed the offset: a 1920x1040 area at the
  // origin has center (959, 519), giving (758, 367). With no primary screen, no position is set
  // here.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

  // Parented to the dialog, which deletes it.
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(8, 8, 385, 257);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(2);

  ProductName = MakeStaticText(Panel1, "ProductName",
                               QStringLiteral("Virizor or Ezizozeriradu ra Zadazo ze Vazezevid"), {16, 32, 364, 16},
                               SansSerif(13, FontStyle::Bold), Blue);
  Version = MakeStaticText(Panel1, "Version", QStringLiteral("Versão 1.0"), {160, 64, 62, 13},
                           SansSerif(11, FontStyle::Bold), Blue);
  const QFont bold = SansSerif(11, FontStyle::Bold);
  const QFont serifBold = Serif(11, FontStyle::Bold);
  MakeStaticText(Panel1, "CreditsHeading", QStringLiteral("Construído com"), {136, 112, 126, 13}, bold);
  MakeStaticText(Panel1, "CreditsLine1", QStringLiteral("Motor de cálculo"), {104, 136, 146, 17}, bold);
  MakeStaticText(Panel1, "CreditsLine2", QStringLiteral("Interface gráfica"), {104, 152, 150, 17}, bold);
  // Shares y = 136 with CreditsLine1, which ends at x = 250, so the two read as one row.
  MakeStaticText(Panel1, "CreditsRight1", QStringLiteral("C++20"), {256, 136, 59, 17}, serifBold);
  MakeStaticText(Panel1, "CreditsRight2", QStringLiteral("Qt 6"), {256, 152, 59, 17}, serifBold);
  MakeStaticText(Panel1, "NoticeHeading", QStringLiteral("Aviso"), {168, 184, 40, 17}, bold);
  QLabel* notice = MakeStaticText(
      Panel1, "Notice",
      QStringLiteral("O balanceamento sorteia a primeira tarefa e preenche as estações na ordem da tabela; "
                     "o número de estações obtido não é necessariamente o mínimo possível."),
      {8, 200, 371, 52}, bold);
  // Without wrapping, this long text would stay on one line and be cut off at the label's edge.
  notice->setWordWrap(true);

  OKButton = MakeButton(this, "OKButton", QStringLiteral("OK"), {159, 276, 75, 25});
  // Lets Enter press OK through QDialog's key handling.
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // No cancel button: Esc does not close the box.
  if (event->key() == Qt::Key_Escape) return;
  // Other keys need this call, or Enter would stop working. The title bar's close button does not
  // pass through here, so it still closes the box.
  QDialog::keyPressEvent(event);
}

}  // namespace balanceamento::ui
