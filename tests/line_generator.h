#pragma once

// Seeded test lines in the manner of the newer public benchmark for line
// balancing, made from its published design: a number of tasks (100 there)
// and a cycle time of 1000; task times from one of three distributions;
// precedence graphs of a chosen order strength and one of three shapes.
// The same settings and seed give the same line.
//
// Task times (whole units, from 1 to the cycle time):
//  - PeakBottom: most tasks short, normal around a tenth of the cycle
//    (standard deviation a twentieth);
//  - PeakMiddle: normal around half the cycle (standard deviation a tenth),
//    so a station holds two or three tasks;
//  - Bimodal: each task from one of the two above, with even odds.
// Graphs (task indices are a topological order):
//  - Mixed: arcs between random pairs of tasks not yet related;
//  - Chains: the tasks first form chains of 4 to 12 consecutive tasks,
//    then random arcs;
//  - Bottlenecks: a few tasks first gather 6 to 10 predecessors and hand on
//    to as many successors, then random arcs.
// Arcs are added until the order strength (related pairs over all pairs)
// reaches its target; a shape whose own arcs pass it keeps them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "exact_solver.h"
#include "task_set.h"

namespace balanceamento::testing {

enum class TimeDistribution { PeakBottom, PeakMiddle, Bimodal };
enum class GraphShape { Mixed, Chains, Bottlenecks };

struct LineSettings {
  int tasks = 100;
  std::int64_t cycle = 1000;
  TimeDistribution times = TimeDistribution::PeakMiddle;
  double orderStrength = 0.6;
  GraphShape shape = GraphShape::Mixed;
  std::uint64_t seed = 1;
};

inline std::string NameOf(TimeDistribution times) {
  switch (times) {
    case TimeDistribution::PeakBottom: return "bottom";
    case TimeDistribution::PeakMiddle: return "middle";
    case TimeDistribution::Bimodal: return "bimodal";
  }
  return "?";
}

inline std::string NameOf(GraphShape shape) {
  switch (shape) {
    case GraphShape::Mixed: return "mixed";
    case GraphShape::Chains: return "chains";
    case GraphShape::Bottlenecks: return "bottlenecks";
  }
  return "?";
}

// The precedence relation as it grows: arcs, and both transitive closures.
class GrowingGraph {
 public:
  explicit GrowingGraph(int n) : n_(n), after_(At(n)), before_(At(n)), predecessors_(At(n)) {}

  bool Related(int a, int b) const { return after_[At(a)].Test(b) || after_[At(b)].Test(a); }

  // Adds the arc a -> b unless the tasks are already related.
  void AddArc(int a, int b) {
    if (a == b || Related(a, b)) return;
    predecessors_[At(b)].push_back(a);
    related_ += Gain(a, b);
    // Named references rather than a structured binding, which lambdas
    // cannot capture under every compiler the builds use.
    const auto ends = Ends(a, b);
    const TaskSet& earlier = ends.first;
    const TaskSet& later = ends.second;
    earlier.ForEach([&](int e) { after_[At(e)] = after_[At(e)] | later; });
    later.ForEach([&](int l) { before_[At(l)] = before_[At(l)] | earlier; });
  }

  // The pairs that the arc a -> b would newly relate.
  std::int64_t Gain(int a, int b) const {
    if (a == b || Related(a, b)) return 0;
    const auto ends = Ends(a, b);
    const TaskSet& earlier = ends.first;
    const TaskSet& later = ends.second;
    std::int64_t gain = 0;
    earlier.ForEach([&](int e) { gain += later.Without(after_[At(e)]).Count(); });
    return gain;
  }
  double Pairs() const { return static_cast<double>(n_) * (n_ - 1) / 2.0; }

  double OrderStrength() const {
    return n_ < 2 ? 0.0 : static_cast<double>(related_) / (static_cast<double>(n_) * (n_ - 1) / 2.0);
  }
  const std::vector<std::vector<std::int32_t>>& Predecessors() const { return predecessors_; }

 private:
  int n_;
  // The tasks that an arc a -> b puts before and after each other: a with
  // its predecessors, b with its successors.
  std::pair<TaskSet, TaskSet> Ends(int a, int b) const {
    TaskSet earlier = before_[At(a)];
    earlier.Set(a);
    TaskSet later = after_[At(b)];
    later.Set(b);
    return {earlier, later};
  }

  std::vector<TaskSet> after_, before_;
  std::vector<std::vector<std::int32_t>> predecessors_;
  std::int64_t related_ = 0;
};

inline ExactProblem GenerateLine(const LineSettings& settings) {
  std::mt19937_64 random(settings.seed);
  const int n = std::max(settings.tasks, 1);
  const double c = static_cast<double>(settings.cycle);
  ExactProblem line;
  line.capacity = settings.cycle;

  std::normal_distribution<double> bottom(0.1 * c, 0.05 * c), middle(0.5 * c, 0.1 * c);
  std::bernoulli_distribution coin(0.5);
  for (int i = 0; i < n; ++i) {
    bool fromMiddle = settings.times == TimeDistribution::PeakMiddle;
    if (settings.times == TimeDistribution::Bimodal) fromMiddle = coin(random);
    const double drawn = fromMiddle ? middle(random) : bottom(random);
    line.times.push_back(std::clamp<std::int64_t>(std::llround(drawn), 1, settings.cycle));
  }

  GrowingGraph graph(n);
  const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  if (settings.shape == GraphShape::Chains) {
    for (int start = 0; start < n;) {
      const int length = uniform(4, 12);
      for (int i = start + 1; i < std::min(n, start + length); ++i) graph.AddArc(i - 1, i);
      start += length;
    }
  } else if (settings.shape == GraphShape::Bottlenecks && n >= 12) {
    const int bottlenecks = std::max(1, n / 25);
    for (int k = 1; k <= bottlenecks; ++k) {
      const int b = k * n / (bottlenecks + 1);
      for (int f = uniform(6, 10); f > 0; --f) graph.AddArc(uniform(std::max(0, b - 20), b - 1), b);
      for (int f = uniform(6, 10); f > 0; --f) graph.AddArc(b, uniform(b + 1, std::min(n - 1, b + 20)));
    }
  }
  // Random arcs up to the order strength, between tasks not yet related,
  // mostly near each other in the order, as on real lines; an arc that would
  // overshoot the target by more than 0.02 is left out.
  const std::int64_t mostAttempts = std::int64_t{200} * n * n;
  for (std::int64_t attempts = 0; graph.OrderStrength() < settings.orderStrength && attempts < mostAttempts;
       ++attempts) {
    const int a = uniform(0, n - 1);
    const int reach = std::max(2, static_cast<int>(std::ceil(settings.orderStrength * n)));
    const int b = std::clamp(a + uniform(-reach, reach), 0, n - 1);
    const int from = std::min(a, b), to = std::max(a, b);
    const double after = graph.OrderStrength() + static_cast<double>(graph.Gain(from, to)) / graph.Pairs();
    if (after <= settings.orderStrength + 0.02) graph.AddArc(from, to);
  }
  line.predecessors = graph.Predecessors();
  return line;
}

// The order strength of a line: the pairs of tasks that precedence orders,
// over all pairs.
inline double OrderStrengthOf(const ExactProblem& line) {
  const int n = static_cast<int>(line.times.size());
  GrowingGraph graph(n);
  for (int b = 0; b < n; ++b)
    for (std::int32_t a : line.predecessors[At(b)]) graph.AddArc(a, b);
  return graph.OrderStrength();
}

}  // namespace balanceamento::testing
