#include "direct_cycle.h"

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <utility>

#include "build_graphs.h"
#include "cyclic_search.h"
#include "exact_sets.h"

namespace balanceamento {

struct DirectCycleSearch::Impl {
  virtual ~Impl() = default;
  virtual Answer Run(std::int64_t lower, std::int64_t upper, Clock::time_point deadline,
                     const std::stop_token& stop) = 0;
  virtual bool GaveUp() const = 0;
};

namespace {

using exact::Graph;
using exact::Loads;

// Steps between looks at the clock.
constexpr std::uint64_t StepsPerLook = 4096;
// The weight, per unassigned task, of the preference for states with fewer
// tasks left, in units of idle time per station.
constexpr double TaskTieBreak = 0.02;
// A state's bytes besides its set: its fields, its place in a queue and its
// two to four slots of the table of known states; and an entry of the exact
// solver's memory, in which the caller's memory size is counted.
constexpr std::size_t StateBytes = 40 + 24 + 32;
constexpr std::size_t SolverEntryBytes = 40;

template <class Set>
class Search final : public DirectCycleSearch::Impl {
 public:
  using Answer = DirectCycleSearch::Answer;
  using Clock = DirectCycleSearch::Clock;

  Search(const ExactProblem& problem, int stations, std::int64_t upper, std::size_t memoryEntries,
         std::size_t cappedLoads)
      : m_(stations), cappedLoads_(cappedLoads) {
    ExactProblem unraised = problem;
    // At a capacity above the total no task's time is raised for the
    // bounds: the search compares the times themselves.
    unraised.capacity = std::accumulate(problem.times.begin(), problem.times.end(), std::int64_t{1});
    auto [forward, reverse] = exact::BuildGraphs<Set>(unraised, false);
    forward.capacity = reverse.capacity = std::max<std::int64_t>(upper, 1);
    reversed_ = exact::PreferReversed(forward, reverse);
    g_ = std::move(reversed_ ? reverse : forward);
    n_ = g_.n;
    time_.resize(At(n_));
    for (int i = 0; i < n_; ++i) time_[At(i)] = problem.times[At(g_.toProblem[At(i)])];
    totalTime_ = std::accumulate(time_.begin(), time_.end(), std::int64_t{0});
    std::size_t bytes = sizeof(Set) + StateBytes;
    if constexpr (std::is_same_v<Set, TaskSet>) bytes += (At(n_) + 63) / 64 * 8 + 16;
    maxStates_ = std::max<std::size_t>(memoryEntries / bytes * SolverEntryBytes, 1);
    queues_.resize(At(m_));
    Restart();
  }

  Answer Run(std::int64_t lower, std::int64_t upper, Clock::time_point deadline,
             const std::stop_token& stop) override {
    lower_ = lower;
    upper_ = upper;
    deadline_ = deadline;
    stop_ = stop;
    stopped_ = false;
    Answer answer;
    while (!gaveUp_ && !Due()) {
      if (queued_ == 0) {
        if (!cut_) {
          answer.exhausted = true;
          return answer;
        }
        capped_ = false;
        Restart();
        continue;
      }
      // The next level with a state, from where the last turn stopped.
      while (queues_[nextLevel_].empty()) nextLevel_ = (nextLevel_ + 1) % At(m_);
      std::vector<Queued>& queue = queues_[nextLevel_];
      std::pop_heap(queue.begin(), queue.end());
      const Queued top = queue.back();
      queue.pop_back();
      --queued_;
      nextLevel_ = (nextLevel_ + 1) % At(m_);
      if (states_[At(top.state)].value != top.value) continue;  // replaced by a better one since
      if (Expand(top.state, answer)) return answer;
      if (stopped_) {
        Push(top.state);  // not expanded in full: once more later
        break;
      }
    }
    return answer;
  }

  bool GaveUp() const override { return gaveUp_; }

 private:
  struct State {
    Set assigned;
    std::int64_t time;     // of the assigned tasks
    std::int64_t value;    // no assignment going on from here has a shorter cycle time
    std::int64_t busiest;  // the busiest station so far
    std::int32_t stations;
    std::int32_t parent;  // the state it came from, or -1
  };
  struct Queued {
    double key;
    std::int64_t value;  // the state's value when queued
    std::int32_t state;
    bool operator<(const Queued& other) const { return key > other.key; }  // least key on top
  };
  // What an expansion looks up for every load of its state.
  struct Expansion {
    std::int32_t index;
    Set assigned;
    std::int64_t value, busiest, assignedTime, restTime;
    int left;                        // stations from the next one on
    std::vector<std::int64_t> rest;    // the remaining times, longest first
    std::vector<std::int64_t> suffix;  // by index: the remaining tasks' time from it on
    std::int64_t minimumLoad = 0;      // below it the later stations cannot take the rest
    std::size_t loads = 0;
  };

  bool Due() {
    if (stopped_) return true;
    stopped_ = stop_.stop_requested() || Clock::now() >= deadline_;
    return stopped_;
  }

  void Restart() {
    states_.clear();
    slots_.assign(FirstSlots, Slot{});
    for (auto& queue : queues_) queue.clear();
    queued_ = 0;
    nextLevel_ = 0;
    cut_ = false;
    states_.push_back({Set{}, 0, 0, 0, 0, -1});
    Place(0, HashOf(states_[0]));
    Push(0);
  }

  void Push(std::int32_t index) {
    const State& s = states_[At(index)];
    double key = 0;
    if (s.stations > 0) {
      const double idle = static_cast<double>(s.value) * s.stations - static_cast<double>(s.time);
      key = idle / s.stations - TaskTieBreak * (n_ - s.assigned.Count());
    }
    queues_[At(s.stations)].push_back({key, s.value, index});
    std::push_heap(queues_[At(s.stations)].begin(), queues_[At(s.stations)].end());
    ++queued_;
  }

  // The least cycle time at which `rest` (total `restTime`, times longest
  // first in `sorted`) may fit into `left` stations, by the counting bounds:
  // the total over the stations, the longest task, and for each k, since
  // one of the stations holds k + 1 of the k·left + 1 longest tasks, the
  // k + 1 shortest of those.
  static std::int64_t CountingBound(const std::vector<std::int64_t>& sorted, std::int64_t restTime, int left) {
    if (sorted.empty()) return 0;
    std::int64_t bound = std::max((restTime + left - 1) / left, sorted[0]);
    const auto per = At(left);
    for (std::size_t k = 1; k * per + 1 <= sorted.size(); ++k) {
      std::int64_t sum = 0;
      for (std::size_t i = 0; i <= k; ++i) sum += sorted[k * per - i];
      bound = std::max(bound, sum);
    }
    return bound;
  }

  // The least cycle time from `from` up at which every remaining task has
  // room between the work that must come before it and the work that must
  // come after it, in `left` stations; `upper_` or more when none below it.
  std::int64_t WindowBound(const Set& rest, int left, std::int64_t from) const {
    std::int64_t bound = from;
    rest.ForEach([&](int j) {
      std::int64_t before = time_[At(j)], after = time_[At(j)];
      (g_.allPredecessors[At(j)] & rest).ForEach([&](int i) { before += time_[At(i)]; });
      (g_.allSuccessors[At(j)] & rest).ForEach([&](int i) { after += time_[At(i)]; });
      const auto fits = [&](std::int64_t c) {
        return (before + c - 1) / c + (after + c - 1) / c - 1 <= left;
      };
      if (bound >= upper_ || fits(bound)) return;
      std::int64_t low = bound, high = upper_;  // fits(low) is false
      if (!fits(high)) {
        bound = upper_;
        return;
      }
      while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (fits(middle) ? high : low) = middle;
      }
      bound = high;
    });
    return bound;
  }

  // Expands a state. True when it found an assignment below the upper end
  // (in `answer`); otherwise its children are queued (all of them unless
  // stopped_ or a cap).
  bool Expand(std::int32_t index, Answer& answer) {
    State s = states_[At(index)];
    if (s.value >= upper_) return false;
    const Set rest = g_.all.Without(s.assigned);
    const int left = m_ - s.stations;
    const std::int64_t restTime = totalTime_ - s.time;
    if (left == 1 || rest.Empty()) {
      // The last station takes the rest.
      const std::int64_t cycle = std::max(s.busiest, restTime);
      if (cycle >= upper_) return false;
      Loads<Set> loads = PathTo(index);
      if (!rest.Empty()) loads.push_back(rest);
      answer.stations = exact::ToProblem(g_, loads, reversed_);
      answer.cycle = cycle;
      upper_ = cycle;
      return true;
    }
    // The costlier bound, once per expansion.
    const std::int64_t value = WindowBound(rest, left, std::max(s.value, lower_));
    if (value >= upper_) {
      states_[At(index)].value = upper_;
      return false;
    }
    states_[At(index)].value = value;
    Expansion e{index, s.assigned, value, s.busiest, s.time, restTime, left, {}, {}, 0, 0};
    // (Written to stay within 64 bits when the later stations hold it all.)
    if (upper_ - 1 <= restTime / (left - 1)) e.minimumLoad = restTime - (left - 1) * (upper_ - 1);
    for (int j : g_.byTime)
      if (rest.Test(j)) e.rest.push_back(time_[At(j)]);
    e.suffix.assign(At(n_) + 1, 0);
    for (int j = n_ - 1; j >= 0; --j) e.suffix[At(j)] = e.suffix[At(j) + 1] + (rest.Test(j) ? time_[At(j)] : 0);
    Set available;
    rest.ForEach([&](int j) {
      if (g_.predecessors[At(j)].SubsetOf(s.assigned)) available.Set(j);
    });
    // A task too long to share a station with any other remaining task
    // stands alone, and may as well stand in the next station.
    int longest = -1;
    available.ForEach([&](int j) {
      if (longest < 0 || time_[At(j)] > time_[At(longest)]) longest = j;
    });
    std::int64_t shortestOther = -1;
    rest.ForEach([&](int j) {
      if (j != longest && (shortestOther < 0 || time_[At(j)] < shortestOther)) shortestOther = time_[At(j)];
    });
    if (shortestOther >= 0 && time_[At(longest)] + shortestOther >= upper_) {
      Set alone;
      alone.Set(longest);
      Set after = available;
      after.Clear(longest);
      g_.successors[At(longest)].ForEach([&](int k) {
        if (g_.predecessors[At(k)].SubsetOf(s.assigned | alone)) after.Set(k);
      });
      if (time_[At(longest)] < upper_) Consider(e, alone, time_[At(longest)], after, true);
      return false;
    }
    Extend(e, Set{}, 0, available, -1);
    return false;
  }

  // Builds the loads of the next station: tasks are added in increasing
  // index, which is a topological order, so each load comes once.
  // `available`: the tasks not in the load whose predecessors are all
  // assigned or in it.
  void Extend(Expansion& e, const Set& load, std::int64_t time, const Set& available, int last) {
    if (stopped_) return;
    if (capped_ && e.loads >= cappedLoads_) {
      cut_ = true;
      return;
    }
    if (++steps_ % StepsPerLook == 0 && Due()) return;
    if (!load.Empty()) Consider(e, load, time, available, false);
    // Available tasks passed over stay out of the load, so it must end
    // long enough that the shortest of them no longer fits within the
    // state's value; the tasks after j are all that can still join it.
    // Nor may it leave the later stations more than they hold below the
    // best cycle time.
    std::int64_t shortestOut = -1;
    for (int j = available.NextFrom(last + 1); j >= 0; j = available.NextFrom(j + 1)) {
      const std::int64_t most = time + e.suffix[At(j)];
      if (most < e.minimumLoad || (shortestOut >= 0 && most + shortestOut <= e.value)) break;
      const std::int64_t next = time + time_[At(j)];
      const std::int64_t nextMost = next + e.suffix[At(j) + 1];
      if (next >= upper_ || nextMost < e.minimumLoad || (shortestOut >= 0 && nextMost + shortestOut <= e.value)) {
        if (shortestOut < 0 || time_[At(j)] < shortestOut) shortestOut = time_[At(j)];
        continue;
      }
      Set grown = load;
      grown.Set(j);
      Set after = available;
      after.Clear(j);
      const Set done = e.assigned | grown;
      g_.successors[At(j)].ForEach([&](int k) {
        if (g_.predecessors[At(k)].SubsetOf(done)) after.Set(k);
      });
      Extend(e, grown, next, after, j);
      if (stopped_) return;
      if (shortestOut < 0 || time_[At(j)] < shortestOut) shortestOut = time_[At(j)];
    }
  }

  // A complete load: queued as a child unless a rule or a bound leaves it out.
  void Consider(Expansion& e, const Set& load, std::int64_t time, const Set& available, bool forced) {
    if (time < e.minimumLoad) return;
    if (!forced) {
      // Below the state's value, a load that takes one more task costs nothing.
      if (time < e.value &&
          available.FindIf([&](int j) { return time + time_[At(j)] <= e.value; }) >= 0)
        return;
      // An exchange with a longer task of the same or more successors that
      // leaves the station's load within the state's value, or equal.
      const bool beaten = load.FindIf([&](int j) {
        if (!(g_.successors[At(j)] & load).Empty()) return false;
        return (g_.dominators[At(j)] & available).FindIf([&](int i) {
          if (g_.predecessors[At(i)].Test(j) || time_[At(i)] < time_[At(j)]) return false;
          const std::int64_t swapped = time - time_[At(j)] + time_[At(i)];
          return swapped < upper_ && (swapped <= e.value || swapped == time);
        }) >= 0;
      }) >= 0;
      if (beaten) return;
    }
    if (capped_ && e.loads >= cappedLoads_) {
      cut_ = true;
      return;
    }
    ++e.loads;
    // The child's slot is fetched from memory while its bound is worked out.
    const Set assigned = e.assigned | load;
    const std::int32_t stations = states_[At(e.index)].stations + 1;
    const std::uint64_t hash = HashOf(assigned, stations);
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    const int left = e.left - 1;
    const std::int64_t restTime = e.restTime - time;
    std::int64_t value = std::max({e.value, time, lower_});
    if (left == 0) {
      if (restTime > 0) return;
    } else {
      // The rest's times, longest first: the state's less the load's.
      rest_.clear();
      std::vector<std::int64_t>& loadTimes = loadTimes_;
      loadTimes.clear();
      load.ForEach([&](int j) { loadTimes.push_back(time_[At(j)]); });
      std::sort(loadTimes.begin(), loadTimes.end(), std::greater<>{});
      std::size_t skip = 0;
      for (std::int64_t t : e.rest) {
        if (skip < loadTimes.size() && t == loadTimes[skip]) {
          ++skip;
          continue;
        }
        rest_.push_back(t);
      }
      value = std::max(value, CountingBound(rest_, restTime, left));
    }
    if (value >= upper_) return;
    Reach(assigned, stations, hash, e.assignedTime + time, value, std::max(e.busiest, time), e.index);
  }

  // A child of `parent`, with `stations` closed and the hash HashOf gives.
  void Reach(const Set& assigned, std::int32_t stations, std::uint64_t hash, std::int64_t time, std::int64_t value,
             std::int64_t busiest, std::int32_t parent) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (; slots_[at].state >= 0; at = (at + 1) & mask) {
      if (slots_[at].tag != static_cast<std::uint32_t>(hash >> 32)) continue;
      State& known = states_[At(slots_[at].state)];
      if (known.stations != stations || !(known.assigned == assigned)) continue;
      if (known.value <= value) return;
      known.value = value;
      known.busiest = busiest;
      known.parent = parent;
      Push(slots_[at].state);
      return;
    }
    if (states_.size() >= maxStates_) {
      gaveUp_ = true;
      return;
    }
    states_.push_back({assigned, time, value, busiest, stations, parent});
    const auto index = static_cast<std::int32_t>(states_.size() - 1);
    slots_[at] = {index, static_cast<std::uint32_t>(hash >> 32)};
    if (states_.size() * 2 > slots_.size()) Grow();
    Push(index);
  }

  static std::uint64_t HashOf(const Set& assigned, std::int32_t stations) {
    return assigned.Hash() ^ (static_cast<std::uint64_t>(stations) * 0x9e3779b97f4a7c15);
  }
  static std::uint64_t HashOf(const State& s) { return HashOf(s.assigned, s.stations); }

  // Puts a state known to be new into the first free slot from its hash.
  void Place(std::int32_t index, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].state >= 0) at = (at + 1) & mask;
    slots_[at] = {index, static_cast<std::uint32_t>(hash >> 32)};
  }

  // Twice the slots, the states placed again: the table stays at most half full.
  void Grow() {
    slots_.assign(slots_.size() * 2, Slot{});
    for (std::size_t i = 0; i < states_.size(); ++i) Place(static_cast<std::int32_t>(i), HashOf(states_[i]));
  }

  Loads<Set> PathTo(std::int32_t index) const {
    Loads<Set> loads;
    for (std::int32_t at = index; states_[At(at)].parent >= 0; at = states_[At(at)].parent) {
      const State& s = states_[At(at)];
      loads.push_back(s.assigned.Without(states_[At(s.parent)].assigned));
    }
    std::reverse(loads.begin(), loads.end());
    return loads;
  }

  int m_;
  std::size_t cappedLoads_;
  int n_ = 0;
  bool reversed_ = false;
  Graph<Set> g_;
  std::vector<std::int64_t> time_;
  std::int64_t totalTime_ = 0;  // of every task
  std::size_t maxStates_ = 0;
  std::vector<State> states_;
  // The known states by set and level: open addressing, with part of each
  // hash beside the index so that most slots are told apart without
  // reading the state.
  struct Slot {
    std::int32_t state = -1;  // -1: free
    std::uint32_t tag = 0;
  };
  static constexpr std::size_t FirstSlots = 1024;
  std::vector<Slot> slots_;
  std::vector<std::vector<Queued>> queues_;  // heaps, by stations closed
  std::size_t queued_ = 0;
  std::size_t nextLevel_ = 0;
  std::vector<std::int64_t> rest_, loadTimes_;  // scratch for Consider
  std::int64_t lower_ = 0, upper_ = 0;
  Clock::time_point deadline_;
  std::stop_token stop_;
  std::uint64_t steps_ = 0;
  bool capped_ = true;
  bool cut_ = false;  // a capped expansion left loads out in this pass
  bool stopped_ = false;
  bool gaveUp_ = false;
};

}  // namespace

DirectCycleSearch::DirectCycleSearch(const ExactProblem& problem, std::int32_t stations, std::int64_t upper,
                                     std::size_t memoryEntries, std::size_t cappedLoads) {
  const auto n = problem.times.size();
  if (n <= At(FixedTaskSet<4>::Capacity))
    impl_ = std::make_unique<Search<FixedTaskSet<4>>>(problem, stations, upper, memoryEntries, cappedLoads);
  else if (n <= At(FixedTaskSet<16>::Capacity))
    impl_ = std::make_unique<Search<FixedTaskSet<16>>>(problem, stations, upper, memoryEntries, cappedLoads);
  else
    impl_ = std::make_unique<Search<TaskSet>>(problem, stations, upper, memoryEntries, cappedLoads);
}

DirectCycleSearch::~DirectCycleSearch() = default;

DirectCycleSearch::Answer DirectCycleSearch::Run(std::int64_t lower, std::int64_t upper, Clock::time_point deadline,
                                                 const std::stop_token& stop) {
  return impl_->Run(lower, upper, deadline, stop);
}

bool DirectCycleSearch::GaveUp() const { return impl_->GaveUp(); }

}  // namespace balanceamento
