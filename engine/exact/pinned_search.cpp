#include "pinned_search.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

#include "exact_stop.h"
#include "station_units.h"
#include "task_set.h"

namespace balanceamento {
namespace {

using exact::Stopper;

constexpr int Unbounded = std::numeric_limits<int>::max();
// A state's loads are gathered and followed fullest first while there are
// at most this many; beyond, they are followed as they are found.
constexpr std::size_t MostLoadsPerState = 20000;

template <class Set>
class PinnedSearch {
 public:
  enum class Result { Found, Impossible, Stopped };

  PinnedSearch(const ExactProblem& problem, const Stopper& stop, std::size_t memoryEntries)
      : n_(static_cast<int>(problem.times.size())),
        capacity_(problem.capacity),
        times_(problem.times),
        modelTimes_(problem.modelTimes),
        stop_(stop),
        memoryEntries_(memoryEntries) {
    predecessors_.resize(At(n_));
    successors_.resize(At(n_));
    for (int i = 0; i < n_; ++i)
      for (const std::int32_t p : problem.predecessors[At(i)]) {
        predecessors_[At(i)].Set(p);
        successors_[At(p)].push_back(i);
      }
    TopologicalOrder(problem);
    BuildUnits(problem);
    byTime_.clear();
    for (const int i : order_)
      if (rep_[At(i)] == i) byTime_.push_back(i);
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](int a, int b) { return unitTime_[At(a)] > unitTime_[At(b)]; });
    BuildWindows(problem);
    // Each model's whole time must fit the stations too, and no two tasks
    // longer than half a station in one model share a station.
    for (const std::vector<std::int64_t>& times : modelTimes_) {
      std::int64_t total = 0;
      Set& longer = modelLong_.emplace_back();
      for (int i = 0; i < n_; ++i) {
        total += times[At(i)];
        if (2 * times[At(i)] > capacity_) longer.Set(i);
      }
      if (capacity_ > 0)
        fewestStations_ = std::max(fewestStations_, static_cast<int>((total + capacity_ - 1) / capacity_));
      fewestStations_ = std::max(fewestStations_, longer.Count());
    }
    for (int i = 0; i < n_; ++i) {
      all_.Set(i);
      if (earliest_[At(i)] > 0) fewestStations_ = std::max(fewestStations_, earliest_[At(i)] + 1);
      pinnedStations_ = std::max(pinnedStations_, fewestStations_);
      if (latest_[At(i)] != Unbounded) pinnedStations_ = std::max(pinnedStations_, latest_[At(i)] + 1);
      if (2 * times_[At(i)] > capacity_) long_.Set(i);
    }
    // The work due by each station where a window begins or ends, and from
    // it on.
    for (int k = 0; k < pinnedStations_; ++k) {
      bool windowHere = false;
      for (int i = 0; i < n_; ++i)
        windowHere = windowHere || (earliest_[At(i)] == k && k > 0) || latest_[At(i)] == k;
      if (!windowHere) continue;
      Window window{k, Set{}, Set{}};
      for (int i = 0; i < n_; ++i) {
        if (latest_[At(i)] <= k) window.dueBy.Set(i);
        if (earliest_[At(i)] >= k) window.dueFrom.Set(i);
      }
      windows_.push_back(window);
    }
  }

  // False when the pins and rules contradict precedence or each other, or
  // overfill a station.
  bool Consistent() const {
    for (int i = 0; i < n_; ++i) {
      if (earliest_[At(i)] > latest_[At(i)] || !Fits(unit_[At(rep_[At(i)])], unitTime_[At(rep_[At(i)])]))
        return false;
      if (!(partners_[At(rep_[At(i)])] & unit_[At(rep_[At(i)])]).Empty()) return false;
    }
    for (const Window& window : windows_) {
      Set fixed;
      std::int64_t time = 0;
      for (int i = 0; i < n_; ++i)
        if (earliest_[At(i)] == window.station && latest_[At(i)] == window.station) {
          fixed.Set(i);
          time += times_[At(i)];
        }
      if (!Fits(fixed, time)) return false;
      if (fixed.FindIf([&](int i) { return !(partners_[At(rep_[At(i)])] & fixed).Empty(); }) >= 0) return false;
    }
    return true;
  }

  // No assignment has fewer stations: some task stands in the last of them.
  int FewestStations() const { return fewestStations_; }

  // `stations` as loads, when it is an assignment that keeps the pins and
  // the capacity; within a station the order does not matter here.
  std::optional<std::vector<Set>> LoadsOf(const std::vector<std::vector<std::int32_t>>& stations) const {
    std::vector<int> station(At(n_), -1);
    std::vector<Set> loads(stations.size());
    for (std::size_t s = 0; s < stations.size(); ++s) {
      std::int64_t time = 0;
      for (const std::int32_t i : stations[s]) {
        if (i < 0 || i >= n_ || station[At(i)] >= 0 || !(partners_[At(rep_[At(i)])] & loads[s]).Empty())
          return std::nullopt;
        station[At(i)] = static_cast<int>(s);
        loads[s].Set(i);
        time += times_[At(i)];
      }
      if (!Fits(loads[s], time)) return std::nullopt;
    }
    for (int i = 0; i < n_; ++i) {
      if (station[At(i)] < earliest_[At(i)] || station[At(i)] > latest_[At(i)] ||
          station[At(i)] != station[At(rep_[At(i)])])
        return std::nullopt;
      bool ordered = true;
      predecessors_[At(i)].ForEach([&](int p) { ordered = ordered && station[At(p)] <= station[At(i)]; });
      if (!ordered) return std::nullopt;
    }
    return loads;
  }

  // Stations filled one after the other: first what must stand there, then
  // the available task due soonest (then the longest) while one fits. From
  // the stations `start` on; nothing when a station cannot hold its due work.
  std::optional<std::vector<Set>> Greedy(const std::vector<Set>& start) const {
    std::vector<Set> loads = start;
    Set assigned;
    for (const Set& load : loads) assigned = assigned | load;
    while (!(assigned == all_)) {
      const int d = static_cast<int>(loads.size());
      if (d > pinnedStations_ + n_) return std::nullopt;
      Set load = DueAt(d, assigned);
      std::int64_t time = TimeOf(load);
      if (!Fits(load, time) || !ApartKept(load)) return std::nullopt;
      for (;;) {
        int chosen = -1;
        for (int i = 0; i < n_; ++i) {
          if (rep_[At(i)] != i || !Candidate(i, d, assigned, load) ||
              !Fits(load | unit_[At(i)], time + unitTime_[At(i)]))
            continue;
          if (chosen < 0 || latest_[At(i)] < latest_[At(chosen)] ||
              (latest_[At(i)] == latest_[At(chosen)] && times_[At(i)] > times_[At(chosen)]))
            chosen = i;
        }
        if (chosen < 0) break;
        load = load | unit_[At(chosen)];
        time += unitTime_[At(chosen)];
      }
      // Due work left behind can no longer be placed.
      for (int i = 0; i < n_; ++i)
        if (!assigned.Test(i) && !load.Test(i) && latest_[At(i)] <= d) return std::nullopt;
      assigned = assigned | load;
      loads.push_back(load);
    }
    return loads;
  }

  // Whether the line fits into `stations` stations, or (Unbounded) whether
  // the pinned stations can be filled at all; the loads found are Path().
  Result Run(int stations) {
    stations_ = stations;
    interrupted_ = false;
    refuted_.clear();
    path_.clear();
    return Follow(0, Set{});
  }
  const std::vector<Set>& Path() const { return path_; }
  // The runs that follow stop at `end` too (none: only at the limits').
  void EndPhaseAt(std::optional<exact::Stopper::Clock::time_point> end) { phaseEnd_ = end; }

  // The loads as the solver's answer: each station's tasks in precedence order.
  std::vector<std::vector<std::int32_t>> ToStations(const std::vector<Set>& loads) const {
    std::vector<std::vector<std::int32_t>> stations(loads.size());
    for (std::size_t s = 0; s < loads.size(); ++s)
      for (const int i : order_)
        if (loads[s].Test(i)) stations[s].push_back(i);
    return stations;
  }

 private:
  struct Window {
    int station;
    Set dueBy;    // tasks that must stand in this station or before
    Set dueFrom;  // tasks that must stand in this station or after
  };
  struct Key {
    Set assigned;
    int station;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return static_cast<std::size_t>(key.assigned.Hash() ^ (static_cast<std::uint64_t>(key.station) * 0x9E3779B97F4A7C15u));
    }
  };

  void TopologicalOrder(const ExactProblem& problem) {
    std::vector<int> waiting(At(n_));
    for (int i = 0; i < n_; ++i) {
      waiting[At(i)] = static_cast<int>(problem.predecessors[At(i)].size());
      if (waiting[At(i)] == 0) order_.push_back(i);
    }
    for (std::size_t k = 0; k < order_.size(); ++k)
      for (const int s : successors_[At(order_[k])])
        if (--waiting[At(s)] == 0) order_.push_back(s);
  }

  // The units: the groups that share a station joined where they meet, with
  // the tasks that precedence puts between two of their tasks (which must
  // stand there too), until nothing more joins.
  void BuildUnits(const ExactProblem& problem) {
    const std::vector<std::int32_t> unitOf = SharedStationUnits(problem.predecessors, problem.together);
    const auto find = [&](int i) { return static_cast<int>(unitOf[At(i)]); };
    rep_.assign(At(n_), -1);
    for (const int i : order_)
      if (rep_[At(find(i))] < 0) rep_[At(find(i))] = i;
    for (int i = 0; i < n_; ++i) rep_[At(i)] = rep_[At(find(i))];
    unit_.assign(At(n_), Set{});
    unitPredecessors_.assign(At(n_), Set{});
    unitTime_.assign(At(n_), 0);
    for (int i = 0; i < n_; ++i) {
      const int r = rep_[At(i)];
      unit_[At(r)].Set(i);
      unitTime_[At(r)] += times_[At(i)];
      unitPredecessors_[At(r)] = unitPredecessors_[At(r)] | predecessors_[At(i)];
    }
    for (int i = 0; i < n_; ++i)
      if (rep_[At(i)] == i) unitPredecessors_[At(i)] = unitPredecessors_[At(i)].Without(unit_[At(i)]);
    partners_.assign(At(n_), Set{});
    for (const auto& group : problem.apart)
      for (const std::int32_t a : group)
        for (const std::int32_t b : group)
          if (a != b) partners_[At(rep_[At(a)])] = partners_[At(rep_[At(a)])] | unit_[At(rep_[At(b)])];
  }

  // The earliest and the latest station of each task: its pin and rule,
  // then no task before a predecessor or after a successor, and a unit's
  // tasks in one window, until nothing changes.
  void BuildWindows(const ExactProblem& problem) {
    earliest_.assign(At(n_), 0);
    latest_.assign(At(n_), Unbounded);
    const auto given = [](const std::vector<std::int32_t>& stations, int i) {
      return stations.empty() ? -1 : stations[At(i)];
    };
    for (int i = 0; i < n_; ++i) {
      for (const int s : {given(problem.pinnedStation, i), given(problem.firstStation, i)})
        if (s >= 0) earliest_[At(i)] = std::max(earliest_[At(i)], s);
      for (const int s : {given(problem.pinnedStation, i), given(problem.lastStation, i)})
        if (s >= 0) latest_[At(i)] = std::min(latest_[At(i)], s);
    }
    const auto raise = [](int& value, int to) {
      if (value >= to) return false;
      value = to;
      return true;
    };
    const auto lower = [](int& value, int to) {
      if (value <= to) return false;
      value = to;
      return true;
    };
    for (bool changed = true; changed;) {
      changed = false;
      for (const int i : order_)
        for (const int s : successors_[At(i)]) changed = raise(earliest_[At(s)], earliest_[At(i)]) || changed;
      for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        predecessors_[At(*it)].ForEach([&](int p) { changed = lower(latest_[At(p)], latest_[At(*it)]) || changed; });
      for (int i = 0; i < n_; ++i) {
        const int r = rep_[At(i)];
        changed = raise(earliest_[At(r)], earliest_[At(i)]) || changed;
        changed = lower(latest_[At(r)], latest_[At(i)]) || changed;
      }
      for (int i = 0; i < n_; ++i) {
        const int r = rep_[At(i)];
        changed = raise(earliest_[At(i)], earliest_[At(r)]) || changed;
        changed = lower(latest_[At(i)], latest_[At(r)]) || changed;
      }
    }
    // No task need stand beyond the last window's start plus one station
    // per task: empty stations after it can be closed up. A window ending
    // further (a slip such as station 138064242) ends there instead, so
    // that nothing runs over that many stations.
    const int start = earliest_.empty() ? 0 : *std::max_element(earliest_.begin(), earliest_.end());
    const int last = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + n_ - 1, Unbounded));
    for (int& end : latest_)
      if (end != Unbounded) end = std::min(end, last);
  }

  std::int64_t TimeOf(const Set& tasks) const {
    std::int64_t time = 0;
    tasks.ForEach([&](int i) { time += times_[At(i)]; });
    return time;
  }

  // The unassigned tasks that must stand in station d.
  Set DueAt(int d, const Set& assigned) const {
    Set due;
    for (int i = 0; i < n_; ++i)
      if (!assigned.Test(i) && latest_[At(i)] == d) due.Set(i);
    return due;
  }

  // Whether the unit of task i (i is its representative) may join `load`
  // in station d: none of it placed, free to stand there, nothing it must
  // stand apart from in the load, and every predecessor placed.
  bool Candidate(int i, int d, const Set& assigned, const Set& load) const {
    const Set placed = assigned | load;
    if (!(unit_[At(i)] & placed).Empty() || earliest_[At(i)] > d || latest_[At(i)] < d) return false;
    if (!(partners_[At(i)] & load).Empty()) return false;
    return unitPredecessors_[At(i)].SubsetOf(placed);
  }

  // Whether each model's time of `load` is within the capacity (always, on
  // a line without models).
  bool ModelsFit(const Set& load) const {
    for (const std::vector<std::int64_t>& times : modelTimes_) {
      std::int64_t time = 0;
      load.ForEach([&](int i) { time += times[At(i)]; });
      if (time > capacity_) return false;
    }
    return true;
  }
  // Whether `load`, of time `time`, fits a station.
  bool Fits(const Set& load, std::int64_t time) const { return time <= capacity_ && ModelsFit(load); }

  // Whether no two tasks of `load` must stand apart.
  bool ApartKept(const Set& load) const {
    return load.FindIf([&](int i) { return !(partners_[At(rep_[At(i)])] & load).Empty(); }) < 0;
  }

  bool Due() const { return stop_.Due() || (phaseEnd_ && exact::Stopper::Clock::now() >= *phaseEnd_); }

  // Whether the tasks not in `assigned` can still fit from station d on.
  bool Promising(int d, const Set& assigned) const {
    const Set rest = all_.Without(assigned);
    if (rest.FindIf([&](int i) { return latest_[At(i)] < d; }) >= 0) return false;
    if (stations_ != Unbounded) {
      const std::int64_t left = stations_ - d;
      if (left < 0 || TimeOf(rest) > left * capacity_) return false;
      if ((rest & long_).Count() > left) return false;
      // So must each model's time of them.
      for (std::size_t m = 0; m < modelTimes_.size(); ++m) {
        std::int64_t time = 0;
        rest.ForEach([&](int i) { time += modelTimes_[m][At(i)]; });
        if (time > left * capacity_ || (rest & modelLong_[m]).Count() > left) return false;
      }
    }
    for (const Window& window : windows_) {
      if (window.station < d) continue;
      if (TimeOf(rest & window.dueBy) > static_cast<std::int64_t>(window.station - d + 1) * capacity_) return false;
      // (A window may end beyond the stations tried, with nothing due from it.)
      const std::int64_t dueFrom = TimeOf(rest & window.dueFrom);
      if (stations_ != Unbounded && dueFrom > 0 &&
          dueFrom > static_cast<std::int64_t>(stations_ - window.station) * capacity_)
        return false;
    }
    return true;
  }

  struct Load {
    Set tasks;
    std::int64_t time;
  };

  // Calls `visit` with each maximal load of station d: the due tasks, then
  // subsets of the candidates to which no left-out candidate could still be
  // added, the longest candidates tried in first. Stops when `visit` returns
  // true, and returns whether it did. A station of many candidates has
  // very many subsets: the stopper is asked here too, and when it says so
  // the enumeration ends with `interrupted_` set.
  template <class Visit>
  bool ForEachLoad(int d, const Set& assigned, const Set& due, Visit visit) {
    Set excluded;
    bool stopped = false;
    auto grow = [&](auto& self, const Set& load, std::int64_t time) -> void {
      if (stopped) return;
      if ((++steps_ & 1023) == 0 && Due()) {
        stopped = interrupted_ = true;
        return;
      }
      int next = -1;
      for (const int i : byTime_)
        if (!excluded.Test(i) && time + unitTime_[At(i)] <= capacity_ && Candidate(i, d, assigned, load) &&
            ModelsFit(load | unit_[At(i)])) {
          next = i;
          break;
        }
      if (next < 0) {
        // Maximal: no unit left out could still join it.
        bool maximal = true;
        excluded.ForEach([&](int i) {
          maximal = maximal && (!Fits(load | unit_[At(i)], time + unitTime_[At(i)]) ||
                                !(partners_[At(i)] & load).Empty());
        });
        if (maximal) stopped = visit(Load{load, time});
        return;
      }
      const Set with = load | unit_[At(next)];
      self(self, with, time + unitTime_[At(next)]);
      excluded.Set(next);
      self(self, load, time);
      excluded.Clear(next);
    };
    grow(grow, due, TimeOf(due));
    return stopped;
  }

  Result Follow(int d, const Set& assigned) {
    if (assigned == all_ || (stations_ == Unbounded && d == pinnedStations_)) return Result::Found;
    if (stations_ != Unbounded && d >= stations_) return Result::Impossible;
    if ((++steps_ & 1023) == 0 && Due()) return Result::Stopped;
    if (!Promising(d, assigned)) return Result::Impossible;
    const Key key{assigned, d};
    if (refuted_.count(key) != 0) return Result::Impossible;
    const Set due = DueAt(d, assigned);
    if (!Fits(due, TimeOf(due)) || !ApartKept(due)) return Result::Impossible;
    Result result = Result::Impossible;
    const auto follow = [&](const Load& load) {
      path_.push_back(load.tasks);
      result = Follow(d + 1, assigned | load.tasks);
      if (result != Result::Impossible) return true;
      path_.pop_back();
      return false;
    };
    // Few loads are followed fullest first; many, as they come.
    std::vector<Load> loads;
    const bool many = ForEachLoad(d, assigned, due, [&](const Load& load) {
      loads.push_back(load);
      return loads.size() > MostLoadsPerState;
    });
    if (interrupted_) return Result::Stopped;
    if (many) {
      ForEachLoad(d, assigned, due, follow);
    } else {
      std::stable_sort(loads.begin(), loads.end(), [](const Load& a, const Load& b) { return a.time > b.time; });
      for (const Load& load : loads)
        if (follow(load)) break;
    }
    if (interrupted_) return Result::Stopped;
    if (result == Result::Impossible && refuted_.size() < memoryEntries_) refuted_.insert(key);
    return result;
  }

  const int n_;
  const std::int64_t capacity_;
  const std::vector<std::int64_t>& times_;
  const std::vector<std::vector<std::int64_t>>& modelTimes_;
  const Stopper& stop_;
  const std::size_t memoryEntries_;
  std::vector<Set> predecessors_;
  std::vector<std::vector<int>> successors_;
  std::vector<int> order_;
  std::vector<int> byTime_;  // the units' representatives by decreasing time
  // Tasks that share a station form a unit, named by its representative
  // (its first task in precedence order): each task's representative, and
  // by representative the unit's tasks, time, predecessors outside it and
  // the tasks it must stand apart from.
  std::vector<int> rep_;
  std::vector<Set> unit_, unitPredecessors_, partners_;
  std::vector<std::int64_t> unitTime_;
  std::vector<int> earliest_, latest_;
  std::vector<Window> windows_;
  Set all_, long_;
  std::vector<Set> modelLong_;  // by model, its tasks longer than half a station
  int fewestStations_ = 0;
  bool interrupted_ = false;  // the stopper ended a load enumeration
  int pinnedStations_ = 0;  // the stations by which every task with a window stands
  int stations_ = 0;
  std::uint64_t steps_ = 0;
  std::unordered_set<Key, KeyHash> refuted_;
  std::vector<Set> path_;
  std::optional<exact::Stopper::Clock::time_point> phaseEnd_;
};

template <class Set>
ExactSolution SolveWithPins(const ExactProblem& problem, const ExactLimits& limits, std::int32_t unpinnedLowerBound) {
  ExactSolution solution;
  const Stopper stop(limits);
  PinnedSearch<Set> search(problem, stop, limits.memoryEntries);
  if (!search.Consistent()) {
    solution.unsatisfiable = true;
    return solution;
  }
  std::int64_t lower = std::max<std::int64_t>(unpinnedLowerBound, search.FewestStations());

  std::optional<std::vector<Set>> best = search.Greedy({});
  if (std::optional<std::vector<Set>> start = search.LoadsOf(limits.start);
      start && (!best || start->size() < best->size()))
    best = std::move(start);
  if (!best) {
    // The pinned stations first; the rest then always fits, a station at a time if need be.
    const auto result = search.Run(Unbounded);
    if (result == PinnedSearch<Set>::Result::Impossible) {
      solution.unsatisfiable = true;
      return solution;
    }
    if (result == PinnedSearch<Set>::Result::Found) best = search.Greedy(search.Path());
    if (!best) {
      solution.lowerBound = static_cast<std::int32_t>(lower);
      return solution;
    }
  }
  auto upper = static_cast<std::int64_t>(best->size());
  const auto report = [&] {
    if (limits.progress)
      limits.progress({static_cast<std::int32_t>(upper), static_cast<std::int32_t>(std::min(lower, upper))});
  };
  report();
  const std::int64_t enough = limits.enoughStations;
  // One station fewer than the best so far until none fits, which proves
  // it (the assignments improve as the search goes); with a time limit, for
  // half of it, then each count from the bound up, which raises the bound
  // where no proof comes in time. Only the count that is enough, when one is.
  const auto start = exact::Stopper::Clock::now();
  bool descending = enough == 0;
  if (descending && limits.timeLimit)
    search.EndPhaseAt(start + std::chrono::duration_cast<exact::Stopper::Clock::duration>(*limits.timeLimit / 2));
  while (lower < upper && !(enough > 0 && (upper <= enough || lower > enough))) {
    const auto count = static_cast<int>(enough > 0 ? enough : descending ? upper - 1 : lower);
    const auto result = search.Run(count);
    if (result == PinnedSearch<Set>::Result::Stopped) {
      if (!descending || stop.Due()) break;
      descending = false;
      search.EndPhaseAt(std::nullopt);
      continue;
    }
    if (result == PinnedSearch<Set>::Result::Found) {
      best = search.Path();
      upper = static_cast<std::int64_t>(best->size());
    } else {
      lower = count + 1;
    }
    report();
    if (enough > 0) break;
  }
  solution.stations = search.ToStations(*best);
  solution.lowerBound = static_cast<std::int32_t>(std::min(lower, upper));
  solution.proven = lower >= upper;
  return solution;
}

}  // namespace

ExactSolution SolvePinned(const ExactProblem& problem, const ExactLimits& limits, std::int32_t unpinnedLowerBound) {
  if (problem.times.size() <= static_cast<std::size_t>(FixedTaskSet<4>::Capacity))
    return SolveWithPins<FixedTaskSet<4>>(problem, limits, unpinnedLowerBound);
  return SolveWithPins<TaskSet>(problem, limits, unpinnedLowerBound);
}

}  // namespace balanceamento
