#pragma once

// Small random lines and their minimum by brute force, for the exact
// solver's tests and those of the methods built on it.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "exact_solver.h"

namespace balanceamento::testing {

// The minimum by dynamic programming over the sets of assigned tasks (small
// problems only): for each set, the fewest stations, then the least time in
// the last one, which is all that matters for what can follow.
inline int MinimumByDynamicProgramming(const ExactProblem& problem) {
  const std::size_t n = problem.times.size();
  const std::size_t sets = std::size_t{1} << n;
  std::vector<unsigned> predecessors(n, 0);
  for (std::size_t t = 0; t < n; ++t)
    for (std::int32_t p : problem.predecessors[t]) predecessors[t] |= 1u << p;
  const std::pair<int, std::int64_t> unreached{std::numeric_limits<int>::max(), 0};
  std::vector<std::pair<int, std::int64_t>> best(sets, unreached);
  best[0] = {0, problem.capacity + 1};  // no station open yet: the first task opens one
  for (std::size_t set = 0; set < sets; ++set) {
    if (best[set] == unreached) continue;
    for (std::size_t t = 0; t < n; ++t) {
      if ((set >> t) & 1u || (predecessors[t] & ~set) != 0) continue;
      auto [stations, load] = best[set];
      if (load + problem.times[t] <= problem.capacity) load += problem.times[t];
      else ++stations, load = problem.times[t];
      best[set | (std::size_t{1} << t)] = std::min(best[set | (std::size_t{1} << t)], {stations, load});
    }
  }
  return best[sets - 1].first;
}

inline ExactProblem RandomProblem(std::mt19937& random, int n) {
  ExactProblem problem;
  problem.capacity = std::uniform_int_distribution<std::int64_t>(1, 40)(random);
  // Mostly tasks of up to 60 % of the cycle, so stations take several.
  std::uniform_int_distribution<std::int64_t> time(0, std::max<std::int64_t>(1, problem.capacity * 3 / 5));
  const double density = std::uniform_real_distribution<double>(0.0, 0.5)(random);
  std::bernoulli_distribution arc(density);
  // Random task order, so indices are not a topological order.
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  problem.times.resize(static_cast<std::size_t>(n));
  problem.predecessors.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    problem.times[static_cast<std::size_t>(i)] = time(random);
    for (int j = 0; j < i; ++j)
      if (arc(random)) problem.predecessors[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])].push_back(
            order[static_cast<std::size_t>(j)]);
  }
  return problem;
}

}  // namespace balanceamento::testing
