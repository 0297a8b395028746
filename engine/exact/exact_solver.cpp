#include "exact_solver.h"

#include <algorithm>
#include <cassert>
#include <memory>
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

}  // namespace

namespace exact {

// The search with one width of task set, for lines of at most its capacity.
// `shared`: memories of earlier searches of the same line and station count
// at the same or a longer cycle time, or null for memories of its own. Run
// may be called again, with new limits on time: the search goes on from
// where it stopped (its bounds, its best assignment, the turns' budget and
// the cyclic search's queues).
template <class Set>
class Decision {
 public:
  Decision(const ExactProblem& problem, const ExactLimits& limits, SolverMemories<Set>* shared)
      : problem_(problem), limits_(limits), stop_(limits), both_(BuildGraphs<Set>(problem, false, &stop_)) {
    const int n = static_cast<int>(problem.times.size());
    const Graph<Set>& forward = both_.first;
    const Graph<Set>& reverse = both_.second;
    const Loads<Set> forwardBest =
        limits.priorityRuleStart ? Heuristic(forward, ForwardStartSeed, &stop_) : OnePerStation(forward);
    const Loads<Set> reverseBest =
        limits.priorityRuleStart ? Heuristic(reverse, ReverseStartSeed, &stop_) : OnePerStation(reverse);
    const bool heuristicReversed = reverseBest.size() < forwardBest.size();
    solution_.stations =
        heuristicReversed ? ToProblem(reverse, reverseBest, true) : ToProblem(forward, forwardBest, false);
    upper_ = static_cast<std::int64_t>(solution_.stations.size());
    lower_ = std::max(RootLowerBound(forward), RootLowerBound(reverse));
    // Hoffmann's best loads, on both ends, where the priority rules leave a
    // gap to the bound on a long line of many tasks per station.
    if (limits.priorityRuleStart && upper_ > lower_ && n > BestLoadsFewestTasks &&
        n > BestLoadsFewestTasksPerStation * upper_)
      for (const bool reversed : {false, true}) {
        const Graph<Set>& g = reversed ? reverse : forward;
        const Loads<Set> loads = BestLoadsHeuristic(g, &stop_);
        if (loads.empty() || static_cast<std::int64_t>(loads.size()) >= upper_) continue;
        solution_.stations = ToProblem(g, loads, reversed);
        upper_ = static_cast<std::int64_t>(loads.size());
      }
    Report();
    // Both directions take turns with a growing budget of branches; each
    // keeps its memory across turns. A count shown impossible in one
    // direction is impossible in the other.
    if (!shared) own_.emplace(limits.memoryEntries, n);
    memories_ = shared ? shared->directions : own_->directions;
    // The cyclic best-first search, on the end of the line that the
    // published rule prefers, beside the turns.
    cyclicDirection_ = PreferReversed(forward, reverse) ? 1 : 0;
    StartSearches();
    setUp_ = !stop_.Due();
  }
  Decision(const Decision&) = delete;
  Decision& operator=(const Decision&) = delete;

  // The answer so far, after searching on within `limits`' time and stop
  // request (the first call's limits are the constructor's).
  ExactSolution Run(const ExactLimits& limits);
  // False when the limits cut short the graphs' bounds or the first
  // assignment: such a search is better started again than gone on with.
  bool SetUp() const { return setUp_; }

 private:
  bool ran_ = false;
  bool setUp_ = false;
  void Report() {
    const auto stations = static_cast<std::int32_t>(solution_.stations.size());
    const ExactProgress now{stations, static_cast<std::int32_t>(std::min<std::int64_t>(lower_, stations))};
    if (!limits_.progress || (now.stations == reported_.stations && now.lowerBound == reported_.lowerBound)) return;
    reported_ = now;
    limits_.progress(now);
  }

  void StartSearches() {
    const Graph<Set>* graphs[2] = {&both_.first, &both_.second};
    for (int d = 0; d < 2; ++d) {
      if (searches_[d]) nodes_ += searches_[d]->nodes();
      searches_[d].emplace(*graphs[d], memories_[d], stop_);
    }
    // The graphs are rebuilt in place, with the same tasks and sharper
    // bounds, so the cyclic search goes on with them.
    if (cyclic_)
      cyclic_->Use(*searches_[cyclicDirection_]);
    else
      cyclic_.emplace(*searches_[cyclicDirection_], *graphs[cyclicDirection_], stop_, limits_.memoryEntries / 2);
  }

  // Whether the answer is known: the minimum, or with a count that is
  // enough, whether it suffices.
  bool Settled() const {
    const std::int64_t enough = limits_.enoughStations;
    return lower_ >= upper_ || (enough > 0 && (upper_ <= enough || lower_ > enough));
  }
  // The count the turns try: the lower bound, or the count that is enough.
  int CountToTry() const { return static_cast<int>(std::max<std::int64_t>(lower_, limits_.enoughStations)); }

  // One round, from its start; false when it stopped on the limits.
  bool Round();

  ExactProblem problem_;
  ExactLimits limits_;
  Stopper stop_;
  // Rebuilt with the shares bound in the second round; the searches refer to it.
  std::pair<Graph<Set>, Graph<Set>> both_;
  ExactSolution solution_;
  std::int64_t upper_ = 0, lower_ = 0;
  ExactProgress reported_{-1, -1};
  std::optional<SolverMemories<Set>> own_;
  StateMemory<Set>* memories_ = nullptr;
  std::optional<StationSearch<Set>> searches_[2];
  int cyclicDirection_ = 0;
  std::optional<CyclicSearch<Set>> cyclic_;
  std::uint64_t nodes_ = 0;  // of the searches replaced
  std::uint64_t budget_ = FirstBudget;
  std::uint64_t repairWork_ = 0;  // the local search's, as below
  int repairFailedAt_ = -1;       // the count it last failed to reach
  std::uint64_t round_ = 0;
  bool sharesBuilt_ = false, loadLpDone_ = false;
  bool found_ = false;
};

template <class Set>
ExactSolution Decision<Set>::Run(const ExactLimits& limits) {
  if (ran_) stop_.Renew(limits);
  ran_ = true;
  while (!Settled() && !found_) {
    Report();
    if (!Round()) break;
    budget_ = std::min(budget_ * 2, MostBudget);
    ++round_;
  }
  ExactSolution solution = solution_;
  solution.nodes = nodes_;
  for (const auto& search : searches_) solution.nodes += search->nodes();
  solution.lowerBound = static_cast<std::int32_t>(lower_);
  solution.proven = static_cast<std::int64_t>(solution.stations.size()) == lower_;
  Report();
  return solution;
}

template <class Set>
bool Decision<Set>::Round() {
  const Graph<Set>& forward = both_.first;
  const Graph<Set>* graphs[2] = {&both_.first, &both_.second};
  const std::int64_t enough = limits_.enoughStations;
  // Most lines close in the first round; the others get the shares bound,
  // which costs more to set up. The memories hold facts about states and
  // stay valid with the sharper bounds.
  if (round_ >= 1 && !sharesBuilt_) {
    both_ = BuildGraphs<Set>(problem_, true, &stop_);
    sharesBuilt_ = !stop_.Due();  // else built again when the search goes on
    lower_ = std::max({lower_, RootLowerBound(both_.first), RootLowerBound(both_.second)});
    StartSearches();
    if (Settled()) return true;
    Report();
  }
  // The station loads' linear relaxation, with the tasks' windows, on
  // lines that the first rounds did not close and whose stations hold few
  // tasks (where it refutes counts that the other bounds allow): each
  // count it refutes raises the bound.
  if (round_ >= LoadLpRound && !loadLpDone_) {
    const LoadLpLine line{forward.capacity, forward.time, forward.headStations, forward.tailStations};
    while (!Settled() && !stop_.Due() && forward.n <= LoadLpMostTasksPerStation * CountToTry() &&
           LoadLpRefutes(line, CountToTry(), [&] { return stop_.Due(); }))
      lower_ = CountToTry() + 1;
    if (stop_.Due()) return false;
    loadLpDone_ = true;
    if (Settled()) return true;
    Report();
  }
  // The cyclic search first, on lines of many tasks per station: one
  // station fewer than the best (or the count that is enough), going on
  // from where it stopped.
  if (const auto target = static_cast<int>(enough > 0 ? enough : upper_ - 1);
      forward.n > CyclicFewestTasksPerStation * target) {
    const SearchResult result = cyclic_->Run(target, budget_ * CyclicBudgetShare);
    if (result == SearchResult::Found) {
      solution_.stations = ToProblem(*graphs[cyclicDirection_], cyclic_->Solution(), cyclicDirection_ == 1);
      upper_ = static_cast<std::int64_t>(solution_.stations.size());
      found_ = upper_ <= CountToTry();
    } else if (result == SearchResult::Impossible) {
      lower_ = target + 1;
    }
    if (found_ || Settled()) return true;
    if (stop_.Due()) return false;
  }
  for (int d = 0; d < 2; ++d) {
    const int count = CountToTry();
    const SearchResult result = searches_[d]->Run(count, budget_, round_);
    if (result == SearchResult::Found) {
      solution_.stations = ToProblem(*graphs[d], searches_[d]->Solution(), d == 1);
      found_ = true;
      return true;
    }
    if (result == SearchResult::Impossible) {
      lower_ = count + 1;  // and no fewer stations either
      break;
    }
    if (stop_.Due()) return false;
  }
  // Moves between stations, from the best assignment: one station fewer
  // than the best (or the count that is enough), again while they find
  // one. Where most stations hold two tasks they find tight assignments
  // long before the turns do. Their work grows with the turns' budget
  // until they fail at a count; from then on it stays as it was, so a
  // count they cannot reach leaves the growing time to the turns' proof.
  while (!found_ && round_ >= 1 && !Settled()) {
    const auto target = static_cast<int>(enough > 0 ? enough : upper_ - 1);
    if (forward.n > RepairMostTasksPerStation * target) break;
    if (repairFailedAt_ != target) repairWork_ = std::min(budget_ * RepairWorkPerBranch, RepairMostWork);
    const std::optional<Loads<Set>> loads =
        RepairSearch(forward, stop_, LoadsOf(forward, solution_.stations), target, repairWork_, round_);
    if (!loads) {
      repairFailedAt_ = target;
      break;
    }
    solution_.stations = ToProblem(forward, *loads, false);
    upper_ = static_cast<std::int64_t>(solution_.stations.size());
    found_ = upper_ <= CountToTry();
  }
  if (found_ || Settled()) return true;
  if (stop_.Due()) return false;
  // A beam as wide as the budget allows, in time comparable to the turns;
  // forward in odd rounds, on the reversed line in even ones: near-perfect
  // packings (SCHOLL's) are often found from one end and not the other.
  if (round_ >= 1) {
    const std::size_t width = std::min<std::uint64_t>(budget_ / BudgetPerBeamPrefix, MaxBeamWidth);
    const int d = round_ % 2 == 1 ? 0 : 1;
    if (const std::optional<Loads<Set>> loads =
            BeamSearch(*searches_[d], *graphs[d], stop_, CountToTry(), width, round_)) {
      solution_.stations = ToProblem(*graphs[d], *loads, d == 1);
      found_ = true;
      return true;
    }
    if (stop_.Due()) return false;
  }
  // While the minimum is open, look for an assignment better than the
  // best one too, so a search stopped by its time limit returns it. (With
  // a count that is enough, the turns already try the only count that
  // matters.)
  if (enough == 0 && upper_ - 1 > lower_) {
    const SearchResult result = searches_[0]->Run(static_cast<int>(upper_ - 1), budget_, round_);
    if (result == SearchResult::Found) {
      solution_.stations = ToProblem(*graphs[0], searches_[0]->Solution(), false);
      upper_ = static_cast<std::int64_t>(solution_.stations.size());
    } else if (result == SearchResult::Impossible) {
      lower_ = upper_;  // nothing below the best one
    }
    if (stop_.Due()) return false;
  }
  return true;
}

}  // namespace exact

namespace {

template <class Set>
ExactSolution Solve(const ExactProblem& problem, const ExactLimits& limits, SolverMemories<Set>* shared = nullptr) {
  return Decision<Set>(problem, limits, shared).Run(limits);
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
  // Each memory's cycle time, the most recently used last.
  std::vector<std::pair<std::int64_t, std::unique_ptr<Pair>>> kept;
  // Decisions that may go on, the most recently run last: each at its
  // cycle time, with the memory it searches with. (Destroyed before the
  // memories.)
  using Search = std::variant<std::unique_ptr<Decision<FixedTaskSet<4>>>, std::unique_ptr<Decision<FixedTaskSet<16>>>,
                              std::unique_ptr<Decision<TaskSet>>>;
  struct Live {
    std::int64_t capacity;
    const Pair* memories;
    Search search;
  };
  std::vector<Live> live;

  void Forget(const Pair* memories) {
    std::erase_if(live, [&](const Live& l) { return l.memories == memories; });
  }
};

FitDecisions::FitDecisions(ExactProblem problem, std::int32_t stations, std::size_t memoryEntries)
    : problem_(std::move(problem)), stations_(stations), memoryEntries_(memoryEntries),
      shared_(std::make_unique<Shared>()) {}

FitDecisions::~FitDecisions() = default;

ExactSolution FitDecisions::Decide(std::int64_t capacity, const ExactLimits& limits) {
  assert(capacity > 0);
  problem_.capacity = capacity;
  // The kept memories share the memory size; the rest of the search (the
  // cyclic search's states) takes its share of the whole size as a single
  // search would.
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
    if (kept.size() >= KeptMemories) {
      shared_->Forget(kept.front().second.get());
      kept.erase(kept.begin());
    }
    kept.emplace_back(capacity, std::make_unique<Shared::Pair>());
  } else {
    std::rotate(best, best + 1, kept.end());
  }
  Shared::Pair& pair = *kept.back().second;
  // A decision at a longer cycle time no longer has a memory that holds for it.
  if (kept.back().first != capacity) shared_->Forget(&pair);
  kept.back().first = capacity;

  // The same decision again goes on where it stopped.
  auto& live = shared_->live;
  const auto again = std::find_if(live.begin(), live.end(), [&](const Shared::Live& l) {
    return l.capacity == capacity && l.memories == &pair &&
           std::visit([](const auto& search) { return search->SetUp(); }, l.search);
  });
  if (again != live.end()) {
    std::rotate(again, again + 1, live.end());
    return std::visit([&](auto& search) { return search->Run(at); }, live.back().search);
  }
  std::erase_if(live, [&](const Shared::Live& l) { return l.capacity == capacity && l.memories == &pair; });
  if (live.size() >= LiveDecisions) live.erase(live.begin());
  return WithNarrowestSet(n, [&]<class Set>() {
    if (!std::holds_alternative<SolverMemories<Set>>(pair))
      pair.template emplace<SolverMemories<Set>>(memoryEntries_ / KeptMemories, static_cast<int>(n));
    auto search = std::make_unique<Decision<Set>>(problem_, at, &std::get<SolverMemories<Set>>(pair));
    Decision<Set>& decision = *search;
    live.push_back({capacity, &pair, std::move(search)});
    return decision.Run(at);
  });
}

}  // namespace balanceamento
