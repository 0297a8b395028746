#pragma once

// "Tempo de ciclo pela demanda…": the takt time from the available time per
// shift, the shifts per day, the planned stops and the demand per day, in
// the unit of the line's task times. It only computes and shows; the
// balancing window takes the takt time as its cycle time on "OK".

#include <QDialog>
#include <optional>

#include "takt_time.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace balanceamento::ui {

class TDemand : public QDialog {
 public:
  explicit TDemand(QWidget* parent);

  QDoubleSpinBox* EditTurno;   // minutes per shift
  QSpinBox* EditTurnos;        // shifts per day
  QDoubleSpinBox* EditParadas; // planned stops per shift, in minutes
  QDoubleSpinBox* EditDemanda; // units per day
  QComboBox* ComboUnidade;     // the task times' unit: seconds or minutes
  QLabel* StaticTextTakt;
  QPushButton* BitOK;
  QPushButton* BitCancela;

  Demand CurrentDemand() const;
  // The takt time of the fields, or nothing while they leave no time or no demand.
  std::optional<double> Takt() const { return TaktTime(CurrentDemand()); }

 private:
  void ShowTakt();
};

}  // namespace balanceamento::ui
