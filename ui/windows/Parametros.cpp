/*
 * Asks for the cycle time and the number of iterations and leaves them as text in the two edits,
 * where the main window reads them. The optional flags must be set before the dialog is shown,
 * since the check on OK reads them. The dialog closes even after a failed check, so a caller
 * learns of valid values from the texts, not from the dialog's result.
 */
#include "Parametros.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "form_kit.h"
#include "messages.h"
#include "outcome_text.h"
#include "parameters.h"

namespace balanceamento::ui {

TParametro::TParametro(Messages& messages) : messages_(messages) {
  setObjectName(QStringLiteral("Parametro"));
  setWindowTitle(QStringLiteral("Definição de parâmetros"));
  setFont(SansSerif(11));
  SetClientSize(this, 426, 162);
  move(170, 294);

  StaticTextTC = MakeStaticText(this, "StaticTextTC", QStringLiteral("Tempo de ciclo"), {64, 48, 103, 20},
                                Serif(13, FontStyle::Bold));
  EditTC = new QLineEdit(this);
  EditTC->setObjectName(QStringLiteral("EditTC"));
  EditTC->setGeometry(176, 48, 121, 21);
  StaticTextNI = MakeStaticText(this, "StaticTextNI", QStringLiteral("Número de iterações"), {32, 80, 138, 20},
                                Serif(13, FontStyle::Bold));
  EditNI = new QLineEdit(this);
  EditNI->setObjectName(QStringLiteral("EditNI"));
  EditNI->setGeometry(176, 80, 121, 21);
  BitOK = MakeButton(this, "BitOK", QStringLiteral("OK"), {320, 48, 75, 25}, ButtonKind::Ok);
  BitCancela = MakeButton(this, "BitCancela", QStringLiteral("Cancela"), {320, 80, 75, 25}, ButtonKind::Cancel);

  // Enter in either edit therefore counts as OK.
  BitOK->setDefault(true);
  setTabOrder(EditTC, EditNI);
  setTabOrder(EditNI, BitOK);
  setTabOrder(BitOK, BitCancela);

  // The OK and Cancel kinds: the handler runs, then the dialog closes with
  // the button's result, whatever the handler did.
  connect(BitOK, &QPushButton::clicked, this, [this] {
    BitOKClick();
    done(QDialog::Accepted);
  });
  connect(BitCancela, &QPushButton::clicked, this, [this] {
    BitCancelaClick();
    done(QDialog::Rejected);
  });
}

void TParametro::BitOKClick() {
  // Any valid value stands in for one not needed.
  const std::string iterations =
      IterationsOptional && EditNI->text().isEmpty() ? std::string("1") : EditNI->text().toStdString();
  const std::string cycle =
      CycleTimeOptional && EditTC->text().isEmpty() ? std::string("1") : EditTC->text().toStdString();
  // The "1" goes into the check only. An optional field left empty stays empty, so no made-up
  // number reaches a run.
  if (ParametersValid(cycle, iterations)) return;
  messages_.SystemMessageBox(FromText(TextInvalidParameter), QStringLiteral("Aviso!!!"), BoxFlags::IconWarning);
  // Both fields go even if only one was wrong: empty texts are what make the main window refuse a
  // run that needs them.
  EditTC->setText(QString());
  EditNI->setText(QString());
}

void TParametro::BitCancelaClick() {
  EditTC->setText(QString());
  EditNI->setText(QString());
}

void TParametro::keyPressEvent(QKeyEvent* event) {
  // Esc clicks the cancel button, so its handler runs; the close box does not.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // A click takes the same path as the mouse: the fields are emptied, then the dialog closes as
    // rejected. The base class would reject without emptying them.
    BitCancela->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace balanceamento::ui
