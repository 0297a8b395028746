#pragma once

// The classic run: the construction repeated, the best kept.

#include <cstdint>

#include "balancing_state.h"
#include "random.h"
#include "run_outcome.h"
#include "work_directory.h"

namespace balanceamento {

// A whole run of max(iterationCount, 1) iterations, each one draw and one
// construction on the same loaded line. The first iteration's solution is
// always kept; a later one replaces it only with strictly fewer stations.
// Returns RunCompleted when every iteration ran, else the load's outcome (the
// BestSolution is then unchanged).
//
// The line is loaded once, and each distinct solution (one per entry of the
// tasks available at the start) is built once, on its first draw. Once the
// fewest stations that any entry gives have been drawn, nothing can replace
// them: the remaining draws are skipped in one step, leaving the generator
// exactly where drawing them one by one would. The BestSolution, the outcome
// and the generator's state are those of the iteration-by-iteration loop.
RunResult RunIterations(BalancingState& state, const WorkDirectory& work, std::int64_t taskCount,
                        float cycleTime, std::int32_t iterationCount, DrawSource& draws);

}  // namespace balanceamento
