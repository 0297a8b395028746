#include "shortest_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "direct_cycle.h"
#include "exact_check.h"
#include "scholl_data.h"
#include "small_lines.h"
#include "test_support.h"

namespace balanceamento {
namespace {

using testing::AssignmentFault;
using testing::MinimumByDynamicProgramming;
using testing::ProblemOfIn2;
using testing::RandomProblem;

// The two facts that make C the shortest cycle time for `stations`: the
// assignment fits into them at C (checked independently), and at C - 1 the
// line needs more stations (the minimum proven by the exact solver).
void ExpectShortest(ExactProblem problem, std::int32_t stations, const CycleSearch& search, const std::string& name) {
  ASSERT_TRUE(search.proven) << name;
  EXPECT_EQ(search.lowerBound, search.cycle) << name;
  problem.capacity = search.cycle;
  EXPECT_EQ(AssignmentFault(problem, search.solution), std::nullopt) << name;
  EXPECT_LE(static_cast<std::int32_t>(search.solution.stations.size()), stations) << name;
  const std::int64_t longest = *std::max_element(problem.times.begin(), problem.times.end());
  if (search.cycle > std::max<std::int64_t>(longest, 1)) {
    problem.capacity = search.cycle - 1;
    const ExactSolution below = SolveExactly(problem);
    ASSERT_TRUE(below.proven) << name;
    EXPECT_GT(static_cast<std::int32_t>(below.stations.size()), stations) << name;
  }
}

// The least cycle time, from the longest task (at least 1) up to the total,
// at which the brute-force minimum fits into `stations`.
std::int64_t ShortestByBruteForce(ExactProblem problem, std::int32_t stations) {
  const std::int64_t total = std::accumulate(problem.times.begin(), problem.times.end(), std::int64_t{0});
  const std::int64_t longest = *std::max_element(problem.times.begin(), problem.times.end());
  std::int64_t shortest = std::max<std::int64_t>(longest, 1);
  for (;; ++shortest) {
    problem.capacity = shortest;
    if (MinimumByDynamicProgramming(problem) <= stations || shortest >= total) return shortest;
  }
}

TEST(ShortestCycleTest, MatchesBruteForceOnSmallRandomLines) {
  std::mt19937 random(16);
  for (int round = 0; round < 300; ++round) {
    const int n = 1 + round % 12;
    ExactProblem problem = RandomProblem(random, n);
    const auto stations = static_cast<std::int32_t>(1 + round % (n + 2));  // beyond the task count too
    const std::int64_t shortest = ShortestByBruteForce(problem, stations);
    const CycleSearch search = ShortestCycle(problem, stations);
    ASSERT_EQ(search.cycle, shortest) << "round " << round << ": " << n << " tasks, " << stations << " stations";
    ExpectShortest(problem, stations, search, "round " + std::to_string(round));
  }
}

// Decisions at cycle times around the shortest one, going down, up and
// back, each taking over the memory of an earlier one where that holds:
// every answer agrees with the brute-force minimum. The search starts from
// one task per station, so the answers rest on the search and its memories;
// some decisions stop at once, leaving an open answer and a memory of what
// they did see.
TEST(FitDecisionsTest, SharedMemoriesKeepEveryAnswerRight) {
  std::mt19937 random(28);
  for (int round = 0; round < 300; ++round) {
    const int n = 6 + round % 9;
    ExactProblem problem = RandomProblem(random, n);
    const std::int64_t longest =
        std::max<std::int64_t>(*std::max_element(problem.times.begin(), problem.times.end()), 1);
    const auto stations = static_cast<std::int32_t>(2 + round % (n / 2));
    const auto fitsAt = [&](std::int64_t capacity) {
      problem.capacity = capacity;
      return testing::MinimumByDynamicProgramming(problem) <= stations;
    };
    const std::int64_t shortest = ShortestByBruteForce(problem, stations);
    FitDecisions decisions(problem, stations, std::size_t{1} << 12);
    int step = 0;
    for (const std::int64_t offset : {2, -2, -1, 0, 1, -1, 0, -3, 3, 0}) {
      const std::int64_t capacity = std::max(longest, shortest + offset);
      const bool fits = fitsAt(capacity);
      ExactLimits limits;
      limits.priorityRuleStart = false;
      if (step++ % 4 == 3) limits.timeLimit = std::chrono::duration<double>(0);
      const ExactSolution answer = decisions.Decide(capacity, limits);
      const std::string where = "round " + std::to_string(round) + ": " + std::to_string(n) + " tasks, " +
                                std::to_string(stations) + " stations at " + std::to_string(capacity);
      if (!answer.stations.empty() && static_cast<std::int32_t>(answer.stations.size()) <= stations) {
        EXPECT_TRUE(fits) << where;
        EXPECT_EQ(AssignmentFault(problem, answer), std::nullopt) << where;
      } else if (answer.lowerBound > stations) {
        EXPECT_FALSE(fits) << where;
      } else {
        // Open: only a decision stopped at once may leave it so.
        EXPECT_TRUE(limits.timeLimit.has_value()) << where;
      }
    }
  }
}

// Decisions of the classic instances stopped after a millisecond, tried
// again at the same cycle time, then once without a limit: each goes on to
// the published answer (with the published minimum it fits, with one
// station fewer it does not).
TEST(FitDecisionsTest, DecisionsTriedAgainGoOnToTheRightAnswer) {
  int index = 0;
  for (const testing::SchollInstance& instance : testing::ReadSchollInstances(SCHOLL_DATA_DIR)) {
    if (instance.tasks > 100 || index++ % (2 * testing::LongSuiteStride) != 0) continue;
    const ExactProblem problem =
        ProblemOfIn2(*testing::ReadIn2File(std::string(SCHOLL_DATA_DIR) + "/" + instance.file), 0);
    for (const std::int32_t stations : {instance.minimum, instance.minimum - 1}) {
      if (stations < 1) continue;
      const std::string where = instance.graph + " c=" + std::to_string(instance.cycle) + " with " +
                                std::to_string(stations) + " stations";
      FitDecisions decisions(problem, stations, ExactLimits{}.memoryEntries);
      ExactLimits slice;
      slice.timeLimit = std::chrono::milliseconds(1);
      for (int k = 0; k < 3; ++k) decisions.Decide(instance.cycle, slice);
      const ExactSolution answer = decisions.Decide(instance.cycle, ExactLimits{});
      if (stations == instance.minimum) {
        ASSERT_FALSE(answer.stations.empty()) << where;
        EXPECT_LE(static_cast<std::int32_t>(answer.stations.size()), stations) << where;
        ExactProblem at = problem;
        at.capacity = instance.cycle;
        EXPECT_EQ(AssignmentFault(at, answer), std::nullopt) << where;
      } else {
        EXPECT_GT(answer.lowerBound, stations) << where;
      }
    }
  }
}

// The direct search, run until it proves its last assignment the best: that
// one is the brute-force shortest, and each one it returns is valid and below
// the one before. Half the lines cap an expansion at two loads, so the
// answer comes from the pass without the cap.
TEST(DirectCycleSearchTest, MatchesBruteForceOnSmallRandomLines) {
  std::mt19937 random(35);
  for (int round = 0; round < 400; ++round) {
    const int n = 2 + round % 11;
    ExactProblem problem = RandomProblem(random, n);
    const auto stations = static_cast<std::int32_t>(1 + round % (n + 1));
    const std::int64_t shortest = ShortestByBruteForce(problem, stations);
    const std::int64_t total = std::accumulate(problem.times.begin(), problem.times.end(), std::int64_t{0});
    const std::int64_t longest = *std::max_element(problem.times.begin(), problem.times.end());
    const std::string where = "round " + std::to_string(round) + ": " + std::to_string(n) + " tasks, " +
                              std::to_string(stations) + " stations";
    DirectCycleSearch search(problem, stations, total + 1, std::size_t{1} << 16, round % 2 == 0 ? 2 : 10000);
    std::int64_t best = total + 1;
    for (int run = 0;; ++run) {
      ASSERT_LT(run, 1000) << where;
      const DirectCycleSearch::Answer answer =
          search.Run(std::max<std::int64_t>(longest, 1), best, DirectCycleSearch::Clock::time_point::max(), {});
      if (answer.exhausted) break;
      ASSERT_FALSE(answer.stations.empty()) << where;
      ASSERT_LT(answer.cycle, best) << where;
      best = answer.cycle;
      problem.capacity = std::max<std::int64_t>(best, 1);
      EXPECT_EQ(AssignmentFault(problem, {answer.stations}), std::nullopt) << where;
      EXPECT_LE(static_cast<std::int32_t>(answer.stations.size()), stations) << where;
    }
    EXPECT_EQ(std::max<std::int64_t>(best, 1), shortest) << where;
  }
}

TEST(ShortestCycleTest, MoreStationsThanTasksGiveTheLongestTask) {
  const ExactProblem problem{0, {3, 9, 4}, {{}, {0}, {1}}, {}};
  for (std::int32_t stations : {3, 4, 50}) EXPECT_EQ(ShortestCycle(problem, stations).cycle, 9);
  EXPECT_EQ(ShortestCycle(problem, 1).cycle, 16);
  EXPECT_EQ(ShortestCycle(problem, 2).cycle, 12);  // 3 9 | 4: the chain cannot be split better
}

TEST(ShortestCycleTest, AStoppedSearchReturnsAFittingAssignmentAndABound) {
  const ExactProblem problem = ProblemOfIn2(*testing::ReadIn2File(std::string(SCHOLL_DATA_DIR) + "/ARC111.IN2"), 0);
  ExactLimits limits;
  limits.timeLimit = std::chrono::duration<double>(0.2);
  const CycleSearch search = ShortestCycle(problem, 20, limits);
  ExactProblem at = problem;
  at.capacity = search.cycle;
  EXPECT_EQ(AssignmentFault(at, search.solution), std::nullopt);
  EXPECT_LE(search.solution.stations.size(), 20u);
  EXPECT_LE(search.lowerBound, search.cycle);
  const std::int64_t total = std::accumulate(problem.times.begin(), problem.times.end(), std::int64_t{0});
  EXPECT_GE(search.lowerBound, (total + 19) / 20);
}

// The classic pairs of a graph and a station count m_opt on the smaller
// graphs (the benchmark runs them all): from the published table, the
// shortest cycle time for m_opt stations is at most each of its c, and for
// m_opt - 1 stations above it; from the solver itself, the two facts above.
// The sanitizer builds check every tenth pair.
TEST(ShortestCycleTest, ClassicPairsAgreeWithThePublishedTable) {
  std::map<std::pair<std::string, std::int32_t>, std::vector<std::int64_t>> cyclesOf;
  std::map<std::string, std::string> fileOf;
  for (const testing::SchollInstance& instance : testing::ReadSchollInstances(SCHOLL_DATA_DIR)) {
    if (instance.tasks > 75) continue;
    cyclesOf[{instance.graph, instance.minimum}].push_back(instance.cycle);
    fileOf[instance.graph] = instance.file;
  }
  ASSERT_GE(cyclesOf.size(), 50u);
  std::map<std::pair<std::string, std::int32_t>, std::int64_t> shortest;
  const auto shortestFor = [&](const std::string& graph, std::int32_t stations) {
    auto [place, added] = shortest.try_emplace({graph, stations}, 0);
    if (added) {
      const ExactProblem problem = ProblemOfIn2(*testing::ReadIn2File(std::string(SCHOLL_DATA_DIR) + "/" + fileOf[graph]), 0);
      // Every other one with the direct search joining the decisions at once.
      const CycleSchedule schedule = shortest.size() % 2 == 0 ? CycleSchedule{} : CycleSchedule{0, 0.5};
      const CycleSearch search = ShortestCycle(problem, stations, {}, {}, schedule);
      ExpectShortest(problem, stations, search, graph + " with " + std::to_string(stations) + " stations");
      place->second = search.cycle;
    }
    return place->second;
  };
  int pairIndex = 0;
  for (const auto& [pair, cycles] : cyclesOf) {
    if (pairIndex++ % testing::LongSuiteStride != 0) continue;
    const auto& [graph, stations] = pair;
    for (std::int64_t c : cycles) {
      EXPECT_LE(shortestFor(graph, stations), c) << graph << " m=" << stations << " c=" << c;
      if (stations > 1) {
        EXPECT_GT(shortestFor(graph, stations - 1), c) << graph << " m=" << stations - 1 << " c=" << c;
      }
    }
  }
}

}  // namespace
}  // namespace balanceamento
