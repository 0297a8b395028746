#include "cyclic_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "build_graphs.h"
#include "exact_check.h"
#include "small_lines.h"

namespace balanceamento::exact {
namespace {

using Set = FixedTaskSet<4>;

using testing::AssignmentFault;
using testing::MinimumByDynamicProgramming;
using testing::RandomProblem;

// One direction's search, with its own memory.
struct Searcher {
  Searcher(const Graph<Set>& g, const Stopper& stop, std::size_t cappedLoads)
      : memory(1 << 12, g.n), loads(g, memory, stop), search(loads, g, stop, 1 << 20, cappedLoads) {}
  StateMemory<Set> memory;
  StationSearch<Set> loads;
  CyclicSearch<Set> search;
};

// Against brute force, on both ends of the line: at the minimum the search
// finds a valid assignment, and one station below it proves there is none.
// A cap of two loads per expansion cuts the first pass on most lines, so
// the answer below the minimum comes from the pass without the cap; runs
// of a few steps each show that a search stopped goes on where it was.
TEST(CyclicSearchTest, MatchesTheMinimumOfSmallLines) {
  std::mt19937 random(3517);
  const ExactLimits noLimits;
  const Stopper stop(noLimits);
  for (int round = 0; round < 600; ++round) {
    const ExactProblem problem = RandomProblem(random, 2 + round % 14);
    const int minimum = MinimumByDynamicProgramming(problem);
    const auto graphs = BuildGraphs<Set>(problem, round % 3 == 0);
    const std::size_t cap = round % 2 == 0 ? CyclicSearch<Set>::CappedLoads : 2;
    const std::uint64_t budget = round % 4 < 2 ? std::uint64_t{1} << 40 : 3;
    for (const bool reversed : {false, true}) {
      const Graph<Set>& g = reversed ? graphs.second : graphs.first;
      const std::string where = "round " + std::to_string(round) + (reversed ? ", reversed" : "");
      for (const int target : {minimum, minimum - 1}) {
        Searcher searcher(g, stop, cap);
        SearchResult result = SearchResult::Stopped;
        for (int run = 0; run < 100000 && result == SearchResult::Stopped; ++run)
          result = searcher.search.Run(target, budget);
        ASSERT_FALSE(searcher.search.GaveUp()) << where;
        if (target < minimum) {
          EXPECT_EQ(result, SearchResult::Impossible) << where << ": below the minimum " << minimum;
          continue;
        }
        ASSERT_EQ(result, SearchResult::Found) << where << ": at the minimum " << minimum;
        ExactSolution solution;
        solution.stations = ToProblem(g, searcher.search.Solution(), reversed);
        EXPECT_EQ(AssignmentFault(problem, solution), std::nullopt) << where;
        EXPECT_LE(static_cast<int>(solution.stations.size()), minimum) << where;
      }
    }
  }
}

// A line of six short tasks that all lead to one long last task: from its
// end, only that task fits into the first station, so the published rule
// searches it reversed; the same line turned around is searched as it is.
TEST(CyclicSearchTest, PrefersTheEndWithFewerEarlyTasks) {
  ExactProblem fanIn;
  fanIn.capacity = 10;
  fanIn.times = {3, 3, 3, 3, 3, 3, 8};
  fanIn.predecessors = {{}, {}, {}, {}, {}, {}, {0, 1, 2, 3, 4, 5}};
  ExactProblem fanOut = fanIn;
  fanOut.times = {8, 3, 3, 3, 3, 3, 3};
  fanOut.predecessors = {{}, {0}, {0}, {0}, {0}, {0}, {0}};
  const auto in = BuildGraphs<Set>(fanIn, false);
  const auto out = BuildGraphs<Set>(fanOut, false);
  EXPECT_TRUE(PreferReversed(in.first, in.second));
  EXPECT_FALSE(PreferReversed(out.first, out.second));
}

}  // namespace
}  // namespace balanceamento::exact
