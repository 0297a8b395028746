// Every caption and text of every window fits its control in the faces that
// stand in for the designed ones.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "Abrir.h"
#include "Ajuda.h"
#include "Resultado.h"
#include "balancing_state.h"
#include "capturing_printer.h"
#include "Parametros.h"
#include "Principal.h"
#include "Sobre.h"
#include "form_kit.h"
#include "random.h"
#include "recording_messages.h"

namespace balanceamento {
namespace {

void ExpectEverythingFits(QWidget& window) {
  const std::string where = window.objectName().toStdString();
  for (const QPushButton* button : window.findChildren<QPushButton*>())
    EXPECT_TRUE(ui::ButtonCaptionFits(*button))
        << where << ": button " << button->objectName().toStdString();
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const std::string name = where + ": " + label->objectName().toStdString();
    if (label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
    } else {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
      EXPECT_LE(label->fontMetrics().height(), label->height()) << name;
    }
    const QString family = QFontInfo(label->font()).family();
    EXPECT_TRUE(family == "Liberation Sans" || family == "Liberation Serif") << name << " in " << family.toStdString();
  }
}

TEST(LayoutTest, EveryCaptionFitsItsControl) {
  testing::RecordingMessages messages;
  RandomGenerator random;
  ui::ProgramWindows windows;
  ui::TFormPrincipal principal(windows, random, messages);
  ui::TAboutBox about;
  ui::TParametro parametro(messages);
  ui::THelp help(QStringLiteral("~/.local/share/balanceamento/balanceamento.txt"));
  const WorkDirectory work("/nonexistent");
  const auto state = std::make_unique<BalancingState>();
  testing::CapturingPrinter printer;
  ui::TOpen open(work, messages);
  ui::TResults results(work, *state, random, messages, printer);
  for (QWidget* window : std::initializer_list<QWidget*>{&principal, &about, &parametro, &help, &open, &results})
    ExpectEverythingFits(*window);
}

}  // namespace
}  // namespace balanceamento
