// The run with remembered solutions and skipped draws against the
// straightforward loop: the same best solution, outcome, report and
// generator state, over many random lines, seeds and iteration counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>

#include "classic.h"
#include "line_file.h"
#include "oracle.h"
#include "report.h"
#include "test_support.h"

namespace balanceamento {
namespace {

using testing::TemporaryDirectory;
using testing::WriteFile;

struct RandomLine {
  std::string text;
  float cycleTime = 0;
};

// A valid line of `tasks` tasks: precedence drawn over a hidden order, rows
// shuffled so that a task may stand before its predecessors, task numbers
// scattered, times integral or not, sometimes negative, and a cycle time from
// the longest task up to the whole sum.
// `linkDensity`: the chance that a task waits for each earlier one; drawn
// from a few when not given.
RandomLine MakeLine(std::mt19937& random, int tasks, std::optional<double> linkDensity = std::nullopt) {
  const double densities[] = {0.0, 0.01, 0.05, 0.2, 0.6};
  const double density = linkDensity ? *linkDensity : densities[random() % 5];
  const bool fractional = random() % 2 == 0;
  const bool negative = random() % 20 == 0;

  std::vector<int> numbers(static_cast<size_t>(tasks));
  std::iota(numbers.begin(), numbers.end(), 1);
  for (int& number : numbers) number = number * 3 + static_cast<int>(random() % 3);
  std::shuffle(numbers.begin(), numbers.end(), random);

  std::vector<float> times(static_cast<size_t>(tasks));
  std::vector<std::string> timeTexts(static_cast<size_t>(tasks));
  double longest = 0, sum = 0;
  for (size_t i = 0; i < times.size(); ++i) {
    const auto whole = static_cast<unsigned>(1 + random() % 100);
    timeTexts[i] = std::to_string(whole);
    if (fractional) timeTexts[i] += "." + std::to_string(random() % 1000);
    if (negative && i == 0) timeTexts[i] = "-" + timeTexts[i];
    times[i] = std::stof(timeTexts[i]);
    longest = std::max(longest, static_cast<double>(times[i]));
    sum += std::max(0.0, static_cast<double>(times[i]));
  }

  std::bernoulli_distribution linked(density);
  std::vector<std::string> predecessorTexts(static_cast<size_t>(tasks));
  for (size_t i = 0; i < predecessorTexts.size(); ++i) {
    for (size_t earlier = 0; earlier < i; ++earlier)
      if (linked(random)) {
        // Appended in two steps: GCC 12 at -O3 warns falsely (-Wrestrict) of "," + string.
        if (!predecessorTexts[i].empty()) predecessorTexts[i] += ',';
        predecessorTexts[i] += std::to_string(numbers[earlier]);
      }
    if (predecessorTexts[i].empty()) predecessorTexts[i] = "-";
  }

  std::vector<size_t> rows(static_cast<size_t>(tasks));
  std::iota(rows.begin(), rows.end(), 0);
  std::shuffle(rows.begin(), rows.end(), random);
  RandomLine line;
  for (size_t i : rows)
    line.text += std::to_string(numbers[i]) + "\tT\t" + timeTexts[i] + "\t" + predecessorTexts[i] + "\n";
  line.text += "\n";
  const double share = std::uniform_real_distribution<double>(0, 1)(random);
  line.cycleTime = static_cast<float>(longest + share * share * (sum - longest)) + 0.00001f;
  // Now and then a cycle time below the longest task: the load must refuse.
  if (random() % 50 == 0) line.cycleTime = static_cast<float>(longest) / 2;
  return line;
}

std::vector<std::vector<std::pair<std::int32_t, float>>> StationsOf(const BestSolution& best) {
  std::vector<std::vector<std::pair<std::int32_t, float>>> stations;
  for (size_t k = 0; k < static_cast<size_t>(best.BestStationCount); ++k) {
    stations.emplace_back();
    for (size_t p = 0; p < static_cast<size_t>(best.BestStationTaskCounts[k]); ++p)
      stations.back().emplace_back(best.BestStationRows[k].TaskNumbers[p], best.BestStationRows[k].TaskTimes[p]);
  }
  return stations;
}

class RunEquivalenceTest : public ::testing::Test {
 protected:
  // Runs both on the same line and seed and compares everything observable.
  void Compare(const RandomLine& line, std::uint64_t seed, std::int32_t iterations, const std::string& label) {
    WriteFile(directory / "linha.txt", line.text);
    const SplitResult split = SplitLineFile(work, directory / "linha.txt");
    ASSERT_EQ(split.status, SplitStatus::Split) << label;

    RandomGenerator oracleDraws(seed), fastDraws(seed);
    const testing::OracleRun expected = testing::RunOracle(work, split.taskCount, line.cycleTime, iterations, oracleDraws);
    const RunResult result = RunIterations(*state, work, split.taskCount, line.cycleTime, iterations, fastDraws);

    ASSERT_EQ(result.outcome, expected.result.outcome) << label;
    EXPECT_EQ(fastDraws.Next(), oracleDraws.Next()) << label;
    if (!result.Completed()) return;
    EXPECT_EQ(StationsOf(state->Best), StationsOf(*expected.best)) << label;
    EXPECT_EQ(WriteReport(state->Best), WriteReport(*expected.best)) << label;
    ++compared;
  }

  TemporaryDirectory directory;
  WorkDirectory work{directory.path()};
  std::unique_ptr<BalancingState> state = std::make_unique<BalancingState>();
  int compared = 0;
};

// A thousand random lines in four shards of 250, so that the shards can run
// side by side (the sanitizer builds take the first lines of each shard).
class RunEquivalenceShard : public RunEquivalenceTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunEquivalenceShard, ManyRandomLinesSeedsAndIterationCounts) {
  std::mt19937 random(20261215u + static_cast<unsigned>(GetParam()));
  const int lines = 250 / testing::LongSuiteStride;
  for (int lineIndex = 0; lineIndex < lines; ++lineIndex) {
    const int tasks = lineIndex % 4 == 0 ? 1 + static_cast<int>(random() % 8) : 1 + static_cast<int>(random() % 200);
    const RandomLine line = MakeLine(random, tasks);
    // The straightforward loop costs about tasks^2 per iteration: keep each
    // comparison near a million steps.
    const std::int32_t most = std::max(3, std::min(100000, 1000000 / (tasks * tasks)));
    for (int seedIndex = 0; seedIndex < 3; ++seedIndex) {
      const std::int32_t iterations = seedIndex == 0   ? static_cast<std::int32_t>(random() % 4) - 1  // -1 to 2
                                      : seedIndex == 1 ? most
                                                       : 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(most));
      const std::uint64_t seed = random();
      Compare(line, seed, iterations,
              "shard " + std::to_string(GetParam()) + ", line " + std::to_string(lineIndex) + " (" +
                  std::to_string(tasks) + " tasks), seed " +
                  std::to_string(seed) + ", " + std::to_string(iterations) + " iterations");
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(compared, lines * 5 / 2);  // most runs complete; the refusals are compared above too
}

INSTANTIATE_TEST_SUITE_P(Shards, RunEquivalenceShard, ::testing::Range(0, 4));

// Lines longer than the classic program's 200 tasks, with none, a few or
// many predecessors per task: a few iterations each (to 1000 tasks only in
// the sanitizer builds).
TEST_F(RunEquivalenceTest, LongLines) {
  std::mt19937 random(25);
  const int longest = testing::LongSuiteStride > 1 ? 1000 : 5000;
  for (const int tasks : {201, 1000, longest})
    for (const double predecessorsPerTask : {0.0, 2.0, 8.0}) {
      const RandomLine line = MakeLine(random, tasks, predecessorsPerTask / tasks);
      Compare(line, random(), 3, std::to_string(tasks) + " tasks, " + std::to_string(predecessorsPerTask) + " predecessors each");
    }
}

TEST_F(RunEquivalenceTest, LongRunsOnMidSizedLines) {
  std::mt19937 random(7);
  const std::int32_t iterations = 100000 / testing::LongSuiteStride;
  for (int tasks : {12, 25, 40}) {
    const RandomLine line = MakeLine(random, tasks);
    Compare(line, random(), iterations, std::to_string(tasks) + " tasks, " + std::to_string(iterations) + " iterations");
  }
}

}  // namespace
}  // namespace balanceamento
