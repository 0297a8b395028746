#include "line_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace balanceamento {
namespace {

using testing::ReadFile;
using testing::TemporaryDirectory;
using testing::WriteFile;

class LineFileTest : public ::testing::Test {
 protected:
  std::string Column(Column column) const { return ReadFile(work.ColumnFile(column)); }
  std::filesystem::path Line(std::string_view content, std::string_view name = "linha.txt") const {
    const auto path = directory / name;
    WriteFile(path, content);
    return path;
  }
  void ExpectColumnFilesEmpty() const {
    for (balanceamento::Column column : AllColumns) {
      EXPECT_TRUE(std::filesystem::exists(work.ColumnFile(column))) << ColumnFileName(column);
      EXPECT_EQ(Column(column), "") << ColumnFileName(column);
    }
  }

  TemporaryDirectory directory;
  WorkDirectory work{directory.path()};
};

TEST_F(LineFileTest, SplitsTheExampleIntoFourColumnsOfOneLineEach) {
  const auto path = Line("1\tCortar\t5.5\t-\n2\tDobrar\t3.0\t1\n3\tSoldar\t4.25\t1,2\n\n");
  const SplitResult split = SplitLineFile(work, path);
  ASSERT_EQ(split.status, SplitStatus::Split);
  EXPECT_EQ(split.taskCount, 3);
  EXPECT_EQ(Column(Column::Elementos), "1\n2\n3\n");
  EXPECT_EQ(Column(Column::Descricao), "Cortar\nDobrar\nSoldar\n");
  EXPECT_EQ(Column(Column::Tempo), "5.5\n3.0\n4.25\n");
  EXPECT_EQ(Column(Column::Pred), "-\n1\n1,2\n");
}

TEST_F(LineFileTest, ReadsTheSameRowsWhateverTheLineEndsAndTheEnd) {
  struct Case {
    const char* name;
    std::string_view content;
  };
  const Case cases[] = {
      {"LF", "1\tA\t5\t-\n2\tB\t4\t1\n\n"},
      {"CR LF", "1\tA\t5\t-\r\n2\tB\t4\t1\r\n\r\n"},
      {"rows after the empty line", "1\tA\t5\t-\n2\tB\t4\t1\n\n3\tC\t1\t2\n"},
      {"no empty end line", "1\tA\t5\t-\n2\tB\t4\t1\n"},
      {"no final line break", "1\tA\t5\t-\n2\tB\t4\t1"},
  };
  for (const Case& c : cases) {
    const SplitResult split = SplitLineFile(work, Line(c.content));
    ASSERT_EQ(split.status, SplitStatus::Split) << c.name;
    EXPECT_EQ(split.taskCount, 2) << c.name;
    EXPECT_EQ(Column(Column::Elementos), "1\n2\n") << c.name;
    EXPECT_EQ(Column(Column::Pred), "-\n1\n") << c.name;
  }
}

TEST_F(LineFileTest, KeepsTabsOfTheLastFieldAndLongFieldsWhole) {
  const std::string longDescription(5000, 'x');
  const std::string longPredecessors = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15" + std::string(300, ',') + "16";
  const auto path = Line("1234567890\t" + longDescription + "\t12345.678901\t1\t2\n2\tB\t1\t" +
                         longPredecessors + "\n\n");
  ASSERT_EQ(SplitLineFile(work, path).status, SplitStatus::Split);
  EXPECT_EQ(Column(Column::Elementos), "1234567890\n2\n");
  EXPECT_EQ(Column(Column::Descricao), longDescription + "\nB\n");
  EXPECT_EQ(Column(Column::Tempo), "12345.678901\n1\n");
  EXPECT_EQ(Column(Column::Pred), "1\t2\n" + longPredecessors + "\n");
}

TEST_F(LineFileTest, ReportsMalformedTablesWithTheirLine) {
  struct Case {
    const char* name;
    std::string_view content;
    SplitStatus status;
    std::int64_t line;
  };
  const Case cases[] = {
      {"empty file", "", SplitStatus::NoTasks, 0},
      {"empty first line", "\n1\tA\t5\t-\n\n", SplitStatus::NoTasks, 0},
      {"CR alone on the first line", "\r\n1\tA\t5\t-\n", SplitStatus::NoTasks, 0},
      {"two TABs on line 2", "1\tA\t5\t-\n2\tB\t4\n\n", SplitStatus::MissingColumns, 2},
      {"no TAB on line 1", "1 A 5 -\n\n", SplitStatus::MissingColumns, 1},
  };
  for (const Case& c : cases) {
    const SplitResult split = SplitLineFile(work, Line(c.content));
    EXPECT_EQ(split.status, c.status) << c.name;
    EXPECT_EQ(split.line, c.line) << c.name;
    ExpectColumnFilesEmpty();
  }
}

TEST_F(LineFileTest, FilesThatCannotBeOpenedLeaveEmptyColumnFiles) {
  WriteFile(work.ColumnFile(Column::Elementos), "stale\n");
  WriteFile(work.ResultsFile(), "report\n");
  std::filesystem::create_directory(directory / "pasta");
  const std::filesystem::path paths[] = {
      "",                                // nothing selected
      directory / "missing.txt",         // does not exist
      directory / "pasta",               // a directory
      "/dev/null",                       // a device
      work.ResultsFile(),                // the results file
      directory / "." / "Tempo.txt",     // a column file, by another spelling
  };
  for (const auto& path : paths) {
    EXPECT_EQ(SplitLineFile(work, path).status, SplitStatus::OpenFailed) << path;
    ExpectColumnFilesEmpty();
  }
  EXPECT_EQ(ReadFile(work.ResultsFile()), "report\n");
}

TEST_F(LineFileTest, MergesColumnTextsRowByRow) {
  struct Case {
    const char* name;
    std::string_view numbers, descriptions, times, predecessors;
    std::string_view merged;
  };
  const Case cases[] = {
      {"one line each, no line breaks", "1", "A", "5", "-", "1\tA\t5\t-\n\n"},
      {"texts as loaded, ending with a line break", "1\n2\n3\n", "Cortar\nDobrar\nSoldar\n",
       "5.5\n3.0\n4.25\n", "-\n1\n1,2\n", "1\tCortar\t5.5\t-\n2\tDobrar\t3.0\t1\n3\tSoldar\t4.25\t1,2\n\n"},
      {"four empty texts", "", "", "", "", "\t\t\t\n\n"},
      {"an empty line inside a column is an empty field", "1\n2\n3", "A\n\nC", "1\n2\n3", "-\n1\n2",
       "1\tA\t1\t-\n2\t\t2\t1\n3\tC\t3\t2\n\n"},
      {"a short column gives empty fields", "1\n2\n3", "A", "1\n2\n3", "-\n1",
       "1\tA\t1\t-\n2\t\t2\t1\n3\t\t3\t\n\n"},
      {"a longer later column adds rows", "1", "A", "1", "-\n9",
       "1\tA\t1\t-\n\t\t\t9\n\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeColumnTexts(c.numbers, c.descriptions, c.times, c.predecessors), c.merged) << c.name;
}

TEST_F(LineFileTest, OpeningAndSavingGivesBackTheSameRows) {
  const std::string original = "1\tCortar\t5.5\t-\n2\t\t3.0\t1\n3\tSoldar\t4.25\t1,2\n\n";
  ASSERT_EQ(SplitLineFile(work, Line(original)).status, SplitStatus::Split);
  const auto saved = directory / "salvo.txt";
  ASSERT_TRUE(MergeColumns(work, saved));
  EXPECT_EQ(ReadFile(saved), original);

  ASSERT_EQ(SplitLineFile(work, saved).status, SplitStatus::Split);
  EXPECT_EQ(SplitLineFile(work, saved).taskCount, 3);
}

TEST_F(LineFileTest, MergeRefusesWorkFilesAndMissingColumns) {
  for (balanceamento::Column column : AllColumns) WriteFile(work.ColumnFile(column), "1\n");
  WriteFile(work.ResultsFile(), "report\n");
  EXPECT_FALSE(MergeColumns(work, work.ColumnFile(Column::Pred)));
  EXPECT_FALSE(MergeColumns(work, work.ResultsFile()));
  EXPECT_EQ(ReadFile(work.ColumnFile(Column::Pred)), "1\n");
  EXPECT_EQ(ReadFile(work.ResultsFile()), "report\n");

  const auto target = Line("kept\n", "alvo.txt");
  std::filesystem::remove(work.ColumnFile(Column::Tempo));
  EXPECT_FALSE(MergeColumns(work, target));
  EXPECT_EQ(ReadFile(target), "kept\n");
}

}  // namespace
}  // namespace balanceamento
