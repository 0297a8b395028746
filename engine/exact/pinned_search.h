#pragma once

// The exact method with pinned tasks and zoning rules: the fewest stations
// when some tasks must stand in given stations or ranges of stations, some
// must share a station and some must stand apart. These take away the
// freedoms that the main search's dominance, reversed line and memory rely
// on, so this is a search of its own, forward only: station by station,
// each station's maximal loads (every task that must stand there or before,
// then any that fit), with the memory keyed by the assigned tasks and the
// station, and bounds from the total time, the long tasks and the work due
// before and after each station where a window begins or ends. Tasks that
// share a station, with the tasks that precedence puts between them, move
// as one unit; a load is maximal when no unit left out could still join it,
// by its time and the tasks it must stand apart from. A count is tried only
// after every count below it has been refuted, so the first completed count
// is the minimum.

#include <cstdint>

#include "exact_problem.h"

namespace balanceamento {

// `problem.HasRules()`. The limits apply as to
// SolveExactly, `enoughStations` included. `unpinnedLowerBound` is a bound
// of the line without its pins, which holds with them too (the driver's
// root bounds give it).
ExactSolution SolvePinned(const ExactProblem& problem, const ExactLimits& limits, std::int32_t unpinnedLowerBound);

}  // namespace balanceamento
