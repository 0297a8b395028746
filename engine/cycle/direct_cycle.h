#pragma once

// A direct search for the shortest cycle time of M stations: one search over
// every cycle time at once, instead of a series of "do the tasks fit at C?"
// decisions.
//
// A state is a set of assigned tasks reached with k stations closed, and its
// value a lower bound on the cycle time of any assignment that goes on from
// it: the busiest station so far, the rest's total over the stations left,
// the rest's longest tasks, and the stations that each remaining task needs
// before and after it. The children of a state are the loads of its next
// station below the best cycle time found so far; a load below the state's
// own value must be maximal (a task added to it costs nothing), a load that
// an exchange with a longer task of the same or more successors makes no
// worse is left out, and a task too long to share a station with any other
// is put alone into the next one. One memory over all cycle times keeps each
// state's value: a state reached again with a value no better is dropped,
// and one reached with a better value replaces it and is queued again.
//
// The order is cyclic best-first: one queue per number of closed stations,
// visited in turn, each giving up its state of least idle time per station.
// A first pass caps the loads of each expansion; a pass that hit its cap
// proves nothing, and one without the cap follows.
//
// Every cycle time between the lower end and the best found is settled by
// the same search: when its queues run empty, no assignment below the best
// exists. The search keeps its queues between runs.
//
// Alone, it proves fewer classic instances than ShortestCycle's decisions
// (`cycle_bench --direct` measures it alone), as its loads are built a task
// at a time in index order and pruned only when complete; ShortestCycle
// gives it a share of the time once the decisions have had theirs.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include "exact_problem.h"

namespace balanceamento {

class DirectCycleSearch {
 public:
  using Clock = std::chrono::steady_clock;

  struct Answer {
    // An assignment into at most M stations whose busiest station is below
    // the upper end that Run was given, station by station (by problem
    // index); empty when none was found.
    std::vector<std::vector<std::int32_t>> stations;
    std::int64_t cycle = 0;  // its busiest station
    bool exhausted = false;  // there is none: the upper end is the shortest cycle time
  };

  // `problem`: at least two tasks and no pins; its capacity is not used.
  // `upper` is a cycle time at which the tasks fit into `stations`
  // (it picks the end of the line to search from). The states take at most
  // the memory of `memoryEntries` entries of the exact solver's memory
  // (ExactLimits); beyond it the search gives up. `cappedLoads`: the first
  // pass's cap on the loads of one expansion (the published 10,000).
  DirectCycleSearch(const ExactProblem& problem, std::int32_t stations, std::int64_t upper,
                    std::size_t memoryEntries, std::size_t cappedLoads = 10000);
  ~DirectCycleSearch();
  DirectCycleSearch(const DirectCycleSearch&) = delete;
  DirectCycleSearch& operator=(const DirectCycleSearch&) = delete;

  // Searches on for an assignment whose busiest station is below `upper`,
  // knowing that no cycle time below `lower` fits, until it finds one,
  // proves that there is none, `deadline` passes, `stop` is requested or it
  // gives up.
  Answer Run(std::int64_t lower, std::int64_t upper, Clock::time_point deadline, const std::stop_token& stop);
  // The states outgrew the memory: Run finds nothing more.
  bool GaveUp() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace balanceamento
