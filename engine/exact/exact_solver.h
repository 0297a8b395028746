#pragma once

// engine/exact: the exact solver. This header, the driver, is the room's
// top; the problem's types (exact_problem.h) are its bottom, and no unit
// includes the driver.
//
// The exact method: the fewest stations for a cycle time, every task after
// its predecessors, no station above the cycle time.
//
// Station-oriented branch and bound with memory, in these units:
//  - exact_problem.h: the problem, the limits and the answer;
//  - exact_stop.h: when a search must stop;
//  - exact_graph.h: the line in one direction, with closures, dominance
//    and the stations before and after each task;
//  - exact_bounds.h: how many stations a set of tasks needs at least;
//  - station_shares.h: the fitted shares that one of the bounds adds up;
//  - build_graphs.h: the line in both directions, from the problem;
//  - exact_start.h: the first assignment, from priority rules;
//  - state_memory.h: the states known unable to finish;
//  - station_search.h: the depth-first search of one station count;
//  - cyclic_search.h: a cyclic best-first search over every station count
//    at once, the order of the published branch, bound and remember codes;
//  - station_beam.h: a beam over stations for tight lines;
//  - station_repair.h: a local search between stations for lines of about
//    two tasks per station.
//
// The search starts from the best of several priority-rule constructions
// (forward and on the reversed line) and tries each station count from the
// strongest lower bound upwards; the first count it completes is the
// minimum. The forward and the reversed line take turns with a growing
// budget, each keeping its memory, since many lines are far easier in one
// direction than in the other. Before each round's turns, the cyclic search
// goes on with a larger share of the budget, on the end of the line that
// the published rule picks. From the second round on, the bounds add the
// fitted shares (station_shares.h) and a beam runs beside the turns, forward
// and on the reversed line in turn.
//
// All times are integers (the caller scales decimal times), so every
// comparison is exact.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "exact_problem.h"

namespace balanceamento {

// Requires a valid problem of any number of tasks: capacity > 0, times
// within [0, capacity], predecessors acyclic and in range. An empty problem
// has no station.
ExactSolution SolveExactly(const ExactProblem& problem, const ExactLimits& limits = {});

// Decisions "do the line's tasks fit into `stations` stations at cycle time
// C?", one after another: each is SolveExactly with enoughStations set to
// the count. They share what each one proved, since a state that cannot
// finish at a cycle time cannot finish at a shorter one either: a decision
// takes over the memory of the shortest cycle time at or above its own,
// among the few kept, which then holds for its cycle time only. The last
// decisions are kept whole: one tried again at the same cycle time, its
// memory untouched since, goes on where it stopped (its bounds, its best
// assignment, the turns' budget and the cyclic search's queues). With
// pinned tasks each decision searches on its own.
class FitDecisions {
 public:
  // `problem`'s capacity is not used; `memoryEntries` as in ExactLimits,
  // for all the memories kept together. Each decision kept whole takes
  // besides them what SolveExactly's search would (its cyclic search's
  // states).
  FitDecisions(ExactProblem problem, std::int32_t stations, std::size_t memoryEntries);
  ~FitDecisions();
  FitDecisions(const FitDecisions&) = delete;
  FitDecisions& operator=(const FitDecisions&) = delete;

  // The answer at `capacity` (> 0), as SolveExactly gives it; the limits'
  // station count and memory size are this object's.
  ExactSolution Decide(std::int64_t capacity, const ExactLimits& limits);

 private:
  // How many cycle times keep their memories.
  static constexpr std::size_t KeptMemories = 4;
  // How many decisions, the most recently run, are kept to go on where
  // they stopped when tried again at their cycle time.
  static constexpr std::size_t LiveDecisions = 2;
  struct Shared;
  ExactProblem problem_;
  std::int32_t stations_;
  std::size_t memoryEntries_;
  std::unique_ptr<Shared> shared_;
};

}  // namespace balanceamento
