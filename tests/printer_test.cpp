#include "printer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>
#include <filesystem>

#include "test_support.h"

namespace balanceamento {
namespace {

using testing::ReadFile;
using testing::TemporaryDirectory;
using testing::WriteFile;

// Puts a fake lp first on the PATH for the test's duration.
class LpPrinterTest : public ::testing::Test {
 protected:
  LpPrinterTest() : savedPath_(qgetenv("PATH")) {
    qputenv("PATH", QByteArray::fromStdString(directory.path().string()) + ":" + savedPath_);
  }
  ~LpPrinterTest() override { qputenv("PATH", savedPath_); }

  void FakeLp(const std::string& script) {
    WriteFile(directory / "lp", "#!/bin/sh\n" + script);
    std::filesystem::permissions(directory / "lp", std::filesystem::perms::owner_all);
  }

  TemporaryDirectory directory;

 private:
  QByteArray savedPath_;
};

TEST_F(LpPrinterTest, HandsTheExactBytesToLpWithFixedArguments) {
  const auto captured = directory / "job";
  const auto arguments = directory / "arguments";
  FakeLp("printf '%s\\n' \"$@\" > '" + arguments.string() + "'\ncat > '" + captured.string() + "'\n");
  const QByteArray text("Estacao 1:\n\tProcesso 1\tTempo = 5.0000\n\nsem fim de linha", 54);
  EXPECT_TRUE(ui::LpPrinter().Print(text));
  EXPECT_EQ(ReadFile(captured), text.toStdString());
  EXPECT_EQ(ReadFile(arguments), "-t\nbalanceamento\n");
}

TEST_F(LpPrinterTest, AFailingOrMissingLpIsAFailure) {
  FakeLp("cat > /dev/null\necho 'lp: Error - no default destination available.' >&2\nexit 1\n");
  EXPECT_FALSE(ui::LpPrinter().Print("texto\n"));

  std::filesystem::remove(directory / "lp");
  qputenv("PATH", QByteArray::fromStdString(directory.path().string()));
  EXPECT_FALSE(ui::LpPrinter().Print("texto\n"));
}

}  // namespace
}  // namespace balanceamento
