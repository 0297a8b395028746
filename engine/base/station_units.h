#pragma once

// Tasks that must share one station: the groups a rule puts together,
// joined where they meet, with every task that precedence puts between two
// tasks of one group (it must stand in their station too, or it would come
// before one of them and after the other), and so with groups that each
// hold a predecessor of the other's tasks. The exact method's search under
// rules, the classic method's first fit under rules and the rules' own
// checks all take their units from here.

#include <cstdint>
#include <vector>

namespace balanceamento {

// Each task's unit, by task index: the least index among the tasks of its
// unit (a task alone is its own unit). `predecessors` by index, acyclic;
// `together` groups of task indices.
std::vector<std::int32_t> SharedStationUnits(const std::vector<std::vector<std::int32_t>>& predecessors,
                                             const std::vector<std::vector<std::int32_t>>& together);

}  // namespace balanceamento
