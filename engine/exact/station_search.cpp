#include "station_search.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace balanceamento::exact {
namespace {

// Steps a state may spend gathering its loads before it follows them as
// found: gathered loads are followed fullest first, which finds assignments
// sooner, but gathering a state of many loads costs the whole of it.
constexpr std::uint64_t GatherSteps = 20000;
// The stopper is asked once in this many steps (a power of two, minus
// one): often enough to stop within milliseconds, rarely enough to cost
// nothing measurable.
constexpr std::uint64_t StopCheckMask = 1023;
// How far a later round scales each task's positional weight to look
// elsewhere in the same station count.
constexpr double OrderNoiseLow = 0.8, OrderNoiseHigh = 1.25;
// Positional weights as whole numbers for the loads' priorities, in
// sixteenths so perturbed weights of close tasks stay apart.
constexpr double PriorityScale = 16.0;

}  // namespace

template <class Set>
StationSearch<Set>::StationSearch(const Graph<Set>& g, StateMemory<Set>& memory, const Stopper& stop)
    : g_(g), memory_(memory), stop_(stop) {
  // mustAfter_[r]: the tasks that need more than r stations for themselves
  // and their successors, so must be assigned while more than r remain.
  const auto n = static_cast<std::size_t>(g.n);
  mustAfter_.assign(n + 2, Set{});
  for (std::size_t r = 0; r < mustAfter_.size(); ++r)
    for (std::size_t i = 0; i < n; ++i)
      if (g.tailStations[i] > static_cast<int>(r)) mustAfter_[r].Set(static_cast<int>(i));
  rank_.resize(n);
  weight_.resize(n);
  levels_.resize(n + 1);
}

template <class Set>
SearchResult StationSearch<Set>::Run(int stations, std::uint64_t budget, std::uint64_t round) {
  stations_ = stations;
  stopped_ = false;
  budgetEnd_ = nodes_ + budget;
  SetOrder(round);
  path_.assign(static_cast<std::size_t>(stations), Set{});
  const Weights all = WeightsOf(g_, g_.all);
  if (!Fits(all, stations) || !mustAfter_[static_cast<std::size_t>(stations)].Empty())
    return SearchResult::Impossible;
  if (Node(0, Set{}, all)) return SearchResult::Found;
  return stopped_ ? SearchResult::Stopped : SearchResult::Impossible;
}

template <class Set>
void StationSearch<Set>::SetOrder(std::uint64_t round) {
  const auto n = static_cast<std::size_t>(g_.n);
  std::vector<double> weight(n);
  std::mt19937_64 random(round);
  std::uniform_real_distribution<double> noise(OrderNoiseLow, OrderNoiseHigh);
  for (std::size_t i = 0; i < n; ++i)
    weight[i] = static_cast<double>(g_.positionalWeight[i]) * (round == 0 ? 1.0 : noise(random));
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (g_.time[ua] != g_.time[ub]) return g_.time[ua] > g_.time[ub];
    return weight[ua] > weight[ub];
  });
  for (std::size_t k = 0; k < n; ++k) rank_[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
  for (std::size_t i = 0; i < n; ++i) weight_[i] = static_cast<std::uint64_t>(weight[i] * PriorityScale);
}

template <class Set>
void StationSearch<Set>::SetIndexOrder() {
  std::iota(rank_.begin(), rank_.end(), 0);
}

template <class Set>
inline bool StationSearch<Set>::PromisingState(const Set& assigned, int left, std::int64_t total) {
  if (SupersetFailed(assigned, left)) return false;
  if (PackingBound(g_, g_.all.Without(assigned), total) > left) return false;
  if (!WindowsFit(assigned, left)) return false;
  return true;
}

template <class Set>
bool StationSearch<Set>::Promising(const Set& assigned, int left, std::int64_t total) {
  return PromisingState(assigned, left, total);
}

// A state with one more task assigned that cannot finish in as many
// stations shows that this one cannot either: its remaining tasks are a
// superset, and dropping tasks from an assignment keeps it feasible.
template <class Set>
inline bool StationSearch<Set>::SupersetFailed(const Set& assigned, int left) const {
  const Set remaining = g_.all.Without(assigned);
  return remaining.FindIf([&](int k) {
    if (!g_.predecessors[static_cast<std::size_t>(k)].SubsetOf(assigned)) return false;
    Set bigger = assigned;
    bigger.Set(k);
    return memory_.Failed(bigger) >= left;
  }) >= 0;
}

// Windows of the stations left (numbered 1 to `left`): a task cannot
// come before the stations its unassigned predecessors and itself need,
// nor after the point where its successors would run out of stations.
// Tasks that cannot come before station s + 1 must fit into the stations
// after s, and tasks that must come by station s must fit into the first
// s, counted in time, halves, sixths and shares.
template <class Set>
inline bool StationSearch<Set>::WindowsFit(const Set& assigned, int left) {
  constexpr std::size_t Kinds = 4;  // time, halves, sixths, shares
  const Set remaining = g_.all.Without(assigned);
  const auto size = static_cast<std::size_t>(left) + 2;
  late_.assign(size * Kinds, 0);
  early_.assign(size * Kinds, 0);
  bool fits = true;
  remaining.ForEach([&](int j) {
    const auto uj = static_cast<std::size_t>(j);
    Set head = g_.allPredecessors[uj] & remaining;
    head.Set(j);
    const std::int64_t first = StationsNeeded(g_, WeightsOf(g_, head));
    const std::int64_t last = left - g_.tailStations[uj] + 1;
    if (first > last) {
      fits = false;
      return;
    }
    const auto f = static_cast<std::size_t>(first) * Kinds;
    const auto l = static_cast<std::size_t>(std::max<std::int64_t>(last, 0)) * Kinds;
    const std::int64_t weights[Kinds] = {g_.time[uj], g_.halves[uj], g_.sixths[uj], g_.shares[uj]};
    for (std::size_t w = 0; w < Kinds; ++w) {
      late_[f + w] += weights[w];
      early_[l + w] += weights[w];
    }
  });
  if (!fits) return false;
  const std::int64_t per[Kinds] = {g_.capacity, 2, 6, g_.shareUnit};
  std::int64_t lateSum[Kinds] = {}, earlySum[Kinds] = {};
  for (int s = left; s >= 1; --s) {
    // Tasks whose first possible station is s + 1 or later.
    for (std::size_t w = 0; w < Kinds; ++w) {
      lateSum[w] += late_[static_cast<std::size_t>(s + 1) * Kinds + w];
      if (lateSum[w] > (left - s) * per[w]) return false;
    }
  }
  for (int s = 0; s <= left; ++s) {
    // Tasks whose last possible station is s or earlier.
    for (std::size_t w = 0; w < Kinds; ++w) {
      earlySum[w] += early_[static_cast<std::size_t>(s) * Kinds + w];
      if (earlySum[w] > s * per[w]) return false;
    }
  }
  return true;
}

template <class Set>
inline bool StationSearch<Set>::Node(int depth, const Set& assigned, const Weights& rest) {
  const int left = stations_ - depth;
  const Set remaining = g_.all.Without(assigned);
  if (remaining.Empty()) {
    found_ = depth;
    return true;
  }
  if (left == 1) {
    // The remaining tasks are closed under succession, so they fit in one
    // station in index order whenever their total does.
    if (rest.time > g_.capacity) return false;
    path_[static_cast<std::size_t>(depth)] = remaining;
    found_ = depth + 1;
    return true;
  }
  // First gather the loads, if there are not too many, and follow them by
  // decreasing time (least idle first); otherwise follow each as found.
  std::vector<Load>& loads = levels_[static_cast<std::size_t>(depth)];
  if (Gather(StateOf(depth, left, assigned, rest, &loads), std::min(budgetEnd_, nodes_ + GatherSteps))) {
    // Deeper levels use their own buffers, so these loads stay put.
    for (const Load& load : loads) {
      const Set next = assigned | load.tasks;
      if (memory_.Failed(next) >= left - 1) continue;
      const Weights after = rest - load.weights;
      if (!PromisingState(next, left - 1, after.time)) continue;
      if (Node(depth + 1, next, after)) {
        path_[static_cast<std::size_t>(depth)] = load.tasks;
        return true;
      }
      if (stopped_) return false;
    }
  } else {
    stopped_ = nodes_ >= budgetEnd_ || stop_.Due();
    if (stopped_) return false;
    loads.clear();
    Partial partial = Start(assigned);
    if (Extend(StateOf(depth, left, assigned, rest, nullptr), partial)) return true;
  }
  if (!stopped_) memory_.RecordFailure(assigned, left);
  return false;
}

// The state after `depth` stations, `left` to go, its loads gathered into
// `collected` or, if null, followed as found.
template <class Set>
inline typename StationSearch<Set>::State StationSearch<Set>::StateOf(int depth, int left, const Set& assigned, const Weights& rest,
                                            std::vector<Load>* collected) const {
  return State{depth, left, assigned, rest, rest.time - static_cast<std::int64_t>(left - 1) * g_.capacity, collected};
}

// An empty load: every task whose predecessors are assigned is open.
template <class Set>
inline typename StationSearch<Set>::Partial StationSearch<Set>::Start(const Set& assigned) const {
  Partial start;
  g_.all.Without(assigned).ForEach([&](int i) {
    if (g_.predecessors[static_cast<std::size_t>(i)].SubsetOf(assigned)) start.open.Set(i);
  });
  start.blocked = assigned;  // never counted in blockedTime
  return start;
}

// Gathers the state's loads that pass every test into `state.collected`,
// fullest first, until step `end`; false when the steps ran out or there
// were too many (the loads gathered so far stay).
template <class Set>
inline bool StationSearch<Set>::Gather(const State& state, std::uint64_t end) {
  std::vector<Load>& loads = *state.collected;
  loads.clear();
  const std::uint64_t budgetEnd = budgetEnd_;
  budgetEnd_ = end;
  Partial partial = Start(state.assigned);
  Extend(state, partial);
  const bool complete = !stopped_;
  stopped_ = false;
  budgetEnd_ = budgetEnd;
  std::sort(loads.begin(), loads.end(), [](const Load& a, const Load& b) {
    return a.weights.time != b.weights.time ? a.weights.time > b.weights.time : a.priority > b.priority;
  });
  return complete;
}

template <class Set>
bool StationSearch<Set>::GatherLoads(int left, const Set& assigned, const Weights& rest, std::vector<Load>& loads,
                                     std::uint64_t steps, std::size_t most) {
  mostGathered_ = most;
  const bool complete = Gather(StateOf(0, left, assigned, rest, &loads), nodes_ + steps);
  mostGathered_ = MaxGathered;
  return complete;
}

// Decides the open task of first rank: in, then out.
template <class Set>
inline bool StationSearch<Set>::Extend(const State& state, Partial& p) {
  if (++nodes_ >= budgetEnd_ || ((nodes_ & StopCheckMask) == 0 && stop_.Due())) {
    stopped_ = true;
    return false;
  }
  const std::int64_t c = g_.capacity;
  // Open tasks that no longer fit stay out, and so do their successors.
  Set tooLong;
  p.open.Without(p.out).ForEach([&](int i) {
    if (p.time + g_.time[static_cast<std::size_t>(i)] > c) tooLong.Set(i);
  });
  if (!tooLong.Empty()) {
    bool beaten = false;
    tooLong.ForEach([&](int i) { beaten = beaten || !KeepOut(p, i); });
    if (beaten) return false;
  }
  // The most this load can still reach: every task not blocked.
  if (std::min(c, state.rest.time - p.blockedTime) < std::max(state.needed, p.minimumTime)) return false;

  int next = -1;
  p.open.Without(p.out).ForEach([&](int i) {
    if (next < 0 || rank_[static_cast<std::size_t>(i)] < rank_[static_cast<std::size_t>(next)]) next = i;
  });
  if (next < 0) return Complete(state, p);
  const auto u = static_cast<std::size_t>(next);

  // In, unless a task already out dominates it at the same time.
  Partial in = p;
  bool beaten = false;
  (g_.dominators[u] & p.out).ForEach([&](int i) { beaten = beaten || !Dominance(in, i, next); });
  if (!beaten) {
    in.load.Set(next);
    in.time += g_.time[u];
    in.open.Clear(next);
    const Set done = state.assigned | in.load;
    g_.successors[u].ForEach([&](int s) {
      if (g_.predecessors[static_cast<std::size_t>(s)].SubsetOf(done)) in.open.Set(s);
    });
    if (Extend(state, in)) return true;
    if (stopped_) return false;
  }
  // Out: neither it nor its successors join this load, and the load must
  // end too full for it.
  p.minimumTime = std::max(p.minimumTime, c - g_.time[u] + 1);
  if (!KeepOut(p, next)) return false;
  return Extend(state, p);
}

// Marks an available task as never joining this load. False when a task
// of the load is then beaten whatever else joins.
template <class Set>
inline bool StationSearch<Set>::KeepOut(Partial& p, int i) {
  const auto u = static_cast<std::size_t>(i);
  p.out.Set(i);
  Set reach = g_.allSuccessors[u];
  reach.Set(i);
  reach.Without(p.blocked).ForEach([&](int k) { p.blockedTime += g_.time[static_cast<std::size_t>(k)]; });
  p.blocked = p.blocked | reach;
  bool beaten = false;
  (g_.dominated[u] & p.load).ForEach([&](int j) { beaten = beaten || !Dominance(p, i, j); });
  return !beaten;
}

// Task `out` may replace task `in` of the load while the load's time is at
// most c - (t_out - t_in); so the load must end above that. False when it
// cannot (equal times).
template <class Set>
inline bool StationSearch<Set>::Dominance(Partial& p, int out, int in) const {
  const std::int64_t difference = g_.time[static_cast<std::size_t>(out)] - g_.time[static_cast<std::size_t>(in)];
  if (difference <= 0) return false;
  p.minimumTime = std::max(p.minimumTime, g_.capacity - difference + 1);
  return true;
}

// A load with no open task that fits: followed when it passes every test.
template <class Set>
inline bool StationSearch<Set>::Complete(const State& state, const Partial& p) {
  if (p.load.Empty() || p.time < state.needed || p.time < p.minimumTime) return false;
  const std::int64_t c = g_.capacity;
  const std::int64_t slack = c - p.time;
  // Only maximal loads: no task kept out would still fit.
  if (p.out.FindIf([&](int i) { return g_.time[static_cast<std::size_t>(i)] <= slack; }) >= 0) return false;

  const Weights load = WeightsOf(g_, p.load);
  const Weights rest = state.rest - load;
  const int after = state.left - 1;
  if (!Fits(rest, after)) return false;
  const Set next = state.assigned | p.load;
  if (!mustAfter_[static_cast<std::size_t>(after)].SubsetOf(next)) return false;
  if (memory_.Failed(next) >= after) return false;
  // Beaten when a task of the load can give its place to an available
  // task that dominates it.
  const bool dominated = p.load.FindIf([&](int j) {
    const std::int64_t without = p.time - g_.time[static_cast<std::size_t>(j)];
    return (g_.dominators[static_cast<std::size_t>(j)] & p.open).FindIf([&](int i) {
      return without + g_.time[static_cast<std::size_t>(i)] <= c;
    }) >= 0;
  }) >= 0;
  if (dominated) return false;

  if (state.collected) {
    if (state.collected->size() >= mostGathered_) {
      stopped_ = true;  // too many: this state follows its loads as found
      return false;
    }
    std::uint64_t priority = 0;
    p.load.ForEach([&](int i) { priority += weight_[static_cast<std::size_t>(i)]; });
    state.collected->push_back(Load{p.load, load, priority});
    return false;
  }
  if (!PromisingState(next, after, rest.time)) return false;
  if (!Node(state.depth + 1, next, rest)) return false;
  path_[static_cast<std::size_t>(state.depth)] = p.load;
  return true;
}

#define INSTANTIATE(Set) template class StationSearch<Set>;
BALANCEAMENTO_EXACT_SETS(INSTANTIATE)
#undef INSTANTIATE

}  // namespace balanceamento::exact
