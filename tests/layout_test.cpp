// Every caption and text of every window fits its control in the faces that
// stand in for the designed ones.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>

#include "Ajuda.h"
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
    EXPECT_LE(ui::ButtonContentWidth(*button), button->width())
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
  for (QWidget* window : std::initializer_list<QWidget*>{&principal, &about, &parametro, &help})
    ExpectEverythingFits(*window);
}

}  // namespace
}  // namespace balanceamento
