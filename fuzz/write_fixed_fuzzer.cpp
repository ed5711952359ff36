// writeFixed's texts, for any double and any number of decimals: the output
// grammar (fixed form below 1e36, exponent form from there on, "+Inf",
// "-Inf", "Nan"), at most 15 significant digits, and a value that reads back
// within the rounding of its last computed digit.
//
// Input: one byte of decimals (mod 21: beyond 15 counts as 15), then either
// the eight bytes of a double or a decimal number as text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "real_writing.hpp"

namespace console_runtime::fuzzing {
namespace {

[[noreturn]] void fail(const char* what, double value, int decimals, std::string_view text) {
  std::fprintf(stderr, "%s\n  value %.17g (%a), %d decimals\n  text  \"%.*s\"\n", what, value, value, decimals,
               static_cast<int>(text.size()), text.data());
  std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

// Digits after the first 15 significant ones are all "0".
bool within15SignificantDigits(std::string_view text) {
  int significant = 0;
  for (const char c : text) {
    if (!isDigit(c)) continue;
    if (significant > 0 || c != '0') ++significant;
    if (significant > 15 && c != '0') return false;
  }
  return true;
}

// What the text says, and half a unit of its last computed digit: the
// farthest the value may lie from it. Checks the text's grammar on the way.
struct Reading {
  long double value;
  long double halfUnit;
};

Reading readFixedForm(std::string_view text, int decimals, double value) {
  std::string_view rest = text;
  if (!rest.empty() && rest[0] == '-') rest.remove_prefix(1);
  const std::size_t point = rest.find('.');
  const std::string_view integer = rest.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : rest.substr(point + 1);
  if (integer.empty() || !allDigits(integer) || (integer.size() > 1 && integer[0] == '0')) {
    fail("the integer part is not a whole number without leading zeros", value, decimals, text);
  }
  if ((decimals == 0) != (point == std::string_view::npos) || std::ssize(fraction) != decimals ||
      !allDigits(fraction)) {
    fail("not exactly `decimals` digits after the point", value, decimals, text);
  }
  if (integer.size() > 36) fail("a fixed form of 1e36 or more", value, decimals, text);
  if ((text[0] == '-') != (value < 0)) fail("the sign is not the value's", value, decimals, text);
  // Computed digits: 15 less the integer digits (all 15 below 1), at most
  // `decimals`; past 15 integer digits the 15th is the last.
  const int integerDigits = integer == "0" ? 0 : static_cast<int>(integer.size());
  const int lastPosition = integerDigits > 15 ? integerDigits - 15 : -std::min(15 - integerDigits, decimals);
  return {std::strtold(std::string(text).c_str(), nullptr), 0.5L * std::pow(10.0L, lastPosition)};
}

Reading readExponentForm(std::string_view text, int decimals, double value) {
  // " d.ddddddddddddddE+ddd" or with "-" first.
  const bool shaped = text.size() >= 22 && (text[0] == ' ' || text[0] == '-') && isDigit(text[1]) && text[1] != '0' &&
                      text[2] == '.' && allDigits(text.substr(3, 14)) && text[17] == 'E' &&
                      (text[18] == '+' || text[18] == '-') && allDigits(text.substr(19));
  if (!shaped) fail("not the exponent form", value, decimals, text);
  if ((text[0] == '-') != (value < 0)) fail("the sign is not the value's", value, decimals, text);
  const int exponent = std::atoi(std::string(text.substr(18)).c_str());
  if (exponent < 36) fail("the exponent form below 1e36", value, decimals, text);
  return {std::strtold(std::string(text.substr(text[0] == ' ' ? 1 : 0)).c_str(), nullptr),
          0.5L * std::pow(10.0L, exponent - 14)};
}

void check(double value, int decimals) {
  const std::string text = formatFixed(decimals, value);
  if (std::isnan(value) || std::isinf(value)) {
    const char* expected = std::isnan(value) ? "Nan" : value > 0 ? "+Inf" : "-Inf";
    if (text != expected) fail("an infinity or not-a-number with another text", value, decimals, text);
    return;
  }
  const int shown = std::min(decimals, 15);
  if (!within15SignificantDigits(text.substr(0, text.find('E'))))
    fail("more than 15 significant digits", value, decimals, text);
  const bool exponentForm = text.find('E') != std::string::npos;
  const Reading reading = exponentForm ? readExponentForm(text, shown, value) : readFixedForm(text, shown, value);
  const long double magnitude = std::fabs(static_cast<long double>(value));
  if (magnitude >= 1e36L && !exponentForm) fail("1e36 or more without an exponent", value, decimals, text);
  if (magnitude < 9.9999999999999e35L && exponentForm) fail("an exponent below 1e36", value, decimals, text);
  // Half a unit of the last digit, the 2^-52 nudge of the fraction, and the
  // extended format's own rounding.
  const long double allowed = reading.halfUnit * 1.0001L + 0x1p-52L + magnitude * 0x1p-58L;
  if (std::fabs(reading.value - value) > allowed)
    fail("the text is farther from the value than it may be", value, decimals, text);
}

}  // namespace
}  // namespace console_runtime::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int decimals = data[0] % 21;
  double value;
  if (size == 9) {
    std::memcpy(&value, data + 1, sizeof value);
  } else {
    const std::string decimal(reinterpret_cast<const char*>(data + 1), size - 1);
    char* end = nullptr;
    value = std::strtod(decimal.c_str(), &end);
    if (end != decimal.c_str() + decimal.size()) return 0;
  }
  console_runtime::fuzzing::check(value, decimals);
  // The round trip at 15 decimals, whatever the input asked for.
  console_runtime::fuzzing::check(value, 15);
  return 0;
}
