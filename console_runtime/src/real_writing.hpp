// Real numbers in fixed notation, as writeFixed writes them.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

#include "arithmetic/extended.hpp"

namespace console_runtime {

// A short text built in place, without the heap: the digits of a number as
// they are worked out, and its written text.
template <std::size_t capacity>
class ShortText {
 public:
  // The capacities hold the longest texts; a count that would go past one
  // is a fault, caught here, and writes nothing outside the text.
  void push(char c) {
    assert(length_ < capacity);
    if (length_ < capacity) bytes_[length_++] = c;
  }
  void append(std::string_view text) {
    for (const char c : text) push(c);
  }
  void appendRepeated(std::size_t count, char c) {
    for (; count > 0; --count) push(c);
  }
  char& operator[](std::size_t at) { return bytes_[at]; }
  char operator[](std::size_t at) const { return bytes_[at]; }
  std::size_t size() const { return length_; }
  std::string_view view() const { return {bytes_, length_}; }
  operator std::string_view() const { return view(); }

 private:
  char bytes_[capacity];
  std::size_t length_ = 0;
};

// The longest text: a sign, 36 integer positions, the point and 15 decimals.
using FixedText = ShortText<64>;

// The text of `value` with `decimals` digits after the point (0 to 15; more
// count as 15): 15 significant digits at most, the rest "0"; the exponent
// form from 1e36 on; "+Inf", "-Inf" and "Nan".
FixedText formatFixed(int decimals, double value);

// How many digits the integer part of a magnitude has (0 below 1), as the
// rule counts them: the powers of ten 1, 10, 100, ... (approximatePowerOfTen)
// that the magnitude reaches. The magnitude is a double's.
int integerDigitCount(Extended magnitude);

// 10^n for 0 <= n < 512, from correctly rounded binary powers of ten: exact
// up to 10^27, within a few units of the last place beyond.
constexpr Extended approximatePowerOfTen(int n) {
  constexpr Extended binaryPowers[] = {1e1L, 1e2L, 1e4L, 1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L};
  Extended power = 1;
  for (int bit = 0; n != 0; ++bit, n >>= 1) {
    if (n & 1) power *= binaryPowers[bit];
  }
  return power;
}

}  // namespace console_runtime
