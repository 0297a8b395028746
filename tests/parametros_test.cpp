#include "Parametros.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "recording_messages.h"
#include "widget_support.h"

namespace balanceamento {
namespace {

using testing::RecordingMessages;
using testing::ShownMessage;

class ParametrosTest : public ::testing::Test {
 protected:
  ParametrosTest() { dialog.show(); }

  RecordingMessages messages;
  ui::TParametro dialog{messages};
};

enum class Closing { Ok, Enter, Cancela, Esc, CloseBox };

TEST_F(ParametrosTest, EachWayOfClosingLeavesTheFieldsAsDesigned) {
  struct Case {
    const char* name;
    QString cycle, iterations;
    Closing closing;
    bool warned;
    bool fieldsKept;
    int result;
  };
  const Case cases[] = {
      {"OK, both valid", "10", "100", Closing::Ok, false, true, QDialog::Accepted},
      {"Enter, both valid", "10", "100", Closing::Enter, false, true, QDialog::Accepted},
      {"OK, cycle 0", "0", "100", Closing::Ok, true, false, QDialog::Accepted},
      {"Enter, iterations negative", "10", "-1", Closing::Enter, true, false, QDialog::Accepted},
      {"OK, both empty", "", "", Closing::Ok, true, false, QDialog::Accepted},
      {"Cancela", "10", "100", Closing::Cancela, false, false, QDialog::Rejected},
      {"Esc", "10", "100", Closing::Esc, false, false, QDialog::Rejected},
      {"close box, even invalid", "abc", "0", Closing::CloseBox, false, true, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    dialog.show();
    dialog.EditTC->setText(c.cycle);
    dialog.EditNI->setText(c.iterations);
    switch (c.closing) {
      case Closing::Ok: dialog.BitOK->click(); break;
      case Closing::Enter: QTest::keyClick(&dialog, Qt::Key_Return); break;
      case Closing::Cancela: dialog.BitCancela->click(); break;
      case Closing::Esc: QTest::keyClick(&dialog, Qt::Key_Escape); break;
      case Closing::CloseBox: dialog.close(); break;
    }
    EXPECT_FALSE(dialog.isVisible()) << c.name;
    EXPECT_EQ(dialog.result(), c.result) << c.name;
    ASSERT_EQ(messages.shown.size(), c.warned ? 1u : 0u) << c.name;
    if (c.warned) {
      EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::System);
      EXPECT_EQ(messages.shown[0].text, "Parâmetro inválido!");
      EXPECT_EQ(messages.shown[0].caption, "Aviso!!!");
      EXPECT_EQ(messages.shown[0].flags, 0x30u);
    }
    EXPECT_EQ(dialog.EditTC->text(), c.fieldsKept ? c.cycle : QString()) << c.name;
    EXPECT_EQ(dialog.EditNI->text(), c.fieldsKept ? c.iterations : QString()) << c.name;
  }
}

TEST_F(ParametrosTest, OkAcceptsOnlyPositiveValuesAndEmptiesBothOtherwise) {
  struct Case {
    QString cycle, iterations;
    bool accepted;
  };
  const Case cases[] = {
      {"2,5", "1", true},  {".5", "1", true},      {"   7", "1", true},  {"5abc", "1", true},
      {"1e-50", "1", false}, {"10", "3.9", true},  {"10", "0.5", false}, {"10", "1e6", true},
      {"-2", "5", false},  {"abc", "5", false},    {"10", "x", false},   {"inf", "5", false},
  };
  for (const Case& c : cases) {
    messages.shown.clear();
    dialog.EditTC->setText(c.cycle);
    dialog.EditNI->setText(c.iterations);
    dialog.BitOK->click();
    EXPECT_EQ(messages.shown.size(), c.accepted ? 0u : 1u) << c.cycle.toStdString() << " / " << c.iterations.toStdString();
    EXPECT_EQ(dialog.EditTC->text().isEmpty(), !c.accepted) << c.cycle.toStdString();
    EXPECT_EQ(dialog.EditNI->text().isEmpty(), !c.accepted) << c.iterations.toStdString();
  }
}

TEST_F(ParametrosTest, LooksAsDesigned) {
  EXPECT_EQ(dialog.windowTitle(), "Definição de parâmetros");
  EXPECT_EQ(dialog.size(), QSize(426, 162));
  EXPECT_EQ(dialog.BitCancela->text(), "Cancela");
  EXPECT_TRUE(dialog.BitOK->isDefault());
  EXPECT_FALSE(dialog.BitOK->icon().isNull());
  EXPECT_EQ(dialog.EditTC->geometry(), QRect(176, 48, 121, 21));
  EXPECT_EQ(testing::FocusOrder(dialog, dialog.EditTC),
            (std::vector<QWidget*>{dialog.EditTC, dialog.EditNI, dialog.BitOK, dialog.BitCancela}));
}

}  // namespace
}  // namespace balanceamento
