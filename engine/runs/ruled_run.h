#pragma once

// The classic method's run on a line with rules (or with models that each
// must fit the cycle time): its construction is ruled_first_fit.h, the
// rules' reading and checks rules_run.h.

#include <cstdint>
#include <vector>

#include "balancing_run.h"
#include "balancing_state.h"
#include "random.h"
#include "rules_run.h"

namespace balanceamento {

// The classic run on a line already split, under rules: the line loaded as
// the classic run loads it, the rules checked against it, then the
// iterations of the ruled construction, each one draw; the first balance
// that keeps the rules is kept, and a later one replaces it only with
// strictly fewer stations. When no iteration kept them: RulesNotKept, and
// the results file is untouched. The caller holds the WorkLock.
// `modelTimes`, when given ([model][row]), must each fit the cycle time too.
BalancingRun BalanceSplitLineWithRules(BalancingState& state, const WorkDirectory& work, const SplitResult& split,
                                       float cycleTime, std::int32_t iterationCount, DrawSource& draws,
                                       const RulesOfLine& rules,
                                       const std::vector<std::vector<float>>* modelTimes = nullptr);

}  // namespace balanceamento
