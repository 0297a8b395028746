#include "station_repair.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "build_graphs.h"
#include "exact_check.h"
#include "exact_start.h"
#include "line_generator.h"
#include "small_lines.h"
#include "test_support.h"

namespace balanceamento::exact {
namespace {

// The set the solver takes for lines of up to 256 tasks.
using Set = FixedTaskSet<4>;

using testing::AssignmentFault;
using testing::MinimumByDynamicProgramming;
using testing::RandomProblem;

// The loads as the caller's assignment, checked independently: every task
// once, no station above the cycle, precedence kept, and at most `stations`.
::testing::AssertionResult IsAssignmentInto(const ExactProblem& problem, const Graph<Set>& g, const Loads<Set>& loads,
                                            int stations) {
  ExactSolution solution;
  solution.stations = ToProblem(g, loads, false);
  if (const auto fault = AssignmentFault(problem, solution)) return ::testing::AssertionFailure() << *fault;
  if (static_cast<int>(loads.size()) > stations)
    return ::testing::AssertionFailure() << loads.size() << " stations, more than " << stations;
  return ::testing::AssertionSuccess();
}

// From one task per station down to the minimum: whatever it returns is a
// valid assignment into the count (so never below the minimum), and with
// enough moves it mostly gets there.
TEST(StationRepairTest, ReachesTheMinimumOfSmallLinesWithValidAssignments) {
  std::mt19937 random(1215);
  const ExactLimits noLimits;
  const Stopper stop(noLimits);
  int reached = 0, tried = 0;
  for (int round = 0; round < 400 / testing::LongSuiteStride; ++round) {
    const ExactProblem problem = RandomProblem(random, 2 + round % 14);
    const int minimum = MinimumByDynamicProgramming(problem);
    const Graph<Set> g = BuildGraphs<Set>(problem, false).first;
    for (const int stations : {minimum, minimum - 1}) {
      if (stations < 1) continue;
      const std::optional<Loads<Set>> loads =
          RepairSearch(g, stop, OnePerStation(g), stations, 200000, static_cast<std::uint64_t>(round));
      if (stations < minimum) {
        ASSERT_FALSE(loads) << "round " << round << ": below the minimum " << minimum;
        continue;
      }
      ++tried;
      if (!loads) continue;
      ++reached;
      ASSERT_TRUE(IsAssignmentInto(problem, g, *loads, stations)) << "round " << round;
    }
  }
  EXPECT_GE(reached, tried * 9 / 10) << reached << " of " << tried;
}

// Lines where most stations hold two tasks: one station fewer than the
// priority rules' best, which the depth-first search reaches late.
TEST(StationRepairTest, SavesAStationOnLinesOfTasksAboutHalfTheCycle) {
  const ExactLimits noLimits;
  const Stopper stop(noLimits);
  for (const std::uint64_t seed : {2035u, 2116u, 2118u}) {
    const double strength = seed < 2100 ? 0.2 : 0.6;
    const ExactProblem line = testing::GenerateLine(
        {100, 1000, testing::TimeDistribution::PeakMiddle, strength, testing::GraphShape::Mixed, seed});
    const Graph<Set> g = BuildGraphs<Set>(line, false).first;
    const Loads<Set> start = Heuristic(g, 1);
    const int stations = static_cast<int>(start.size()) - 1;
    const std::optional<Loads<Set>> loads = RepairSearch(g, stop, start, stations, 100'000'000, 1);
    ASSERT_TRUE(loads) << "line " << seed << " into " << stations;
    EXPECT_TRUE(IsAssignmentInto(line, g, *loads, stations)) << "line " << seed;
  }
}

}  // namespace
}  // namespace balanceamento::exact
