// writeFixed's texts, for any double and any number of decimals: the output
// grammar (fixed form below 1e36, exponent form from there on, "+Inf",
// "-Inf", "Nan"), at most 15 significant digits, and a value that reads back
// within the rounding of its last computed digit. Up to 15 integer digits
// the text is moreover the exact one, from the double's exact decimal
// expansion, wherever the extended format cannot decide otherwise.
//
// Input: one byte of decimals (mod 21: beyond 15 counts as 15), then either
// the eight bytes of a double, or a decimal number as text, or "#" and ten
// bytes that place the value near a rounding decision (nearDecisionPoint).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "real_writing.hpp"

namespace console_runtime::fuzzing {
namespace {

[[noreturn]] void fail(const char* what, double value, int decimals, std::string_view text,
                       std::string_view expected = {}) {
  std::fprintf(stderr, "%s\n  value %.17g (%a), %d decimals\n  text  \"%.*s\"\n", what, value, value, decimals,
               static_cast<int>(text.size()), text.data());
  if (!expected.empty()) std::fprintf(stderr, "  expected %.*s\n", static_cast<int>(expected.size()), expected.data());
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

std::uint64_t powerOfTen(int n) {
  std::uint64_t power = 1;
  for (; n > 0; --n) power *= 10;
  return power;
}

// The rule up to 15 integer digits k: p = min(15 - k, decimals) decimals are
// computed (below 1 the zeros after the point count against them), and the
// fraction f, times (1 + 2^-52), is rounded half up at the p-th.
//
// f·(1 + 2^-52) exactly, as its integer digit and 200 decimals: f and
// f·2^-52 are doubles, whose expansions printf writes exactly, added digit by
// digit. A fraction a·2^-s has s decimals, so 200 hold both for every f from
// 2^-80 on; what printf rounds off a smaller one is far below any decision.
constexpr int expansionDigits = 200;

std::string nudgedFraction(double fraction) {
  char plain[expansionDigits + 3];
  char nudge[expansionDigits + 3];
  std::snprintf(plain, sizeof plain, "%.*f", expansionDigits, fraction);
  std::snprintf(nudge, sizeof nudge, "%.*f", expansionDigits, std::ldexp(fraction, -52));
  std::string sum(expansionDigits + 1, '0');
  int carry = 0;
  for (int i = expansionDigits; i > 0; --i) {
    const int digit = (plain[i + 1] - '0') + (nudge[i + 1] - '0') + carry;
    sum[i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  sum[0] = static_cast<char>('0' + carry);  // 1 for f from 1 - 2^-53 on
  return sum;
}

// Right at the first boundary, where the nudged fraction is half a unit of
// the last decimal, the extended format's own roundings decide: the nudged
// fraction and the half, each rounded to 64 bits, are compared, and where
// the half is added the last decimal comes from the sum multiplied by ten p
// times. Each step is one correctly rounded operation, replayed here as is.
bool extendedRoundsUp(double fraction, int p) {
  const long double nudged = fraction * (1 + 0x1p-52L);
  const long double half = 0.5L / static_cast<long double>(powerOfTen(p));
  if (nudged < half) return false;
  long double sum = nudged + half;
  for (int i = 0; i < p; ++i) sum *= 10;
  return sum >= 1;
}

// The texts a magnitude below 10^15 may have: the exact rule's, and where the
// extended format's error reaches across a boundary, the other side's too.
// At the first boundary every quantity is about as small as the half, and
// so are the errors of its few roundings: farther than 2^-58 of the half
// from it the exact decision holds, within that the replayed one. At the
// others the decimals' derivation errs by up to 16 units of 2^-64 of the
// whole fraction, as the exact model (tests/exact) allows.
std::vector<std::string> ruleTexts(double value, int shown) {
  const double magnitude = std::fabs(value);
  const double integer = std::trunc(magnitude);
  const auto integerPart = static_cast<std::uint64_t>(integer);
  int integerDigits = 0;
  for (std::uint64_t n = integerPart; n != 0; n /= 10) ++integerDigits;
  const int p = std::min(15 - integerDigits, shown);
  const std::uint64_t unit = powerOfTen(p);
  const double fraction = magnitude - integer;
  // The nudged fraction in units of the last decimal: whole ones, and how
  // far the rest lies from the half.
  const std::string nudged = nudgedFraction(fraction);
  std::uint64_t units = 0;
  for (int i = 0; i <= p; ++i) units = units * 10 + static_cast<std::uint64_t>(nudged[i] - '0');
  const long double past = std::strtold(("0." + nudged.substr(p + 1, 30)).c_str(), nullptr) - 0.5L;
  std::vector<std::uint64_t> rounded;
  if (units == 0 && std::fabs(past) <= 0x1p-59L) {
    rounded.push_back(extendedRoundsUp(fraction, p) ? 1 : 0);
  } else {
    rounded.push_back(units + (past >= 0 ? 1 : 0));
    if (units > 0 && std::fabs(past) <= 0x1p-60L * static_cast<long double>(unit)) {
      rounded.push_back(units + (past >= 0 ? 0 : 1));
    }
  }
  std::vector<std::string> texts;
  for (const std::uint64_t last : rounded) {
    const std::uint64_t digits = integerPart * unit + last;
    std::string text = (value < 0 ? "-" : "") + std::to_string(digits / unit);
    if (shown > 0) {
      const std::string decimals = p > 0 ? std::to_string(digits % unit) : "";
      text += '.';
      text.append(static_cast<std::size_t>(p) - decimals.size(), '0');
      text += decimals;
      text.append(static_cast<std::size_t>(shown - p), '0');
    }
    texts.push_back(text);
  }
  return texts;
}

void check(double value, int decimals) {
  const std::string text{formatFixed(decimals, value).view()};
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
  if (magnitude < 1e15L) {
    const std::vector<std::string> texts = ruleTexts(value, shown);
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) {
      fail("the last computed decimal is rounded against the rule", value, decimals, text,
           texts.size() == 1 ? texts[0] : texts[0] + " or " + texts[1]);
    }
  }
}

// A value near a decision of the rule: from a count n (mod 16), a byte of
// flags and a whole number N (mod 10^n) in eight bytes. With p decimals
// computed, N's digits before the last p are the integer part I and the last
// p are D; the value is the double nearest I + (D + 1/2)·10^-p, its fraction
// divided by (1 + 2^-52) where flag 1 asks for the nudged threshold, moved
// by (flags >> 2) mod 17 - 8 units in the last place, and negative where
// flag 2 asks for it. As N has at most 15 digits, I has at most 15 - p, and
// all p decimals are computed.
double nearDecisionPoint(int p, const std::uint8_t* bytes) {
  const int count = bytes[0] % 16;
  const unsigned flags = bytes[1];
  std::uint64_t number;
  std::memcpy(&number, bytes + 2, sizeof number);
  number %= powerOfTen(count);
  const std::uint64_t unit = powerOfTen(p);
  long double fraction = (static_cast<long double>(number % unit) + 0.5L) / static_cast<long double>(unit);
  if (flags & 1) fraction /= 1 + 0x1p-52L;
  double value = static_cast<double>(static_cast<long double>(number / unit) + fraction);
  for (int steps = static_cast<int>(flags >> 2) % 17 - 8; steps != 0; steps -= steps > 0 ? 1 : -1) {
    value = std::nextafter(value, steps > 0 ? INFINITY : 0.0);
  }
  return flags & 2 ? -value : value;
}

}  // namespace
}  // namespace console_runtime::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int decimals = data[0] % 21;
  double value;
  if (size == 12 && data[1] == '#') {
    value = console_runtime::fuzzing::nearDecisionPoint(std::min(decimals, 15), data + 2);
  } else if (size == 9) {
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
