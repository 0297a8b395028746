#include "in2_file.h"

#include "alb_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "line_file.h"
#include "scholl_data.h"
#include "test_support.h"

namespace balanceamento {
namespace {

using testing::ReadFile;
using testing::ReadIn2File;
using testing::ReadSchollInstances;
using testing::TemporaryDirectory;
using testing::WriteFile;

using ArcList = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(In2FileTest, ReadsTheFormatWithItsQuirks) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string body = "3\n4\n0\n7\n1,2\n1,3\n";
  const Case cases[] = {
      {"LF", body + "-1,-1\n"},
      {"CR LF", "3\r\n4\r\n0\r\n7\r\n1,2\r\n1,3\r\n-1,-1\r\n"},
      {"no line break after the end mark", body + "-1,-1"},
      {"DOS end-of-file byte", body + "-1,-1\r\n\x1a"},
      {"end-of-file byte on the end mark's line", body + "-1,-1\x1a"},
      {"remarks and crossed-out arcs after the end mark", body + "-1,-1\n\nBemerkung: gel\x94scht\n2,3\n3,1\n"},
      {"blanks and blank lines", " 3 \n\n4\n 0\n7 \n1 , 2\n\t1,3\n -1 , -1\n"},
  };
  for (const Case& c : cases) {
    const std::optional<In2Line> line = ReadIn2(c.bytes);
    ASSERT_TRUE(line) << c.name;
    EXPECT_EQ(line->times, (std::vector<std::int64_t>{4, 0, 7})) << c.name;
    EXPECT_EQ(line->arcs, (ArcList{{1, 2}, {1, 3}})) << c.name;
  }
}

TEST(In2FileTest, RefusesWhatIsNotInTheFormat) {
  const char* cases[] = {
      "",
      "0\n-1,-1\n",                   // no task
      "2\n1\n2\n",                    // no end mark
      "2\n1\n2\n1,2\n",               // no end mark after an arc
      "2\n1\nx\n-1,-1\n",             // a time that is no number
      "2\n1\n-3\n-1,-1\n",            // a negative time
      "2\n1\n2.5\n-1,-1\n",           // a fractional time
      "2\n1\n2\n1,3\n-1,-1\n",        // an arc to no task
      "2\n1\n2\n0,1\n-1,-1\n",        // task 0
      "2\n1\n2\n1-2\n-1,-1\n",        // not an arc
      "3\n1\n2\n-1,-1\n",             // fewer times than tasks
      "1\tA\t5\t-\n2\tB\t4\t1\n\n",   // a line file
  };
  for (const char* bytes : cases) EXPECT_FALSE(ReadIn2(bytes)) << bytes;
}

TEST(In2FileTest, BecomesALineFile) {
  const std::optional<In2Line> line = ReadIn2("4\n5\n4\n6\n3\n1,4\n2,4\n3,4\n-1,-1\n");
  ASSERT_TRUE(line);
  EXPECT_EQ(In2AsLineFile(*line), "1\t\t5\t-\n2\t\t4\t-\n3\t\t6\t-\n4\t\t3\t1,2,3\n\n");
}

TEST(In2FileTest, ReadsEveryClassicFile) {
  const std::string directory = SCHOLL_DATA_DIR;
  std::vector<std::string> files;
  for (const auto& instance : ReadSchollInstances(directory)) {
    if (std::find(files.begin(), files.end(), instance.file) != files.end()) continue;
    files.push_back(instance.file);
    const std::optional<In2Line> line = ReadIn2File(directory + "/" + instance.file);
    ASSERT_TRUE(line) << instance.file;
    EXPECT_EQ(line->times.size(), static_cast<std::size_t>(instance.tasks)) << instance.file;
    for (const auto& [from, to] : line->arcs) EXPECT_LT(from, to) << instance.file;  // numbered in order
  }
  EXPECT_EQ(files.size(), 25u);
  // ARC111 crosses out three arcs after its end mark; they are not read.
  const std::optional<In2Line> arc111 = ReadIn2File(directory + "/ARC111.IN2");
  ASSERT_TRUE(arc111);
  for (const auto& arc : ArcList{{43, 91}, {72, 91}, {75, 91}})
    EXPECT_EQ(std::count(arc111->arcs.begin(), arc111->arcs.end(), arc), 0);
  EXPECT_EQ(arc111->arcs.back(), (std::pair<std::int32_t, std::int32_t>{110, 111}));
}

TEST(In2FileTest, SplitsLikeTheLineFileItStandsFor) {
  TemporaryDirectory directory;
  const WorkDirectory work(directory / "trabalho");
  std::filesystem::create_directory(work.path());
  WriteFile(directory / "linha.IN2", "3\r\n4\r\n2\r\n7\r\n1,3\r\n2,3\r\n-1,-1\r\n\x1a");
  const SplitResult split = SplitLineOrIn2File(work, directory / "linha.IN2");
  ASSERT_EQ(split.status, SplitStatus::Split);
  EXPECT_EQ(split.taskCount, 3);
  EXPECT_EQ(ReadFile(work.ColumnFile(Column::Elementos)), "1\n2\n3\n");
  EXPECT_EQ(ReadFile(work.ColumnFile(Column::Tempo)), "4\n2\n7\n");
  EXPECT_EQ(ReadFile(work.ColumnFile(Column::Pred)), "-\n-\n1,2\n");

  // A line file splits as it always did.
  WriteFile(directory / "linha.txt", "1\tA\t5\t-\n2\tB\t4\t1\n\n");
  const SplitResult lineSplit = SplitLineOrIn2File(work, directory / "linha.txt");
  ASSERT_EQ(lineSplit.status, SplitStatus::Split);
  EXPECT_EQ(ReadFile(work.ColumnFile(Column::Descricao)), "A\nB\n");
  // And the plain split does not read the format.
  EXPECT_EQ(SplitLineFile(work, directory / "linha.IN2").status, SplitStatus::MissingColumns);
}

// The same line in the newer benchmark's format.
std::string AsAlb(const In2Line& line, const char* newline = "\n") {
  std::string text = std::string("<number of tasks>") + newline + std::to_string(line.times.size()) + newline +
                     newline + "<cycle time>" + newline + "1000" + newline + newline + "<order strength>" + newline +
                     "0,268" + newline + newline + "<task times>" + newline;
  for (std::size_t k = 0; k < line.times.size(); ++k)
    text += std::to_string(k + 1) + " " + std::to_string(line.times[k]) + newline;
  text += std::string(newline) + "<precedence relations>" + newline;
  for (const auto& [from, to] : line.arcs) text += std::to_string(from) + "," + std::to_string(to) + newline;
  return text + newline + "<end>" + newline;
}

TEST(AlbFileTest, ReadsTheNewerFormatAndRefusesWhatIsNotInIt) {
  const In2Line line{{4, 0, 7}, {{1, 2}, {1, 3}}};
  const std::pair<const char*, std::string> readable[] = {
      {"LF", AsAlb(line)},
      {"CR LF", AsAlb(line, "\r\n")},
      {"byte order mark", "\xEF\xBB\xBF" + AsAlb(line)},
      {"times out of order", "<number of tasks>\n3\n<task times>\n3 7\n1 4\n2 0\n<precedence relations>\n1,2\n1,3\n<end>\n"},
  };
  for (const auto& [name, bytes] : readable) {
    const std::optional<In2Line> read = ReadAlb(bytes);
    ASSERT_TRUE(read) << name;
    EXPECT_EQ(read->times, line.times) << name;
    EXPECT_EQ(read->arcs, line.arcs) << name;
  }
  const char* refused[] = {
      "",
      "1\tA\t5\t-\n\n",                                                          // a line file
      "3\n4\n0\n7\n-1,-1\n",                                                      // an .IN2 file
      "<number of tasks>\n2\n<task times>\n1 3\n2 4\n<precedence relations>\n",  // no end tag
      "<number of tasks>\n2\n<task times>\n1 3\n<precedence relations>\n<end>\n",  // a time missing
      "<number of tasks>\n2\n<task times>\n1 3\n1 4\n2 4\n<end>\n",              // a task given twice
      "<number of tasks>\n2\n<task times>\n1 3\n2 x\n<end>\n",                     // a time that is no number
      "<number of tasks>\n2\n<task times>\n1 3\n2 4\n<precedence relations>\n1,3\n<end>\n",  // no task 3
      "<number of tasks>\n0\n<end>\n",
      "<task times>\n1 3\n<number of tasks>\n1\n<end>\n",  // times before the count
  };
  for (const char* bytes : refused) EXPECT_FALSE(ReadAlb(bytes)) << bytes;
}

// Every classic line written in the newer format splits into the same
// columns as its .IN2 file, so every run gives the same report.
TEST(AlbFileTest, SplitsLikeTheIn2FileOfTheSameLine) {
  TemporaryDirectory directory;
  const WorkDirectory work(directory / "trabalho");
  std::filesystem::create_directory(work.path());
  const std::string data = SCHOLL_DATA_DIR;
  for (const char* name : {"JACKSON", "KILBRID", "ARC111"}) {
    const std::optional<In2Line> line = ReadIn2File(data + "/" + name + ".IN2");
    ASSERT_TRUE(line) << name;
    WriteFile(directory / (std::string(name) + ".alb"), AsAlb(*line));
    std::vector<std::string> columns[2];
    for (int k = 0; k < 2; ++k) {
      const std::filesystem::path file =
          k == 0 ? std::filesystem::path(data) / (std::string(name) + ".IN2") : directory / (std::string(name) + ".alb");
      ASSERT_EQ(SplitLineOrIn2File(work, file).status, SplitStatus::Split) << file;
      for (Column column : AllColumns) columns[k].push_back(ReadFile(work.ColumnFile(column)));
    }
    EXPECT_EQ(columns[0], columns[1]) << name;
  }
}

}  // namespace
}  // namespace balanceamento
