#include "exact_solver.h"

#include "station_shares.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <limits>
#include <numeric>
#include <random>
#include <unordered_set>

namespace balanceamento {
namespace {

using Clock = std::chrono::steady_clock;

// When the search must stop: at its deadline, or as soon as another thread
// asks it to.
class Stopper {
 public:
  explicit Stopper(const ExactLimits& limits) : token_(limits.stop) {
    if (limits.timeLimit) deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(*limits.timeLimit);
  }
  bool Due() const { return token_.stop_requested() || (deadline_ && Clock::now() >= *deadline_); }

 private:
  std::stop_token token_;
  std::optional<Clock::time_point> deadline_;
};

// A set of task indices below ExactMaxTasks.
struct TaskSet {
  std::array<std::uint64_t, ExactMaxTasks / 64> words{};

  void Set(int i) { words[Word(i)] |= Bit(i); }
  void Clear(int i) { words[Word(i)] &= ~Bit(i); }
  bool Test(int i) const { return (words[Word(i)] & Bit(i)) != 0; }
  bool Empty() const {
    std::uint64_t any = 0;
    for (std::uint64_t word : words) any |= word;
    return any == 0;
  }
  bool SubsetOf(const TaskSet& other) const {
    for (std::size_t k = 0; k < words.size(); ++k)
      if ((words[k] & ~other.words[k]) != 0) return false;
    return true;
  }
  int Count() const {
    int count = 0;
    for (std::uint64_t word : words) count += std::popcount(word);
    return count;
  }
  TaskSet operator|(const TaskSet& other) const {
    TaskSet result;
    for (std::size_t k = 0; k < words.size(); ++k) result.words[k] = words[k] | other.words[k];
    return result;
  }
  TaskSet operator&(const TaskSet& other) const {
    TaskSet result;
    for (std::size_t k = 0; k < words.size(); ++k) result.words[k] = words[k] & other.words[k];
    return result;
  }
  TaskSet Without(const TaskSet& other) const {
    TaskSet result;
    for (std::size_t k = 0; k < words.size(); ++k) result.words[k] = words[k] & ~other.words[k];
    return result;
  }
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t k = 0; k < words.size(); ++k)
      for (std::uint64_t bits = words[k]; bits != 0; bits &= bits - 1)
        visit(static_cast<int>(k * 64) + std::countr_zero(bits));
  }
  // Stops at the first index for which `test` is true and returns it, or -1.
  template <typename Test>
  int FindIf(Test test) const {
    for (std::size_t k = 0; k < words.size(); ++k)
      for (std::uint64_t bits = words[k]; bits != 0; bits &= bits - 1) {
        const int i = static_cast<int>(k * 64) + std::countr_zero(bits);
        if (test(i)) return i;
      }
    return -1;
  }
  std::uint64_t Hash() const {
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (std::uint64_t word : words) {
      h ^= word + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
      h *= 0xBF58476D1CE4E5B9u;
      h ^= h >> 31;
    }
    return h;
  }
  friend bool operator==(const TaskSet&, const TaskSet&) = default;

 private:
  static std::size_t Word(int i) { return static_cast<std::size_t>(i) / 64; }
  static std::uint64_t Bit(int i) { return std::uint64_t{1} << (i % 64); }
};

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// Weights of the bounds on big tasks: in halves of a station (more than half
// a cycle counts a whole station, exactly half counts a half) and in sixths
// (more than two thirds 6, exactly two thirds 4, between a third and two
// thirds 3, exactly a third 2). No station holds more than 2 halves or 6 sixths.
int HalvesWeight(std::int64_t t, std::int64_t c) { return 2 * t > c ? 2 : 2 * t == c ? 1 : 0; }
int SixthsWeight(std::int64_t t, std::int64_t c) {
  if (3 * t > 2 * c) return 6;
  if (3 * t == 2 * c) return 4;
  if (3 * t > c) return 3;
  if (3 * t == c) return 2;
  return 0;
}

// The line in one direction, its tasks renumbered in a topological order, so
// every predecessor has a smaller index than its successors.
struct Graph {
  int n = 0;
  std::int64_t capacity = 0;
  std::vector<std::int64_t> time;  // raised where a task can share its station with no other
  std::vector<TaskSet> predecessors, successors, allSuccessors, allPredecessors;
  std::vector<int> tailStations;  // stations the task and all its successors need
  std::vector<int> headStations;  // the earliest station the task can take
  std::vector<int> halves, sixths;
  std::vector<std::int64_t> shares;  // no station holds more than shareUnit
  std::int64_t shareUnit = 1;
  std::vector<int> byTime;  // tasks by decreasing time
  std::vector<TaskSet> dominators;  // tasks that may replace it in any load
  std::vector<TaskSet> dominated;   // tasks it may replace
  std::vector<std::int64_t> positionalWeight;
  std::vector<int> toProblem;  // index in the caller's problem
  TaskSet all;
};

// A set of tasks' total time and weights in halves, sixths and shares of a
// station.
struct Weights {
  std::int64_t time = 0, halves = 0, sixths = 0, shares = 0;

  Weights operator-(const Weights& other) const {
    return {time - other.time, halves - other.halves, sixths - other.sixths, shares - other.shares};
  }
};

Weights WeightsOf(const Graph& g, const TaskSet& tasks) {
  Weights weights;
  tasks.ForEach([&](int i) {
    const auto u = static_cast<std::size_t>(i);
    weights.time += g.time[u];
    weights.halves += g.halves[u];
    weights.sixths += g.sixths[u];
    weights.shares += g.shares[u];
  });
  return weights;
}

// Stations needed by tasks of these weights alone.
std::int64_t StationsNeeded(const Graph& g, const Weights& weights) {
  return std::max({CeilDiv(weights.time, g.capacity), CeilDiv(weights.halves, 2), CeilDiv(weights.sixths, 6),
                   CeilDiv(weights.shares, g.shareUnit)});
}

// The bin-packing bound L2 of Martello and Toth on a set of tasks of this
// total time. Thresholds k: 0 and each distinct time up to half the cycle.
std::int64_t PackingBound(const Graph& g, const TaskSet& tasks, std::int64_t total) {
  const std::int64_t c = g.capacity;
  std::int64_t best = CeilDiv(total, c);
  std::int64_t previous = -1;
  auto bound = [&](std::int64_t k) {
    std::int64_t big = 0, mid = 0, midSum = 0, smallSum = 0;
    for (int i : g.byTime) {
      if (!tasks.Test(i)) continue;
      const std::int64_t t = g.time[static_cast<std::size_t>(i)];
      if (t < k) break;
      if (t > c - k) ++big;
      else if (2 * t > c) ++mid, midSum += t;
      else smallSum += t;
    }
    best = std::max(best, big + mid + CeilDiv(smallSum - (mid * c - midSum), c));
  };
  bound(0);
  for (auto it = g.byTime.rbegin(); it != g.byTime.rend(); ++it) {
    if (!tasks.Test(*it)) continue;
    const std::int64_t k = g.time[static_cast<std::size_t>(*it)];
    if (2 * k > c) break;
    if (k == previous) continue;
    previous = k;
    bound(k);
  }
  return best;
}

// The times as the bounds see them: a task that cannot share a station with
// the shortest other task fills its station alone, and counting it as a
// whole cycle sharpens every bound.
std::vector<std::int64_t> BoundTimes(std::vector<std::int64_t> times, std::int64_t c) {
  const std::size_t n = times.size();
  if (n == 1) times[0] = c;
  if (n < 2) return times;
  std::vector<std::int64_t> sorted = times;
  std::partial_sort(sorted.begin(), sorted.begin() + 2, sorted.end());
  for (std::int64_t& t : times) {
    const std::int64_t shortestOther = t == sorted[0] ? sorted[1] : sorted[0];
    if (t + shortestOther > c) t = c;
  }
  return times;
}

void Derive(Graph& g) {
  const int n = g.n;
  const std::int64_t c = g.capacity;
  const auto u = [](int i) { return static_cast<std::size_t>(i); };

  g.allSuccessors.assign(u(n), TaskSet{});
  for (int i = n - 1; i >= 0; --i) {
    g.successors[u(i)].ForEach([&](int s) {
      g.allSuccessors[u(i)].Set(s);
      g.allSuccessors[u(i)] = g.allSuccessors[u(i)] | g.allSuccessors[u(s)];
    });
  }
  g.allPredecessors.assign(u(n), TaskSet{});
  std::vector<TaskSet>& allPredecessors = g.allPredecessors;
  for (int i = 0; i < n; ++i) {
    g.predecessors[u(i)].ForEach([&](int p) {
      allPredecessors[u(i)].Set(p);
      allPredecessors[u(i)] = allPredecessors[u(i)] | allPredecessors[u(p)];
    });
  }

  g.all = TaskSet{};
  g.halves.resize(u(n));
  g.sixths.resize(u(n));
  for (int i = 0; i < n; ++i) {
    g.all.Set(i);
    g.halves[u(i)] = HalvesWeight(g.time[u(i)], c);
    g.sixths[u(i)] = SixthsWeight(g.time[u(i)], c);
  }
  g.byTime.resize(u(n));
  std::iota(g.byTime.begin(), g.byTime.end(), 0);
  std::stable_sort(g.byTime.begin(), g.byTime.end(), [&](int a, int b) { return g.time[u(a)] > g.time[u(b)]; });
  g.tailStations.resize(u(n));
  g.headStations.resize(u(n));
  g.positionalWeight.resize(u(n));
  for (int i = 0; i < n; ++i) {
    TaskSet tail = g.allSuccessors[u(i)];
    tail.Set(i);
    TaskSet head = allPredecessors[u(i)];
    head.Set(i);
    const Weights tailWeights = WeightsOf(g, tail);
    g.tailStations[u(i)] = static_cast<int>(StationsNeeded(g, tailWeights));
    g.headStations[u(i)] = static_cast<int>(StationsNeeded(g, WeightsOf(g, head)));
    g.positionalWeight[u(i)] = tailWeights.time;
  }

  // Task i may replace task j in a load when it is at least as long and
  // every successor of j is one of i's; ties go to the smaller index, so the
  // relation is a strict order.
  g.dominators.assign(u(n), TaskSet{});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (i == j || g.time[u(i)] < g.time[u(j)]) continue;
      if (!g.allSuccessors[u(j)].SubsetOf(g.allSuccessors[u(i)])) continue;
      const bool strict = g.time[u(i)] > g.time[u(j)] || !(g.allSuccessors[u(i)] == g.allSuccessors[u(j)]) || i < j;
      if (strict) g.dominators[u(j)].Set(i);
    }
  g.dominated.assign(u(n), TaskSet{});
  for (int j = 0; j < n; ++j) g.dominators[u(j)].ForEach([&](int i) { g.dominated[u(i)].Set(j); });
}

// Both directions of the problem's line; with `fitShares`, the costlier
// shares bound too (all shares zero otherwise, or when stopped meanwhile).
std::pair<Graph, Graph> BuildGraphs(const ExactProblem& problem, bool fitShares, const Stopper* stop = nullptr) {
  const int n = static_cast<int>(problem.times.size());
  const auto u = [](int i) { return static_cast<std::size_t>(i); };

  // Topological order, smallest index first among the ready tasks.
  std::vector<int> waiting(u(n), 0);
  std::vector<std::vector<int>> successorsOf(u(n));
  for (int i = 0; i < n; ++i)
    for (std::int32_t p : problem.predecessors[u(i)]) {
      successorsOf[u(p)].push_back(i);
      ++waiting[u(i)];
    }
  std::vector<int> order;
  std::vector<int> ready;
  for (int i = n - 1; i >= 0; --i)
    if (waiting[u(i)] == 0) ready.push_back(i);
  while (!ready.empty()) {
    std::pop_heap(ready.begin(), ready.end(), std::greater<>{});
    const int task = ready.back();
    ready.pop_back();
    order.push_back(task);
    for (int s : successorsOf[u(task)])
      if (--waiting[u(s)] == 0) {
        ready.push_back(s);
        std::push_heap(ready.begin(), ready.end(), std::greater<>{});
      }
  }
  assert(static_cast<int>(order.size()) == n);
  std::vector<int> position(u(n));
  for (int k = 0; k < n; ++k) position[u(order[u(k)])] = k;

  const std::vector<std::int64_t> times = BoundTimes(problem.times, problem.capacity);
  StationShares shares;
  if (fitShares) shares = FitStationShares(times, problem.capacity, [stop] { return stop && stop->Due(); });
  else shares.shares.assign(u(n), 0);
  Graph forward, reverse;
  for (Graph* g : {&forward, &reverse}) {
    g->n = n;
    g->capacity = problem.capacity;
    g->time.resize(u(n));
    g->shares.resize(u(n));
    g->shareUnit = shares.unit;
    g->toProblem.resize(u(n));
    g->predecessors.assign(u(n), TaskSet{});
    g->successors.assign(u(n), TaskSet{});
  }
  for (int k = 0; k < n; ++k) {
    const int task = order[u(k)];
    forward.toProblem[u(k)] = task;
    reverse.toProblem[u(n - 1 - k)] = task;
    forward.time[u(k)] = times[u(task)];
    reverse.time[u(n - 1 - k)] = times[u(task)];
    forward.shares[u(k)] = shares.shares[u(task)];
    reverse.shares[u(n - 1 - k)] = shares.shares[u(task)];
  }
  for (int i = 0; i < n; ++i)
    for (std::int32_t p : problem.predecessors[u(i)]) {
      const int from = position[u(p)], to = position[u(i)];
      forward.predecessors[u(to)].Set(from);
      forward.successors[u(from)].Set(to);
      reverse.predecessors[u(n - 1 - from)].Set(n - 1 - to);
      reverse.successors[u(n - 1 - to)].Set(n - 1 - from);
    }
  Derive(forward);
  Derive(reverse);
  return {std::move(forward), std::move(reverse)};
}

std::int64_t RootLowerBound(const Graph& g) {
  if (g.n == 0) return 0;
  const Weights all = WeightsOf(g, g.all);
  std::int64_t bound = std::max(PackingBound(g, g.all, all.time), StationsNeeded(g, all));
  for (int i = 0; i < g.n; ++i)
    bound = std::max<std::int64_t>(bound, g.headStations[static_cast<std::size_t>(i)] +
                                              g.tailStations[static_cast<std::size_t>(i)] - 1);
  return bound;
}

// Stations as loads of graph indices, in station order.
using Loads = std::vector<TaskSet>;

// One priority-rule construction: each station takes, while any fits, the
// available task of highest priority (ties to the smaller index).
Loads Construct(const Graph& g, const std::vector<double>& priority) {
  Loads loads;
  TaskSet assigned;
  const auto u = [](int i) { return static_cast<std::size_t>(i); };
  while (!(assigned == g.all)) {
    TaskSet load;
    std::int64_t loadTime = 0;
    for (;;) {
      const TaskSet done = assigned | load;
      int chosen = -1;
      g.all.Without(done).ForEach([&](int i) {
        if (!g.predecessors[u(i)].SubsetOf(done)) return;
        if (loadTime + g.time[u(i)] > g.capacity) return;
        if (chosen < 0 || priority[u(i)] > priority[u(chosen)]) chosen = i;
      });
      if (chosen < 0) break;
      load.Set(chosen);
      loadTime += g.time[u(chosen)];
    }
    assigned = assigned | load;
    loads.push_back(load);
  }
  return loads;
}

// The best of several priority rules, plain and randomly perturbed.
Loads Heuristic(const Graph& g, std::uint64_t seed) {
  const auto n = static_cast<std::size_t>(g.n);
  std::vector<std::vector<double>> rules(4, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const auto successors = static_cast<double>(g.allSuccessors[i].Count());
    const auto t = static_cast<double>(g.time[i]);
    const auto c = static_cast<double>(g.capacity);
    rules[0][i] = static_cast<double>(g.positionalWeight[i]);
    rules[1][i] = g.tailStations[i] * 4.0 * c + t;
    rules[2][i] = t + successors * 1e-6;
    rules[3][i] = successors + t / (c + 1.0);
  }
  Loads best;
  auto consider = [&](const std::vector<double>& priority) {
    Loads loads = Construct(g, priority);
    if (best.empty() || loads.size() < best.size()) best = std::move(loads);
  };
  for (const auto& rule : rules) consider(rule);
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> noise(0.7, 1.3);
  for (int round = 0; round < 30; ++round) {
    std::vector<double> priority = rules[static_cast<std::size_t>(round) % rules.size()];
    for (double& p : priority) p *= noise(random);
    consider(priority);
  }
  return best;
}

Loads OnePerStation(const Graph& g) {
  Loads loads(static_cast<std::size_t>(g.n));
  for (int i = 0; i < g.n; ++i) loads[static_cast<std::size_t>(i)].Set(i);
  return loads;
}

// The memory of states that cannot finish: the set of assigned tasks and the
// most stations with which it was shown unable to take the rest. Open
// addressing; it doubles up to its maximum size, then overwrites.
class StateMemory {
 public:
  explicit StateMemory(std::size_t maxEntries)
      : maxSize_(std::max<std::size_t>(std::bit_floor(std::max<std::size_t>(maxEntries, 16)), 16)) {
    Resize(std::min<std::size_t>(maxSize_, 1 << 12));
  }

  // The most stations known to be too few after `assigned`, or 0.
  int Failed(const TaskSet& assigned) const {
    std::size_t slot = assigned.Hash() & mask_;
    for (int probe = 0; probe < Probes; ++probe, slot = (slot + 1) & mask_) {
      const Entry& entry = table_[slot];
      if (entry.stations == 0) return 0;
      if (entry.key == assigned) return entry.stations;
    }
    return 0;
  }

  void RecordFailure(const TaskSet& assigned, int stations) {
    if (count_ * 2 >= table_.size() && table_.size() < maxSize_) Resize(table_.size() * 2);
    Insert(assigned, stations);
  }

 private:
  static constexpr int Probes = 8;
  struct Entry {
    TaskSet key;
    std::int32_t stations = 0;  // 0: empty
  };

  void Insert(const TaskSet& key, int stations) {
    std::size_t slot = key.Hash() & mask_;
    std::size_t weakest = slot;
    for (int probe = 0; probe < Probes; ++probe, slot = (slot + 1) & mask_) {
      Entry& entry = table_[slot];
      if (entry.stations == 0) {
        entry = {key, stations};
        ++count_;
        return;
      }
      if (entry.key == key) {
        entry.stations = std::max(entry.stations, stations);
        return;
      }
      if (entry.stations < table_[weakest].stations) weakest = slot;
    }
    // Full here: keep the entry that prunes more.
    table_[weakest] = {key, stations};
  }

  void Resize(std::size_t size) {
    std::vector<Entry> old = std::move(table_);
    table_.assign(size, Entry{});
    mask_ = size - 1;
    count_ = 0;
    for (const Entry& entry : old)
      if (entry.stations != 0) Insert(entry.key, entry.stations);
  }

  std::size_t maxSize_;
  std::vector<Entry> table_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

enum class SearchResult { Found, Impossible, Stopped };

// Depth-first search for an assignment with a given number of stations.
// A state's loads are built a task in or out at each step, tasks taken by
// decreasing time. When a state has few loads they are gathered first and
// followed from the fullest; otherwise each is followed as soon as it is
// complete and passes the tests.
class StationSearch {
 public:
  StationSearch(const Graph& g, StateMemory& memory, const Stopper& stop)
      : g_(g), memory_(memory), stop_(stop) {
    // mustAfter_[r]: the tasks that need more than r stations for themselves
    // and their successors, so must be assigned while more than r remain.
    const auto n = static_cast<std::size_t>(g.n);
    mustAfter_.assign(n + 2, TaskSet{});
    for (std::size_t r = 0; r < mustAfter_.size(); ++r)
      for (std::size_t i = 0; i < n; ++i)
        if (g.tailStations[i] > static_cast<int>(r)) mustAfter_[r].Set(static_cast<int>(i));
    rank_.resize(n);
    weight_.resize(n);
    levels_.resize(n + 1);
  }

  // Stops after `budget` more steps (or when stopped) with Stopped. Round
  // 0 tries tasks by decreasing time and then positional weight; later
  // rounds, which keep the memory, perturb the weights to look elsewhere.
  SearchResult Run(int stations, std::uint64_t budget, std::uint64_t round) {
    stations_ = stations;
    stopped_ = false;
    budgetEnd_ = nodes_ + budget;
    SetOrder(round);
    path_.assign(static_cast<std::size_t>(stations), TaskSet{});
    const Weights all = WeightsOf(g_, g_.all);
    if (!Fits(all, stations) || !mustAfter_[static_cast<std::size_t>(stations)].Empty())
      return SearchResult::Impossible;
    if (Node(0, TaskSet{}, all)) return SearchResult::Found;
    return stopped_ ? SearchResult::Stopped : SearchResult::Impossible;
  }

  // A beam search for an assignment into `stations`: station by station,
  // it keeps the `width` partial assignments of least idle time so far (of
  // those, the ones with fewer tasks, which keeps short tasks to fill the
  // stations to come) and extends each by its fullest loads. Far from
  // exhaustive, it only reads the memory; on tight lines it finds
  // assignments that the depth-first search, stuck below its first
  // stations, does not.
  bool Beam(int stations, std::size_t width, std::uint64_t round) {
    stations_ = stations;
    budgetEnd_ = std::numeric_limits<std::uint64_t>::max();
    SetOrder(round);
    struct Prefix {
      TaskSet assigned;
      Weights rest;
      std::int64_t idle;
      int tasks;
      std::size_t parent;  // in the level before
      TaskSet last;        // the load of its last station
    };
    // Each level's kept prefixes, as where they come from and their last load.
    std::vector<std::vector<std::pair<std::size_t, TaskSet>>> history;
    // An assignment: the stations of prefix `index` after `depth`, then `last`.
    auto finish = [&](std::size_t index, int depth, const TaskSet& last) {
      path_.assign(static_cast<std::size_t>(depth) + 1, TaskSet{});
      path_[static_cast<std::size_t>(depth)] = last;
      for (int d = depth - 1; d >= 0; --d) {
        const auto& [parent, load] = history[static_cast<std::size_t>(d)][index];
        path_[static_cast<std::size_t>(d)] = load;
        index = parent;
      }
      found_ = depth + 1;
      return true;
    };
    const Weights all = WeightsOf(g_, g_.all);
    std::vector<Prefix> level{Prefix{TaskSet{}, all, 0, 0, 0, TaskSet{}}};
    for (int depth = 0; depth < stations && !level.empty(); ++depth) {
      const int left = stations - depth;
      std::vector<Prefix> next;
      std::unordered_set<std::uint64_t> seen;
      for (std::size_t i = 0; i < level.size(); ++i) {
        const Prefix& from = level[i];
        if (stop_.Due()) return false;
        if (left == 1) {
          if (from.rest.time > g_.capacity) continue;
          return finish(i, depth, g_.all.Without(from.assigned));
        }
        std::vector<Load>& loads = levels_[0];
        Gather(depth, from.assigned, from.rest, loads, BeamGatherSteps);
        std::size_t taken = 0;
        for (const Load& load : loads) {
          if (taken == BeamChildren) break;
          const TaskSet assigned = from.assigned | load.tasks;
          if (!seen.insert(assigned.Hash()).second) continue;
          const Weights rest = from.rest - load.weights;
          if (!Promising(assigned, left - 1, rest.time)) continue;
          ++taken;
          if (assigned == g_.all) return finish(i, depth, load.tasks);
          const std::int64_t idle = (depth + 1) * g_.capacity - (all.time - rest.time);
          next.push_back(Prefix{assigned, rest, idle, from.tasks + load.tasks.Count(), i, load.tasks});
        }
      }
      std::stable_sort(next.begin(), next.end(), [](const Prefix& a, const Prefix& b) {
        return a.idle != b.idle ? a.idle < b.idle : a.tasks < b.tasks;
      });
      if (next.size() > width) next.resize(width);
      std::vector<std::pair<std::size_t, TaskSet>>& kept = history.emplace_back();
      for (const Prefix& prefix : next) kept.emplace_back(prefix.parent, prefix.last);
      level = std::move(next);
    }
    return false;
  }

  // The loads of the assignment found, station by station.
  Loads Solution() const { return Loads(path_.begin(), path_.begin() + found_); }
  std::uint64_t nodes() const { return nodes_; }

 private:
  // Steps a state may spend gathering its loads before it follows them as found.
  static constexpr std::uint64_t GatherSteps = 20000;
  static constexpr std::size_t MaxGathered = 2000;
  // The beam gathers briefly and follows a state's fullest promising loads.
  static constexpr std::uint64_t BeamGatherSteps = 500;
  static constexpr std::size_t BeamChildren = 20;

  // A load that passed every test, gathered to be followed in order.
  struct Load {
    TaskSet tasks;
    Weights weights;
    std::uint64_t priority;
  };

  // One state of the search and what its loads must reach.
  struct State {
    int depth;
    int left;  // stations from this one on
    TaskSet assigned;
    Weights rest;                   // of the tasks not assigned
    std::int64_t needed;            // the least load time that leaves a fit rest
    std::vector<Load>* collected;   // loads gathered here first, or null: followed at once
  };
  // A load being built.
  struct Partial {
    TaskSet load;
    std::int64_t time = 0;
    TaskSet open;  // available and not in the load (decided or not)
    TaskSet out;   // available, never in this load: left out or too long
    TaskSet blocked;  // cannot join this load: out, or after a task that is
    std::int64_t blockedTime = 0;
    std::int64_t minimumTime = 0;  // below it the load is not maximal or is beaten
  };

  void SetOrder(std::uint64_t round) {
    const auto n = static_cast<std::size_t>(g_.n);
    std::vector<double> weight(n);
    std::mt19937_64 random(round);
    std::uniform_real_distribution<double> noise(0.8, 1.25);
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
    for (std::size_t i = 0; i < n; ++i) weight_[i] = static_cast<std::uint64_t>(weight[i] * 16.0);
  }

  // The costlier tests of a state about to be searched.
  bool Promising(const TaskSet& assigned, int left, std::int64_t total) {
    if (SupersetFailed(assigned, left)) return false;
    if (PackingBound(g_, g_.all.Without(assigned), total) > left) return false;
    if (!WindowsFit(assigned, left)) return false;
    return true;
  }

  // A state with one more task assigned that cannot finish in as many
  // stations shows that this one cannot either: its remaining tasks are a
  // superset, and dropping tasks from an assignment keeps it feasible.
  bool SupersetFailed(const TaskSet& assigned, int left) const {
    const TaskSet remaining = g_.all.Without(assigned);
    return remaining.FindIf([&](int k) {
      if (!g_.predecessors[static_cast<std::size_t>(k)].SubsetOf(assigned)) return false;
      TaskSet bigger = assigned;
      bigger.Set(k);
      return memory_.Failed(bigger) >= left;
    }) >= 0;
  }

  // Whether tasks of these weights can fit into `left` stations.
  bool Fits(const Weights& weights, std::int64_t left) const { return StationsNeeded(g_, weights) <= left; }

  // Windows of the stations left (numbered 1 to `left`): a task cannot
  // come before the stations its unassigned predecessors and itself need,
  // nor after the point where its successors would run out of stations.
  // Tasks that cannot come before station s + 1 must fit into the stations
  // after s, and tasks that must come by station s must fit into the first
  // s, counted in time, halves, sixths and shares.
  bool WindowsFit(const TaskSet& assigned, int left) {
    constexpr std::size_t Kinds = 4;  // time, halves, sixths, shares
    const TaskSet remaining = g_.all.Without(assigned);
    const auto size = static_cast<std::size_t>(left) + 2;
    late_.assign(size * Kinds, 0);
    early_.assign(size * Kinds, 0);
    bool fits = true;
    remaining.ForEach([&](int j) {
      const auto uj = static_cast<std::size_t>(j);
      TaskSet head = g_.allPredecessors[uj] & remaining;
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

  bool Node(int depth, const TaskSet& assigned, const Weights& rest) {
    const int left = stations_ - depth;
    const TaskSet remaining = g_.all.Without(assigned);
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
    if (Gather(depth, assigned, rest, loads, GatherSteps)) {
      // Deeper levels use their own buffers, so these loads stay put.
      for (const Load& load : loads) {
        const TaskSet next = assigned | load.tasks;
        if (memory_.Failed(next) >= left - 1) continue;
        const Weights after = rest - load.weights;
        if (!Promising(next, left - 1, after.time)) continue;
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
      if (Extend(StateOf(depth, assigned, rest, nullptr), partial)) return true;
    }
    if (!stopped_) memory_.RecordFailure(assigned, left);
    return false;
  }

  // The state after `depth` stations, its loads gathered into `collected`
  // or, if null, followed as found.
  State StateOf(int depth, const TaskSet& assigned, const Weights& rest, std::vector<Load>* collected) const {
    const int left = stations_ - depth;
    return State{depth, left, assigned, rest, rest.time - static_cast<std::int64_t>(left - 1) * g_.capacity, collected};
  }

  // An empty load: every task whose predecessors are assigned is open.
  Partial Start(const TaskSet& assigned) const {
    Partial start;
    g_.all.Without(assigned).ForEach([&](int i) {
      if (g_.predecessors[static_cast<std::size_t>(i)].SubsetOf(assigned)) start.open.Set(i);
    });
    start.blocked = assigned;  // never counted in blockedTime
    return start;
  }

  // Gathers the state's loads that pass every test, fullest first, in at
  // most `steps` steps; false when they ran out or there were too many
  // (the loads gathered so far stay).
  bool Gather(int depth, const TaskSet& assigned, const Weights& rest, std::vector<Load>& loads, std::uint64_t steps) {
    loads.clear();
    const std::uint64_t budgetEnd = budgetEnd_;
    budgetEnd_ = std::min(budgetEnd, nodes_ + steps);
    Partial partial = Start(assigned);
    Extend(StateOf(depth, assigned, rest, &loads), partial);
    const bool complete = !stopped_;
    stopped_ = false;
    budgetEnd_ = budgetEnd;
    std::sort(loads.begin(), loads.end(), [](const Load& a, const Load& b) {
      return a.weights.time != b.weights.time ? a.weights.time > b.weights.time : a.priority > b.priority;
    });
    return complete;
  }

  // Decides the open task of first rank: in, then out.
  bool Extend(const State& state, Partial& p) {
    if (++nodes_ >= budgetEnd_ || ((nodes_ & 1023) == 0 && stop_.Due())) {
      stopped_ = true;
      return false;
    }
    const std::int64_t c = g_.capacity;
    // Open tasks that no longer fit stay out, and so do their successors.
    TaskSet tooLong;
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
      const TaskSet done = state.assigned | in.load;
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
  bool KeepOut(Partial& p, int i) {
    const auto u = static_cast<std::size_t>(i);
    p.out.Set(i);
    TaskSet reach = g_.allSuccessors[u];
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
  bool Dominance(Partial& p, int out, int in) const {
    const std::int64_t difference = g_.time[static_cast<std::size_t>(out)] - g_.time[static_cast<std::size_t>(in)];
    if (difference <= 0) return false;
    p.minimumTime = std::max(p.minimumTime, g_.capacity - difference + 1);
    return true;
  }

  // A load with no open task that fits: followed when it passes every test.
  bool Complete(const State& state, const Partial& p) {
    if (p.load.Empty() || p.time < state.needed || p.time < p.minimumTime) return false;
    const std::int64_t c = g_.capacity;
    const std::int64_t slack = c - p.time;
    // Only maximal loads: no task kept out would still fit.
    if (p.out.FindIf([&](int i) { return g_.time[static_cast<std::size_t>(i)] <= slack; }) >= 0) return false;

    const Weights load = WeightsOf(g_, p.load);
    const Weights rest = state.rest - load;
    const int after = state.left - 1;
    if (!Fits(rest, after)) return false;
    const TaskSet next = state.assigned | p.load;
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
      if (state.collected->size() >= MaxGathered) {
        stopped_ = true;  // too many: this state follows its loads as found
        return false;
      }
      std::uint64_t priority = 0;
      p.load.ForEach([&](int i) { priority += weight_[static_cast<std::size_t>(i)]; });
      state.collected->push_back(Load{p.load, load, priority});
      return false;
    }
    if (!Promising(next, after, rest.time)) return false;
    if (!Node(state.depth + 1, next, rest)) return false;
    path_[static_cast<std::size_t>(state.depth)] = p.load;
    return true;
  }

  const Graph& g_;
  StateMemory& memory_;
  const Stopper& stop_;
  std::vector<TaskSet> mustAfter_;
  std::vector<int> rank_;
  std::vector<std::uint64_t> weight_;       // positional weights, perturbed after the first round
  std::vector<std::int64_t> late_, early_;  // WindowsFit's sums by station
  std::vector<std::vector<Load>> levels_;
  Loads path_;
  int stations_ = 0;
  int found_ = 0;
  bool stopped_ = false;
  std::uint64_t nodes_ = 0;
  std::uint64_t budgetEnd_ = 0;
};

std::vector<std::vector<std::int32_t>> ToProblem(const Graph& g, const Loads& loads, bool reversed) {
  std::vector<std::vector<std::int32_t>> stations;
  for (const TaskSet& load : loads) {
    std::vector<int> tasks;
    load.ForEach([&](int i) { tasks.push_back(i); });
    // In the reversed line a larger index comes earlier.
    if (reversed) std::reverse(tasks.begin(), tasks.end());
    std::vector<std::int32_t> station;
    for (int i : tasks) station.push_back(g.toProblem[static_cast<std::size_t>(i)]);
    stations.push_back(std::move(station));
  }
  if (reversed) std::reverse(stations.begin(), stations.end());
  return stations;
}

}  // namespace

// The widest beam: a level's candidates then take about 5 MB, and the kept
// prefixes 80 kB a level, whatever the budget.
constexpr std::uint64_t MaxBeamWidth = 1 << 11;

ExactSolution SolveExactly(const ExactProblem& problem, const ExactLimits& limits) {
  ExactSolution solution;
  const std::size_t n = problem.times.size();
  assert(n <= ExactMaxTasks && problem.capacity > 0);
  if (n == 0) {
    solution.proven = true;
    return solution;
  }
  const Stopper stop(limits);

  // Rebuilt with the shares bound below; the names keep referring to it.
  std::pair<Graph, Graph> both = BuildGraphs(problem, false);
  const auto& [forward, reverse] = both;
  const Loads forwardBest = limits.priorityRuleStart ? Heuristic(forward, 1) : OnePerStation(forward);
  const Loads reverseBest = limits.priorityRuleStart ? Heuristic(reverse, 2) : OnePerStation(reverse);
  const bool heuristicReversed = reverseBest.size() < forwardBest.size();
  solution.stations = heuristicReversed ? ToProblem(reverse, reverseBest, true) : ToProblem(forward, forwardBest, false);
  auto upper = static_cast<std::int64_t>(solution.stations.size());
  std::int64_t lower = std::max(RootLowerBound(forward), RootLowerBound(reverse));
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
  const Graph* graphs[2] = {&forward, &reverse};
  StateMemory memories[2] = {StateMemory(limits.memoryEntries / 2), StateMemory(limits.memoryEntries / 2)};
  std::optional<StationSearch> searches[2];
  auto startSearches = [&] {
    for (int d = 0; d < 2; ++d) {
      if (searches[d]) solution.nodes += searches[d]->nodes();
      searches[d].emplace(*graphs[d], memories[d], stop);
    }
  };
  startSearches();
  std::uint64_t budget = 20000;
  std::uint64_t round = 0;
  bool found = false;
  while (lower < upper && !found) {
    report();
    // Most lines close in the first round; the others get the shares bound,
    // which costs more to set up. The memories hold facts about states and
    // stay valid with the sharper bounds.
    if (round == 1) {
      both = BuildGraphs(problem, true, &stop);
      lower = std::max({lower, RootLowerBound(forward), RootLowerBound(reverse)});
      startSearches();
      if (lower >= upper) break;
      report();
    }
    bool timedOut = false;
    for (int d = 0; d < 2; ++d) {
      const SearchResult result = searches[d]->Run(static_cast<int>(lower), budget, round);
      if (result == SearchResult::Found) {
        solution.stations = ToProblem(*graphs[d], searches[d]->Solution(), d == 1);
        found = true;
        break;
      }
      if (result == SearchResult::Impossible) {
        ++lower;
        break;
      }
      if (stop.Due()) {
        timedOut = true;
        break;
      }
    }
    if (timedOut) break;
    // A beam as wide as the budget allows, in time comparable to the turns.
    if (!found && round >= 1 && lower < upper) {
      const std::size_t width = std::min<std::uint64_t>(budget / 2000, MaxBeamWidth);
      if (searches[0]->Beam(static_cast<int>(lower), width, round)) {
        solution.stations = ToProblem(forward, searches[0]->Solution(), false);
        found = true;
        break;
      }
      if (stop.Due()) break;
    }
    // While the minimum is open, look for an assignment better than the
    // best one too, so a search stopped by its time limit returns it.
    if (!found && upper - 1 > lower) {
      const SearchResult result = searches[0]->Run(static_cast<int>(upper - 1), budget, round);
      if (result == SearchResult::Found) {
        solution.stations = ToProblem(*graphs[0], searches[0]->Solution(), false);
        upper = static_cast<std::int64_t>(solution.stations.size());
      } else if (result == SearchResult::Impossible) {
        lower = upper;  // nothing below the best one
      }
      if (stop.Due()) break;
    }
    budget = std::min(budget * 2, std::uint64_t{1} << 60);
    ++round;
  }
  for (const auto& search : searches) solution.nodes += search->nodes();
  solution.lowerBound = static_cast<std::int32_t>(lower);
  solution.proven = static_cast<std::int64_t>(solution.stations.size()) == lower;
  report();
  return solution;
}

}  // namespace balanceamento
