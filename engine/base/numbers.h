#pragma once

// Locale-independent reading of the numbers that users type: the prefix
// rules of the C library's atol and atof, restricted to plain decimal
// notation. Leading white space is skipped, the number ends at the first
// character that cannot continue it, and the rest is ignored. Hexadecimal,
// "inf" and "nan" are not numbers here (they read as no number, 0).

#include <cstdint>
#include <string_view>

namespace balanceamento {

struct IntegerText {
  bool hasDigits = false;   // false: no number at all (the value is 0)
  bool inRange = true;      // false: the digits do not fit in 64 bits
  std::int64_t value = 0;   // saturated at the 64-bit limits when out of range
};

// Optional sign, then decimal digits: "10.9" gives 10, "1e3" gives 1.
IntegerText ReadIntegerPrefix(std::string_view text);

// Optional sign, digits with an optional point and fraction, an optional
// exponent: "2,5" gives 2, ".5" gives 0.5, "1e3" gives 1000. A magnitude too
// large for a double gives an infinity of the same sign; one too small, 0.
double ReadDecimalPrefix(std::string_view text);

}  // namespace balanceamento
