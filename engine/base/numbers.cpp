#include "numbers.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace balanceamento {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipSpace(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

}  // namespace

IntegerText ReadIntegerPrefix(std::string_view text) {
  IntegerText result;
  size_t i = SkipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate as a negative number so that INT64_MIN is representable.
  std::int64_t value = 0;
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    result.hasDigits = true;
    const int digit = text[i] - '0';
    if (value < (lowest + digit) / 10) {
      result.inRange = false;
      value = lowest;
    } else {
      value = value * 10 - digit;
    }
  }
  if (!negative) {
    if (value == lowest) {
      result.inRange = false;
      result.value = std::numeric_limits<std::int64_t>::max();
    } else {
      result.value = -value;
    }
  } else {
    result.value = value;
  }
  return result;
}

double ReadDecimalPrefix(std::string_view text) {
  size_t i = SkipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Mantissa: digits with at most one point. The decimal exponent of its
  // first significant digit tells an overflow from an underflow below.
  const size_t numberStart = i;
  bool seenDigit = false, seenPoint = false, seenSignificant = false;
  std::int64_t integerDigits = 0, fractionDigits = 0, leadingExponent = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (!IsDigit(c)) break;
    seenDigit = true;
    if (seenPoint) ++fractionDigits; else ++integerDigits;
    if (c != '0' && !seenSignificant) {
      seenSignificant = true;
      leadingExponent = seenPoint ? -fractionDigits : integerDigits;  // fixed up below
    }
  }
  if (!seenDigit) return 0.0;
  // In the integer part the exponent counts the digits still to come.
  if (seenSignificant && leadingExponent > 0) leadingExponent = integerDigits - leadingExponent;

  size_t numberEnd = i;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      exponent = ReadIntegerPrefix(text.substr(i + 1)).value;
      while (j < text.size() && IsDigit(text[j])) ++j;
      numberEnd = j;
    }
  }
  if (!seenSignificant) return negative ? -0.0 : 0.0;

  double value = 0.0;
  const std::string_view number = text.substr(numberStart, numberEnd - numberStart);
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Compared without adding, so a saturated exponent cannot overflow.
    value = exponent > -leadingExponent ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != number.data() + number.size()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

}  // namespace balanceamento
