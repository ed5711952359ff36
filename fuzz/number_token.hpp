// The number token grammar, recognized character class by character class,
// apart from the runtime's own reader, for the fuzz targets to check it by.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console_runtime::fuzzing {

// A well-formed token taken apart.
struct NumberToken {
  bool negative = false;
  std::string digits;      // integer part and fraction, without the point
  int fractionDigits = 0;  // how many of `digits` follow the point
  bool negativeExponent = false;
  std::string exponentDigits;  // empty when there is no exponent
};

// Blanks and tabs, an optional sign, integer digits, optionally "." and
// fraction digits, at least one digit in all, optionally "E" or "e" with an
// optional sign and at least one digit, and nothing else.
inline std::optional<NumberToken> parseNumberToken(std::string_view text) {
  enum State { leading, afterSign, integer, afterPoint, fraction, afterE, afterExponentSign, exponent };
  NumberToken token;
  State state = leading;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool sign = c == '+' || c == '-';
    switch (state) {
      case leading:
        if (c == ' ' || c == '\t') continue;
        [[fallthrough]];
      case afterSign:
        if (state == leading && sign) {
          token.negative = c == '-';
          state = afterSign;
        } else if (digit) {
          token.digits += c;
          state = integer;
        } else if (c == '.') {
          state = afterPoint;
        } else {
          return std::nullopt;
        }
        break;
      case integer:
        if (digit) {
          token.digits += c;
        } else if (c == '.') {
          state = afterPoint;
        } else if (c == 'e' || c == 'E') {
          state = afterE;
        } else {
          return std::nullopt;
        }
        break;
      case afterPoint:
      case fraction:
        if (digit) {
          token.digits += c;
          ++token.fractionDigits;
          state = fraction;
        } else if ((c == 'e' || c == 'E') && !token.digits.empty()) {
          state = afterE;
        } else {
          return std::nullopt;
        }
        break;
      case afterE:
        if (sign) {
          token.negativeExponent = c == '-';
          state = afterExponentSign;
          break;
        }
        [[fallthrough]];
      case afterExponentSign:
      case exponent:
        if (!digit) return std::nullopt;
        token.exponentDigits += c;
        state = exponent;
        break;
    }
  }
  const bool complete =
      state == integer || state == exponent || (state == fraction) || (state == afterPoint && !token.digits.empty());
  if (!complete) return std::nullopt;
  return token;
}

}  // namespace console_runtime::fuzzing
