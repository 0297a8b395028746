#include "shortest_cycle.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "direct_cycle.h"

namespace balanceamento {
namespace {

using Clock = std::chrono::steady_clock;

// The first time given to a whole search at one cycle time, in seconds:
// short, so that one hard cycle time does not hold up the others.
constexpr double InitialSlice = 0.05;
// How much longer each slice at the low end is than the last (see below).
constexpr double LowSliceGrowth = 4;
// How many times the range's time the low end's decisions have (see below).
constexpr double LowWeight = 4;
// The longest line that the direct search takes: on longer ones each state
// is four times wider and its share of the memory runs out within a second
// (it settled none of SCHOLL's 297 tasks, and the decisions lost that second).
constexpr std::size_t DirectTasks = 256;

// The busiest station of an assignment.
std::int64_t BusiestStation(const ExactProblem& problem, const ExactSolution& solution) {
  std::int64_t busiest = 0;
  for (const auto& station : solution.stations) {
    std::int64_t load = 0;
    for (std::int32_t task : station) load += problem.times[static_cast<std::size_t>(task)];
    busiest = std::max(busiest, load);
  }
  return busiest;
}

// Limits under which the solver stops as soon as it may: after its priority
// rules and root bounds (and its first thousand branches). It only asks
// whether `stations` suffice.
ExactLimits Quick(const ExactLimits& limits, std::int32_t stations) {
  ExactLimits quick;
  quick.timeLimit = std::chrono::duration<double>(0);
  quick.memoryEntries = limits.memoryEntries;
  quick.enoughStations = stations;
  quick.start = limits.start;
  return quick;
}

// The least cycle time that the task times alone allow: the longest task,
// the total over M, and for each k, since some station holds k + 1 of the
// kM + 1 longest tasks, the k + 1 shortest of those.
std::int64_t TimesLowerBound(const std::vector<std::int64_t>& times, std::int32_t stations) {
  std::vector<std::int64_t> sorted = times;
  std::sort(sorted.begin(), sorted.end(), std::greater<>{});
  const std::int64_t total = std::accumulate(sorted.begin(), sorted.end(), std::int64_t{0});
  const auto m = static_cast<std::size_t>(stations);
  std::int64_t bound = std::max<std::int64_t>((total + stations - 1) / stations, sorted.empty() ? 0 : sorted[0]);
  for (std::size_t k = 1; k * m + 1 <= sorted.size(); ++k) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i <= k; ++i) sum += sorted[k * m - i];
    bound = std::max(bound, sum);
  }
  return bound;
}

}  // namespace

CycleSearch ShortestCycle(const ExactProblem& problem, std::int32_t stations, const ExactLimits& limits,
                          const std::function<void(const CycleProgress&)>& progress, const CycleSchedule& schedule) {
  assert(stations >= 1 && problem.modelTimes.empty());
  CycleSearch search;
  search.stations = stations;
  const std::int64_t total = std::accumulate(problem.times.begin(), problem.times.end(), std::int64_t{0});
  // No time limit: a deadline that never comes.
  const Clock::time_point deadline =
      limits.timeLimit ? Clock::now() + std::chrono::duration_cast<Clock::duration>(*limits.timeLimit)
                       : Clock::time_point::max();
  const auto stopped = [&] { return limits.stop.stop_requested() || Clock::now() >= deadline; };

  // Every cycle time below `low` is too short; `high` fits, with `solution`.
  std::int64_t low = std::max(TimesLowerBound(problem.times, stations), std::int64_t{1});
  std::int64_t high = std::max(total, low);
  ExactProblem at = problem;
  at.capacity = high;
  // The priority rules alone fit at the total (one station holds it all).
  // With pinned tasks they fit there too, unless the pins need more than M
  // stations or contradict precedence: then no cycle time fits.
  search.solution = SolveExactly(at, Quick(limits, stations));
  // Under rules the quick probe's count proves nothing (tasks kept apart
  // may fit into M stations that its first assignment exceeds): the whole
  // search says whether M stations keep them.
  if (problem.HasRules() && !problem.times.empty() &&
      (search.solution.stations.empty() || static_cast<std::int64_t>(search.solution.stations.size()) > stations)) {
    ExactLimits whole;
    whole.stop = limits.stop;
    if (limits.timeLimit) whole.timeLimit = std::chrono::duration<double>(deadline - Clock::now());
    whole.memoryEntries = limits.memoryEntries;
    whole.enoughStations = stations;
    whole.start = limits.start;
    search.solution = SolveExactly(at, whole);
    if (!search.solution.stations.empty() && static_cast<std::int64_t>(search.solution.stations.size()) > stations) {
      search.unsatisfiable = search.solution.lowerBound > stations;
      search.solution = {};
      return search;
    }
  }
  if (search.solution.stations.empty() && !problem.times.empty()) {
    search.unsatisfiable = search.solution.unsatisfiable;
    return search;
  }
  if (static_cast<std::int64_t>(search.solution.stations.size()) > stations) {
    search.unsatisfiable = true;
    search.solution = {};
    return search;
  }
  high = std::max(low, BusiestStation(problem, search.solution));
  const std::int64_t firstLow = low, firstHigh = high;
  auto report = [&] {
    if (progress) progress({high, low});
  };
  report();

  // What the solver's answer at cycle time `at.capacity` settles: an
  // assignment into M stations lowers the upper end to its busiest station
  // (and is kept); a proof that more are needed raises the lower end above
  // it. Open: neither.
  enum class Verdict { Fits, TooShort, Open };
  const auto verdictOf = [&](const ExactSolution& answer) {
    // No assignment at all: with pins, none at this cycle time, or none found yet.
    if (answer.stations.empty()) return answer.unsatisfiable ? Verdict::TooShort : Verdict::Open;
    if (static_cast<std::int64_t>(answer.stations.size()) <= stations) return Verdict::Fits;
    return answer.lowerBound > stations ? Verdict::TooShort : Verdict::Open;
  };
  const auto settle = [&](ExactSolution&& answer) {
    const Verdict verdict = verdictOf(answer);
    if (verdict == Verdict::Fits) {
      high = BusiestStation(problem, answer);
      search.solution = std::move(answer);
    } else if (verdict == Verdict::TooShort) {
      low = at.capacity + 1;
    }
    report();
    return verdict;
  };

  // Quick probes settle the low end first. The root bounds refute most
  // cycle times just below the answer in milliseconds, while the bisection
  // below, which starts in the middle of the range, may spend its whole
  // time on harder ones above them and never reach them. Bisection over the
  // probes alone finds the highest cycle time they refute (or a fit).
  for (std::int64_t below = high; low < below && !stopped();) {
    const std::int64_t middle = low + (below - low) / 2;
    at.capacity = middle;
    const Verdict verdict = settle(SolveExactly(at, Quick(limits, stations)));
    if (verdict == Verdict::Fits) below = std::min(below, high);
    else if (verdict == Verdict::Open) below = middle;
  }

  // Two kinds of decisions share the time, four fifths of it at the low end
  // (`LowWeight`). At the low end: most classic lines fit at their lower
  // bound, or just above, and only a search at that cycle time finds out. In
  // the range above it, by bisection: cycle times whose search runs out of its
  // slice stay open for now, the next tries go above them, where an assignment
  // is easier to find, and when none is left the slices double and the open
  // ones are tried again. A decision tried again at the same cycle time goes
  // on where it stopped (FitDecisions). Each kind has decisions of its own:
  // the range's many cycle times would otherwise push the low end's out of the
  // few that are kept. At the low end, where SCHOLL's near-perfect packings
  // need a few seconds of search, the slices grow fourfold while it stays
  // open, so it is taken up again less often. With equal shares, 26 of
  // SCHOLL's 28 were proven within 10 s; with four fifths at the low end all
  // 28 are (the last two in about 9 s), while the range, whose refutations
  // also raise the low end, still has enough for the other classic lines.
  //
  // Once the decisions have had a few seconds (`schedule`), the direct
  // search over every cycle time at once (direct_cycle.h) joins them with a
  // share of the time, until its states outgrow their memory. It settles
  // some lines that the decisions leave open (ARC83 with 12 and with 20
  // stations, in under two seconds of its own), while most lines are settled
  // before it joins. It starts from the first bounds, not the decisions'
  // later ones: from those its search order is another, and ARC83 with 12
  // stations stays open. It does not take pinned tasks or rules.
  FitDecisions lowDecisions(problem, stations, limits.memoryEntries / 2);
  FitDecisions rangeDecisions(problem, stations, limits.memoryEntries / 2);
  std::unique_ptr<DirectCycleSearch> direct;
  const bool directFits = !problem.HasRules() && problem.times.size() >= 2 &&
                          problem.times.size() <= DirectTasks && stations >= 2;
  double lowSlice = InitialSlice, rangeSlice = InitialSlice, directSlice = InitialSlice;
  double lowSpent = 0, rangeSpent = 0, directSpent = 0;
  // The direct search's turn: it has joined, and had less than its share since.
  const auto directTurn = [&] {
    const double since = lowSpent + rangeSpent - schedule.directAfter;
    return directFits && schedule.directShare > 0 && since >= 0 && !(direct && direct->GaveUp()) &&
           directSpent * (1 - schedule.directShare) <= since * schedule.directShare;
  };
  std::int64_t tryFrom = low;
  while (low < high && !stopped()) {
    if (directTurn()) {
      const Clock::time_point start = Clock::now();
      if (!direct) direct = std::make_unique<DirectCycleSearch>(problem, stations, firstHigh, limits.memoryEntries / 4);
      const auto slice = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(directSlice));
      DirectCycleSearch::Answer answer = direct->Run(firstLow, high, std::min(deadline, start + slice), limits.stop);
      if (!answer.stations.empty()) {
        high = answer.cycle;
        search.solution = {};
        search.solution.stations = std::move(answer.stations);
      } else if (answer.exhausted) {
        low = high;
      }
      report();
      directSpent += std::chrono::duration<double>(Clock::now() - start).count();
      directSlice *= 2;
      continue;
    }
    const bool atLow = lowSpent <= rangeSpent * LowWeight;
    if (!atLow && tryFrom >= high) {
      tryFrom = low;
      rangeSlice *= 2;
    }
    const std::int64_t capacity = atLow ? low : tryFrom + (high - tryFrom) / 2;
    at.capacity = capacity;
    const Clock::time_point start = Clock::now();
    // A quick probe first: priority rules and root bounds.
    ExactSolution answer = SolveExactly(at, Quick(limits, stations));
    if (verdictOf(answer) == Verdict::Open) {
      // Open: the whole search decides, within its slice and the limits.
      ExactLimits full;
      full.stop = limits.stop;
      full.start = limits.start;
      const auto left = std::chrono::duration<double>(deadline - Clock::now());
      full.timeLimit = std::min(std::chrono::duration<double>(atLow ? lowSlice : rangeSlice), left);
      answer = (capacity == low ? lowDecisions : rangeDecisions).Decide(capacity, full);
    }
    const Verdict verdict = settle(std::move(answer));
    (atLow ? lowSpent : rangeSpent) += std::chrono::duration<double>(Clock::now() - start).count();
    if (atLow) {
      if (verdict == Verdict::Open) lowSlice *= LowSliceGrowth;
    } else if (verdict == Verdict::TooShort) {
      tryFrom = std::max(tryFrom, low);
    } else if (verdict == Verdict::Open) {
      tryFrom = capacity + 1;
    }
  }
  search.cycle = high;
  search.lowerBound = low;
  search.proven = low == high;
  return search;
}

}  // namespace balanceamento
