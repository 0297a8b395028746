#pragma once

// The two run parameters as the user types them: the cycle time (a real
// number with a decimal point) and the number of iterations (a whole number).

#include <cstdint>
#include <string_view>

namespace balanceamento {

// The cycle-time text by the atof prefix rule, rounded to a 32-bit float
// (a magnitude beyond the float range gives an infinity).
float ConvertCycleTime(std::string_view text);

// The cycle time a run compares with: the user's value plus 0.00001, summed
// in double and rounded to a 32-bit float (from 256 up the margin is lost).
float CycleTimeWithMargin(float userCycleTime);

// The iterations text by the atol prefix rule ("10.9" gives 10, "1e3" gives
// 1), saturated at the 32-bit limits.
std::int32_t ConvertIterationCount(std::string_view text);

// The check of the parameters dialog: both texts converted, the cycle time a
// finite float above 0, the iterations a number from 1 to 2^31 - 1.
bool ParametersValid(std::string_view cycleTimeText, std::string_view iterationsText);

}  // namespace balanceamento
