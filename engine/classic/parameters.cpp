#include "parameters.h"

#include <cmath>
#include <limits>

#include "numbers.h"

namespace balanceamento {

float ConvertCycleTime(std::string_view text) {
  const double value = ReadDecimalPrefix(text);
  if (std::fabs(value) > std::numeric_limits<float>::max())
    return std::signbit(value) ? -std::numeric_limits<float>::infinity()
                               : std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

float CycleTimeWithMargin(float userCycleTime) {
  return static_cast<float>(static_cast<double>(userCycleTime) + 0.00001);
}

std::int32_t ConvertIterationCount(std::string_view text) {
  const std::int64_t value = ReadIntegerPrefix(text).value;
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value < lowest ? lowest : value > highest ? highest : value);
}

bool ParametersValid(std::string_view cycleTimeText, std::string_view iterationsText) {
  const float cycle = ConvertCycleTime(cycleTimeText);
  const IntegerText iterations = ReadIntegerPrefix(iterationsText);
  const bool cycleValid = std::isfinite(cycle) && cycle > 0.0f;
  const bool iterationsValid = iterations.inRange && iterations.value > 0 &&
                               iterations.value <= std::numeric_limits<std::int32_t>::max();
  return cycleValid && iterationsValid;
}

}  // namespace balanceamento
