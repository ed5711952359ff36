// The software extended arithmetic against the x87 itself: every operation
// the runtime uses, on any operands, must give the x87's bits and raise the
// faults the x87 flags (invalid operation, division by zero, overflow). The
// x87 runs with every exception masked, so a fault gives its masked result
// on both sides.
//
// Input: records of 21 bytes, an operation and two operands of ten bytes
// (the x87's memory format: significand, then sign and exponent; a double's
// bits are the first eight).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arithmetic/soft_extended.hpp"
#include "soft_extended_operations.hpp"

namespace console_runtime::fuzzing {
namespace {

constexpr unsigned faultBits = invalidFault | divisionByZeroFault | overflowFault;
constexpr std::uint16_t allMasked = 0x037F;  // 64-bit precision, round to nearest

struct X87 {
  long double value;
  unsigned faults;
};

long double longDoubleOf(SoftExtended x) {
  long double value = 0;
  const std::uint64_t significand = x.significand();
  const std::uint16_t signAndExponent = x.signAndExponent();
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, 2);
  return value;
}

SoftExtended softOf(long double value) {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return SoftExtended::ofBits(significand, signAndExponent);
}

// The operations on the x87, each in one block between clearing and reading
// the status word, so nothing the compiler does lies in between.
using testing::Binary;

// One x87 instruction on a and b; the asm text must be a literal, so the
// block is written once here and named by its instruction.
#define X87_BINARY(instruction)                                                  \
  asm volatile("fldcw %[cw]\n\tfnclex\n\tfldt %[b]\n\tfldt %[a]\n\t" instruction \
               " %%st(1), %%st\n\tfstpt %[r]\n\tfstp %%st(0)\n\tfnstsw %[s]"     \
               : [r] "=m"(result), [s] "=m"(status)                              \
               : [a] "m"(a), [b] "m"(b), [cw] "m"(allMasked)                     \
               : "st", "st(1)")

X87 x87Binary(Binary operation, long double a, long double b) {
  long double result;
  std::uint16_t status;
  switch (operation) {
    case Binary::multiply:
      X87_BINARY("fmul");
      break;
    case Binary::divide:
      X87_BINARY("fdiv");
      break;
    case Binary::add:
      X87_BINARY("fadd");
      break;
    case Binary::subtract:
      X87_BINARY("fsub");
      break;
  }
  return {result, status & faultBits};
}
#undef X87_BINARY

struct X87Double {
  double value;
  unsigned faults;
};

X87Double x87Store(long double a) {
  double result;
  std::uint16_t status;
  asm volatile("fldcw %[cw]\n\tfnclex\n\tfldt %[a]\n\tfstpl %[r]\n\tfnstsw %[s]"
               : [r] "=m"(result), [s] "=m"(status)
               : [a] "m"(a), [cw] "m"(allMasked)
               : "st");
  return {result, status & faultBits};
}

X87 x87Load(double a) {
  long double result;
  std::uint16_t status;
  asm volatile("fldcw %[cw]\n\tfnclex\n\tfldl %[a]\n\tfstpt %[r]\n\tfnstsw %[s]"
               : [r] "=m"(result), [s] "=m"(status)
               : [a] "m"(a), [cw] "m"(allMasked)
               : "st");
  return {result, status & faultBits};
}

void printValue(const char* name, SoftExtended x) {
  std::fprintf(stderr, "  %s %04x %016llx (%La)\n", name, x.signAndExponent(),
               static_cast<unsigned long long>(x.significand()), longDoubleOf(x));
}

[[noreturn]] void differ(const char* operation, SoftExtended a, SoftExtended b, SoftExtended x87, unsigned x87Faults,
                         SoftExtended soft, unsigned softFaults) {
  std::fprintf(stderr, "%s differs\n", operation);
  printValue("a:   ", a);
  printValue("b:   ", b);
  printValue("x87: ", x87);
  printValue("soft:", soft);
  std::fprintf(stderr, "  faults: x87 %x, soft %x\n", x87Faults, softFaults);
  std::abort();
}

bool sameBits(SoftExtended x, SoftExtended y) {
  return x.significand() == y.significand() && x.signAndExponent() == y.signAndExponent();
}

bool isNan(SoftExtended x) { return (x.signAndExponent() & 0x7FFF) == 0x7FFF && (x.significand() << 1) != 0; }

// Of two NaN operands the x87 keeps the one with the larger significand;
// which one on a tie is no concern of the runtime, which makes no NaNs.
bool agree(SoftExtended a, SoftExtended b, SoftExtended x87, SoftExtended soft) {
  if (isNan(a) && isNan(b)) return isNan(x87) && isNan(soft);
  return sameBits(x87, soft);
}

// Operands as the x87 holds them: the integer bit is set exactly when the
// exponent is not zero (no unnormals, pseudo-denormals or pseudo-NaNs).
SoftExtended operandOf(const std::uint8_t* bytes) {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&signAndExponent, bytes + 8, 2);
  constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
  if ((signAndExponent & 0x7FFF) == 0) {
    significand &= ~integerBit;
  } else {
    significand |= integerBit;
  }
  return SoftExtended::ofBits(significand, signAndExponent);
}

void checkBinary(Binary operation, SoftExtended a, SoftExtended b) {
  static constexpr const char* names[] = {"product", "quotient", "sum", "difference"};
  const X87 x87 = x87Binary(operation, longDoubleOf(a), longDoubleOf(b));
  unsigned faults = 0;
  const SoftExtended soft = testing::apply(operation, a, b, faults);
  if (!agree(a, b, softOf(x87.value), soft) || faults != x87.faults) {
    differ(names[static_cast<int>(operation)], a, b, softOf(x87.value), x87.faults, soft, faults);
  }
}

void checkStore(SoftExtended a) {
  const X87Double x87 = x87Store(longDoubleOf(a));
  unsigned faults = 0;
  const double soft = SoftExtended::toDouble(a, faults);
  if (std::memcmp(&x87.value, &soft, sizeof soft) != 0 || faults != x87.faults) {
    std::fprintf(stderr, "store differs: x87 %a (faults %x), soft %a (faults %x)\n", x87.value, x87.faults, soft,
                 faults);
    printValue("a:", a);
    std::abort();
  }
}

void checkLoad(double a) {
  const X87 x87 = x87Load(a);
  unsigned faults = 0;
  const SoftExtended soft = SoftExtended::ofDouble(a, faults);
  if (!sameBits(softOf(x87.value), soft) || faults != x87.faults) {
    differ("load", SoftExtended::ofDouble(a, faults), {}, softOf(x87.value), x87.faults, soft, faults);
  }
}

// What the conversions use besides the four operations: the integer parts,
// the magnitude, comparisons and the conversion to an integer.
void checkFunctions(SoftExtended a, SoftExtended b) {
  const long double x = longDoubleOf(a);
  const long double y = longDoubleOf(b);
  if (!agree(a, a, softOf(std::trunc(x)), trunc(a))) differ("trunc", a, {}, softOf(std::trunc(x)), 0, trunc(a), 0);
  if (!agree(a, a, softOf(std::floor(x)), floor(a))) differ("floor", a, {}, softOf(std::floor(x)), 0, floor(a), 0);
  if (!sameBits(softOf(std::fabs(x)), fabs(a))) differ("fabs", a, {}, softOf(std::fabs(x)), 0, fabs(a), 0);
  if (!sameBits(softOf(-x), -a)) differ("negation", a, {}, softOf(-x), 0, -a, 0);
  if ((x < y) != (a < b) || (x == y) != (a == b) || (x > y) != (a > b) || (x >= y) != (a >= b)) {
    differ("comparison", a, b, {}, 0, {}, 0);
  }
  if (std::fabs(x) < 0x1p63L && static_cast<std::uint64_t>(std::fabs(x)) != static_cast<std::uint64_t>(fabs(a))) {
    differ("conversion to uint64", a, {}, {}, 0, {}, 0);
  }
  if (std::fabs(x) < 0x1p31L && static_cast<int>(x) != static_cast<int>(a))
    differ("conversion to int", a, {}, {}, 0, {}, 0);
}

// The runtime's own chains: ten to a power by repeated multiplication, each
// step compared, then the operand scaled by it both ways.
void checkPowerChain(SoftExtended a, unsigned count) {
  SoftExtended soft = 1;
  long double power = 1;
  for (unsigned i = 0; i < count; ++i) {
    const SoftExtended before = soft;
    const X87 x87 = x87Binary(Binary::multiply, power, 10);
    unsigned faults = 0;
    soft = SoftExtended::product(soft, 10, faults);
    if (!sameBits(softOf(x87.value), soft) || faults != x87.faults) {
      differ("power of ten", before, 10, softOf(x87.value), x87.faults, soft, faults);
    }
    power = x87.value;
  }
  checkBinary(Binary::multiply, a, soft);
  checkBinary(Binary::divide, a, soft);
}

// One digit accumulated as the reading does it: times ten plus the digit.
void checkDigitStep(SoftExtended a, int digit) {
  const X87 times = x87Binary(Binary::multiply, longDoubleOf(a), 10);
  const X87 x87 = x87Binary(Binary::add, times.value, digit);
  unsigned faults = 0;
  const SoftExtended soft = SoftExtended::sum(SoftExtended::product(a, 10, faults), digit, faults);
  if (!sameBits(softOf(x87.value), soft) || faults != (times.faults | x87.faults)) {
    differ("digit step", a, digit, softOf(x87.value), times.faults | x87.faults, soft, faults);
  }
}

// A program's sum: two doubles added in the extended format and stored.
void checkDoubleSum(double a, double b) {
  const X87 x87 = x87Binary(Binary::add, x87Load(a).value, x87Load(b).value);
  checkLoad(a);
  checkLoad(b);
  unsigned faults = 0;
  checkBinary(Binary::add, SoftExtended::ofDouble(a, faults), SoftExtended::ofDouble(b, faults));
  checkStore(softOf(x87.value));
}

}  // namespace
}  // namespace console_runtime::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace console_runtime;
  using namespace console_runtime::fuzzing;
  constexpr std::size_t record = 21;
  for (; size >= record; data += record, size -= record) {
    const SoftExtended a = operandOf(data + 1);
    const SoftExtended b = operandOf(data + 11);
    double aDouble;
    double bDouble;
    std::memcpy(&aDouble, data + 1, sizeof aDouble);
    std::memcpy(&bDouble, data + 11, sizeof bDouble);
    switch (data[0] % 10) {
      case 0:
        checkBinary(Binary::multiply, a, b);
        break;
      case 1:
        checkBinary(Binary::divide, a, b);
        break;
      case 2:
        checkBinary(Binary::add, a, b);
        break;
      case 3:
        checkBinary(Binary::subtract, a, b);
        break;
      case 4:
        checkStore(a);
        break;
      case 5:
        checkLoad(aDouble);
        break;
      case 6:
        checkFunctions(a, b);
        break;
      case 7:
        checkPowerChain(a, b.significand() % 4940);
        break;
      case 8:
        checkDigitStep(a, static_cast<int>(b.significand() % 10));
        break;
      case 9:
        checkDoubleSum(aDouble, bDouble);
        break;
    }
  }
  return 0;
}
