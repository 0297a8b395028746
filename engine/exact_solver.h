#pragma once

// The exact method: the fewest stations for a cycle time, every task after
// its predecessors, no station above the cycle time.
//
// Station-oriented branch and bound with memory: a search state is the set
// of tasks already assigned; from it, each maximal load that fits into the
// next station is a branch. Loads beaten by an exchange with a task that has
// at least the same time and the same or more successors are left out, and
// so are loads after which the remaining tasks cannot fit into the stations
// left (total time, tasks above a half and a third of the cycle, the
// stations each task's successors need). States found unable to finish in a
// number of stations are remembered in a table of fixed maximum size; when
// it is full, older entries are overwritten and the search only loses
// speed.
//
// The search starts from the best of several priority-rule constructions
// (forward and on the reversed line) and tries each station count from the
// strongest lower bound (the bin-packing bound of Martello and Toth, and the
// earliest station a task can take plus the stations its successors need)
// upwards; the first count it completes is the minimum. The line is solved
// in the direction (forward or reversed) with fewer choices for its first
// station.
//
// All times are integers (the caller scales decimal times), so every
// comparison is exact.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace balanceamento {

inline constexpr std::size_t ExactMaxTasks = 256;

struct ExactProblem {
  std::int64_t capacity = 0;         // the cycle time
  std::vector<std::int64_t> times;   // one per task, from 0 to capacity
  // The tasks each task waits for, by index into `times`. Must be acyclic.
  std::vector<std::vector<std::int32_t>> predecessors;
};

struct ExactLimits {
  // The search stops after this long and returns what it has.
  std::optional<std::chrono::duration<double>> timeLimit;
  // The most states the memory keeps (each about 40 bytes).
  std::size_t memoryEntries = std::size_t{1} << 22;
};

struct ExactSolution {
  // The tasks of each station, each station in an order that respects
  // precedence.
  std::vector<std::vector<std::int32_t>> stations;
  std::int32_t lowerBound = 0;  // no assignment has fewer stations
  bool proven = false;          // stations.size() == lowerBound
  std::uint64_t nodes = 0;      // branches examined, for measurement
};

// Requires a valid problem: at most ExactMaxTasks tasks, capacity > 0, times
// within [0, capacity], predecessors acyclic and in range. An empty problem
// has no station.
ExactSolution SolveExactly(const ExactProblem& problem, const ExactLimits& limits = {});

}  // namespace balanceamento
