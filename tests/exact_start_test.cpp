#include "exact_start.h"

#include <gtest/gtest.h>

#include <random>

#include "build_graphs.h"
#include "exact_check.h"
#include "small_lines.h"

namespace balanceamento::exact {
namespace {

using Set = FixedTaskSet<4>;

// Hoffmann's best loads on small random lines, on both ends: always a valid
// assignment (every task once, no station over the cycle, precedence kept),
// never below the minimum, and mostly at it.
TEST(ExactStartTest, BestLoadsAreValidAndMostlyMinimal) {
  std::mt19937 random(4711);
  int minimal = 0, lines = 0;
  for (int round = 0; round < 300; ++round) {
    const ExactProblem problem = testing::RandomProblem(random, 2 + round % 14);
    const int minimum = testing::MinimumByDynamicProgramming(problem);
    const auto graphs = BuildGraphs<Set>(problem, false);
    for (const bool reversed : {false, true}) {
      const Graph<Set>& g = reversed ? graphs.second : graphs.first;
      ExactSolution solution;
      solution.stations = ToProblem(g, BestLoadsHeuristic(g), reversed);
      ASSERT_EQ(testing::AssignmentFault(problem, solution), std::nullopt) << "round " << round;
      ASSERT_GE(static_cast<int>(solution.stations.size()), minimum) << "round " << round;
      ++lines;
      minimal += static_cast<int>(solution.stations.size()) == minimum ? 1 : 0;
    }
  }
  EXPECT_GE(minimal, lines * 8 / 10) << minimal << " of " << lines;
}

// A stopper already due: no construction is complete, and none is claimed.
TEST(ExactStartTest, BestLoadsStopAtOnce) {
  std::mt19937 random(4712);
  const ExactProblem problem = testing::RandomProblem(random, 12);
  ExactLimits limits;
  limits.timeLimit = std::chrono::duration<double>(0);
  const Stopper stop(limits);
  EXPECT_TRUE(BestLoadsHeuristic(BuildGraphs<Set>(problem, false).first, &stop).empty());
}

}  // namespace
}  // namespace balanceamento::exact
