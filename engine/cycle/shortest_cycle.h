#pragma once

// engine/cycle: the shortest cycle time for M stations, on top of the
// exact solver.
//
// The shortest cycle time for a given number of stations: the least cycle
// time C at which every task fits into at most M stations, precedence kept,
// with an assignment that reaches it. C is always the time of some
// station's tasks, so it is exact in the exact method's whole units.
//
// Method: C lies between the lower bounds (the longest task, ⌈Σt / M⌉) and
// the total time. The exact solver is the test "do the tasks fit into M
// stations at cycle C?": first a quick probe (the solver's priority rules
// and root bounds only), which settles most cycle times; when it cannot,
// the whole search. Bisection over the quick probes alone first raises the
// lower end as far as the root bounds reach. Then whole searches share the
// time equally between the lower end itself (most lines fit there or just
// above it) and a bisection of the range above it, in slices that grow;
// a search at a cycle time tried before goes on where it stopped, one at a
// new cycle time from what earlier ones at longer cycle times learnt
// (FitDecisions). An assignment found at C lowers the
// upper end to its busiest station; a proof that more than M stations are
// needed at C raises the lower end above C. On lines that the decisions do
// not settle at once, the direct search over every cycle time joins them
// (CycleSchedule).

#include <cstdint>

#include "exact_solver.h"

namespace balanceamento {

struct CycleSearch {
  std::int64_t cycle = 0;       // the best cycle time found: `solution` fits into it
  std::int64_t lowerBound = 0;  // no cycle time below it fits M stations
  bool proven = false;          // cycle == lowerBound
  ExactSolution solution;       // at most M stations, none above `cycle`
  std::int32_t stations = 0;    // M
  // With pinned tasks: no cycle time lets M stations keep them (`solution`
  // is then empty).
  bool unsatisfiable = false;
};

// The search's state as it goes, in the problem's units.
struct CycleProgress {
  std::int64_t cycle = 0;
  std::int64_t lowerBound = 0;
};

// When the direct search over every cycle time at once (direct_cycle.h)
// joins the decisions: after `directAfter` seconds of theirs, with
// `directShare` of the time from then on (none at 0, all at 1). Its states
// take at most a quarter of the limits' memory on top of the decisions'.
struct CycleSchedule {
  double directAfter = 2;
  double directShare = 0.25;
};

// `problem`'s capacity is not used, and it has no models (the busiest
// station is its time in `times`); `stations` is at least 1. The limits'
// time limit and stop apply to the whole search; its progress callback is
// not called (use `progress`).
CycleSearch ShortestCycle(const ExactProblem& problem, std::int32_t stations, const ExactLimits& limits = {},
                          const std::function<void(const CycleProgress&)>& progress = {},
                          const CycleSchedule& schedule = {});

}  // namespace balanceamento
