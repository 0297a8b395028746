#include "outcome_text.h"

#include <gtest/gtest.h>

namespace balanceamento {
namespace {

// Every outcome's box, caption and exit status, as the windows and the
// batch tool have always shown them.
TEST(OutcomeNoticeTest, EachOutcomeIsShownOneWayEverywhere) {
  using Box = OutcomeNotice::Box;
  struct Case {
    RunOutcome outcome;
    Box box;
    std::string_view caption;
    int status;
    std::string_view consoleLine;
  };
  const std::string_view invalidLine = CaptionInvalidLine;
  const Case cases[] = {
      {RunOutcome::LineFileUnavailable, Box::Simple, "", 4, TextCannotOpenFile},
      {RunOutcome::ColumnFilesUnavailable, Box::Simple, "", 5, TextCannotOpenFile},
      {RunOutcome::TaskTimeExceedsCycle, Box::Plain, CaptionInvalidCycleTime, 6, CaptionInvalidCycleTime},
      {RunOutcome::ReportNotWritten, Box::Simple, "", 7, TextCannotOpenFile},
      {RunOutcome::ExactTimesUnsupported, Box::Simple, "", 8, TextExactTimesUnsupported},
      {RunOutcome::OutOfMemory, Box::Simple, "", 9, ""},
      {RunOutcome::PinsNotKept, Box::Simple, "", 18, ""},
      {RunOutcome::RulesInvalid, Box::Simple, "", 19, "regras, linha 2: razão"},
      {RunOutcome::RulesNotKept, Box::Simple, "", 20, "regras, linha 2: razão"},
      {RunOutcome::ModelsInvalid, Box::Simple, "", 21, "regras, linha 2: razão"},
      {RunOutcome::NoTasks, Box::Warning, invalidLine, 10, "A linha de montagem não tem nenhum processo."},
      {RunOutcome::MissingColumns, Box::Warning, invalidLine, 11, ""},
      {RunOutcome::TooManyTasks, Box::Warning, invalidLine, 12, ""},
      {RunOutcome::InvalidTaskNumber, Box::Warning, invalidLine, 13, ""},
      {RunOutcome::DuplicateTask, Box::Warning, invalidLine, 14, ""},
      {RunOutcome::UnknownPredecessor, Box::Warning, invalidLine, 15, ""},
      {RunOutcome::SelfPredecessor, Box::Warning, invalidLine, 16, ""},
      {RunOutcome::PrecedenceCycle, Box::Warning, invalidLine, 17, ""},
  };
  for (const Case& c : cases) {
    RunResult result;
    result.outcome = c.outcome;
    result.count = 3000000;
    result.detail = "regras, linha 2: razão";
    const OutcomeNotice notice = NoticeOf(result);
    const int outcome = static_cast<int>(c.outcome);
    EXPECT_EQ(notice.box, c.box) << outcome;
    EXPECT_EQ(notice.caption, c.caption) << outcome;
    EXPECT_EQ(notice.exitStatus, c.status) << outcome;
    EXPECT_EQ(notice.text, OutcomeMessage(result)) << outcome;
    EXPECT_FALSE(notice.ConsoleLine().empty()) << outcome;
    if (!c.consoleLine.empty()) {
      EXPECT_EQ(notice.ConsoleLine(), c.consoleLine) << outcome;
    }
  }
  EXPECT_EQ(OutcomeMessage(OutOfMemoryResult(3000000)),
            "Não há memória suficiente para balancear a linha de montagem de 3000000 processos.");
  RunResult pins;
  pins.outcome = RunOutcome::PinsNotKept;
  pins.pins = {{4, 2}};
  EXPECT_EQ(OutcomeMessage(pins),
            "A busca parou antes de achar uma atribuição que mantenha os processos fixados (processo 4 na estação 2).");
}

}  // namespace
}  // namespace balanceamento
