// Real numbers in fixed notation. The digits are derived in the x87 extended
// format; a double carries 15 significant decimal digits, and every position
// beyond that budget prints as "0". Each rule is one short function below,
// stated at its head, in the order formatFixed applies them.
#include "real_writing.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace console_runtime {

namespace {

// Rounding correction: one part in 2^52, the double's epsilon.
constexpr Extended roundCorr = 0x1p-52L;

// Significant digits of a double: the exponent form of a double,
// " 1.00000000000000E+036", is 22 characters wide; less its exponent
// ("E+036", 5) and its sign position and point (2), 15 of them are digits.
constexpr int exponentFormWidth = 22;
constexpr int exponentWidth = 5;
constexpr int digitBudget = exponentFormWidth - exponentWidth - 2;

constexpr int maxDecimals = 15;

// Decimal exponents above this are written in exponent form (1e36 on).
constexpr int largestFixedExponent = 35;

// Every power of ten the digit count of a double can reach: no double is
// as large as 10^309. Made by the compiler, in the target's extended format,
// with the same rounded products as approximatePowerOfTen at run time.
constexpr int countedPowers = 310;

struct PowerTable {
  Extended power[countedPowers];
};

constexpr PowerTable powersOfTen = [] {
  PowerTable table{};
  for (int n = 0; n < countedPowers; ++n) table.power[n] = approximatePowerOfTen(n);
  return table;
}();

// Each power is larger than the one before it: so the magnitude reaches all
// powers up to some point and none beyond, and a search finds that point.
constexpr bool increasing(const PowerTable& table) {
  for (int n = 1; n < countedPowers; ++n) {
    if (!(table.power[n - 1] < table.power[n])) return false;
  }
  return true;
}
static_assert(increasing(powersOfTen));

// 10^n, for the n a double's digits can need.
Extended powerOfTen(int n) {
  assert(n >= 0 && n < countedPowers);
  return powersOfTen.power[n];
}

// The digits as they are produced: the spare leading digit (which absorbs a
// carry: 9.99996 becomes 10.0000), then at most 15 significant digits, most
// significant first.
using Digits = ShortText<1 + 15>;

struct WorkDigits {
  WorkDigits() { digits.push('0'); }

  Digits digits;
  int integerPositions = 1;  // positions before the point, the spare included

  // Where the first significant digit stands, as a power of ten.
  int decimalExponent() const { return integerPositions - (digits[0] == '0' ? 2 : 1); }
};

// Adds one to the digit at `position`, carrying leftwards through nines into
// the spare digit.
void carryInto(Digits& digits, std::size_t position) {
  while (digits[position] == '9') digits[position--] = '0';
  ++digits[position];
}

// The integer part of a double's magnitude below 2^63, from its bits: the
// same whole number the extended format's truncation gives, without
// setting the x87's rounding mode for it.
std::uint64_t integerPartOf(double magnitude) {
  constexpr int significandBits = 52;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int exponent = static_cast<int>(bits >> significandBits & 0x7FF) - 1023;
  if (exponent < 0) return 0;
  assert(exponent < 63);
  const std::uint64_t significand = (bits & ((std::uint64_t{1} << significandBits) - 1)) | std::uint64_t{1}
                                                                                               << significandBits;
  return exponent >= significandBits ? significand << (exponent - significandBits)
                                     : significand >> (significandBits - exponent);
}

// Rule 4, up to 15 integer digits: all of them, most significant first.
void produceIntegerDigits(std::uint64_t integerPart, Digits& digits) {
  assert(integerPart < 1'000'000'000'000'000);  // at most 15 digits
  char reversed[digitBudget];
  int count = 0;
  for (std::uint64_t n = integerPart; n != 0; n /= 10) reversed[count++] = char('0' + n % 10);
  while (count > 0) digits.push(reversed[--count]);
}

// Rule 4, more than 15 integer digits: the first 15; the 16th decides, 5 or
// more rounds the 15th up (carrying through nines). The positions after the
// 15th print as "0", and no decimals are computed.
void produceLeadingDigits(Extended magnitude, int integerDigits, Digits& digits) {
  // The first 16 digits as one whole number. Near a power of ten the
  // quotient may land just outside 16 digits; the nearest 16-digit number
  // then prints the same.
  constexpr Extended fewestLeading = 1e15L;
  constexpr Extended mostLeading = 1e16L - 1;
  const Extended quotient = floor(magnitude / powerOfTen(integerDigits - 16));
  const Extended leading = quotient < fewestLeading ? fewestLeading : mostLeading < quotient ? mostLeading : quotient;
  auto n = static_cast<std::uint64_t>(leading);
  const auto sixteenth = static_cast<int>(n % 10);
  n /= 10;
  const std::size_t first = digits.size();
  digits.appendRepeated(digitBudget, '0');
  for (std::size_t i = digits.size(); i-- > first; n /= 10) digits[i] = char('0' + n % 10);
  if (sixteenth >= 5) carryInto(digits, digits.size() - 1);
}

// Rule 5: the decimals actually computed are what the budget leaves after
// the integer digits, at most `decimals`. Below 1 there are no integer
// digits, and the zeros between the point and the first significant digit
// are among the computed decimals, so they count against the budget too.
int computedDecimals(int integerDigits, int decimals) { return std::min(digitBudget - integerDigits, decimals); }

// Rule 6, rounding: the remaining fraction is multiplied by (1 + roundCorr);
// if it is then at least half a unit of its last computed decimal, that half
// is added. A carry out of the fraction goes into the last integer digit.
Extended roundedFraction(Extended fraction, int decimals, Digits& digits) {
  fraction *= 1 + roundCorr;
  const Extended half = 0.5L / powerOfTen(decimals);
  if (fraction >= half) fraction += half;
  if (fraction >= 1) {
    fraction -= 1;
    carryInto(digits, digits.size() - 1);
  }
  return fraction;
}

// Rule 6, digits: the decimals one by one, the fraction times ten giving the
// next digit. A digit that comes out as ten (inexact arithmetic) becomes 0
// and carries into the digit before it.
void produceDecimalDigits(Extended fraction, int decimals, Digits& digits) {
  for (int i = 0; i < decimals; ++i) {
    fraction *= 10;
    const auto digit = static_cast<int>(fraction);
    fraction -= digit;
    digits.push(digit == 10 ? '0' : char('0' + digit));
    if (digit == 10) carryInto(digits, digits.size() - 2);
  }
}

// Rules 4 to 6: the significant digits of a magnitude written with
// `decimals` decimals.
WorkDigits significantDigits(double magnitudeOfValue, int decimals) {
  const Extended magnitude = Extended{magnitudeOfValue};
  WorkDigits work;
  const int integerDigits = integerDigitCount(magnitude);
  work.integerPositions += integerDigits;
  if (integerDigits > digitBudget) {
    produceLeadingDigits(magnitude, integerDigits, work.digits);
    return work;
  }
  const std::uint64_t integerPart = integerPartOf(magnitudeOfValue);
  produceIntegerDigits(integerPart, work.digits);
  const int computed = computedDecimals(integerDigits, decimals);
  const Extended fraction = magnitude - static_cast<Extended>(integerPart);  // exact: the double's own bits
  produceDecimalDigits(roundedFraction(fraction, computed, work.digits), computed, work.digits);
  return work;
}

// Rule 7: the spare "0" is dropped unless the carry used it (or it is the
// only integer digit: values below 1 start with "0."); "-" comes first for
// negative values; exactly `decimals` digits follow the point, "0" wherever
// no digit was computed; with no decimals there is no point.
FixedText fixedForm(bool negative, const WorkDigits& work, int decimals) {
  std::string_view digits = work.digits;
  int integerPositions = work.integerPositions;
  if (digits[0] == '0' && integerPositions > 1) {
    digits.remove_prefix(1);
    --integerPositions;
  }
  const auto before = static_cast<std::size_t>(integerPositions);
  FixedText text;
  if (negative) text.push('-');
  text.append(digits.substr(0, before));
  if (before > digits.size()) text.appendRepeated(before - digits.size(), '0');
  if (decimals == 0) return text;
  text.push('.');
  const std::string_view computed = digits.substr(std::min(before, digits.size()));
  assert(computed.size() <= static_cast<std::size_t>(decimals));  // never more than asked for
  text.append(computed);
  text.appendRepeated(static_cast<std::size_t>(decimals) - computed.size(), '0');
  return text;
}

// Rule 8: from decimal exponent 36 on, the sign position (a blank, or "-"),
// the first digit, ".", the next 14 digits, "E", the exponent's sign and the
// exponent in at least three digits: " 1.00000000000000E+036".
FixedText exponentForm(bool negative, const WorkDigits& work) {
  const std::string_view significant = work.digits.view().substr(work.digits[0] == '0' ? 1 : 0, digitBudget);
  const int exponent = work.decimalExponent();
  FixedText text;
  text.push(negative ? '-' : ' ');
  text.push(significant[0]);
  text.push('.');
  text.append(significant.substr(1));
  text.append(exponent < 0 ? "E-" : "E+");
  // At least three digits; a double's exponent has no more.
  const int magnitude = std::abs(exponent);
  text.push(char('0' + magnitude / 100));
  text.push(char('0' + magnitude / 10 % 10));
  text.push(char('0' + magnitude % 10));
  return text;
}

}  // namespace

// The rule's count of the powers reached, 1, 10, 100, ...: with the powers
// in a table, where the count ends is found by a binary search instead of
// one power after the other.
int integerDigitCount(Extended magnitude) {
  const Extended* const first = powersOfTen.power;
  const Extended* const last = first + countedPowers;
  const auto count = static_cast<int>(std::upper_bound(first, last, magnitude) - first);
  assert(count < countedPowers);  // a double's magnitude stays below the last power
  return count;
}

// Rule 1: infinite and not-a-number values have texts of their own.
// Rule 2: more than 15 decimals count as 15 (and fewer than none as none).
// Rule 3: the sign is remembered, the magnitude formatted.
FixedText formatFixed(int decimals, double value) {
  FixedText text;
  if (std::isnan(value) || std::isinf(value)) {
    text.append(std::isnan(value) ? "Nan" : value > 0 ? "+Inf" : "-Inf");
    return text;
  }
  decimals = std::clamp(decimals, 0, maxDecimals);
  const bool negative = value < 0;
  const WorkDigits work = significantDigits(std::fabs(value), decimals);
  if (work.decimalExponent() > largestFixedExponent) return exponentForm(negative, work);
  return fixedForm(negative, work, decimals);
}

}  // namespace console_runtime
