#include "station_units.h"

#include <algorithm>
#include <numeric>

namespace balanceamento {
namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

// The tasks reachable from `from` along `arcs`, marked. A task reached
// brings the rest of its unit (`members`, by unit), which shares its
// station: so two units that each precede the other are found to meet.
std::vector<bool> Reach(const std::vector<std::int32_t>& from, const std::vector<std::vector<std::int32_t>>& arcs,
                        const std::vector<std::int32_t>& unitOf, const std::vector<std::vector<std::int32_t>>& members) {
  std::vector<bool> reached(arcs.size(), false);
  std::vector<std::int32_t> stack = from;
  const auto reach = [&](std::int32_t task) {
    if (reached[At(task)]) return;
    reached[At(task)] = true;
    stack.push_back(task);
  };
  while (!stack.empty()) {
    const std::int32_t task = stack.back();
    stack.pop_back();
    // The next task's whole unit, itself included.
    for (const std::int32_t next : arcs[At(task)])
      for (const std::int32_t mate : members[At(unitOf[At(next)])]) reach(mate);
  }
  return reached;
}

}  // namespace

std::vector<std::int32_t> SharedStationUnits(const std::vector<std::vector<std::int32_t>>& predecessors,
                                             const std::vector<std::vector<std::int32_t>>& together) {
  const std::size_t n = predecessors.size();
  std::vector<std::int32_t> root(n);
  std::iota(root.begin(), root.end(), 0);
  const auto find = [&](std::int32_t i) {
    while (root[At(i)] != i) i = root[At(i)] = root[At(root[At(i)])];
    return i;
  };
  // The least index stays the root, so a unit is named by its first task.
  const auto join = [&](std::int32_t a, std::int32_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return false;
    root[At(std::max(a, b))] = std::min(a, b);
    return true;
  };
  for (const auto& group : together)
    for (const std::int32_t task : group) join(task, group.front());
  if (together.empty()) return root;

  std::vector<std::vector<std::int32_t>> successors(n);
  for (std::size_t i = 0; i < n; ++i)
    for (const std::int32_t p : predecessors[i]) successors[At(p)].push_back(static_cast<std::int32_t>(i));
  // Joining the tasks between two of a unit may make units meet, which
  // puts more tasks between: until nothing joins.
  for (bool joined = true; joined;) {
    joined = false;
    std::vector<std::vector<std::int32_t>> members(n);
    std::vector<std::int32_t> unitOf(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto task = static_cast<std::int32_t>(i);
      unitOf[i] = find(task);
      members[At(unitOf[i])].push_back(task);
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (members[r].size() < 2) continue;
      const std::vector<bool> after = Reach(members[r], successors, unitOf, members),
                              before = Reach(members[r], predecessors, unitOf, members);
      for (std::size_t i = 0; i < n; ++i)
        if (after[i] && before[i]) joined = join(static_cast<std::int32_t>(i), static_cast<std::int32_t>(r)) || joined;
    }
  }
  for (std::size_t i = 0; i < n; ++i) root[i] = find(static_cast<std::int32_t>(i));
  return root;
}

}  // namespace balanceamento
