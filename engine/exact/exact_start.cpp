#include "exact_start.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <random>

namespace balanceamento::exact {
namespace {

// Perturbed constructions after the plain rules: more find a better start
// on a few more lines, each costs a construction (n^2 steps) on every line.
constexpr int PerturbedStarts = 30;
// How far a perturbation scales each priority: wider looks further from the
// rule, narrower stays near its good orders.
constexpr double StartNoiseLow = 0.7, StartNoiseHigh = 1.3;

// The published grid of Hoffmann's weights: α and β from 0 to 0.02 by
// 0.005, γ from 0 to 0.03 by 0.01.
constexpr int WeightSteps = 5, TaskWeightSteps = 4;
constexpr double WeightStep = 0.005, TaskWeightStep = 0.01;
// Complete loads one station's enumeration looks at, as published, and the
// most tasks it looks at, so that a station of a very wide line, with
// thousands of tasks available, still takes milliseconds.
constexpr int MostLoadsPerStation = 5000;
constexpr int MostTriesPerStation = 1000000;

// One Hoffmann construction with one set of weights.
class BestLoads {
 public:
  BestLoads(const std::vector<std::int64_t>& time, const std::vector<std::vector<int>>& successors,
            const std::vector<double>& taskCost, std::int64_t capacity, const Stopper* stop)
      : time_(time), successors_(successors), taskCost_(taskCost), capacity_(capacity), stop_(stop) {}

  // Each task's station, or nothing when it takes `most` stations or more
  // or the stopper falls due.
  std::optional<std::vector<int>> Build(std::size_t most) {
    const std::size_t n = time_.size();
    waiting_.assign(n, 0);
    for (const auto& after : successors_)
      for (int j : after) ++waiting_[At(j)];
    std::vector<int> station(n, -1);
    std::size_t assigned = 0;
    for (std::size_t s = 0; assigned < n; ++s) {
      if (s + 1 >= most || (stop_ && stop_->Due())) return std::nullopt;
      eligible_.clear();
      for (std::size_t i = 0; i < n; ++i)
        if (station[i] < 0 && waiting_[i] == 0) eligible_.push_back(static_cast<int>(i));
      chosen_.clear();
      best_.clear();
      bestCost_ = std::numeric_limits<double>::infinity();
      loadsSeen_ = 0;
      tries_ = 0;
      Extend(0, capacity_, eligible_.size(), 0.0);
      for (int i : best_) {
        station[At(i)] = static_cast<int>(s);
        for (int j : successors_[At(i)]) --waiting_[At(j)];
      }
      assigned += best_.size();
    }
    return station;
  }

 private:
  // Tasks from eligible_[from] on, of the first `count`, may join the load.
  void Extend(std::size_t from, std::int64_t left, std::size_t count, double cost) {
    bool complete = true;
    for (std::size_t k = from; k < count; ++k) {
      const int i = eligible_[k];
      if (++tries_ > MostTriesPerStation) return;
      if (time_[At(i)] > left) continue;
      complete = false;
      chosen_.push_back(i);
      std::size_t more = count;
      for (int j : successors_[At(i)])
        if (--waiting_[At(j)] == 0) {
          if (eligible_.size() <= more) eligible_.resize(more + 1);
          eligible_[more++] = j;
        }
      const double next = cost + taskCost_[At(i)];
      if (next < bestCost_) {
        bestCost_ = next;
        best_ = chosen_;
      }
      Extend(k + 1, left - time_[At(i)], more, next);
      for (int j : successors_[At(i)]) ++waiting_[At(j)];
      chosen_.pop_back();
      if (loadsSeen_ >= MostLoadsPerStation || tries_ > MostTriesPerStation) return;
    }
    if (complete) ++loadsSeen_;
  }

  const std::vector<std::int64_t>& time_;
  const std::vector<std::vector<int>>& successors_;
  const std::vector<double>& taskCost_;
  std::int64_t capacity_;
  const Stopper* stop_;
  std::vector<int> waiting_, eligible_, chosen_, best_;
  double bestCost_ = std::numeric_limits<double>::infinity();
  int loadsSeen_ = 0;
  int tries_ = 0;
};

}  // namespace

template <class Set>
Loads<Set> Construct(const Graph<Set>& g, const std::vector<double>& priority) {
  // Each station takes the available task of highest priority that fits
  // (the first in index order among equals), until none fits. The tasks of
  // the station being filled count as done.
  const auto n = static_cast<std::size_t>(g.n);
  std::vector<int> waiting(n);
  Set available;
  for (std::size_t i = 0; i < n; ++i) {
    waiting[i] = g.predecessors[i].Count();
    if (waiting[i] == 0) available.Set(static_cast<int>(i));
  }
  Loads<Set> loads;
  while (!available.Empty()) {
    Set load;
    std::int64_t loadTime = 0;
    for (;;) {
      int chosen = -1;
      available.ForEach([&](int i) {
        if (loadTime + g.time[At(i)] > g.capacity) return;
        if (chosen < 0 || priority[At(i)] > priority[At(chosen)]) chosen = i;
      });
      if (chosen < 0) break;
      load.Set(chosen);
      available.Clear(chosen);
      loadTime += g.time[At(chosen)];
      g.successors[At(chosen)].ForEach([&](int s) {
        if (--waiting[At(s)] == 0) available.Set(s);
      });
    }
    loads.push_back(load);
  }
  return loads;
}

template <class Set>
Loads<Set> Heuristic(const Graph<Set>& g, std::uint64_t seed, const Stopper* stop) {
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
  Loads<Set> best;
  auto consider = [&](const std::vector<double>& priority) {
    Loads<Set> loads = Construct(g, priority);
    if (best.empty() || loads.size() < best.size()) best = std::move(loads);
  };
  for (const auto& rule : rules) consider(rule);
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> noise(StartNoiseLow, StartNoiseHigh);
  for (int round = 0; round < PerturbedStarts && !(stop && stop->Due()); ++round) {
    std::vector<double> priority = rules[static_cast<std::size_t>(round) % rules.size()];
    for (double& p : priority) p *= noise(random);
    consider(priority);
  }
  return best;
}

template <class Set>
Loads<Set> BestLoadsHeuristic(const Graph<Set>& g, const Stopper* stop) {
  const auto n = static_cast<std::size_t>(g.n);
  std::vector<std::vector<int>> successors(n);
  for (std::size_t i = 0; i < n; ++i) g.successors[i].ForEach([&](int j) { successors[i].push_back(j); });
  std::vector<double> taskCost(n);
  std::optional<std::vector<int>> best;
  std::size_t bestStations = n + 1;
  for (int a = 0; a < WeightSteps; ++a)
    for (int b = 0; b < WeightSteps; ++b)
      for (int c = 0; c < TaskWeightSteps; ++c) {
        if (stop && stop->Due()) break;
        for (std::size_t i = 0; i < n; ++i)
          taskCost[i] = TaskWeightStep * c - static_cast<double>(g.time[i]) -
                        WeightStep * a * static_cast<double>(g.positionalWeight[i]) -
                        WeightStep * b * static_cast<double>(successors[i].size());
        std::optional<std::vector<int>> station =
            BestLoads(g.time, successors, taskCost, g.capacity, stop).Build(bestStations);
        if (!station) continue;
        bestStations = At(*std::max_element(station->begin(), station->end())) + 1;
        best = std::move(station);
      }
  Loads<Set> loads;
  if (!best) return loads;
  loads.resize(bestStations);
  for (std::size_t i = 0; i < n; ++i) loads[At((*best)[i])].Set(static_cast<int>(i));
  return loads;
}

template <class Set>
Loads<Set> OnePerStation(const Graph<Set>& g) {
  Loads<Set> loads(static_cast<std::size_t>(g.n));
  for (int i = 0; i < g.n; ++i) loads[static_cast<std::size_t>(i)].Set(i);
  return loads;
}

#define INSTANTIATE(Set)                                                                   \
  template Loads<Set> Construct(const Graph<Set>&, const std::vector<double>&);         \
  template Loads<Set> Heuristic(const Graph<Set>&, std::uint64_t, const Stopper*);       \
  template Loads<Set> BestLoadsHeuristic(const Graph<Set>&, const Stopper*);                \
  template Loads<Set> OnePerStation(const Graph<Set>&);
BALANCEAMENTO_EXACT_SETS(INSTANTIATE)
#undef INSTANTIATE

}  // namespace balanceamento::exact
