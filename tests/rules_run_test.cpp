// Runs on a line with rules: the classic method's ruled first fit against
// the classic run and against the rules, and the rules' faults as a run
// reports them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "classic.h"
#include "exact_run.h"
#include "line_file.h"
#include "report.h"
#include "ruled_first_fit.h"
#include "ruled_run.h"
#include "rules_run.h"
#include "test_support.h"

namespace balanceamento {
namespace {

using testing::TemporaryDirectory;
using testing::WriteFile;

// A random line of `n` tasks numbered 1..n in table order, each waiting for
// some earlier ones, with whole times from 1 to 9.
struct TextLine {
  std::string text;
  std::vector<std::int64_t> times;
  std::vector<std::vector<std::int32_t>> predecessors;
};
TextLine RandomTextLine(std::mt19937& random, int n) {
  TextLine line;
  for (int i = 0; i < n; ++i) {
    line.times.push_back(1 + static_cast<std::int64_t>(random() % 9));
    std::vector<std::int32_t>& before = line.predecessors.emplace_back();
    std::string field;
    for (int p = 0; p < i; ++p)
      if (random() % 4 == 0) {
        before.push_back(p);
        if (!field.empty()) field += ',';
        field += std::to_string(p + 1);
      }
    line.text += std::to_string(i + 1) + "\tT\t" + std::to_string(line.times.back()) + "\t" +
                 (field.empty() ? std::string("-") : field) + "\n";
  }
  return line;
}

// Random rules over tasks 1..n: windows, a pair together, a group apart.
LineRules RandomLineRules(std::mt19937& random, int n) {
  LineRules rules;
  const auto task = [&] { return static_cast<std::int64_t>(1 + random() % static_cast<unsigned>(n)); };
  for (int k = static_cast<int>(random() % 3); k > 0; --k) {
    const std::int64_t first = 1 + static_cast<std::int64_t>(random() % 4);
    rules.windows.push_back({task(), first, first + static_cast<std::int64_t>(random() % 3), 1});
  }
  if (random() % 2 == 0) rules.together.push_back({{task(), task()}, 2});
  if (random() % 2 == 0) {
    std::vector<std::int64_t> group{task(), task(), task()};
    std::sort(group.begin(), group.end());
    group.erase(std::unique(group.begin(), group.end()), group.end());
    if (group.size() > 1) rules.apart.push_back({group, 3});
  }
  return rules;
}

class RulesRunTest : public ::testing::Test {
 protected:
  SplitResult Split(const std::string& text) {
    WriteFile(directory.path() / "linha.txt", text + "\n");
    return SplitLineFile(work, directory.path() / "linha.txt");
  }

  // The best solution by task index (task k is row k - 1 here).
  std::vector<std::vector<std::int32_t>> Stations() const {
    std::vector<std::vector<std::int32_t>> stations;
    for (std::size_t s = 0; s < static_cast<std::size_t>(state->Best.BestStationCount); ++s) {
      std::vector<std::int32_t>& tasks = stations.emplace_back();
      for (std::size_t p = 0; p < static_cast<std::size_t>(state->Best.BestStationTaskCounts[s]); ++p)
        tasks.push_back(state->Best.BestStationRows[s].TaskNumbers[p] - 1);
    }
    return stations;
  }

  TemporaryDirectory directory;
  WorkDirectory work{directory.path()};
  std::unique_ptr<BalancingState> state = std::make_unique<BalancingState>();
};

// With no rule the ruled run is the classic run: the same report and the
// generator left in the same place, over random lines, cycle times and
// iteration counts.
TEST_F(RulesRunTest, WithoutRulesItIsTheClassicRun) {
  std::mt19937 random(1217);
  for (int round = 0; round < 300 / testing::LongSuiteStride; ++round) {
    const int n = 1 + static_cast<int>(random() % 30);
    const TextLine line = RandomTextLine(random, n);
    const float cycle = static_cast<float>(9 + random() % 20);
    const auto iterations = static_cast<std::int32_t>(1 + random() % 40);
    const std::uint64_t seed = random();
    RandomGenerator classicDraws(seed), ruledDraws(seed);
    const BalancingRun classic = BalanceSplitLine(*state, work, Split(line.text), cycle, iterations, classicDraws);
    const BalancingRun ruled = BalanceSplitLineWithRules(*state, work, Split(line.text), cycle, iterations,
                                                         ruledDraws, RulesOfLine{"linha.txt.restricoes", {}});
    ASSERT_TRUE(classic.result.Completed()) << "round " << round;
    ASSERT_TRUE(ruled.result.Completed()) << "round " << round;
    EXPECT_EQ(ruled.report, classic.report) << "round " << round;
    EXPECT_EQ(ruledDraws.Next(), classicDraws.Next()) << "round " << round;
  }
}

// With rules, every balance it returns keeps them, precedence and the cycle
// time, and has no fewer stations than the exact method proves; the runs
// that keep no balance end in RulesNotKept and leave the results file.
TEST_F(RulesRunTest, ItsBalancesKeepTheRules) {
  std::mt19937 random(36);
  int kept = 0, notKept = 0;
  for (int round = 0; round < 600 / testing::LongSuiteStride; ++round) {
    const int n = 2 + static_cast<int>(random() % 10);
    const TextLine line = RandomTextLine(random, n);
    const RulesOfLine rules{"linha.txt.restricoes", RandomLineRules(random, n)};
    const RulesLine rulesLine{[&] {
                                std::vector<std::int64_t> numbers;
                                for (int i = 1; i <= n; ++i) numbers.push_back(i);
                                return numbers;
                              }(),
                              line.times, line.predecessors};
    const std::int64_t cycle = 9 + static_cast<std::int64_t>(random() % 10);
    if (RulesFault(rules.rules, rulesLine, cycle)) continue;
    WriteFile(work.ResultsFile(), "anterior");
    RandomGenerator draws(random());
    const BalancingRun run = BalanceSplitLineWithRules(*state, work, Split(line.text), static_cast<float>(cycle), 20,
                                                       draws, rules);
    const std::string where = "round " + std::to_string(round);
    if (!run.result.Completed()) {
      ASSERT_EQ(run.result.outcome, RunOutcome::RulesNotKept) << where;
      EXPECT_EQ(testing::ReadFile(work.ResultsFile()), "anterior") << where;
      ++notKept;
      continue;
    }
    ++kept;
    const auto stations = Stations();
    EXPECT_EQ(BrokenRule(rules.rules, rulesLine, stations), std::nullopt) << where;
    std::vector<int> stationOf(static_cast<std::size_t>(n), -1);
    for (std::size_t s = 0; s < stations.size(); ++s) {
      std::int64_t time = 0;
      for (const std::int32_t task : stations[s]) {
        stationOf[static_cast<std::size_t>(task)] = static_cast<int>(s);
        time += line.times[static_cast<std::size_t>(task)];
        for (const std::int32_t p : line.predecessors[static_cast<std::size_t>(task)])
          EXPECT_NE(stationOf[static_cast<std::size_t>(p)], -1) << where << ": " << task + 1 << " before " << p + 1;
      }
      EXPECT_LE(time, cycle) << where;
      if (s + 1 == stations.size()) {
        EXPECT_FALSE(stations[s].empty()) << where;
      }
    }
    EXPECT_EQ(std::count(stationOf.begin(), stationOf.end(), -1), 0) << where;
    ExactProblem problem;
    problem.capacity = cycle;
    problem.times = line.times;
    problem.predecessors = line.predecessors;
    ApplyRules(IndexRules(rules.rules, rulesLine), problem);
    const ExactSolution exact = SolveExactly(problem);
    ASSERT_TRUE(exact.proven) << where;
    EXPECT_GE(stations.size(), exact.stations.size()) << where;
  }
  EXPECT_GT(kept, 200 / testing::LongSuiteStride);
  EXPECT_GT(notKept, 0);
}

// Models that each must fit: every station of every balance the first fit
// builds holds each model within the cycle time, and without models it is
// as before.
TEST_F(RulesRunTest, TheFirstFitKeepsEveryModelWithinTheCycle) {
  std::mt19937 random(37);
  int built = 0;
  for (int round = 0; round < 300 / testing::LongSuiteStride; ++round) {
    const int n = 2 + static_cast<int>(random() % 12);
    const TextLine line = RandomTextLine(random, n);
    RuledLine ruled;
    ruled.predecessors = line.predecessors;
    ruled.modelTimes.assign(2, std::vector<float>(static_cast<std::size_t>(n)));
    for (std::size_t t = 0; t < static_cast<std::size_t>(n); ++t) {
      ruled.modelTimes[0][t] = static_cast<float>(random() % 10);
      ruled.modelTimes[1][t] = static_cast<float>(random() % 10);
      ruled.times.push_back((3 * ruled.modelTimes[0][t] + ruled.modelTimes[1][t]) / 4);
    }
    const float cycle = 9 + static_cast<float>(random() % 8);
    const RuledFirstFit construction(ruled);
    for (std::int32_t entry = 0; entry < construction.EntryCount(); ++entry) {
      const auto stations = construction.Build(cycle, entry);
      if (stations.empty()) continue;
      ++built;
      std::size_t placed = 0;
      for (const auto& station : stations) {
        placed += station.size();
        for (const auto& times : ruled.modelTimes) {
          float time = 0;
          for (const std::int32_t task : station) time += times[static_cast<std::size_t>(task)];
          EXPECT_LE(time, cycle) << "round " << round;
        }
      }
      EXPECT_EQ(placed, static_cast<std::size_t>(n)) << "round " << round;
    }
  }
  EXPECT_GT(built, 300 / testing::LongSuiteStride);
}

// A rule that the line contradicts fails each method before anything is
// balanced, with the file, the rule's line and the reason; rules that no
// assignment keeps end the exact method in RulesNotKept.
TEST_F(RulesRunTest, FaultsAndRulesThatCannotBeKept) {
  const std::string text = "1\tA\t5\t-\n2\tB\t4\t-\n3\tC\t6\t-\n4\tD\t3\t1\n5\tE\t2\t2,3\n";
  WriteFile(work.ResultsFile(), "anterior");
  RulesOfLine unknown{"linha.txt.restricoes", {}};
  unknown.rules.together.push_back({{1, 9}, 4});
  RandomGenerator draws(1);
  const BalancingRun classic = BalanceSplitLineWithRules(*state, work, Split(text), 10, 5, draws, unknown);
  EXPECT_EQ(classic.result.outcome, RunOutcome::RulesInvalid);
  EXPECT_EQ(classic.result.detail, "linha.txt.restricoes, linha 4: o processo 9 não existe na linha.");
  const ExactLoad exact = LoadExactProblem(*state, work, Split(text), 10, &unknown);
  EXPECT_EQ(exact.run.result.detail, classic.result.detail);
  const StationsLoad forStations = LoadForStations(*state, work, Split(text), &unknown);
  EXPECT_EQ(forStations.run.result.detail, classic.result.detail);
  EXPECT_EQ(testing::ReadFile(work.ResultsFile()), "anterior");

  // Three tasks apart whose windows hold two stations.
  RulesOfLine apart{"linha.txt.restricoes", {}};
  apart.rules.apart.push_back({{1, 2, 3}, 1});
  apart.rules.windows.push_back({3, 1, 2, 2});
  apart.rules.windows.push_back({2, 1, 2, 3});
  apart.rules.windows.push_back({1, 2, 2, 4});
  const BalancingRun none = BalanceSplitLineWithRules(*state, work, Split(text), 20, 5, draws, apart);
  EXPECT_EQ(none.result.outcome, RunOutcome::RulesInvalid);
  EXPECT_EQ(none.result.detail,
            "linha.txt.restricoes, linha 1: os 3 processos a separar só podem ficar em 2 estações.");

  // Kept apart in any two of three stations; with two stations for the
  // shortest cycle time, none.
  RulesOfLine three{"linha.txt.restricoes", {}};
  three.rules.apart.push_back({{1, 2, 3}, 1});
  StationsLoad load = LoadForStations(*state, work, Split(text), &three);
  ASSERT_TRUE(load.run.result.Completed());
  const CycleSearch two = SearchForStations(load, 2, {});
  EXPECT_TRUE(two.unsatisfiable);
  StoreStationsSolution(*state, work, load, two, load.run);
  EXPECT_EQ(load.run.result.outcome, RunOutcome::RulesNotKept);
  EXPECT_EQ(load.run.result.detail,
            "Nenhuma atribuição em 2 estações mantém as restrições da linha (linha.txt.restricoes).");
  EXPECT_EQ(testing::ReadFile(work.ResultsFile()), "anterior");
  StationsLoad again = LoadForStations(*state, work, Split(text), &three);
  const CycleSearch threeStations = SearchForStations(again, 3, {});
  ASSERT_TRUE(threeStations.proven);
  // 3 | 1 4 | 2 5; at 7, 4 would stand beside 2, after 1, and 5 beside 1, after 2.
  EXPECT_EQ(threeStations.cycle, 8);
}

}  // namespace
}  // namespace balanceamento
