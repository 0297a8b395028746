// The widget tests' main: a QApplication on Qt's offscreen platform, prepared
// as the program prepares its own (fonts, Portuguese translation).

#include <gtest/gtest.h>

#include <QApplication>

#include "application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  balanceamento::ui::PrepareApplication(application);
  return RUN_ALL_TESTS();
}
