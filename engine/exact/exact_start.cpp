#include "exact_start.h"

#include <random>

namespace balanceamento::exact {
namespace {

// Perturbed constructions after the plain rules: more find a better start
// on a few more lines, each costs a construction (n^2 steps) on every line.
constexpr int PerturbedStarts = 30;
// How far a perturbation scales each priority: wider looks further from the
// rule, narrower stays near its good orders.
constexpr double StartNoiseLow = 0.7, StartNoiseHigh = 1.3;

}  // namespace

Loads Construct(const Graph& g, const std::vector<double>& priority) {
  Loads loads;
  TaskSet assigned;
  while (!(assigned == g.all)) {
    TaskSet load;
    std::int64_t loadTime = 0;
    for (;;) {
      const TaskSet done = assigned | load;
      int chosen = -1;
      g.all.Without(done).ForEach([&](int i) {
        if (!g.predecessors[At(i)].SubsetOf(done)) return;
        if (loadTime + g.time[At(i)] > g.capacity) return;
        if (chosen < 0 || priority[At(i)] > priority[At(chosen)]) chosen = i;
      });
      if (chosen < 0) break;
      load.Set(chosen);
      loadTime += g.time[At(chosen)];
    }
    assigned = assigned | load;
    loads.push_back(load);
  }
  return loads;
}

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
  std::uniform_real_distribution<double> noise(StartNoiseLow, StartNoiseHigh);
  for (int round = 0; round < PerturbedStarts; ++round) {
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

}  // namespace balanceamento::exact
