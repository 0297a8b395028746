#pragma once

// A computed balance as the engineer adjusts it by hand: the balance after
// every move is kept, so undo and redo walk back and forth through them. A
// new move after an undo drops the moves that were undone.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "balancing_state.h"
#include "line_rules.h"
#include "rules_check.h"
#include "station_moves.h"

namespace balanceamento {

class AdjustedBalance {
 public:
  // `tasks` is the line that `start` balances; both are copied. `rules`:
  // the line's rules, which `start` keeps and every move must keep.
  AdjustedBalance(const TaskTable& tasks, const BestSolution& start, LineRules rules = {});

  // MoveTask on the current balance, refused when it would break a rule; a
  // move that is made becomes the last step.
  MoveResult Move(std::int32_t task, std::int32_t toStation);
  // False when there is nothing to undo or redo.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return current_ > 0; }
  bool CanRedo() const { return current_ + 1 < steps_.size(); }
  // Forgets the moves after the current balance (a move that could not be
  // stored, say).
  void DropRedo() { steps_.resize(current_ + 1); }

  const BestSolution& Current() const { return steps_[current_]; }
  const TaskTable& Tasks() const { return tasks_; }
  // Moves between the computed balance and the current one.
  std::int32_t MoveCount() const { return static_cast<std::int32_t>(current_); }
  // The station (from 0) that holds `task`, or -1.
  std::int32_t StationOf(std::int32_t task) const;

 private:
  TaskTable tasks_;
  LineRules rules_;
  RulesLine line_;  // the line as the rules see it, when there are rules
  std::vector<BestSolution> steps_;
  std::size_t current_ = 0;
};

}  // namespace balanceamento
