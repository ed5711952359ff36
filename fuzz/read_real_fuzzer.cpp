// Number tokens, any bytes: the runtime's conversion accepts exactly the
// tokens of the grammar, and its value is the correctly rounded double of the
// decimal number, or a neighbour of it (the conversion rounds twice, once in
// the extended format and once at the store). A value beyond the double
// range must be one the store traps on; here, with the traps masked as the
// fuzzer runs, the store gives an infinity instead.
//
// A token the channel could deliver is also read through readReal, which
// must give the same double and leave the rest of its line for skipLine.
//
// Input: the token's bytes; or "#", eight bytes of a double and a count,
// for the exact decimal of the midpoint between that double and the next,
// written with that many digits: the inputs where rounding is decided.
#include <algorithm>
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
  const double expected = correctlyRounded(*reference);
  if (!neighbours(value, expected))
    fail("the value is more than one unit in the last place off", token, expected, value);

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
    // Exact in the extended format: the midpoint needs 54 bits.
    const long double midpoint = (static_cast<long double>(below) + std::nextafter(below, INFINITY)) / 2;
    char token[400];
    std::snprintf(token, sizeof token, "%.*Le", data[9] % 120 + 16, midpoint);
    console_runtime::fuzzing::run(token);
    return 0;
  }
  console_runtime::fuzzing::run({reinterpret_cast<const char*>(data), size});
  return 0;
}
