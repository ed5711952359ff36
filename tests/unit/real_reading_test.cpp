// Reading real numbers: the token grammar, blank skipping over lines, the
// ends of input, and what stays for the skipLine that closes the statement.
#include "real_reading.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console_runtime.hpp"
#include "fake_platform.hpp"

namespace console_runtime::testing {
namespace {

// The powers of ten come from checkpoints the compiler computed; each must be
// the very product the x87 reaches multiplying by ten at run time, step by
// step (a volatile ten: no step is folded away).
TEST(PowersOfTen, EveryPowerIsThatOfTheChainOfMultiplicationsAtRunTime) {
  volatile int ten = 10;
  Extended power = 1;
  for (int n = 0; n <= 4930; ++n) {
    const Extended expected = power;
    const Extended actual = repeatedPowerOfTen(n);
    // The format's ten bytes; the rest of a long double is padding.
    ASSERT_EQ(std::memcmp(&expected, &actual, 10), 0) << "10^" << n;
    power = power * ten;
  }
}

// readReal, then skipLine, then what a readLine finds after them.
struct ReadCase {
  const char* name;
  std::string input;
  double value;
  std::uint16_t failure;
  std::string next;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadRealTest : public ::testing::TestWithParam<std::tuple<ReadCase, Delivery>> {};

std::string caseName(const ::testing::TestParamInfo<ReadRealTest::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
}

TEST_P(ReadRealTest, ReadsTheNumber) {
  const auto& [c, delivery] = GetParam();
  FakePlatform os;
  os.input = delivered(delivery, c.input);
  TextChannel channel{os};
  double value = -1;
  channel.readReal(value);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(channel.takeIoResult(), c.failure);
  if (c.failure != 0) return;
  channel.skipLine();
  Text next;
  EXPECT_TRUE(channel.readLine(next));
  EXPECT_EQ(next, c.next);
}

// Each case as a console, a file and a trickle of single bytes deliver it.
template <std::size_t n>
auto deliveredEveryWay(const ReadCase (&cases)[n]) {
  return ::testing::Combine(::testing::ValuesIn(cases), ::testing::ValuesIn(everyDelivery));
}

const ReadCase inputLines[] = {
    {"Whole", "12\nnext\n", 12, 0, "next"},
    {"Plus", "+12\n", 12, 0, ""},
    {"Negative", "-7.5\n", -7.5, 0, ""},
    {"NoIntegerPart", ".5\n", 0.5, 0, ""},
    {"NoFraction", "5.\n", 5, 0, ""},
    {"Exponent", "1e3\n", 1000, 0, ""},
    {"SignedExponent", "1E+03\n", 1000, 0, ""},
    {"NegativeExponent", "2.5e-1\n", 0.25, 0, ""},
    {"RestOfTheLineDiscarded", "12 34\nnext\n", 12, 0, "next"},
    {"TrailingLetters", "12abc\n", 0, 106, ""},
    {"Comma", "1,5\n", 0, 106, ""},
    {"Dollar", "$10\n", 0, 106, ""},
    {"ExponentAlone", "e5\n", 0, 106, ""},
    {"PointAlone", ".\n", 0, 106, ""},
    {"SignAlone", "+\n", 0, 106, ""},
    {"ExponentWithoutDigits", "1e\n", 0, 106, ""},
    {"ExponentSignWithoutDigits", "1e+\n", 0, 106, ""},
    {"SecondPoint", "1.2.3\n", 0, 106, ""},
    {"Letters", "abc\n", 0, 106, ""},
};
INSTANTIATE_TEST_SUITE_P(InputLines, ReadRealTest, deliveredEveryWay(inputLines), caseName);

// Blanks, line ends and control codes before the number are passed over;
// the byte 26 is never taken; the input may end anywhere.
const ReadCase blanksAndEnds[] = {
    {"EmptyAndBlankLinesBefore", "\n\r\n   \n\t\n  42  \nnext\n", 42, 0, "next"},
    {"ControlCodesBefore", "\t\x01\x1f 7\n", 7, 0, ""},
    {"EndOfInputAtOnce", "", 0, 106, ""},
    {"EndOfInputAfterBlanks", "  \n", 0, 0, ""},
    {"EndOfInputAfterTheToken", "12", 12, 0, ""},
    {"Marker26AtOnce", "\03212\n", 0, 106, ""},
    {"Marker26AfterBlanks", "  \03212\n", 0, 106, ""},
    {"Marker26EndsTheToken", "12\03234\n", 12, 0, ""},
    {"CarriageReturnEndsTheToken", "12\r34\n", 12, 0, "34"},
    {"Token300Digits", std::string(300, '0') + "\nnext\n", 0, 0, "next"},
    {"Token300DigitsKeepsThe255First", std::string(255, '0') + "1234\nnext\n", 0, 0, "next"},
};
INSTANTIATE_TEST_SUITE_P(BlanksAndEnds, ReadRealTest, deliveredEveryWay(blanksAndEnds), caseName);

// Values too small for a double read as 0 or a subnormal, whatever the
// size of the exponent.
const ReadCase smallValues[] = {
    {"BelowTheDoubleRange", "1e-400\n", 0, 0, ""},
    {"ZeroTimesAHugePower", "0e99999\n", 0, 0, ""},
    {"HugeNegativeExponent", "1e-99999\n", 0, 0, ""},
    {"NegativeExponentBeyond32Bits", "1e-2000000000\n", 0, 0, ""},
    {"NegativeExponentOf20Digits", "1e-99999999999999999999\n", 0, 0, ""},
    {"SmallestSubnormal", "4.9406564584124654e-324\n", 4.9406564584124654e-324, 0, ""},
    {"Subnormal", "1e-320\n", 1e-320, 0, ""},
    {"SmallestNormal", "2.2250738585072014e-308\n", DBL_MIN, 0, ""},
};
INSTANTIATE_TEST_SUITE_P(SmallValues, ReadRealTest,
                         ::testing::Combine(::testing::ValuesIn(smallValues), ::testing::Values(Delivery::console)),
                         caseName);

TEST(ReadReal, A300DigitTokenIsConvertedFromIts255FirstCharacters) {
  FakePlatform os;
  os.input = FakePlatform::asConsole(std::string(300, '1') + "\nnext\n");
  TextChannel channel{os};
  double value = 0;
  channel.readReal(value);
  EXPECT_DOUBLE_EQ(value, std::strtod(std::string(255, '1').c_str(), nullptr));
  channel.skipLine();
  Text next;
  EXPECT_TRUE(channel.readLine(next));
  EXPECT_EQ(next, "next");
}

TEST(ReadReal, ATokenOf255CharactersEndingAFetchAsksForNoFurtherInput) {
  FakePlatform os;
  os.input = {{" " + std::string(255, '1')}, {"\n"}};
  TextChannel channel{os};
  double value = 0;
  channel.readReal(value);
  EXPECT_EQ(value, std::strtod(std::string(255, '1').c_str(), nullptr));
  EXPECT_EQ(os.fetches, 1);
}

TEST(ReadReal, KeepsWaitingOverEmptyLinesAndFetchesNoFurther) {
  FakePlatform os;
  os.input = FakePlatform::asConsole("\n\n\n5\nnext\n");
  TextChannel channel{os};
  double value = 0;
  channel.readReal(value);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(os.fetches, 4);
}

TEST(ReadReal, EndOfInputAfterBlanksIsAskedForOnce) {
  FakePlatform os;
  os.input = FakePlatform::asConsole("\n");
  TextChannel channel{os};
  double value = -1;
  channel.readReal(value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(channel.ioResult(), 0);
  EXPECT_EQ(os.fetches, 2);
}

TEST(ReadReal, AFailedReadIsItsOwnFailureNot106) {
  FakePlatform os;
  os.input = {{"  \n"}, {"", 5}};
  TextChannel channel{os};
  double value = -1;
  channel.readReal(value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(channel.ioResult(), 5);
}

TEST(ReadReal, DoesNothingWhileAFailureIsPending) {
  FakePlatform os;
  os.input = FakePlatform::asConsole("12\n");
  TextChannel channel{os};
  os.failWrites = true;
  channel.endLine();  // a failed write: 101 pending
  double value = -1;
  channel.readReal(value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(channel.ioResult(), 101);
  EXPECT_EQ(os.fetches, 0);
}

TEST(ReadReal, ReadsFromTheProgramsConsole) {
  FakeProgram program;
  program.os.input = FakePlatform::asConsole("150.5\nabc\n");
  double value = 0;
  readReal(value);
  EXPECT_EQ(value, 150.5);
  EXPECT_EQ(ioResult(), 0);
  skipLine();
  readReal(value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(ioResult(), 106);
}

TEST(ConvertToken, PassesOverLeadingBlanksAndTabs) {
  EXPECT_EQ(convertToken(" \t12.5"), Extended{12.5L});
  EXPECT_EQ(convertToken("12.5 "), std::nullopt);
  EXPECT_EQ(convertToken(" "), std::nullopt);
}

}  // namespace
}  // namespace console_runtime::testing
