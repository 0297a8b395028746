#include "exact_solver.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <variant>

#include "build_graphs.h"
#include "cyclic_search.h"
#include "exact_bounds.h"
#include "exact_graph.h"
#include "exact_start.h"
#include "exact_stop.h"
#include "load_lp.h"
#include "pinned_search.h"
#include "station_beam.h"
#include "station_repair.h"
#include "station_search.h"

namespace balanceamento {
namespace exact {

// The states each direction knows cannot finish (outside the anonymous
// namespace, since FitDecisions keeps them).
template <class Set>
struct SolverMemories {
  SolverMemories(std::size_t entries, int tasks)
      : directions{StateMemory<Set>(entries / 2, tasks), StateMemory<Set>(entries / 2, tasks)} {}
  StateMemory<Set> directions[2];
};

}  // namespace exact

namespace {

using namespace exact;

// Branches of each direction's first turn: most lines close within it, and
// a larger first turn delays the other direction on those that do not.
constexpr std::uint64_t FirstBudget = 20000;
// The budget doubles every round, up to this (never reached in practice).
constexpr std::uint64_t MostBudget = std::uint64_t{1} << 60;
// Branches per kept prefix of the beam: a narrower beam per budget leaves
// the turns more time, a wider one finds tight assignments sooner.
constexpr std::uint64_t BudgetPerBeamPrefix = 2000;
// The widest beam: a level's candidates then take about 5 MB, and the kept
// prefixes 80 kB a level, whatever the budget.
constexpr std::uint64_t MaxBeamWidth = 1 << 11;
// Moves the local search weighs per branch of the turns' budget: in time,
// about one turn.
constexpr std::uint64_t RepairWorkPerBranch = 20;
// At most this many (about half a second): where the local search helps it
// succeeds within a tenth of that, and on lines where it does not, the
// turns keep the time.
constexpr std::uint64_t RepairMostWork = std::uint64_t{1} << 24;
// The local search runs where stations hold at most this many tasks on
// average. With more, moving one task or trading two rarely mends a
// station, and the time is better left to the turns.
constexpr std::int64_t RepairMostTasksPerStation = 4;
// The loads' linear relaxation runs where stations hold at most this many
// tasks on average: with more, its loads are many and its bound rarely
// beats the others.
constexpr std::int64_t LoadLpMostTasksPerStation = 4;
// The round before which it runs, each round doubling the budget: most
// lines close within the first ones, and would only pay for it.
constexpr std::uint64_t LoadLpRound = 3;
// The cyclic best-first search's budget per round, in turns' budgets. It
// finds the tight packings of long lines of many tasks per station
// (SCHOLL's) that the turns miss; at 16 it proves all 26 of SCHOLL's
// instances within 7 s (at 4, two of them stay open at 10 s).
constexpr std::uint64_t CyclicBudgetShare = 16;
// It runs where stations hold more than this many tasks on average. Where
// they hold two or three, it proves no line of the generated 100-task set
// that the turns leave open, and its share of the time leaves four of
// their proofs unfinished at 10 s.
constexpr std::int64_t CyclicFewestTasksPerStation = 4;
// Hoffmann's best loads start the search on lines of more than this many
// tasks and more than this many tasks per station on average. On the
// generated 1000-task lines of short tasks they find assignments that the
// priority rules miss (on four of them the minimum, which settles them in
// about 4 s); on SCHOLL's 297
// tasks they found nothing better and took 0.7 s of each instance, and on
// lines of two or three tasks per station they took most of 10 s.
constexpr int BestLoadsFewestTasks = 500;
constexpr std::int64_t BestLoadsFewestTasksPerStation = 4;
// The perturbed starts of each direction draw from these.
constexpr std::uint64_t ForwardStartSeed = 1, ReverseStartSeed = 2;

// The caller's stations as loads of graph g's indices (in the forward
// direction, where the station order is the same).
template <class Set>
Loads<Set> LoadsOf(const Graph<Set>& g, const std::vector<std::vector<std::int32_t>>& stations) {
  std::vector<int> index(g.toProblem.size());
  for (int i = 0; i < g.n; ++i) index[At(g.toProblem[At(i)])] = i;
  Loads<Set> loads(stations.size());
  for (std::size_t s = 0; s < stations.size(); ++s)
    for (std::int32_t task : stations[s]) loads[s].Set(index[At(task)]);
  return loads;
}

// The search with one width of task set, for lines of at most its capacity.
// `shared`: memories of earlier searches of the same line and station count
// at the same or a longer cycle time, or null for memories of its own.
template <class Set>
ExactSolution Solve(const ExactProblem& problem, const ExactLimits& limits, SolverMemories<Set>* shared = nullptr) {
  ExactSolution solution;
  const int n = static_cast<int>(problem.times.size());
  const Stopper stop(limits);

  // Rebuilt with the shares bound below; the names keep referring to it.
  std::pair<Graph<Set>, Graph<Set>> both = BuildGraphs<Set>(problem, false, &stop);
  const auto& [forward, reverse] = both;
  const Loads<Set> forwardBest =
      limits.priorityRuleStart ? Heuristic(forward, ForwardStartSeed, &stop) : OnePerStation(forward);
  const Loads<Set> reverseBest =
      limits.priorityRuleStart ? Heuristic(reverse, ReverseStartSeed, &stop) : OnePerStation(reverse);
  const bool heuristicReversed = reverseBest.size() < forwardBest.size();
  solution.stations = heuristicReversed ? ToProblem(reverse, reverseBest, true) : ToProblem(forward, forwardBest, false);
  auto upper = static_cast<std::int64_t>(solution.stations.size());
  std::int64_t lower = std::max(RootLowerBound(forward), RootLowerBound(reverse));
  // Hoffmann's best loads, on both ends, where the priority rules leave a
  // gap to the bound on a long line of many tasks per station.
  if (limits.priorityRuleStart && upper > lower && n > BestLoadsFewestTasks &&
      n > BestLoadsFewestTasksPerStation * upper)
    for (const bool reversed : {false, true}) {
      const Graph<Set>& g = reversed ? reverse : forward;
      const Loads<Set> loads = BestLoadsHeuristic(g, &stop);
      if (loads.empty() || static_cast<std::int64_t>(loads.size()) >= upper) continue;
      solution.stations = ToProblem(g, loads, reversed);
      upper = static_cast<std::int64_t>(loads.size());
    }
  ExactProgress reported{-1, -1};
  auto report = [&] {
    const auto stations = static_cast<std::int32_t>(solution.stations.size());
    const ExactProgress now{stations, static_cast<std::int32_t>(std::min<std::int64_t>(lower, stations))};
    if (!limits.progress || (now.stations == reported.stations && now.lowerBound == reported.lowerBound)) return;
    reported = now;
    limits.progress(now);
  };
  report();

  // Both directions take turns with a growing budget of branches; each
  // keeps its memory across turns. A count shown impossible in one
  // direction is impossible in the other.
  const Graph<Set>* graphs[2] = {&forward, &reverse};
  std::optional<SolverMemories<Set>> own;
  if (!shared) own.emplace(limits.memoryEntries, n);
  StateMemory<Set>* memories = shared ? shared->directions : own->directions;
  std::optional<StationSearch<Set>> searches[2];
  // The cyclic best-first search, on the end of the line that the
  // published rule prefers, beside the turns.
  const int cyclicDirection = PreferReversed(forward, reverse) ? 1 : 0;
  std::optional<CyclicSearch<Set>> cyclic;
  auto startSearches = [&] {
    for (int d = 0; d < 2; ++d) {
      if (searches[d]) solution.nodes += searches[d]->nodes();
      searches[d].emplace(*graphs[d], memories[d], stop);
    }
    // The graphs are rebuilt in place, with the same tasks and sharper
    // bounds, so the cyclic search goes on with them.
    if (cyclic)
      cyclic->Use(*searches[cyclicDirection]);
    else
      cyclic.emplace(*searches[cyclicDirection], *graphs[cyclicDirection], stop, limits.memoryEntries / 2);
  };
  startSearches();
  // The count the turns try: the lower bound, or the count that is enough.
  const std::int64_t enough = limits.enoughStations;
  const auto settled = [&] { return lower >= upper || (enough > 0 && (upper <= enough || lower > enough)); };
  const auto countToTry = [&] { return static_cast<int>(std::max(lower, enough)); };
  std::uint64_t budget = FirstBudget;
  std::uint64_t repairWork = 0;  // the local search's, as below
  int repairFailedAt = -1;       // the count it last failed to reach
  std::uint64_t round = 0;
  bool found = false;
  while (!settled() && !found) {
    report();
    // Most lines close in the first round; the others get the shares bound,
    // which costs more to set up. The memories hold facts about states and
    // stay valid with the sharper bounds.
    if (round == 1) {
      both = BuildGraphs<Set>(problem, true, &stop);
      lower = std::max({lower, RootLowerBound(forward), RootLowerBound(reverse)});
      startSearches();
      if (settled()) break;
      report();
    }
    // The station loads' linear relaxation, with the tasks' windows, on
    // lines that the first rounds did not close and whose stations hold few
    // tasks (where it refutes counts that the other bounds allow): each
    // count it refutes raises the bound.
    if (round == LoadLpRound) {
      const LoadLpLine line{forward.capacity, forward.time, forward.headStations, forward.tailStations};
      while (!settled() && !stop.Due() && forward.n <= LoadLpMostTasksPerStation * countToTry() &&
             LoadLpRefutes(line, countToTry(), [&] { return stop.Due(); }))
        lower = countToTry() + 1;
      if (settled()) break;
      report();
    }
    // The cyclic search first, on lines of many tasks per station: one
    // station fewer than the best (or the count that is enough), going on
    // from where it stopped.
    if (const auto target = static_cast<int>(enough > 0 ? enough : upper - 1);
        forward.n > CyclicFewestTasksPerStation * target) {
      const SearchResult result = cyclic->Run(target, budget * CyclicBudgetShare);
      if (result == SearchResult::Found) {
        solution.stations = ToProblem(*graphs[cyclicDirection], cyclic->Solution(), cyclicDirection == 1);
        upper = static_cast<std::int64_t>(solution.stations.size());
        found = upper <= countToTry();
      } else if (result == SearchResult::Impossible) {
        lower = target + 1;
      }
      if (found || settled()) break;
      if (stop.Due()) break;
    }
    bool timedOut = false;
    for (int d = 0; d < 2; ++d) {
      const int count = countToTry();
      const SearchResult result = searches[d]->Run(count, budget, round);
      if (result == SearchResult::Found) {
        solution.stations = ToProblem(*graphs[d], searches[d]->Solution(), d == 1);
        found = true;
        break;
      }
      if (result == SearchResult::Impossible) {
        lower = count + 1;  // and no fewer stations either
        break;
      }
      if (stop.Due()) {
        timedOut = true;
        break;
      }
    }
    if (timedOut) break;
    // Moves between stations, from the best assignment: one station fewer
    // than the best (or the count that is enough), again while they find
    // one. Where most stations hold two tasks they find tight assignments
    // long before the turns do. Their work grows with the turns' budget
    // until they fail at a count; from then on it stays as it was, so a
    // count they cannot reach leaves the growing time to the turns' proof.
    while (!found && round >= 1 && !settled()) {
      const auto target = static_cast<int>(enough > 0 ? enough : upper - 1);
      if (forward.n > RepairMostTasksPerStation * target) break;
      if (repairFailedAt != target) repairWork = std::min(budget * RepairWorkPerBranch, RepairMostWork);
      const std::optional<Loads<Set>> loads =
          RepairSearch(forward, stop, LoadsOf(forward, solution.stations), target, repairWork, round);
      if (!loads) {
        repairFailedAt = target;
        break;
      }
      solution.stations = ToProblem(forward, *loads, false);
      upper = static_cast<std::int64_t>(solution.stations.size());
      found = upper <= countToTry();
    }
    if (found || settled()) break;
    if (stop.Due()) break;
    // A beam as wide as the budget allows, in time comparable to the turns;
    // forward in odd rounds, on the reversed line in even ones: near-perfect
    // packings (SCHOLL's) are often found from one end and not the other.
    if (round >= 1) {
      const std::size_t width = std::min<std::uint64_t>(budget / BudgetPerBeamPrefix, MaxBeamWidth);
      const int d = round % 2 == 1 ? 0 : 1;
      if (const std::optional<Loads<Set>> loads =
              BeamSearch(*searches[d], *graphs[d], stop, countToTry(), width, round)) {
        solution.stations = ToProblem(*graphs[d], *loads, d == 1);
        found = true;
        break;
      }
      if (stop.Due()) break;
    }
    // While the minimum is open, look for an assignment better than the
    // best one too, so a search stopped by its time limit returns it. (With
    // a count that is enough, the turns already try the only count that
    // matters.)
    if (enough == 0 && upper - 1 > lower) {
      const SearchResult result = searches[0]->Run(static_cast<int>(upper - 1), budget, round);
      if (result == SearchResult::Found) {
        solution.stations = ToProblem(*graphs[0], searches[0]->Solution(), false);
        upper = static_cast<std::int64_t>(solution.stations.size());
      } else if (result == SearchResult::Impossible) {
        lower = upper;  // nothing below the best one
      }
      if (stop.Due()) break;
    }
    budget = std::min(budget * 2, MostBudget);
    ++round;
  }
  for (const auto& search : searches) solution.nodes += search->nodes();
  solution.lowerBound = static_cast<std::int32_t>(lower);
  solution.proven = static_cast<std::int64_t>(solution.stations.size()) == lower;
  report();
  return solution;
}

// `solve` called with the narrowest set that holds a line of n tasks: every
// set operation of the search costs its width.
template <class Solver>
ExactSolution WithNarrowestSet(std::int64_t n, const Solver& solve) {
  if (n <= FixedTaskSet<4>::Capacity) return solve.template operator()<FixedTaskSet<4>>();
  if (n <= FixedTaskSet<16>::Capacity) return solve.template operator()<FixedTaskSet<16>>();
  return solve.template operator()<TaskSet>();
}

}  // namespace

ExactSolution SolveExactly(const ExactProblem& problem, const ExactLimits& limits) {
  assert(problem.capacity > 0);
  const auto n = static_cast<std::int64_t>(problem.times.size());
  if (n == 0) {
    ExactSolution solution;
    solution.proven = true;
    return solution;
  }
  if (problem.HasRules()) {
    // The root bounds of the line without its pins, rules and models,
    // which hold with them.
    ExactLimits rootOnly;
    rootOnly.timeLimit = std::chrono::duration<double>(0);
    return SolvePinned(problem, limits, SolveExactly(problem.WithoutRules(), rootOnly).lowerBound);
  }
  return WithNarrowestSet(n, [&]<class Set>() { return Solve<Set>(problem, limits); });
}

// Memories kept for these cycle times, each valid at its cycle time and
// below, the most recently used last.
struct FitDecisions::Shared {
  using Pair = std::variant<std::monostate, SolverMemories<FixedTaskSet<4>>, SolverMemories<FixedTaskSet<16>>,
                            SolverMemories<TaskSet>>;
  std::vector<std::pair<std::int64_t, Pair>> kept;
};

FitDecisions::FitDecisions(ExactProblem problem, std::int32_t stations, std::size_t memoryEntries)
    : problem_(std::move(problem)), stations_(stations), memoryEntries_(memoryEntries),
      shared_(std::make_unique<Shared>()) {}

FitDecisions::~FitDecisions() = default;

ExactSolution FitDecisions::Decide(std::int64_t capacity, const ExactLimits& limits) {
  assert(capacity > 0);
  problem_.capacity = capacity;
  // The kept memories share the memory size; the rest of the search (the
  // cyclic search's states) lives for this decision only, and takes its
  // share of the whole size as a single search would.
  ExactLimits at = limits;
  at.enoughStations = stations_;
  at.memoryEntries = memoryEntries_;
  const auto n = static_cast<std::int64_t>(problem_.times.size());
  // Pins and rules have a search of their own, without these memories.
  if (n == 0 || problem_.HasRules()) return SolveExactly(problem_, at);
  // The memory of the shortest cycle time at or above this one holds here;
  // from now on it holds at this one only. Without one, a new memory, in
  // place of the one least recently used when all are taken.
  auto& kept = shared_->kept;
  auto best = kept.end();
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first >= capacity && (best == kept.end() || it->first < best->first)) best = it;
  if (best == kept.end()) {
    if (kept.size() >= KeptMemories) kept.erase(kept.begin());
    kept.emplace_back(capacity, Shared::Pair{});
  } else {
    std::rotate(best, best + 1, kept.end());
  }
  kept.back().first = capacity;
  Shared::Pair& pair = kept.back().second;
  return WithNarrowestSet(n, [&]<class Set>() {
    if (!std::holds_alternative<SolverMemories<Set>>(pair))
      pair.template emplace<SolverMemories<Set>>(memoryEntries_ / KeptMemories, static_cast<int>(n));
    return Solve<Set>(problem_, at, &std::get<SolverMemories<Set>>(pair));
  });
}

}  // namespace balanceamento
