#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "exact_check.h"
#include "exact_solver.h"
#include "shortest_cycle.h"
#include "small_lines.h"
#include "test_support.h"

namespace balanceamento {
namespace {

using testing::AssignmentFault;
using testing::RandomProblem;

// The fewest stations with the pins kept, by dynamic programming over the
// sets of assigned tasks: tasks go one at a time into the current station
// or a later one (a pinned task only into its own), and for each set the
// lowest current station, then the least time in it, is all that matters.
// Nothing when the pins admit no assignment.
std::optional<int> PinnedMinimum(const ExactProblem& problem) {
  const std::size_t n = problem.times.size();
  const std::size_t sets = std::size_t{1} << n;
  std::vector<unsigned> predecessors(n, 0);
  for (std::size_t t = 0; t < n; ++t)
    for (std::int32_t p : problem.predecessors[t]) predecessors[t] |= 1u << p;
  const std::pair<int, std::int64_t> unreached{1 << 30, 0};
  std::vector<std::pair<int, std::int64_t>> best(sets, unreached);
  best[0] = {-1, problem.capacity + 1};  // no station open yet
  for (std::size_t set = 0; set < sets; ++set) {
    if (best[set] == unreached) continue;
    for (std::size_t t = 0; t < n; ++t) {
      if ((set >> t) & 1u || (predecessors[t] & ~set) != 0 || problem.times[t] > problem.capacity) continue;
      const auto [station, load] = best[set];
      const int pin = problem.pinnedStation[t];
      std::pair<int, std::int64_t> next;
      if ((pin < 0 || pin == station) && load + problem.times[t] <= problem.capacity) {
        next = {station, load + problem.times[t]};
      } else if (pin < 0) {
        next = {station + 1, problem.times[t]};
      } else if (pin > station) {
        next = {pin, problem.times[t]};
      } else {
        continue;
      }
      best[set | (std::size_t{1} << t)] = std::min(best[set | (std::size_t{1} << t)], next);
    }
  }
  if (best[sets - 1] == unreached) return std::nullopt;
  return best[sets - 1].first + 1;
}

// Random pins, now at a station of a real assignment, now anywhere in the
// first few (which may admit none).
ExactProblem Pinned(ExactProblem problem, std::mt19937& random) {
  const ExactSolution free = SolveExactly(problem);  // no pins yet
  problem.pinnedStation.assign(problem.times.size(), -1);
  const int pins = std::uniform_int_distribution<int>(1, 3)(random);
  const bool fromAssignment = std::bernoulli_distribution(0.7)(random);
  for (int k = 0; k < pins; ++k) {
    const int task = std::uniform_int_distribution<int>(0, static_cast<int>(problem.times.size()) - 1)(random);
    int station = std::uniform_int_distribution<int>(0, 4)(random);
    if (fromAssignment)
      for (std::size_t s = 0; s < free.stations.size(); ++s)
        if (std::count(free.stations[s].begin(), free.stations[s].end(), task) != 0) station = static_cast<int>(s);
    problem.pinnedStation[static_cast<std::size_t>(task)] = station;
  }
  return problem;
}

TEST(PinnedSearchTest, MatchesDynamicProgrammingWithPins) {
  std::mt19937 random(20261216);
  int unsatisfiable = 0, tighter = 0;
  for (int round = 0; round < 1500 / testing::LongSuiteStride; ++round) {
    const int n = 1 + round % 12;
    const ExactProblem problem = Pinned(RandomProblem(random, n), random);
    const std::optional<int> minimum = PinnedMinimum(problem);
    // Every other round starts from the assignment without pins, which keeps
    // them where they were taken from it and must be passed over elsewhere.
    ExactProblem unpinned = problem;
    unpinned.pinnedStation.clear();
    ExactLimits limits;
    if (round % 2 == 1) limits.start = SolveExactly(unpinned).stations;
    const ExactSolution solution = SolveExactly(problem, limits);
    ASSERT_EQ(solution.unsatisfiable, !minimum) << "round " << round;
    if (!minimum) {
      ++unsatisfiable;
      EXPECT_TRUE(solution.stations.empty());
      continue;
    }
    const std::optional<std::string> fault = AssignmentFault(problem, solution);
    ASSERT_FALSE(fault) << "round " << round << ": " << *fault;
    ASSERT_TRUE(solution.proven) << "round " << round;
    ASSERT_EQ(static_cast<int>(solution.stations.size()), *minimum) << "round " << round;
    if (*minimum > static_cast<int>(SolveExactly(unpinned).stations.size())) ++tighter;

    // Asked whether a count suffices, around the minimum.
    for (const int enough : {*minimum - 1, *minimum}) {
      if (enough < 1) continue;
      ExactLimits ask;
      ask.enoughStations = enough;
      const ExactSolution answer = SolveExactly(problem, ask);
      ASSERT_FALSE(AssignmentFault(problem, answer)) << "round " << round;
      if (enough == *minimum) ASSERT_LE(static_cast<int>(answer.stations.size()), enough) << "round " << round;
      else ASSERT_GT(answer.lowerBound, enough) << "round " << round;
    }
  }
  // The draws must reach both kinds of answer, and pins that cost stations.
  EXPECT_GT(unsatisfiable, 50 / testing::LongSuiteStride);
  EXPECT_GT(tighter, 50 / testing::LongSuiteStride);
}

// The shortest cycle time keeps the pins too: its assignment has them, and
// no cycle time below it fits the stations with them.
TEST(PinnedSearchTest, TheShortestCycleTimeKeepsThePins) {
  std::mt19937 random(1216);
  int checked = 0;
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + round % 9;
    ExactProblem problem = Pinned(RandomProblem(random, n), random);
    const int stations = std::uniform_int_distribution<int>(1, 5)(random);
    const CycleSearch search = ShortestCycle(problem, stations);
    // Whether some cycle time fits: the total with the pins' stations.
    problem.capacity = std::max<std::int64_t>(1, std::accumulate(problem.times.begin(), problem.times.end(), std::int64_t{0}));
    const std::optional<int> atTotal = PinnedMinimum(problem);
    if (!atTotal || *atTotal > stations) {
      EXPECT_TRUE(search.unsatisfiable) << "round " << round;
      continue;
    }
    ASSERT_FALSE(search.unsatisfiable) << "round " << round;
    ASSERT_TRUE(search.proven) << "round " << round;
    problem.capacity = search.cycle;
    ASSERT_FALSE(AssignmentFault(problem, search.solution)) << "round " << round;
    ASSERT_LE(static_cast<int>(search.solution.stations.size()), stations);
    if (search.cycle > 1) {
      problem.capacity = search.cycle - 1;
      const std::optional<int> below = PinnedMinimum(problem);
      EXPECT_TRUE(!below || *below > stations) << "round " << round;
    }
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace balanceamento
