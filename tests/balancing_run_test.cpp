#include "balancing_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "outcome_text.h"
#include "scripted_draws.h"
#include "test_support.h"

namespace balanceamento {
namespace {

using testing::ColumnFilesExist;
using testing::ExampleLine;
using testing::ExampleReport;
using testing::ReadFile;
using testing::ScriptedDraws;
using testing::TemporaryDirectory;
using testing::WriteFile;

class BalancingRunTest : public ::testing::Test {
 protected:
  BalancingRunTest() { WriteFile(line, ExampleLine); }

  BalancingRun Balance(const std::filesystem::path& path, float cycleTime, std::initializer_list<std::int32_t> draws) {
    ScriptedDraws source(draws);
    return BalanceLineFile(*state, work, path, cycleTime, static_cast<std::int32_t>(draws.size()), source);
  }
  TemporaryDirectory directory;
  WorkDirectory work{directory / "trabalho"};
  std::filesystem::path line = directory / "linha.txt";
  std::unique_ptr<BalancingState> state = std::make_unique<BalancingState>();

  void SetUp() override { std::filesystem::create_directory(work.path()); }
};

TEST_F(BalancingRunTest, ACompletedRunWritesTheReportAndDeletesTheColumnFiles) {
  const BalancingRun run = Balance(line, 10.00001f, {0, 1, 2});
  ASSERT_TRUE(run.result.Completed());
  EXPECT_EQ(run.report, ExampleReport);
  EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport);
  for (Column column : AllColumns) EXPECT_FALSE(std::filesystem::exists(work.ColumnFile(column)));
  // Only the report is left beside the lock file: no temporary file.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(work.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{std::string(LockFileName), std::string(ResultsFileName)}));
}

TEST_F(BalancingRunTest, AFailedRunLeavesTheLastReportAndTheColumnFiles) {
  ASSERT_TRUE(Balance(line, 10.00001f, {2}).result.Completed());

  struct Case {
    const char* name;
    std::string_view content;
    float cycleTime;
    RunOutcome outcome;
  };
  const Case cases[] = {
      {"a time above the cycle", ExampleLine, 5.00001f, RunOutcome::TaskTimeExceedsCycle},
      {"a cycle", "1\tA\t1\t2\n2\tB\t1\t1\n\n", 10.00001f, RunOutcome::PrecedenceCycle},
      {"a missing column", "1\tA\t1\n\n", 10.00001f, RunOutcome::MissingColumns},
      {"no task", "", 10.00001f, RunOutcome::NoTasks},
  };
  for (const Case& c : cases) {
    WriteFile(directory / "ruim.txt", c.content);
    const BalancingRun run = Balance(directory / "ruim.txt", c.cycleTime, {0});
    EXPECT_EQ(run.result.outcome, c.outcome) << c.name;
    EXPECT_EQ(run.report, "") << c.name;
    EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport) << c.name;
    EXPECT_TRUE(ColumnFilesExist(work)) << c.name;
  }

  const BalancingRun missing = Balance(directory / "nada.txt", 10.00001f, {0});
  EXPECT_EQ(missing.result.outcome, RunOutcome::LineFileUnavailable);
  EXPECT_EQ(OutcomeMessage(missing.result), "Impossível abrir arquivo!");
  EXPECT_EQ(ReadFile(work.ResultsFile()), ExampleReport);
}

TEST_F(BalancingRunTest, AReportThatCannotBeWrittenIsAFailureOfItsOwn) {
  // A directory where the results file should be: the rename must fail.
  std::filesystem::create_directory(work.ResultsFile());
  const BalancingRun run = Balance(line, 10.00001f, {2});
  EXPECT_EQ(run.result.outcome, RunOutcome::ReportNotWritten);
  EXPECT_EQ(OutcomeMessage(run.result), "Impossível abrir arquivo!");
  EXPECT_TRUE(std::filesystem::is_directory(work.ResultsFile()));
  EXPECT_TRUE(ColumnFilesExist(work));
}

}  // namespace
}  // namespace balanceamento
