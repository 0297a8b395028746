#include "parameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numbers.h"

namespace balanceamento {
namespace {

TEST(ParametersTest, CycleTimesCarryTheMarginAsAFloat) {
  struct Case {
    std::string_view text;
    double cycleTime;
  };
  const Case cases[] = {
      {"12.5", 12.500009536743164},
      {"12,5", 12.000009536743164},
      {"255", 255.00001525878906},
      {"256", 256.0},
      {"  10", 10.000009536743164},
      {"abc", static_cast<double>(0.00001f)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<double>(CycleTimeWithMargin(ConvertCycleTime(c.text))), c.cycleTime) << c.text;
}

TEST(ParametersTest, IterationCountsReadTheLeadingInteger) {
  struct Case {
    std::string_view text;
    std::int32_t count;
  };
  const Case cases[] = {{"10.9", 10}, {"1e3", 1}, {"-3", -3}, {" +7x", 7}, {"", 0},
                        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(ConvertIterationCount(c.text), c.count) << c.text;
}

TEST(ParametersTest, TheDialogCheckAcceptsOnlyPositiveValues) {
  struct Case {
    std::string_view cycle, iterations;
    bool valid;
  };
  const Case cases[] = {
      {"10", "100", true},    {"0", "100", false},   {"-5", "100", false}, {"abc", "100", false},
      {"10", "0", false},     {"10", "-1", false},   {"10", "x", false},   {"", "", false},
      {"2,5", "1", true},     {".5", "1", true},     {"   7", "1", true},   {"5abc", "1", true},
      {"1e-50", "1", false},  {"10", "3.9", true},   {"10", "0.5", false}, {"10", "1e6", true},
      {"0x10", "1", false},   {"inf", "1", false},   {"nan", "1", false},  {"1e39", "1", false},
      {"10", "2147483647", true}, {"10", "2147483648", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParametersValid(c.cycle, c.iterations), c.valid) << '"' << c.cycle << "\" \"" << c.iterations << '"';
}

TEST(NumbersTest, DecimalPrefixesFollowAtofInPlainDecimalNotation) {
  struct Case {
    std::string_view text;
    double value;
  };
  const Case cases[] = {
      {"5.5", 5.5},    {"-1.25x", -1.25}, {".5", 0.5},   {"5.", 5.0},      {"1e3", 1000.0},
      {"1e", 1.0},     {"1e+2z", 100.0},  {"2E-1", 0.2}, {"0x1A", 0.0},    {"inf", 0.0},
      {"+", 0.0},      {".", 0.0},        {"\t 3", 3.0}, {"0.000e99999", 0.0},
      {"1e-400", 0.0}, {"123e-99999999999999999999", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDecimalPrefix(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(ReadDecimalPrefix("1e400")));
  EXPECT_TRUE(std::isinf(ReadDecimalPrefix("0.001e99999999999999999999")));
  EXPECT_TRUE(std::isinf(ReadDecimalPrefix(std::string(400, '9'))));
  EXPECT_LT(ReadDecimalPrefix("-1e400"), 0.0);
}

}  // namespace
}  // namespace balanceamento
