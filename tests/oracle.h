#pragma once

// The reference the fast run is compared with: the balancing loop written
// the straightforward way, one construction per iteration, each rebuilding
// the list of available tasks after every assignment. It shares nothing
// with the engine's construction but the loaded line.

#include <cstdint>
#include <memory>
#include <vector>

#include "balancing_state.h"
#include "random.h"
#include "run_outcome.h"
#include "work_directory.h"

namespace balanceamento::testing {

struct OracleRun {
  RunResult result;
  std::unique_ptr<BestSolution> best = std::make_unique<BestSolution>();
};

// Loads the line from the column files, then for max(iterationCount, 1)
// iterations draws one value, builds the solution it names and keeps the
// first solution or one with strictly fewer stations.
OracleRun RunOracle(const WorkDirectory& work, std::int64_t taskCount, float cycleTime,
                    std::int32_t iterationCount, DrawSource& draws);

}  // namespace balanceamento::testing
