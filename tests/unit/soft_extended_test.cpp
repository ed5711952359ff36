// The software extended arithmetic on its own, on every target: the bits and
// faults the x87 gives for the cases where rounding and range are decided
// (the answers are the x87's own, as the differential fuzz target checks on
// any operands), and the faults reaching the program as run-time errors.
#include "arithmetic/soft_extended.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "fake_platform.hpp"
#include "process_end.hpp"
#include "run_error.hpp"
#include "soft_extended_operations.hpp"

namespace console_runtime::testing {
namespace {

// The 80-bit extended format as two raw integers: the value is significand × 2^(exponent − 16383 −
// 63). So 1.0 is {0x8000000000000000, 0x3FFF}. Unlike a double, the format stores the leading 1
// bit of a normal number explicitly.
struct Bits {
  std::uint64_t significand;
  // The top bit is the sign, the lower 15 the biased exponent: 0x8000 with a zero significand is
  // -0, and 0x7FFF in the exponent marks infinities and NaNs.
  std::uint16_t signAndExponent;
};

// Going through bits rather than a literal lets a case hold what no decimal constant spells, such
// as a NaN's payload.
SoftExtended valueOf(Bits bits) { return SoftExtended::ofBits(bits.significand, bits.signAndExponent); }

struct OperationCase {
  const char* name;
  Binary operation;
  Bits a, b, result;
  // Compared as a whole, so an extra fault fails a case as much as a missing one. In these tables
  // 0x1 is an invalid operation, 0x4 a division by zero and 0x8 an overflow; subnormal and inexact
  // results expect none.
  unsigned faults;
};

// googletest finds this by argument-dependent lookup and shows the name with a failing parameter;
// without it the struct would be dumped as bytes.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

// The rounding cases turn on the distance between exponents. With a at 1.0, one unit in the last
// place is 2^-63; b at exponent 0x3FBF is 64 lower, so it is 2^-64, exactly half a unit. The tie
// leaves the even significand ...0 alone but lifts the odd ...1 to ...2. Likewise, the product
// deep in the subnormal range is 2^-16400, and as subnormals count in units of 2^-16445, its
// significand is 2^45, or 0x0000200000000000.
const OperationCase operationCases[] = {
    {"a tie at the 64th bit rounds to even, down",
     Binary::add,
     {0x8000000000000000, 0x3FFF},
     {0x8000000000000000, 0x3FBF},
     {0x8000000000000000, 0x3FFF},
     0x0},
    {"a tie at the 64th bit rounds to even, up",
     Binary::add,
     {0x8000000000000001, 0x3FFF},
     {0x8000000000000000, 0x3FBF},
     {0x8000000000000002, 0x3FFF},
     0x0},
    {"just above a tie rounds up",
     Binary::add,
     {0x8000000000000000, 0x3FFF},
     {0x8000000000000001, 0x3FBF},
     {0x8000000000000001, 0x3FFF},
     0x0},
    {"a difference borrows below the 64th bit",
     Binary::subtract,
     {0x8000000000000000, 0x3FFF},
     {0x8000000000000001, 0x3F7D},
     {0x8000000000000000, 0x3FFF},
     0x0},
    {"x - x is +0",
     Binary::subtract,
     {0x8000000000000000, 0x4004},
     {0x8000000000000000, 0x4004},
     {0x0000000000000000, 0x0000},
     0x0},
    {"-0 + -0 is -0",
     Binary::add,
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x8000},
     {0x0000000000000000, 0x8000},
     0x0},
    {"a product rounded at 64 bits",
     Binary::multiply,
     {0x8000000000000001, 0x3FFF},
     {0x8000000000000001, 0x3FFF},
     {0x8000000000000002, 0x3FFF},
     0x0},
    {"the largest significands multiplied",
     Binary::multiply,
     {0xFFFFFFFFFFFFFFFF, 0x3FFF},
     {0xFFFFFFFFFFFFFFFF, 0x3FFF},
     {0xFFFFFFFFFFFFFFFE, 0x4000},
     0x0},
    {"a quotient rounded at 64 bits",
     Binary::divide,
     {0x8000000000000000, 0x3FFF},
     {0xFFFFFFFFFFFFFFFF, 0x3FFF},
     {0x8000000000000001, 0x3FFE},
     0x0},
    {"ten to the 28th times ten",
     Binary::multiply,
     {0x813F3978F8940984, 0x405C},
     {0xA000000000000000, 0x4002},
     {0xA18F07D736B90BE5, 0x405F},
     0x0},
    {"a subnormal product",
     Binary::multiply,
     {0xFFFFFFFFFFFFFFFF, 0x0001},
     {0x8000000000000001, 0x3FFE},
     {0x8000000000000000, 0x0001},
     0x0},
    {"a product deep in the subnormal range",
     Binary::multiply,
     {0x8000000000000000, 0x20BF},
     {0x8000000000000000, 0x1F2F},
     {0x0000200000000000, 0x0000},
     0x0},
    {"a subnormal quotient",
     Binary::divide,
     {0x8000000000000000, 0x0001},
     {0xC000000000000000, 0x4004},
     {0x02AAAAAAAAAAAAAB, 0x0000},
     0x0},
    {"two subnormals add up to a normal number",
     Binary::add,
     {0x4000000000000000, 0x0000},
     {0x4000000000000000, 0x0000},
     {0x8000000000000000, 0x0001},
     0x0},
    {"a subnormal difference",
     Binary::subtract,
     {0x8000000000000000, 0x0001},
     {0xC000000000000001, 0x0001},
     {0x4000000000000001, 0x8000},
     0x0},
    {"the largest value times 1 + 2^-63 overflows",
     Binary::multiply,
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     {0x8000000000000001, 0x3FFF},
     {0x8000000000000000, 0x7FFF},
     0x8},
    {"the largest value times 1 stays",
     Binary::multiply,
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     {0x8000000000000000, 0x3FFF},
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     0x0},
    {"half a unit more than the largest rounds beyond the range",
     Binary::add,
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     {0x8000000000000000, 0x7FBE},
     {0x8000000000000000, 0x7FFF},
     0x8},
    {"less than half a unit more stays",
     Binary::add,
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     {0x8000000000000000, 0x7FBD},
     {0xFFFFFFFFFFFFFFFF, 0x7FFE},
     0x0},
    {"a quotient beyond the range",
     Binary::divide,
     {0x8000000000000000, 0x7FFE},
     {0x8000000000000000, 0x3FFD},
     {0x8000000000000000, 0x7FFF},
     0x8},
    {"division by zero",
     Binary::divide,
     {0x8000000000000000, 0x3FFF},
     {0x0000000000000000, 0x0000},
     {0x8000000000000000, 0x7FFF},
     0x4},
    {"zero divided by zero",
     Binary::divide,
     {0x0000000000000000, 0x0000},
     {0x0000000000000000, 0x8000},
     {0xC000000000000000, 0xFFFF},
     0x1},
    {"infinity less infinity",
     Binary::add,
     {0x8000000000000000, 0x7FFF},
     {0x8000000000000000, 0xFFFF},
     {0xC000000000000000, 0xFFFF},
     0x1},
    {"infinity times zero",
     Binary::multiply,
     {0x8000000000000000, 0x7FFF},
     {0x0000000000000000, 0x0000},
     {0xC000000000000000, 0xFFFF},
     0x1},
    {"a quiet NaN comes through",
     Binary::add,
     {0xC000000000000001, 0x7FFF},
     {0x8000000000000000, 0x3FFF},
     {0xC000000000000001, 0x7FFF},
     0x0},
    {"a signaling NaN is invalid and comes through quiet",
     Binary::add,
     {0x8000000000000001, 0x7FFF},
     {0x8000000000000000, 0x3FFF},
     {0xC000000000000001, 0x7FFF},
     0x1},
    {"a NaN subtrahend keeps its sign",
     Binary::subtract,
     {0x8000000000000000, 0x3FFF},
     {0xC000000000000040, 0xFFFF},
     {0xC000000000000040, 0xFFFF},
     0x0},
};

class SoftExtendedOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(SoftExtendedOperation, GivesTheX87sBitsAndFaults) {
  const OperationCase& c = GetParam();
  const SoftExtended a = valueOf(c.a);
  const SoftExtended b = valueOf(c.b);
  unsigned faults = 0;
  const SoftExtended result = apply(c.operation, a, b, faults);
  // The two parts are compared as integers, because numeric equality takes -0 for +0 and never
  // holds for a NaN.
  EXPECT_EQ(result.significand(), c.result.significand);
  EXPECT_EQ(result.signAndExponent(), c.result.signAndExponent);
  EXPECT_EQ(faults, c.faults);
}

// The names contain spaces, which googletest does not accept in test names, so the cases keep
// their default numbering.
INSTANTIATE_TEST_SUITE_P(Cases, SoftExtendedOperation, ::testing::ValuesIn(operationCases));

struct StoreCase {
  const char* name;
  Bits value;
  // The bits of the expected double: sign, 11 exponent bits biased by 1023, 52 fraction bits.
  std::uint64_t result;
  unsigned faults;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

// The store into a double: the second rounding.
const StoreCase storeCases[] = {
    {"halfway between two doubles, to even: down", {0x8000000000000400, 0x3FFF}, 0x3FF0000000000000, 0x0},
    {"halfway between two doubles, to even: up", {0x8000000000000C00, 0x3FFF}, 0x3FF0000000000002, 0x0},
    {"just above halfway", {0x8000000000000401, 0x3FFF}, 0x3FF0000000000001, 0x0},
    {"just below halfway", {0x80000000000003FF, 0x3FFF}, 0x3FF0000000000000, 0x0},
    {"all ones round up into the next power of two", {0xFFFFFFFFFFFFFFFF, 0x3FFF}, 0x4000000000000000, 0x0},
    {"the least normal double", {0x8000000000000000, 0x3C01}, 0x0010000000000000, 0x0},
    {"a subnormal double", {0x8000000000000000, 0x3C00}, 0x0008000000000000, 0x0},
    {"halfway to the least subnormal rounds to 0", {0x8000000000000000, 0x3BCC}, 0x0000000000000000, 0x0},
    {"just above it rounds to the least subnormal", {0x8000000000000001, 0x3BCC}, 0x0000000000000001, 0x0},
    {"an extended subnormal is 0", {0x0000000000001234, 0x8000}, 0x8000000000000000, 0x0},
    {"the largest double", {0xFFFFFFFFFFFFF800, 0x43FE}, 0x7FEFFFFFFFFFFFFF, 0x0},
    {"half a unit above the largest double overflows", {0xFFFFFFFFFFFFFC00, 0x43FE}, 0x7FF0000000000000, 0x8},
    {"just below that stays", {0xFFFFFFFFFFFFFBFF, 0x43FE}, 0x7FEFFFFFFFFFFFFF, 0x0},
    {"2^1024 overflows", {0x8000000000000000, 0x43FF}, 0x7FF0000000000000, 0x8},
    {"the largest extended value overflows", {0xFFFFFFFFFFFFFFFF, 0x7FFE}, 0x7FF0000000000000, 0x8},
    {"infinity is stored as it is", {0x8000000000000000, 0xFFFF}, 0xFFF0000000000000, 0x0},
    {"a signaling NaN is invalid", {0x8000000000000801, 0x7FFF}, 0x7FF8000000000001, 0x1},
};

class SoftExtendedStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(SoftExtendedStore, GivesTheX87sBitsAndFaults) {
  const StoreCase& c = GetParam();
  unsigned faults = 0;
  // Seen as an integer, the double shows the sign of a zero and the payload of a NaN.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(SoftExtended::toDouble(valueOf(c.value), faults)), c.result);
  EXPECT_EQ(faults, c.faults);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftExtendedStore, ::testing::ValuesIn(storeCases));

// The powers of ten are built in constant expressions too, as tables of them are.
constexpr SoftExtended tenToThe(int n) {
  SoftExtended power = 1;
  // Each multiplication rounds, so the result is exact only while the power fits in 64 bits; from
  // there on the error depends on this order of steps.
  for (int i = 0; i < n; ++i) power *= 10;
  return power;
}
// 10^27 is 5^27 × 2^27, and 5^27 takes 63 bits, so nothing has been rounded yet.
static_assert(tenToThe(27) == SoftExtended{1e27L}, "exact up to 10^27");
// 5^28 needs 66 bits, which makes this the first power that is rounded. The same significand is
// the operand of the "ten to the 28th times ten" case above.
static_assert(tenToThe(28).significand() == 0x813F3978F8940984u, "10^28 rounded at 64 bits");
// Division must work in constant expressions too, and an int operand must give the same quotient
// as the power built by multiplying.
static_assert(SoftExtended{0.5L} / tenToThe(4) == SoftExtended{0.5L} / 10000, "");

// Once the process has started, a fault stops the program where the
// operation is, with the x87's run-time error; before, it gives the
// masked result.
class SoftExtendedFaults : public ::testing::Test {
 protected:
  // The fixture's members exist before SetUp runs, so the fake platform is in place before any
  // fault can stop the program.
  void SetUp() override { deliverSoftExtendedFaults(stopOnTrap); }
  // Runs before `program` is destroyed, so no later fault is delivered without it. It also
  // restores the masked state that SoftExtendedMasked relies on, since the setting outlives the
  // fixture.
  void TearDown() override { deliverSoftExtendedFaults(nullptr); }
  FakeProgram program;
};

struct FaultCase {
  const char* name;
  // A plain function pointer suffices because the lambdas in the table capture nothing.
  SoftExtended (*operation)(SoftExtended a, SoftExtended b);
  Bits a, b;
  int exitCode;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The largest finite value: every significand bit set, and the highest exponent below the one kept
// for infinities and NaNs.
constexpr Bits largest{0xFFFFFFFFFFFFFFFF, 0x7FFE};
constexpr Bits two{0x8000000000000000, 0x4000};
constexpr Bits zero{0, 0};

// Zero divided by zero is an invalid operation, not a division by zero, hence 207 where two
// divided by zero gives 200. Doubling the largest value, by product or by sum, needs exponent
// 0x7FFF and so overflows.
const FaultCase faultCases[] = {
    {"overflow of a product", [](SoftExtended a, SoftExtended b) { return a * b; }, largest, two, 205},
    {"overflow of a sum", [](SoftExtended a, SoftExtended b) { return a + b; }, largest, largest, 205},
    {"division by zero", [](SoftExtended a, SoftExtended b) { return a / b; }, two, zero, 200},
    {"an invalid operation", [](SoftExtended a, SoftExtended b) { return a / b; }, zero, zero, 207},
};

// SoftExtendedFaults is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SoftExtendedFault : public SoftExtendedFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SoftExtendedFault, StopsWithTheX87sRunTimeError) {
  const FaultCase& c = GetParam();
  // The quotient or product is discarded: the stop is expected to leave the operation before it
  // returns one.
  EXPECT_EQ(exitCodeOf([&] { c.operation(valueOf(c.a), valueOf(c.b)); }), c.exitCode);
  // In this report form the exit code is also the error number, so one field checks both.
  EXPECT_EQ(program.os.output, "Runtime error " + std::to_string(c.exitCode) +
                                   " at $0040ABCD\r\n  $0040ABCD\r\n  $00401233\r\n  $00405677\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftExtendedFault, ::testing::ValuesIn(faultCases));

TEST_F(SoftExtendedFaults, NoFaultNoStop) {
  // The result sits at the very edge of the range with fault delivery on, so an overflow test that
  // is one step too strict would stop here.
  EXPECT_EQ(valueOf(largest) * SoftExtended{1}, valueOf(largest));
  EXPECT_EQ(program.os.output, "");
}

// Uses no fixture, so no handler is set and the overflow returns to the caller.
TEST(SoftExtendedMasked, BeforeTheStartAFaultGivesTheMaskedResult) {
  const SoftExtended result = valueOf(largest) * valueOf(two);
  // Only the leading bit is set: with exponent 0x7FFF and a clear sign that is +infinity, while
  // any further bit would make it a NaN.
  EXPECT_EQ(result.significand(), 0x8000000000000000u);
  EXPECT_EQ(result.signAndExponent(), 0x7FFF);
}

}  // namespace
}  // namespace console_runtime::testing
