// Reading real numbers: a token's grammar and its value in the x87 extended
// format. Each rule is one short function below, stated at its head.
#include "real_reading.hpp"

#include <algorithm>
#include <cstdint>

namespace console_runtime {

namespace {

// The largest power of ten applied at once: 10^4930 is near the top of the
// extended format (about 1.19e4932).
constexpr int largestFactorPower = 4930;
static_assert(largestFactorPower < 4932, "10^4930 itself must stay finite in the extended format");

// Powers beyond these no longer change the answer, so exponents of any size
// take the same few steps. Every nonzero digit string times 10^309 is beyond
// the double range (the store stops with 205); every digit string of at most
// 255 digits divided by 10^5000 is far below the smallest double (0).
constexpr std::int64_t highestPower = 309;
constexpr std::int64_t lowestPower = -5000;
static_assert(-lowestPower <= 2 * largestFactorPower, "two factors reach every power that is applied");

// A value below 10^-4952 is below half the extended format's smallest
// number (about 3.6e-4951): the rule's divisions end at 0 there, whatever
// the digits, so they can be left out. The digits of a token of n digits
// are below 10^n.
constexpr std::int64_t belowEveryExtended = -4952;

// Exponent digits past this magnitude make no difference either.
constexpr std::int64_t exponentCeiling = 1'000'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every 32nd power of the chain 1, 10, 100, ..., each the previous one times
// ten rounded to the extended format, as the compiler computes it: in the
// target's extended format, rounding to nearest like the x87 at run time.
constexpr int checkpointStride = 32;

struct Checkpoints {
  Extended power[largestFactorPower / checkpointStride + 1];
};

constexpr Checkpoints checkpoints = [] {
  Checkpoints table{};
  Extended power = 1;
  for (int n = 0; n <= largestFactorPower; ++n) {
    if (n % checkpointStride == 0) table.power[n / checkpointStride] = power;
    power *= 10;
  }
  return table;
}();

// The digits times ten to `power`: multiplied by 10^power when it is
// positive, divided by 10^-power when it is negative. A power beyond 4930
// is applied as 10^4930 first and the rest afterwards.
Extended scaledByPowerOfTen(Extended digits, std::int64_t power) {
  power = std::clamp(power, lowestPower, highestPower);
  const bool divide = power < 0;
  auto remaining = static_cast<int>(divide ? -power : power);
  const auto apply = [&](int n) { digits = divide ? digits / repeatedPowerOfTen(n) : digits * repeatedPowerOfTen(n); };
  if (remaining > largestFactorPower) {
    apply(largestFactorPower);
    remaining -= largestFactorPower;
  }
  apply(remaining);
  return digits;
}

// The rule's accumulation of a token's digits, "times ten plus the digit"
// step by step in the extended format, with the steps that cannot change a
// bit left out:
// - while the digits are at most 19, every step is exact (below 10^19, so
//   below 2^64), and they are summed in a 64-bit integer;
// - once a product is 2^68 or more, its last place is worth 32 or more, and
//   adding a digit (at most 9) rounds back to the product itself: from there
//   on each step is only the product.
class DigitSum {
 public:
  void add(int digit) {
    if (count_ < exactDigits) {
      exact_ = exact_ * 10 + static_cast<std::uint64_t>(digit);
    } else if (count_ == exactDigits) {
      value_ = static_cast<Extended>(exact_) * 10 + digit;
    } else if (productsOnly_) {
      value_ *= 10;
    } else {
      value_ *= 10;
      if (value_ >= productsOnlyFrom) {
        productsOnly_ = true;
      } else {
        value_ += digit;
      }
    }
    ++count_;
  }

  Extended value() const { return count_ <= exactDigits ? static_cast<Extended>(exact_) : value_; }

 private:
  static constexpr int exactDigits = 19;
  static constexpr Extended productsOnlyFrom = 0x1p68L;

  int count_ = 0;
  std::uint64_t exact_ = 0;
  Extended value_ = 0;
  bool productsOnly_ = false;
};

// A sign, "+" or "-", if one stands at `at`; true for "-".
bool takeSign(std::string_view token, std::size_t& at) {
  if (at == token.size() || (token[at] != '+' && token[at] != '-')) return false;
  return token[at++] == '-';
}

}  // namespace

// The chain is the rule; resuming it at the nearest checkpoint below n gives
// the same rounded products without thousands of dependent multiplications.
Extended repeatedPowerOfTen(int n) {
  Extended power = checkpoints.power[n / checkpointStride];
  for (int i = n % checkpointStride; i > 0; --i) power *= 10;
  return power;
}

// Token grammar: leading blanks and tabs; an optional sign; the digits of the
// integer part; optionally "." and the digits of the fraction (a comma is no
// decimal separator); at least one digit in all; optionally "E" or "e", an
// optional sign and at least one digit; and nothing left over.
//
// The value: all digits of integer part and fraction accumulated as one
// decimal integer in the extended format (times ten plus the digit, step by
// step), scaled by ten to the exponent less the number of fraction digits,
// then the sign applied.
std::optional<Extended> convertToken(std::string_view token) {
  std::size_t at = 0;
  while (at < token.size() && (token[at] == ' ' || token[at] == '\t')) ++at;
  const bool negative = takeSign(token, at);
  DigitSum digits;
  int digitCount = 0;
  int fractionDigits = 0;
  for (; at < token.size() && isDigit(token[at]); ++at, ++digitCount) digits.add(token[at] - '0');
  if (at < token.size() && token[at] == '.') {
    for (++at; at < token.size() && isDigit(token[at]); ++at, ++digitCount, ++fractionDigits) {
      digits.add(token[at] - '0');
    }
  }
  if (digitCount == 0) return std::nullopt;
  std::int64_t exponent = 0;
  if (at < token.size() && (token[at] == 'E' || token[at] == 'e')) {
    ++at;
    const bool negativeExponent = takeSign(token, at);
    if (at == token.size() || !isDigit(token[at])) return std::nullopt;
    for (; at < token.size() && isDigit(token[at]); ++at) {
      exponent = std::min(exponent * 10 + (token[at] - '0'), exponentCeiling);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (at != token.size()) return std::nullopt;
  const std::int64_t power = exponent - fractionDigits;
  const Extended value = digitCount + power <= belowEveryExtended ? 0 : scaledByPowerOfTen(digits.value(), power);
  return negative ? -value : value;
}

}  // namespace console_runtime
