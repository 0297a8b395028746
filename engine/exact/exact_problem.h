#pragma once

// The exact methods' problem and answer: a line as whole numbers, the
// limits a search runs under, what it reports as it goes and what it
// returns. Every unit of the solver, the driver and the shortest cycle time
// build on these types.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace balanceamento {

struct ExactProblem {
  std::int64_t capacity = 0;         // the cycle time, at most 10^15
  std::vector<std::int64_t> times;   // one per task, from 0 to capacity
  // The tasks each task waits for, by index into `times`. Must be acyclic.
  std::vector<std::vector<std::int32_t>> predecessors;
  // Empty, or one entry per task: the station (from 0) the task must stand
  // in, or -1 where it may stand anywhere. Stations before a pinned one may
  // then be empty; they count.
  std::vector<std::int32_t> pinnedStation;
  // Zoning rules, by task index. `firstStation` and `lastStation`: empty, or
  // one entry per task: the first and the last station (from 0) it may
  // stand in (-1: no limit). `together`: groups of tasks that share one
  // station; `apart`: groups whose tasks each stand in a different station.
  std::vector<std::int32_t> firstStation{}, lastStation{};
  std::vector<std::vector<std::int32_t>> together{}, apart{};
  // Models built on the line: empty, or one entry per model, each task's
  // time in that model, in the capacity's units. Each station's time in
  // each model must then be within the capacity, and `times` must be a
  // weighted mean of the models' times (so that its bounds hold).
  std::vector<std::vector<std::int64_t>> modelTimes{};

  // Whether any task is pinned or any rule or model is given.
  bool HasRules() const {
    const auto any = [](const std::vector<std::int32_t>& stations) {
      for (const std::int32_t s : stations)
        if (s >= 0) return true;
      return false;
    };
    return any(pinnedStation) || any(firstStation) || any(lastStation) || !together.empty() || !apart.empty() ||
           !modelTimes.empty();
  }

  // The same line with no pin, rule or model: its bounds hold with them.
  ExactProblem WithoutRules() const {
    ExactProblem plain;
    plain.capacity = capacity;
    plain.times = times;
    plain.predecessors = predecessors;
    return plain;
  }
};

// The search's state as it goes: the stations of the best assignment found
// so far and the proven lower bound.
struct ExactProgress {
  std::int32_t stations = 0;
  std::int32_t lowerBound = 0;
};

struct ExactLimits {
  // The search stops after this long and returns what it has.
  std::optional<std::chrono::duration<double>> timeLimit;
  // The same, at once, when another thread requests a stop (checked about
  // every thousand branches, so within milliseconds).
  std::stop_token stop;
  // Called on the search's own thread with the first assignment and then
  // whenever the best assignment or the lower bound improves.
  std::function<void(const ExactProgress&)> progress;
  // The most states the memory keeps (each about 40 bytes). The cyclic
  // search's states take at most half as much memory again.
  std::size_t memoryEntries = std::size_t{1} << 21;
  // When positive, the search answers only whether this many stations
  // suffice: it stops at the first assignment with at most this many, and
  // tries no count below it. The answer then has at most this many
  // stations, or a lower bound above it, or (when stopped) neither.
  std::int32_t enoughStations = 0;
  // False starts from one task per station instead of the priority rules,
  // so the search alone must find the minimum (for tests).
  bool priorityRuleStart = true;
  // With pinned tasks: an assignment to start from, by task index, station
  // by station (the balance the pins were taken from). Used where it keeps
  // the pins and fits the capacity.
  std::vector<std::vector<std::int32_t>> start;
};

struct ExactSolution {
  // The tasks of each station, each station in an order that respects
  // precedence.
  std::vector<std::vector<std::int32_t>> stations;
  std::int32_t lowerBound = 0;  // no assignment has fewer stations
  bool proven = false;          // stations.size() == lowerBound
  // With pinned tasks: no assignment keeps them, with any number of
  // stations (`stations` is then empty). Without one found yet, a search
  // stopped early also returns no stations, but not this.
  bool unsatisfiable = false;
  std::uint64_t nodes = 0;      // branches examined, for measurement
};

}  // namespace balanceamento
