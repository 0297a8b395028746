#pragma once

// The classic method's construction on a line with rules: the same
// randomised first fit, where each station takes only what keeps the rules.
//
// Tasks that must share a station (with the tasks that precedence puts
// between them) enter as one piece, in the table place of their first task.
// A piece waits while its station window has not begun, and a station that
// nothing may enter yet stays empty. A piece is left out of a station that
// holds a task it must be kept apart from. Pieces whose window ends at the
// station being filled (their own window, or a successor's) are tried
// first, then the others in table order, each one that fits entering at
// once, as in the classic construction. The first piece of the first
// station is entry (draw mod count) of the pieces that may open it: those
// due in the first station, or when there are none, any that may stand
// there.
//
// A construction that leaves behind a piece whose window has ended keeps no
// balance: it fails, and the run draws again.

#include <cstdint>
#include <vector>

#include "rules_check.h"

namespace balanceamento {

struct RuledLine {
  std::vector<float> times;                             // by task index
  std::vector<std::vector<std::int32_t>> predecessors;  // by task index, acyclic
  IndexedRules rules;
  // Models that each must fit the cycle time: none, or per model each
  // task's time; a piece enters a station only while every model fits.
  std::vector<std::vector<float>> modelTimes;
};

class RuledFirstFit {
 public:
  // The rules must have passed RulesFault against the line.
  explicit RuledFirstFit(RuledLine line);

  // The pieces that may open the first station, at least 1.
  std::int32_t EntryCount() const { return static_cast<std::int32_t>(starts_.size() > 0 ? starts_.size() : 1); }

  // One construction, its first piece entry `entry` (below EntryCount):
  // the task indices of each station in the order they entered; empty when
  // it could not keep the rules (or the first station must stay empty and
  // `entry` is not 0).
  std::vector<std::vector<std::int32_t>> Build(float cycleTime, std::int32_t entry) const;

 private:
  struct Piece {
    std::vector<std::int32_t> tasks;       // table order
    std::vector<std::int32_t> successors;  // pieces that wait for it
    std::int32_t predecessors = 0;         // pieces it waits for
    std::int32_t first = 0;                // its stations, from 0
    std::int32_t last = -1;                // -1: no end
    std::vector<std::int32_t> apart;       // pieces it must not share a station with
  };

  RuledLine line_;
  std::vector<Piece> pieces_;         // in table order of their first task
  std::vector<std::int32_t> starts_;  // the pieces that may open the first station
};

}  // namespace balanceamento
