#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string>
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

// The fewest stations that keep pins and rules, by levels: the sets of
// tasks that the first k stations can hold, each station any load of tasks
// whose predecessors come before or with them, that fits, stands within
// its tasks' windows, takes a "together" group whole or not at all, and at
// most one task of an "apart" group. Stations may stay empty. Nothing when
// no assignment into a few more stations than tasks keeps them.
std::optional<int> RulesMinimum(const ExactProblem& problem) {
  const std::size_t n = problem.times.size();
  const unsigned full = (1u << n) - 1;
  std::vector<unsigned> predecessors(n, 0);
  std::vector<int> first(n, 0), last(n, 1 << 20);
  for (std::size_t t = 0; t < n; ++t) {
    for (std::int32_t p : problem.predecessors[t]) predecessors[t] |= 1u << p;
    for (const auto* stations : {&problem.pinnedStation, &problem.firstStation})
      if (!stations->empty() && (*stations)[t] >= 0) first[t] = std::max(first[t], (*stations)[t]);
    for (const auto* stations : {&problem.pinnedStation, &problem.lastStation})
      if (!stations->empty() && (*stations)[t] >= 0) last[t] = std::min(last[t], (*stations)[t]);
  }
  const auto mask = [](const std::vector<std::int32_t>& group) {
    unsigned m = 0;
    for (std::int32_t t : group) m |= 1u << t;
    return m;
  };
  const auto keeps = [&](unsigned load, unsigned before, int station) {
    std::int64_t time = 0;
    for (std::size_t t = 0; t < n; ++t) {
      if (!((load >> t) & 1u)) continue;
      time += problem.times[t];
      if ((predecessors[t] & ~(load | before)) != 0 || station < first[t] || station > last[t]) return false;
    }
    if (time > problem.capacity) return false;
    for (const auto& times : problem.modelTimes) {
      std::int64_t modelTime = 0;
      for (std::size_t t = 0; t < n; ++t)
        if ((load >> t) & 1u) modelTime += times[t];
      if (modelTime > problem.capacity) return false;
    }
    for (const auto& group : problem.together)
      if ((load & mask(group)) != 0 && (load & mask(group)) != mask(group)) return false;
    for (const auto& group : problem.apart)
      if (std::popcount(load & mask(group)) > 1) return false;
    return true;
  };
  std::vector<bool> reached(full + 1, false);
  reached[0] = true;
  for (int station = 0; station < static_cast<int>(n) + 6; ++station) {
    std::vector<bool> next = reached;  // the station may stay empty
    for (unsigned set = 0; set <= full; ++set) {
      if (!reached[set]) continue;
      const unsigned rest = full & ~set;
      for (unsigned load = rest; load != 0; load = (load - 1) & rest)
        if (keeps(load, set, station)) next[set | load] = true;
    }
    if (next[full]) return station + 1;
    reached = std::move(next);
  }
  return std::nullopt;
}

// Random windows (from stations 1 to 4, now and then to a station far
// beyond any count), a pair together and a group apart.
void AddRandomRules(ExactProblem& problem, std::mt19937& random) {
  const auto n = static_cast<std::int32_t>(problem.times.size());
  const auto task = [&] { return std::uniform_int_distribution<std::int32_t>(0, n - 1)(random); };
  problem.firstStation.assign(static_cast<std::size_t>(n), -1);
  problem.lastStation.assign(static_cast<std::size_t>(n), -1);
  for (int k = std::uniform_int_distribution<int>(0, 2)(random); k > 0; --k) {
    const auto t = static_cast<std::size_t>(task());
    problem.firstStation[t] = std::uniform_int_distribution<std::int32_t>(0, 3)(random);
    if (std::bernoulli_distribution(0.1)(random))
      problem.lastStation[t] = std::numeric_limits<std::int32_t>::max() - 1;
    else if (std::bernoulli_distribution(0.6)(random))
      problem.lastStation[t] = problem.firstStation[t] + std::uniform_int_distribution<std::int32_t>(0, 2)(random);
  }
  if (std::bernoulli_distribution(0.5)(random)) {
    const std::int32_t a = task(), b = task();
    if (a != b) problem.together.push_back({a, b});
  }
  if (std::bernoulli_distribution(0.6)(random)) {
    std::vector<std::int32_t> group{task(), task()};
    if (std::bernoulli_distribution(0.4)(random)) group.push_back(task());
    std::sort(group.begin(), group.end());
    group.erase(std::unique(group.begin(), group.end()), group.end());
    if (group.size() > 1) problem.apart.push_back(group);
  }
}

// Random windows, groups together and groups apart on small random lines:
// the exact method's count is the brute-force minimum, its assignment keeps
// every rule, and rules that admit none are found so.
TEST(PinnedSearchTest, MatchesBruteForceWithZoningRules) {
  std::mt19937 random(36);
  int unsatisfiable = 0, tighter = 0;
  for (int round = 0; round < 8000 / testing::LongSuiteStride; ++round) {
    const int n = 2 + round % 7;
    ExactProblem problem = RandomProblem(random, n);
    const int free = static_cast<int>(SolveExactly(problem).stations.size());
    AddRandomRules(problem, random);
    const std::optional<int> minimum = RulesMinimum(problem);
    const std::string where = "round " + std::to_string(round);
    ExactLimits limits;
    limits.priorityRuleStart = round % 2 == 0;
    const ExactSolution solution = SolveExactly(problem, limits);
    ASSERT_EQ(solution.unsatisfiable, !minimum) << where;
    if (!minimum) {
      ++unsatisfiable;
      continue;
    }
    const std::optional<std::string> fault = AssignmentFault(problem, solution);
    ASSERT_FALSE(fault) << where << ": " << *fault;
    ASSERT_TRUE(solution.proven) << where;
    ASSERT_EQ(static_cast<int>(solution.stations.size()), *minimum) << where;
    if (*minimum > free) ++tighter;
  }
  EXPECT_GT(unsatisfiable, 100 / testing::LongSuiteStride);
  EXPECT_GT(tighter, 100 / testing::LongSuiteStride);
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

// Models that each must fit the cycle time: random lines of two or three
// models (demands 1 to 3), whose weighted mean is the line's time, with and
// without rules. The exact count is the brute-force minimum, and its
// assignment fits every model.
TEST(PinnedSearchTest, MatchesBruteForceWithEveryModelWithinTheCycle) {
  std::mt19937 random(37);
  int tighter = 0;
  for (int round = 0; round < 3000 / testing::LongSuiteStride; ++round) {
    const int n = 2 + round % 7;
    ExactProblem problem = RandomProblem(random, n);
    const auto models = static_cast<std::size_t>(2 + round % 2);
    std::vector<std::int64_t> demands;
    std::int64_t total = 0;
    for (std::size_t m = 0; m < models; ++m) total += demands.emplace_back(1 + static_cast<std::int64_t>(random() % 3));
    // Times in units where the capacity is the cycle time times the total demand.
    problem.modelTimes.assign(models, std::vector<std::int64_t>(static_cast<std::size_t>(n)));
    for (std::size_t t = 0; t < static_cast<std::size_t>(n); ++t) {
      std::int64_t weighted = 0;
      for (std::size_t m = 0; m < models; ++m) {
        const auto time = static_cast<std::int64_t>(random() % 7);
        problem.modelTimes[m][t] = time * total;
        weighted += time * demands[m];
      }
      problem.times[t] = weighted;
    }
    problem.capacity = (6 + static_cast<std::int64_t>(random() % 8)) * total;
    if (round % 3 == 0) AddRandomRules(problem, random);
    const std::optional<int> minimum = RulesMinimum(problem);
    const std::string where = "round " + std::to_string(round);
    const ExactSolution solution = SolveExactly(problem);
    ASSERT_EQ(solution.unsatisfiable, !minimum) << where;
    if (!minimum) continue;
    ASSERT_FALSE(AssignmentFault(problem, solution)) << where << ": " << *AssignmentFault(problem, solution);
    ASSERT_TRUE(solution.proven) << where;
    ASSERT_EQ(static_cast<int>(solution.stations.size()), *minimum) << where;
    if (*minimum > static_cast<int>(SolveExactly(problem.WithoutRules()).stations.size())) ++tighter;
    // Stopped early (first looking for fewer stations, then raising the
    // bound): what it has still holds.
    if (round % 4 != 0) continue;
    ExactLimits brief;
    brief.timeLimit = std::chrono::microseconds(100 * (round % 9));
    const ExactSolution early = SolveExactly(problem, brief);
    if (early.stations.empty()) continue;
    ASSERT_FALSE(AssignmentFault(problem, early)) << where << ": " << *AssignmentFault(problem, early);
    ASSERT_LE(early.lowerBound, *minimum) << where;
    ASSERT_GE(static_cast<int>(early.stations.size()), *minimum) << where;
    ASSERT_EQ(early.proven, static_cast<int>(early.stations.size()) == early.lowerBound) << where;
  }
  EXPECT_GT(tighter, 100 / testing::LongSuiteStride);
}

// The shortest cycle time under the same rules: no cycle time below it lets
// the stations keep them (brute force), its assignment keeps them, and rules
// that no cycle time lets the stations keep are found so.
TEST(PinnedSearchTest, TheShortestCycleTimeKeepsTheZoningRules) {
  std::mt19937 random(1217);
  int checked = 0, unsatisfiable = 0;
  for (int round = 0; round < 1500 / testing::LongSuiteStride; ++round) {
    const int n = 2 + round % 7;
    ExactProblem problem = RandomProblem(random, n);
    AddRandomRules(problem, random);
    const int stations = std::uniform_int_distribution<int>(1, 5)(random);
    const CycleSearch search = ShortestCycle(problem, stations);
    const std::string where = "round " + std::to_string(round);
    problem.capacity = std::accumulate(problem.times.begin(), problem.times.end(), std::int64_t{1});
    const std::optional<int> atTotal = RulesMinimum(problem);
    if (!atTotal || *atTotal > stations) {
      EXPECT_TRUE(search.unsatisfiable) << where;
      ++unsatisfiable;
      continue;
    }
    ASSERT_FALSE(search.unsatisfiable) << where;
    ASSERT_TRUE(search.proven) << where;
    problem.capacity = search.cycle;
    ASSERT_FALSE(AssignmentFault(problem, search.solution)) << where;
    ASSERT_LE(static_cast<int>(search.solution.stations.size()), stations) << where;
    if (search.cycle > 1) {  // cycle times are positive
      problem.capacity = search.cycle - 1;
      const std::optional<int> below = RulesMinimum(problem);
      EXPECT_TRUE(!below || *below > stations) << where;
    }
    ++checked;
  }
  EXPECT_GT(checked, 500 / testing::LongSuiteStride);
  EXPECT_GT(unsatisfiable, 50 / testing::LongSuiteStride);
}

// Two groups together, each holding a predecessor of the other's task,
// must share one station: at cycle time 10 their four tasks (15 in all) do
// not fit, at 15 they stand in one station.
TEST(PinnedSearchTest, GroupsThatPrecedeEachOtherShareAStation) {
  ExactProblem problem{10, {4, 3, 5, 6, 2, 4, 3}, {{}, {0}, {1}, {}, {3}, {}, {}}, {}};
  problem.together = {{1, 3}, {0, 4}};
  const ExactSolution tooShort = SolveExactly(problem);
  EXPECT_TRUE(tooShort.stations.empty());
  EXPECT_TRUE(tooShort.unsatisfiable);
  problem.capacity = 15;
  const ExactSolution fits = SolveExactly(problem);
  ASSERT_FALSE(fits.stations.empty());
  EXPECT_FALSE(AssignmentFault(problem, fits));
  const auto shared = std::find_if(fits.stations.begin(), fits.stations.end(), [](const auto& station) {
    return std::find(station.begin(), station.end(), 0) != station.end();
  });
  ASSERT_NE(shared, fits.stations.end());
  for (const std::int32_t task : {1, 3, 4}) EXPECT_NE(std::find(shared->begin(), shared->end(), task), shared->end());
}

}  // namespace
}  // namespace balanceamento
