#include "cyclic_search.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace balanceamento::exact {
namespace {

// Without the cap, a state with more loads than this makes the search give
// up rather than hold them all.
constexpr std::size_t MostLoads = std::size_t{1} << 20;
// A depth-first memory entry's bytes, that memoryEntries counts in.
constexpr std::size_t DepthFirstEntryBytes = 40;
// Besides the state itself: its place in a queue and in the hash set.
constexpr std::size_t StateOverhead = 16 + 32;

// How many states fit into the memory of `entries` entries: a heap-backed
// set adds its words and the allocator's header.
template <class Set>
std::size_t MostStates(std::size_t entries, std::size_t stateBytes, int tasks) {
  std::size_t bytes = stateBytes + StateOverhead;
  if constexpr (std::is_same_v<Set, TaskSet>) bytes += (At(tasks) + 63) / 64 * 8 + 16;
  if (entries > SIZE_MAX / DepthFirstEntryBytes) return entries / bytes * DepthFirstEntryBytes;
  return entries * DepthFirstEntryBytes / bytes;
}

// The weight, per unassigned task, of the preference for states with fewer
// tasks left, in units of idle time per station.
constexpr double TaskTieBreak = 0.02;
// The first stations over which the two ends of the line are compared.
constexpr int ComparedStations = 5;

// The product over the first stations m of how many tasks could stand in
// one of the first m: those whose own time and their predecessors' fit into
// m cycles.
template <class Set>
double EarlyTasksProduct(const Graph<Set>& g) {
  std::vector<std::int64_t> first(At(g.n));
  for (int j = 0; j < g.n; ++j) {
    std::int64_t work = g.time[At(j)];
    g.allPredecessors[At(j)].ForEach([&](int i) { work += g.time[At(i)]; });
    first[At(j)] = (work + g.capacity - 1) / g.capacity;
  }
  double product = 1;
  for (int m = 1; m <= ComparedStations; ++m)
    product *= static_cast<double>(std::count_if(first.begin(), first.end(), [&](std::int64_t f) { return f <= m; }));
  return product;
}

}  // namespace

template <class Set>
bool PreferReversed(const Graph<Set>& forward, const Graph<Set>& reverse) {
  return EarlyTasksProduct(reverse) < EarlyTasksProduct(forward);
}

template <class Set>
CyclicSearch<Set>::CyclicSearch(StationSearch<Set>& loads, const Graph<Set>& g, const Stopper& stop,
                                std::size_t memoryEntries, std::size_t cappedLoads)
    : loads_(&loads), g_(g), stop_(stop), maxStates_(MostStates<Set>(memoryEntries, sizeof(State), g.n)),
      cappedLoads_(cappedLoads) {
  for (int j = 0; j < g.n; ++j) {
    totalTime_ += g.time[At(j)];
    if (!g.successors[At(j)].Empty()) withSuccessors_.Set(j);
  }
}

template <class Set>
void CyclicSearch<Set>::Restart() {
  states_.clear();
  seen_.clear();
  queues_.assign(At(std::max(target_, 1)), {});
  nextQueue_ = 0;
  cut_ = false;
  Reach(Set{}, 0, 0, -1);
}

template <class Set>
bool CyclicSearch<Set>::Reach(const Set& assigned, std::int64_t time, int stations, std::int32_t parent) {
  if (stations >= target_) return false;
  if (states_.size() >= maxStates_) {
    gaveUp_ = true;
    return false;
  }
  const auto index = static_cast<std::int32_t>(states_.size());
  states_.push_back(State{assigned, time, stations, parent});
  if (const auto [known, inserted] = seen_.insert(index); !inserted) {
    if (states_[At(*known)].stations <= stations) {
      states_.pop_back();
      return false;
    }
    // Fewer stations: this state replaces the one known, which stays
    // queued and is skipped.
    seen_.erase(known);
    seen_.insert(index);
  }
  double key = 0;
  if (stations > 0) {
    const auto idle = static_cast<double>(stations * g_.capacity - time);
    key = idle / stations - TaskTieBreak * static_cast<double>(g_.n - assigned.Count());
  }
  std::vector<Queued>& queue = queues_[At(stations)];
  queue.push_back(Queued{key, index});
  std::push_heap(queue.begin(), queue.end());
  return true;
}

template <class Set>
SearchResult CyclicSearch<Set>::Run(int target, std::uint64_t budget) {
  if (gaveUp_) return SearchResult::Stopped;
  const bool restart = target_ < 0 || target > target_;
  target_ = target;
  if (restart) Restart();
  const std::uint64_t budgetEnd = loads_->nodes() + budget;
  loads_->SetIndexOrder();
  while (true) {
    // The next level with a state to expand, in turn.
    std::int32_t index = -1;
    for (int tried = 0; tried < target_ && index < 0; ++tried) {
      std::vector<Queued>& queue = queues_[nextQueue_ % At(target_)];
      nextQueue_ = (nextQueue_ + 1) % At(target_);
      while (!queue.empty() && index < 0) {
        std::pop_heap(queue.begin(), queue.end());
        const std::int32_t candidate = queue.back().state;
        queue.pop_back();
        if (*seen_.find(candidate) == candidate) index = candidate;
      }
    }
    if (index < 0) {
      if (!cut_) return SearchResult::Impossible;
      if (!capped_) {
        gaveUp_ = true;
        return SearchResult::Stopped;
      }
      capped_ = false;
      Restart();
      continue;
    }

    const SearchResult result = Expand(index, budgetEnd);
    if (result != SearchResult::Impossible) return result;
    if (gaveUp_) return SearchResult::Stopped;
    if (loads_->nodes() >= budgetEnd || stop_.Due()) return SearchResult::Stopped;
  }
}

template <class Set>
SearchResult CyclicSearch<Set>::Expand(std::int32_t index, std::uint64_t budgetEnd) {
  const State state = states_[At(index)];
  const int left = target_ - state.stations;
  const Set remaining = g_.all.Without(state.assigned);
  const Weights rest = WeightsOf(g_, remaining);
  if (StationsNeeded(g_, rest) > left) return SearchResult::Impossible;
  // The costlier tests, only for the states that come up: most states
  // queued never do.
  if (index > 0 && !loads_->Promising(state.assigned, left, rest.time)) return SearchResult::Impossible;
  if (left == 1) {
    if (rest.time > g_.capacity) return SearchResult::Impossible;
    solution_ = PathTo(index, remaining);
    return SearchResult::Found;
  }
  const auto requeue = [&] {
    std::vector<Queued>& queue = queues_[At(state.stations)];
    queue.push_back(Queued{-1e300, index});  // first again on its level
    std::push_heap(queue.begin(), queue.end());
    return SearchResult::Stopped;
  };
  // Without the cap, a gathering may take the rest of the budget, and at
  // least as many steps as the last one cut short, doubled.
  const std::uint64_t now = loads_->nodes();
  const std::uint64_t steps = capped_ ? CappedSteps : std::max(budgetEnd > now ? budgetEnd - now : 0, uncappedSteps_);
  const bool complete =
      loads_->GatherLoads(left, state.assigned, rest, gathered_, steps, capped_ ? cappedLoads_ : MostLoads);
  if (!complete) {
    if (stop_.Due()) return requeue();
    if (capped_) {
      cut_ = true;
    } else if (gathered_.size() >= MostLoads) {
      gaveUp_ = true;
      return SearchResult::Stopped;
    } else {
      uncappedSteps_ = 2 * steps;
      return requeue();
    }
  }
  for (const auto& load : gathered_) {
    const Set next = state.assigned | load.tasks;
    if (next == g_.all) {
      solution_ = PathTo(index, load.tasks);
      return SearchResult::Found;
    }
    // A load of tasks that nothing waits for, while some remaining task
    // has a successor, can wait: swapping it later keeps an assignment.
    if ((load.tasks & withSuccessors_).Empty() && !(g_.all.Without(next) & withSuccessors_).Empty()) continue;
    Reach(next, totalTime_ - (rest.time - load.weights.time), state.stations + 1, index);
    if (gaveUp_) return SearchResult::Stopped;
  }
  return SearchResult::Impossible;
}

template <class Set>
Loads<Set> CyclicSearch<Set>::PathTo(std::int32_t index, const Set& last) const {
  Loads<Set> path{last};
  for (std::int32_t at = index; states_[At(at)].parent >= 0; at = states_[At(at)].parent)
    path.push_back(states_[At(at)].assigned.Without(states_[At(states_[At(at)].parent)].assigned));
  std::reverse(path.begin(), path.end());
  return path;
}

#define INSTANTIATE(Set)                                                   \
  template bool PreferReversed(const Graph<Set>&, const Graph<Set>&); \
  template class CyclicSearch<Set>;
BALANCEAMENTO_EXACT_SETS(INSTANTIATE)
#undef INSTANTIATE

}  // namespace balanceamento::exact
