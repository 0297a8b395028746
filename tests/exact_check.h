#pragma once

// An independent check of an exact solver's assignment, shared by the tests
// and the fuzz target.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exact_solver.h"

namespace balanceamento::testing {

// What is wrong with the assignment, or nothing: every task exactly once, no
// empty station (unless tasks are pinned or rules given), none above the
// capacity (in every model, with models), every predecessor in an earlier
// station or earlier in the same one, every pinned task in its station, and
// every rule kept.
inline std::optional<std::string> AssignmentFault(const ExactProblem& problem, const ExactSolution& solution) {
  const std::size_t n = problem.times.size();
  std::vector<int> station(n, -1), position(n, -1);
  for (std::size_t s = 0; s < solution.stations.size(); ++s) {
    std::int64_t total = 0;
    for (std::size_t p = 0; p < solution.stations[s].size(); ++p) {
      const std::int32_t task = solution.stations[s][p];
      if (task < 0 || static_cast<std::size_t>(task) >= n) return "unknown task " + std::to_string(task);
      const auto t = static_cast<std::size_t>(task);
      if (station[t] >= 0) return "task " + std::to_string(task) + " assigned twice";
      station[t] = static_cast<int>(s);
      position[t] = static_cast<int>(p);
      total += problem.times[t];
    }
    if (solution.stations[s].empty() && !problem.HasRules()) return "station " + std::to_string(s) + " is empty";
    if (total > problem.capacity)
      return "station " + std::to_string(s) + " takes " + std::to_string(total) + " > " +
             std::to_string(problem.capacity);
    for (std::size_t m = 0; m < problem.modelTimes.size(); ++m) {
      std::int64_t modelTotal = 0;
      for (const std::int32_t task : solution.stations[s])
        if (task >= 0 && static_cast<std::size_t>(task) < n)
          modelTotal += problem.modelTimes[m][static_cast<std::size_t>(task)];
      if (modelTotal > problem.capacity)
        return "station " + std::to_string(s) + " takes " + std::to_string(modelTotal) + " in model " +
               std::to_string(m);
    }
  }
  for (std::size_t t = 0; t < n; ++t) {
    if (station[t] < 0) return "task " + std::to_string(t) + " not assigned";
    if (!problem.pinnedStation.empty() && problem.pinnedStation[t] >= 0 && problem.pinnedStation[t] != station[t])
      return "task " + std::to_string(t) + " not in its pinned station";
    for (std::int32_t p : problem.predecessors[t]) {
      const auto u = static_cast<std::size_t>(p);
      if (station[u] > station[t] || (station[u] == station[t] && position[u] > position[t]))
        return "task " + std::to_string(p) + " placed after its successor " + std::to_string(t);
    }
    if (!problem.firstStation.empty() && station[t] < problem.firstStation[t])
      return "task " + std::to_string(t) + " before its first station";
    if (!problem.lastStation.empty() && problem.lastStation[t] >= 0 && station[t] > problem.lastStation[t])
      return "task " + std::to_string(t) + " after its last station";
  }
  for (const auto& group : problem.together)
    for (const std::int32_t task : group)
      if (station[static_cast<std::size_t>(task)] != station[static_cast<std::size_t>(group.front())])
        return "task " + std::to_string(task) + " not with task " + std::to_string(group.front());
  for (const auto& group : problem.apart)
    for (const std::int32_t a : group)
      for (const std::int32_t b : group)
        if (a != b && station[static_cast<std::size_t>(a)] == station[static_cast<std::size_t>(b)])
          return "tasks " + std::to_string(a) + " and " + std::to_string(b) + " share a station";
  return std::nullopt;
}

}  // namespace balanceamento::testing
