#include "exact_bounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

#include "build_graphs.h"
#include "load_lp.h"
#include "line_generator.h"
#include "small_lines.h"
#include "test_support.h"

namespace balanceamento::exact {
namespace {

// The set the solver takes for lines of up to 256 tasks.
using Set = FixedTaskSet<4>;

using testing::MinimumByDynamicProgramming;
using testing::RandomProblem;

TEST(ExactBoundsTest, WeightsOfBigTasksAtTheirThresholds) {
  struct Case {
    std::int64_t time;
    int halves, sixths;
  };
  // Cycle time 12: half is 6, a third 4, two thirds 8.
  const Case cases[] = {{0, 0, 0}, {3, 0, 0}, {4, 0, 2}, {5, 0, 3}, {6, 1, 3},
                        {7, 2, 3}, {8, 2, 4}, {9, 2, 6}, {12, 2, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(HalvesWeight(c.time, 12), c.halves) << "time " << c.time;
    EXPECT_EQ(SixthsWeight(c.time, 12), c.sixths) << "time " << c.time;
  }
}

TEST(ExactBoundsTest, BoundTimesFillAStationOnlyForTasksThatShareWithNone) {
  EXPECT_EQ(BoundTimes({8, 2, 7}, 10), (std::vector<std::int64_t>{8, 2, 7}));
  EXPECT_EQ(BoundTimes({9, 2, 8}, 10), (std::vector<std::int64_t>{10, 2, 8}));
  EXPECT_EQ(BoundTimes({9, 3, 8}, 10), (std::vector<std::int64_t>{10, 10, 10}));
  EXPECT_EQ(BoundTimes({7, 7, 3}, 10), (std::vector<std::int64_t>{7, 7, 3}));
  EXPECT_EQ(BoundTimes({4}, 10), (std::vector<std::int64_t>{10}));
  EXPECT_EQ(BoundTimes({}, 10), (std::vector<std::int64_t>{}));
}

// The fewest stations for a set of tasks with no precedence between them.
int PackingMinimum(const ExactProblem& problem, const Set& tasks, const Graph<Set>& g) {
  ExactProblem packing;
  packing.capacity = problem.capacity;
  tasks.ForEach([&](int i) { packing.times.push_back(problem.times[At(g.toProblem[At(i)])]); });
  packing.predecessors.resize(packing.times.size());
  return MinimumByDynamicProgramming(packing);
}

// Every bound, on random small lines against their minimum by brute force,
// in both directions and with the shares fitted; and every set bound on
// random subsets against the subset's packing minimum.
TEST(ExactBoundsTest, NeverAboveTheMinimumOnSmallRandomLines) {
  std::mt19937 random(1512);
  int rootTight = 0, packingTight = 0;
  for (int round = 0; round < 600; ++round) {
    const int n = 1 + round % 11;
    const ExactProblem problem = RandomProblem(random, n);
    const int minimum = MinimumByDynamicProgramming(problem);
    const auto [forward, reverse] = BuildGraphs<Set>(problem, /*fitShares=*/true);
    for (const Graph<Set>* g : {&forward, &reverse}) {
      const std::int64_t root = RootLowerBound(*g);
      ASSERT_LE(root, minimum) << "round " << round;
      rootTight += root == minimum;
      for (int i = 0; i < n; ++i)
        ASSERT_LE(g->headStations[At(i)] + g->tailStations[At(i)] - 1, minimum) << "round " << round;

      std::uniform_int_distribution<std::uint64_t> subsetOf(0, (std::uint64_t{1} << n) - 1);
      for (int s = 0; s < 4; ++s) {
        const std::uint64_t bits = subsetOf(random);
        Set tasks;
        for (int i = 0; i < n; ++i)
          if ((bits >> i) & 1u) tasks.Set(i);
        const int packed = PackingMinimum(problem, tasks, *g);
        const Weights weights = WeightsOf(*g, tasks);
        ASSERT_LE(StationsNeeded(*g, weights), packed) << "round " << round << " subset " << bits;
        const std::int64_t packing = PackingBound(*g, tasks, weights.time);
        ASSERT_LE(packing, packed) << "round " << round << " subset " << bits;
        packingTight += packing == packed;
      }
    }
  }
  // The bounds must bite, or the checks above prove little.
  EXPECT_GT(rootTight, 600);
  EXPECT_GT(packingTight, 2400);
}

// The loads' linear relaxation never refutes the minimum, in either
// direction, and refutes the count below it on lines where the root bound
// does not (so the check bites). Lines of a few tasks per station, with
// and without precedence.
TEST(ExactBoundsTest, LoadLpNeverRefutesTheMinimum) {
  std::mt19937 random(29);
  int beyondRoot = 0;
  // The sanitizer builds take every tenth line's worth (test_support.h).
  for (int round = 0; round < 800 / testing::LongSuiteStride; ++round) {
    const int n = 3 + round % 12;
    ExactProblem problem = RandomProblem(random, n);
    if (round % 2 == 0)
      for (auto& before : problem.predecessors) before.clear();
    const int minimum = MinimumByDynamicProgramming(problem);
    const auto [forward, reverse] = BuildGraphs<Set>(problem, /*fitShares=*/true);
    for (const Graph<Set>* g : {&forward, &reverse}) {
      const LoadLpLine line{g->capacity, g->time, g->headStations, g->tailStations};
      ASSERT_FALSE(LoadLpRefutes(line, minimum)) << "round " << round;
      if (minimum > 1 && RootLowerBound(*g) < minimum && LoadLpRefutes(line, minimum - 1)) ++beyondRoot;
    }
  }
  EXPECT_GT(beyondRoot, 10 / testing::LongSuiteStride);
}

// A line whose tasks mostly take about half the cycle, without precedence:
// the fractional bounds stop at 50 stations, where the tasks above a third
// leave 51 unpaired or in pairs that fit.
TEST(ExactBoundsTest, PairingBoundsTasksOfAboutHalfTheCycle) {
  ExactProblem line = testing::GenerateLine(
      {100, 1000, testing::TimeDistribution::PeakMiddle, 0.2, testing::GraphShape::Mixed, 2026});
  for (auto& predecessors : line.predecessors) predecessors.clear();
  const auto [forward, reverse] = BuildGraphs<Set>(line, /*fitShares=*/true);
  const Weights all = WeightsOf(forward, forward.all);
  EXPECT_EQ(StationsNeeded(forward, all), 50);
  EXPECT_EQ(PairingBound(forward, forward.all), 51);
  EXPECT_EQ(RootLowerBound(forward), 51);
  ExactLimits limits;
  limits.timeLimit = std::chrono::duration<double>(10);
  const ExactSolution solution = SolveExactly(line, limits);
  EXPECT_TRUE(solution.proven);
  EXPECT_EQ(solution.stations.size(), 51u);
}

}  // namespace
}  // namespace balanceamento::exact
