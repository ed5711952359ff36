// Real numbers in fixed notation: the rounding rules, the 15-digit budget,
// the exponent form, and writeFixed's place in a write statement.
#include "real_writing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "console_runtime.hpp"
#include "fake_platform.hpp"

namespace console_runtime::testing {
namespace {

struct FixedCase {
  int decimals;
  double value;
  const char* text;
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.decimals << " decimals of " << c.value; }

class FormatFixedTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedTest, GivesTheText) {
  const FixedCase& c = GetParam();
  EXPECT_EQ(formatFixed(c.decimals, c.value).view(), c.text);
}

const FixedCase fourDecimals[] = {
    {4, 0, "0.0000"},
    {4, 150, "150.0000"},
    {4, 0.00005, "0.0001"},
    {4, 0.00004, "0.0000"},
    {4, 2.5, "2.5000"},
    {4, -3.25, "-3.2500"},
    {4, 9.99996, "10.0000"},  // the carry runs into the spare digit
    {4, 0.99996, "1.0000"},   // and below 1 as well
    {4, 905.75, "905.7500"},
    {4, 1.23456, "1.2346"},
    {4, -12.5, "-12.5000"},
    {4, 1.00005, "1.0001"},        // a ...x5 stored a hair above the tie
    {4, 1234.56785, "1234.5678"},  // and one stored below it by more than the nudge
    {1, 0.15, "0.2"},              // below it by less: the nudge rounds it up
    {1, 0.35, "0.4"},
    {4, 2.00004999, "2.0000"},
};
INSTANTIATE_TEST_SUITE_P(FourDecimals, FormatFixedTest, ::testing::ValuesIn(fourDecimals));

// A double carries 15 significant digits: the integer digits use them first,
// and every position beyond them prints as "0".
const FixedCase digitBudget[] = {
    {4, 1234567890123.456, "1234567890123.4600"},     // 13 digits: two decimals computed
    {4, 12345678901234.567, "12345678901234.6000"},   // 14 digits: one
    {4, 123456789012345.67, "123456789012346.0000"},  // 15 digits: none, the fraction rounds the last
    {4, 123456789012345.25, "123456789012345.0000"},
    {4, 999999999999999.5, "1000000000000000.0000"},   // through fifteen nines into the spare digit
    {4, 1234567890123454.0, "1234567890123450.0000"},  // 16 digits: the 16th decides
    {4, 1234567890123455.0, "1234567890123460.0000"},
    {4, 12345678901234567.0, "12345678901234600.0000"},   // 17 digits (stored as ...568)
    {4, 99999999999999984.0, "100000000000000000.0000"},  // 17 digits, carried through nines
    {4, 123456789012345678901.0, "123456789012346000000.0000"},
    {15, 123456.789, "123456.789000000000000"},  // nine decimals computed, six zeros
    {15, 1.5, "1.500000000000000"},              // fourteen decimals computed
};
INSTANTIATE_TEST_SUITE_P(DigitBudget, FormatFixedTest, ::testing::ValuesIn(digitBudget));

const FixedCase otherDecimals[] = {
    {0, 2.5, "3"},  // half up
    {0, 0.5, "1"},
    {0, 0.4, "0"},
    {0, 1234.49, "1234"},
    {0, -2.5, "-3"},
    {0, 0, "0"},
    {0, 999.5, "1000"},
    {0, 0.49999999999999989, "1"},  // nudged to exactly one half in the extended format: at least half rounds up
    {2, -1234.5678, "-1234.57"},
    {2, 0.125, "0.13"},  // an exact binary tie, which only the nudge rounds up
    {15, 0.1, "0.100000000000000"},
    {15, 1.0 / 3, "0.333333333333333"},
    {15, 2.0 / 3, "0.666666666666667"},
    {15, 12.345, "12.345000000000000"},
    {15, 0.000123456789012345678, "0.000123456789012"},  // the leading zeros count against the budget
    {15, 5e-324, "0.000000000000000"},
    {16, 0.1, "0.100000000000000"},  // more than 15 count as 15
    {99, 2.0 / 3, "0.666666666666667"},
};
INSTANTIATE_TEST_SUITE_P(OtherDecimals, FormatFixedTest, ::testing::ValuesIn(otherDecimals));

// Negative values keep their sign even where the digits round to zero;
// a negative zero is no negative value.
const FixedCase negatives[] = {
    {4, -0.00001, "-0.0000"},
    {4, -9.99996, "-10.0000"},
    {4, -0.0, "0.0000"},
    {4, -1234567890123454.0, "-1234567890123450.0000"},
};
INSTANTIATE_TEST_SUITE_P(Negatives, FormatFixedTest, ::testing::ValuesIn(negatives));

// From 1e36 on (after rounding): sign position, 15 digits, exponent of at
// least three digits; the decimals play no part.
const FixedCase exponentForm[] = {
    {4, 1e36, " 1.00000000000000E+036"},
    {0, -1e36, "-1.00000000000000E+036"},
    {4, 9.999999999999999e35, " 1.00000000000000E+036"},                    // rounds up to 1e36
    {4, 9.99999999999999e35, "999999999999999000000000000000000000.0000"},  // stays below
    {4, 1.2345678901234567e40, " 1.23456789012346E+040"},
    {15, 1.7976931348623157e308, " 1.79769313486232E+308"},
    {4, -1.5e100, "-1.50000000000000E+100"},
};
INSTANTIATE_TEST_SUITE_P(ExponentForm, FormatFixedTest, ::testing::ValuesIn(exponentForm));

const FixedCase specialValues[] = {
    {4, std::numeric_limits<double>::infinity(), "+Inf"},
    {4, -std::numeric_limits<double>::infinity(), "-Inf"},
    {4, std::numeric_limits<double>::quiet_NaN(), "Nan"},
    {4, -std::numeric_limits<double>::quiet_NaN(), "Nan"},
};
INSTANTIATE_TEST_SUITE_P(SpecialValues, FormatFixedTest, ::testing::ValuesIn(specialValues));

TEST(WriteFixed, RightAlignsTheTextInTheWidth) {
  FakeProgram program;
  writeFixed(10, 2, 3.14159);
  writeFixed(6, 4, 0);
  writeFixed(6, 4, -12.5);
  writeFixed(9, 4, -12.5);
  writeFixed(6, 4, std::numeric_limits<double>::infinity());
  endLine();
  EXPECT_EQ(program.os.output, "      3.140.0000-12.5000 -12.5000  +Inf\r\n");
  EXPECT_EQ(ioResult(), 0);
}

// The count of integer digits, found in a table, is the one the rule's steps
// give: 1, 10, 100, ... each multiplied out at run time, counted while the
// magnitude reaches them. Checked at the doubles around every power of ten a
// double can reach, where a count could be off by one, and at the ends.
TEST(IntegerDigitCount, IsTheCountOfTheRulesSteps) {
  const auto stepwise = [](Extended magnitude) {
    int count = 0;
    while (magnitude >= approximatePowerOfTen(count)) ++count;
    return count;
  };
  std::vector<double> magnitudes = {0, std::numeric_limits<double>::denorm_min(), 0.5, 1,
                                    std::numeric_limits<double>::max()};
  for (int n = 0; n <= 308; ++n) {
    double near = std::pow(10.0, n);
    for (int step = 0; step < 3; ++step) near = std::nextafter(near, 0.0);
    for (int step = 0; step < 7; ++step, near = std::nextafter(near, HUGE_VAL)) magnitudes.push_back(near);
  }
  for (const double magnitude : magnitudes) {
    ASSERT_EQ(integerDigitCount(Extended{magnitude}), stepwise(Extended{magnitude})) << magnitude;
  }
}

TEST(WriteFixed, DoesNothingWhileAFailureIsPending) {
  FakeProgram program;
  program.os.failWrites = true;
  endLine();  // a failed write: 101 pending
  program.os.failWrites = false;
  writeFixed(6, 4, 905.75);
  program.program.console.takeIoResult();
  endLine();
  EXPECT_EQ(program.os.output, "\r\n");
}

}  // namespace
}  // namespace console_runtime::testing
