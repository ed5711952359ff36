// Number tokens, any bytes: the runtime's conversion accepts exactly the
// tokens of the grammar, and its value is the correctly rounded double of the
// decimal number, or a neighbour of it (the conversion rounds twice, once in
// the extended format and once at the store). A value beyond the double
// range must be one the store traps on; here, with the traps masked as the
// fuzzer runs, the store gives an infinity instead. Overflow is an outcome of
// its own, no neighbour of the largest double: the value is infinite where
// the correctly rounded double is and finite where that is, except right at
// the threshold (nearOverflowThreshold).
//
// A token the channel could deliver is also read through readReal, which
// must give the same double and leave the rest of its line for skipLine.
//
// Input: the token's bytes; or "#", eight bytes of a double and a count,
// for the exact decimal of the midpoint between that double and the next,
// written with that many digits: the inputs where rounding is decided.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fake_platform.hpp"
#include "number_token.hpp"
#include "real_reading.hpp"
#include "text_channel.hpp"

namespace console_runtime::fuzzing {
namespace {

[[noreturn]] void fail(const char* what, std::string_view token, double expected, double found) {
  std::fprintf(stderr, "%s\n  token:    %.*s\n  expected: %.17g (%a)\n  found:    %.17g (%a)\n", what,
               static_cast<int>(token.size()), token.data(), expected, expected, found, found);
  std::abort();
}

// The decimal exponent of the token's value as digits times 10^power, held
// where it still decides anything: at most 255 digits, so beyond a few
// thousand either way the value is 0 or beyond every double.
long long decimalPower(const NumberToken& token) {
  long long exponent = 0;
  for (const char digit : token.exponentDigits) exponent = std::min(exponent * 10 + (digit - '0'), 1'000'000LL);
  return (token.negativeExponent ? -exponent : exponent) - token.fractionDigits;
}

// The correctly rounded double, from the C library's conversion of the
// same decimal digits and power.
double correctlyRounded(const NumberToken& token) {
  const std::string decimal = (token.negative ? "-" : "") + token.digits + "e" + std::to_string(decimalPower(token));
  return std::strtod(decimal.c_str(), nullptr);
}

// From 2^1024 - 2^970 on a value rounds beyond the double range: it is the
// midpoint between the largest double and 2^1024, and rounds to even, up.
constexpr long double overflowThreshold = 0x1.fffffffffffff8p+1023L;

// The extended computation's relative error bound, the exact model's
// (tests/exact): the digits accumulate exactly up to 19 of them and round
// twice for each one after that; the power of ten is exact up to 10^27 and
// rounds once for each multiplication beyond; one rounding for the scaling,
// and one for the store.
long double errorBound(const NumberToken& token) {
  const auto significant =
      static_cast<long long>(token.digits.size() - std::min(token.digits.find_first_not_of('0'), token.digits.size()));
  const long long roundings =
      2 * std::max(0LL, significant - 19) + std::max(0LL, std::llabs(decimalPower(token)) - 27) + 2;
  return static_cast<long double>(roundings) * 1.1L * 0x1p-64L;
}

// Where the largest double and infinity may stand for each other. Double
// rounding alone overflows the exact values in [T - 2^959, T), T the
// threshold 2^1024 - 2^970: they round in the 64-bit format to T itself (its
// last mantissa bit is 0, so the tie at the lower end goes to it too), and
// the store rounds T on to 2^1024, though their correctly rounded double is
// the largest. Rounding more than once, the conversion may moreover land on
// either side of T from up to its error bound away: accepted is
// |v - T| <= T·bound, widened by one unit of 2^960 for strtold's own
// rounding of the exact value v.
bool nearOverflowThreshold(const NumberToken& token) {
  const std::string decimal = token.digits + "e" + std::to_string(decimalPower(token));
  const long double exact = std::strtold(decimal.c_str(), nullptr);
  return std::fabs(exact - overflowThreshold) <= overflowThreshold * errorBound(token) + 0x1p960L;
}

bool neighbours(double a, double b) {
  return a == b || a == std::nextafter(b, INFINITY) || a == std::nextafter(b, -INFINITY);
}

bool channelCanDeliver(std::string_view token) {
  if (token.empty() || token.size() > static_cast<std::size_t>(tokenLimit)) return false;
  for (const char c : token) {
    if (static_cast<unsigned char>(c) <= 32) return false;
  }
  return true;
}

void run(std::string_view token) {
  const std::optional<NumberToken> reference = parseNumberToken(token);
  const std::optional<Extended> converted = convertToken(token);
  if (reference.has_value() != converted.has_value()) {
    fail(reference ? "a well-formed token was refused" : "a malformed token was converted", token, 0, 0);
  }
  if (!converted) return;

  const double value = roundToDouble(*converted);
  const double stored = static_cast<double>(*converted);
  if (std::memcmp(&value, &stored, sizeof value) != 0) {
    fail("the store rounded the extended value otherwise than to nearest, ties to even", token, stored, value);
  }
  const double expected = correctlyRounded(*reference);
  if (std::isinf(value) || std::isinf(expected)) {
    const double finite = std::isinf(value) ? expected : value;
    if (value != expected && (std::fabs(finite) != DBL_MAX || std::signbit(value) != std::signbit(expected) ||
                              !nearOverflowThreshold(*reference))) {
      fail(std::isinf(expected) ? "a value beyond the double range did not overflow"
                                : "an overflow where the value is within the double range",
           token, expected, value);
    }
  } else if (!neighbours(value, expected)) {
    fail("the value is more than one unit in the last place off", token, expected, value);
  }

  if (!channelCanDeliver(token)) return;
  testing::FakePlatform os;
  os.input = testing::FakePlatform::asConsole("\t " + std::string(token) + " rest\r\nnext\r\n");
  TextChannel channel{os};
  double read = -1;
  channel.readReal(read);
  if (channel.ioResult() != 0 || std::memcmp(&read, &value, sizeof value) != 0) {
    fail("readReal read another value than the token converts to", token, value, read);
  }
  channel.skipLine();
  Text next;
  if (!channel.readLine(next) || next != "next") fail("readReal left another rest of the line", token, value, read);
}

}  // namespace
}  // namespace console_runtime::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 10 && data[0] == '#') {
    double below;
    std::memcpy(&below, data + 1, sizeof below);
    below = std::fabs(below);
    if (!std::isfinite(below)) return 0;
    // Exact in the extended format: the midpoint needs 54 bits. Above the
    // largest double, 2^1024 takes the next one's place: their midpoint is
    // the overflow threshold.
    const long double above = below == DBL_MAX ? 0x1p1024L : std::nextafter(below, INFINITY);
    const long double midpoint = (static_cast<long double>(below) + above) / 2;
    char token[400];
    std::snprintf(token, sizeof token, "%.*Le", data[9] % 120 + 16, midpoint);
    console_runtime::fuzzing::run(token);
    return 0;
  }
  console_runtime::fuzzing::run({reinterpret_cast<const char*>(data), size});
  return 0;
}
