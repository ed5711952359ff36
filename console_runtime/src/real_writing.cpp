// Real numbers in fixed notation. The digits are derived in the x87 extended
// format; a double carries 15 significant decimal digits, and every position
// beyond that budget prints as "0". Each rule is one short function below,
// stated at its head, in the order formatFixed applies them.
#include "real_writing.hpp"

#include <algorithm>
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

// 10^n for 0 <= n < 512, from correctly rounded binary powers of ten: exact up to
// 10^27, within a few units of the last place beyond.
Extended approximatePowerOfTen(int n) {
  static constexpr Extended binaryPowers[] = {1e1L, 1e2L, 1e4L, 1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L};
  assert(n >= 0 && n < 512);
  Extended power = 1;
  for (int bit = 0; n != 0; ++bit, n >>= 1) {
    if (n & 1) power *= binaryPowers[bit];
  }
  return power;
}

// The digits as they are produced: the spare leading digit (which absorbs a
// carry: 9.99996 becomes 10.0000), then the significant digits, most
// significant first.
struct WorkDigits {
  std::string digits = "0";
  int integerPositions = 1;  // positions before the point, the spare included

  // Where the first significant digit stands, as a power of ten.
  int decimalExponent() const { return integerPositions - (digits[0] == '0' ? 2 : 1); }
};

// Adds one to the digit at `position`, carrying leftwards through nines into
// the spare digit.
void carryInto(std::string& digits, std::size_t position) {
  while (digits[position] == '9') digits[position--] = '0';
  ++digits[position];
}

// How many digits the integer part of a magnitude has; 0 below 1.
int integerDigitCount(Extended magnitude) {
  int count = 0;
  while (magnitude >= approximatePowerOfTen(count)) ++count;
  return count;
}

// Rule 4, up to 15 integer digits: all of them, most significant first.
void produceIntegerDigits(Extended integerPart, std::string& digits) {
  if (integerPart == 0) return;
  assert(integerPart < approximatePowerOfTen(digitBudget));  // at most 15 digits
  char reversed[digitBudget];
  int count = 0;
  for (auto n = static_cast<std::uint64_t>(integerPart); n != 0; n /= 10) reversed[count++] = char('0' + n % 10);
  while (count > 0) digits.push_back(reversed[--count]);
}

// Rule 4, more than 15 integer digits: the first 15; the 16th decides, 5 or
// more rounds the 15th up (carrying through nines). The positions after the
// 15th print as "0", and no decimals are computed.
void produceLeadingDigits(Extended magnitude, int integerDigits, std::string& digits) {
  // The first 16 digits as one whole number. Near a power of ten the
  // quotient may land just outside 16 digits; the nearest 16-digit number
  // then prints the same.
  constexpr Extended fewestLeading = 1e15L;
  constexpr Extended mostLeading = 1e16L - 1;
  const Extended quotient = floor(magnitude / approximatePowerOfTen(integerDigits - 16));
  const Extended leading = quotient < fewestLeading ? fewestLeading : mostLeading < quotient ? mostLeading : quotient;
  auto n = static_cast<std::uint64_t>(leading);
  const auto sixteenth = static_cast<int>(n % 10);
  n /= 10;
  const std::size_t first = digits.size();
  digits.resize(first + digitBudget);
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
Extended roundedFraction(Extended fraction, int decimals, std::string& digits) {
  fraction *= 1 + roundCorr;
  const Extended half = 0.5L / approximatePowerOfTen(decimals);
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
void produceDecimalDigits(Extended fraction, int decimals, std::string& digits) {
  for (int i = 0; i < decimals; ++i) {
    fraction *= 10;
    const auto digit = static_cast<int>(fraction);
    fraction -= digit;
    digits.push_back(digit == 10 ? '0' : char('0' + digit));
    if (digit == 10) carryInto(digits, digits.size() - 2);
  }
}

// Rules 4 to 6: the significant digits of a magnitude written with
// `decimals` decimals.
WorkDigits significantDigits(Extended magnitude, int decimals) {
  WorkDigits work;
  const int integerDigits = integerDigitCount(magnitude);
  work.integerPositions += integerDigits;
  if (integerDigits > digitBudget) {
    produceLeadingDigits(magnitude, integerDigits, work.digits);
    return work;
  }
  const Extended integerPart = trunc(magnitude);
  produceIntegerDigits(integerPart, work.digits);
  const int computed = computedDecimals(integerDigits, decimals);
  produceDecimalDigits(roundedFraction(magnitude - integerPart, computed, work.digits), computed, work.digits);
  return work;
}

// Rule 7: the spare "0" is dropped unless the carry used it (or it is the
// only integer digit: values below 1 start with "0."); "-" comes first for
// negative values; exactly `decimals` digits follow the point, "0" wherever
// no digit was computed; with no decimals there is no point.
std::string fixedForm(bool negative, const WorkDigits& work, int decimals) {
  std::string_view digits = work.digits;
  int integerPositions = work.integerPositions;
  if (digits[0] == '0' && integerPositions > 1) {
    digits.remove_prefix(1);
    --integerPositions;
  }
  const auto before = static_cast<std::size_t>(integerPositions);
  std::string text = negative ? "-" : "";
  text += digits.substr(0, before);
  if (before > digits.size()) text.append(before - digits.size(), '0');
  if (decimals == 0) return text;
  text += '.';
  const std::string_view computed = digits.substr(std::min(before, digits.size()));
  assert(computed.size() <= static_cast<std::size_t>(decimals));  // never more than asked for
  text += computed;
  text.append(static_cast<std::size_t>(decimals) - computed.size(), '0');
  return text;
}

// Rule 8: from decimal exponent 36 on, the sign position (a blank, or "-"),
// the first digit, ".", the next 14 digits, "E", the exponent's sign and the
// exponent in at least three digits: " 1.00000000000000E+036".
std::string exponentForm(bool negative, const WorkDigits& work) {
  const std::string_view significant = std::string_view{work.digits}.substr(work.digits[0] == '0' ? 1 : 0, digitBudget);
  const int exponent = work.decimalExponent();
  std::string text{negative ? '-' : ' ', significant[0], '.'};
  text += significant.substr(1);
  text += exponent < 0 ? "E-" : "E+";
  const std::string magnitude = std::to_string(std::abs(exponent));
  if (magnitude.size() < 3) text.append(3 - magnitude.size(), '0');
  return text + magnitude;
}

}  // namespace

// Rule 1: infinite and not-a-number values have texts of their own.
// Rule 2: more than 15 decimals count as 15 (and fewer than none as none).
// Rule 3: the sign is remembered, the magnitude formatted.
std::string formatFixed(int decimals, double value) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  decimals = std::clamp(decimals, 0, maxDecimals);
  const bool negative = value < 0;
  const WorkDigits work = significantDigits(fabs(Extended{value}), decimals);
  if (work.decimalExponent() > largestFixedExponent) return exponentForm(negative, work);
  return fixedForm(negative, work, decimals);
}

}  // namespace console_runtime
