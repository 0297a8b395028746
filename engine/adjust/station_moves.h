#pragma once

// engine/adjust: changes an engineer makes to a computed balance by hand.
//
// Moving one task to another station of a balance, under the line's
// precedence: a task may not stand in a station before one of its
// predecessors' or after one of its successors'. A station may end above
// the cycle time; the move is still made, and OverloadedStations names it.

#include <cstdint>
#include <string>
#include <vector>

#include "balancing_state.h"

namespace balanceamento {

struct MoveResult {
  enum class Kind {
    Moved,
    Unchanged,    // already there
    Refused,      // precedence forbids it (`blocking` names the task in the way), or a rule (`brokenRule`)
    UnknownTask,  // no station holds the task, or no such station
  };
  Kind kind = Kind::Unchanged;
  std::int32_t blocking = 0;        // the predecessor or successor in the way
  bool blockedBySuccessor = false;  // true: `blocking` is a successor
  std::string brokenRule;           // "a regra da linha N (TEXT)" that the move would break
};

// Moves `task` (a task number) to station `to` (from 0; the number of
// stations opens a new one at the end) of `best`, a balance of the line in
// `tasks`. In its new station it goes last, or just before the first of its
// successors there; the station is then put in precedence order, its tasks
// keeping their order as far as precedence allows. A station the move empties is removed, and the later
// ones move up. A refused move changes nothing.
MoveResult MoveTask(const TaskTable& tasks, BestSolution& best, std::int32_t task, std::int32_t to);

// The stations (from 1) whose time, summed as the report sums it, is above
// the cycle time.
std::vector<std::int32_t> OverloadedStations(const BestSolution& best, float cycleTime);

// The refusal of a move as the windows show it, naming both tasks, or the
// rule it would break.
std::string RefusalMessage(std::int32_t task, const MoveResult& result);

}  // namespace balanceamento
