/*
 * Keeps a takt time on show while the user edits the shift and demand fields. An edit of a field
 * runs ShowTakt, which calls Takt; that reads the widgets through CurrentDemand and passes the
 * values to TaktTime. An empty result disables OK and puts an explanation in the label. No result
 * is stored, so Takt recomputes from the widgets at each call.
 */
#include "Demanda.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "form_kit.h"
#include "outcome_text.h"

namespace balanceamento::ui {

TDemand::TDemand(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Demanda"));
  setWindowTitle(QStringLiteral("Tempo de ciclo pela demanda"));
  setFont(SansSerif(11));

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  const auto minutes = [this](const char* name, double value, double most) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    // The range must come before the value: a new QDoubleSpinBox stops at 99.99 and would clamp
    // 480 to that.
    box->setRange(0, most);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" min"));
    return box;
  };
  EditTurno = minutes("EditTurno", 480, 1440);
  EditTurnos = new QSpinBox(this);
  EditTurnos->setObjectName(QStringLiteral("EditTurnos"));
  EditTurnos->setRange(1, 24);
  EditTurnos->setValue(1);
  // The stops may reach a whole day whatever the shift's length, so they can use up the shift: 480
  // minutes of stops in a 480-minute shift leave 0. ShowTakt handles that case.
  EditParadas = minutes("EditParadas", 0, 1440);
  EditDemanda = new QDoubleSpinBox(this);
  EditDemanda->setObjectName(QStringLiteral("EditDemanda"));
  EditDemanda->setDecimals(0);
  // The minimum of 1 keeps the divisor of the takt time above zero.
  EditDemanda->setRange(1, 1e9);
  EditDemanda->setValue(100);
  EditDemanda->setSuffix(QStringLiteral(" unidades"));
  ComboUnidade = new QComboBox(this);
  ComboUnidade->setObjectName(QStringLiteral("ComboUnidade"));
  // The order counts: CurrentDemand takes index 0 as seconds and any other index as minutes.
  ComboUnidade->addItem(QStringLiteral("segundos"));
  ComboUnidade->addItem(QStringLiteral("minutos"));
  form->addRow(QStringLiteral("Tempo disponível por turno:"), EditTurno);
  form->addRow(QStringLiteral("Turnos por dia:"), EditTurnos);
  form->addRow(QStringLiteral("Paradas planejadas por turno:"), EditParadas);
  form->addRow(QStringLiteral("Demanda por dia:"), EditDemanda);
  form->addRow(QStringLiteral("Tempos dos processos em:"), ComboUnidade);
  layout->addLayout(form);

  StaticTextTakt = new QLabel(this);
  StaticTextTakt->setObjectName(QStringLiteral("StaticTextTakt"));
  StaticTextTakt->setFont(SansSerif(11, FontStyle::Bold));
  StaticTextTakt->setToolTip(QStringLiteral(
      "Tempo takt = (tempo por turno − paradas) × turnos ÷ demanda.\n"
      "O tempo de ciclo não pode passar dele para a linha atender a demanda."));
  layout->addWidget(StaticTextTakt);

  auto* buttons = new QHBoxLayout;
  BitOK = MakeButton(this, "BitOK", QStringLiteral("OK"), {0, 0, 75, 25}, ButtonKind::Ok);
  BitCancela = MakeButton(this, "BitCancela", QStringLiteral("Cancela"), {0, 0, 75, 25}, ButtonKind::Cancel);
  BitOK->setDefault(true);
  BitOK->setToolTip(QStringLiteral("Usa o tempo takt como tempo de ciclo."));
  buttons->addStretch(1);
  buttons->addWidget(BitOK);
  buttons->addWidget(BitCancela);
  layout->addLayout(buttons);

  connect(BitOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitCancela, &QPushButton::clicked, this, &QDialog::reject);
  // Connected only now, when every widget that ShowTakt reads or changes exists.
  for (QDoubleSpinBox* box : {EditTurno, EditParadas, EditDemanda})
    connect(box, &QDoubleSpinBox::valueChanged, this, &TDemand::ShowTakt);
  connect(EditTurnos, &QSpinBox::valueChanged, this, &TDemand::ShowTakt);
  connect(ComboUnidade, &QComboBox::currentIndexChanged, this, &TDemand::ShowTakt);
  // The starting values were set before the connections, so the first result needs its own call:
  // 480 minutes × 1 shift ÷ 100 units is 4.8 minutes, or 288 seconds, per unit.
  ShowTakt();
}

Demand TDemand::CurrentDemand() const {
  Demand demand;
  demand.minutesPerShift = EditTurno->value();
  demand.shiftsPerDay = EditTurnos->value();
  demand.stopMinutesPerShift = EditParadas->value();
  demand.unitsPerDay = EditDemanda->value();
  demand.taskTimesInSeconds = ComboUnidade->currentIndex() == 0;
  return demand;
}

void TDemand::ShowTakt() {
  const std::optional<double> takt = Takt();
  // OK follows the result, so its click cannot accept the dialog while there is no takt time to
  // take over.
  BitOK->setEnabled(takt.has_value());
  StaticTextTakt->setText(takt ? QStringLiteral("Tempo takt: %1 %2 por unidade")
                                     .arg(QString::fromStdString(TaktCycleText(*takt)), ComboUnidade->currentText())
                               : QStringLiteral("As paradas tomam todo o turno: não há tempo takt."));
}

}  // namespace balanceamento::ui
