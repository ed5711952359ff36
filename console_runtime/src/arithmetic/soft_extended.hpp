// The x87 extended format carried out in integer arithmetic, for CPUs that
// have no x87: a 64-bit significand with an explicit integer bit, a 15-bit
// exponent, every result rounded to nearest (ties to even) at 64 bits, with
// gradual underflow. Each operation gives the bits the x87 gives with a
// 64-bit precision control, and raises the faults the x87 would flag
// (invalid operation, division by zero, overflow); underflow and precision
// are masked there and never stop a program, so they are not tracked.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

#include "arithmetic/trap.hpp"

#if !defined(__SIZEOF_INT128__)
#error "the software extended arithmetic computes with 128-bit integers, which 64-bit targets have"
#endif

namespace console_runtime {

// The faults an operation raises, as the x87 status word numbers them.
inline constexpr unsigned invalidFault = 0x01;
inline constexpr unsigned divisionByZeroFault = 0x04;
inline constexpr unsigned overflowFault = 0x08;

// Where faults go once the process has started: as the x87 traps after the
// control word is set, `handler` receives the fault with the location of the
// operation and its frame, and never returns. Without a handler (before the
// start, in tests) a fault gives the x87's masked result.
void deliverSoftExtendedFaults(TrapHandler handler);

// The operators' way to a fault: stops at its caller when a handler is set.
void raiseSoftExtendedFaults(unsigned faults);

class SoftExtended {
  __extension__ typedef unsigned __int128 Wide;

  static constexpr int bias = 16383;
  static constexpr int minExponent = 1 - bias;  // of a normal number
  static constexpr int maxExponent = bias;
  static constexpr std::uint16_t specialField = 0x7FFF;
  static constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;

  enum class Kind { zero, finite, infinite, nan };

  // A value taken apart: finite values as significand * 2^(exponent - 63)
  // with the integer bit set, subnormal ones too (exponent below the least).
  struct Parts {
    Kind kind = Kind::zero;
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
  };

  // An operation whose faults go where the process sends them. Defined
  // before the operators that use it: clang evaluates them at compile time
  // only with its definition already seen.
  template <typename Operation>
  static constexpr SoftExtended checked(Operation operation, SoftExtended a, SoftExtended b) {
    unsigned faults = 0;
    const SoftExtended result = operation(a, b, faults);
    if (faults != 0) raiseSoftExtendedFaults(faults);
    return result;
  }

 public:
  constexpr SoftExtended() = default;
  constexpr SoftExtended(int value) : SoftExtended(ofInteger(value < 0, magnitudeOf(value))) {}
  // Exact: every whole number below 2^64 has its 64 bits.
  explicit constexpr SoftExtended(std::uint64_t value) : SoftExtended(ofInteger(false, value)) {}
  constexpr SoftExtended(double value) {
    unsigned faults = 0;
    *this = ofDouble(value, faults);
    if (faults != 0) raiseSoftExtendedFaults(faults);
  }
  // Literals only: the compiler's own reading of them, rounded to 64 bits
  // (exact on x86, from the quadruple format elsewhere).
  consteval SoftExtended(long double value) : SoftExtended(ofLongDouble(value)) {}

  // The x87's ten bytes: significand, then sign and biased exponent.
  static constexpr SoftExtended ofBits(std::uint64_t significand, std::uint16_t signAndExponent) {
    SoftExtended value;
    value.significand_ = significand;
    value.signAndExponent_ = signAndExponent;
    return value;
  }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr std::uint16_t signAndExponent() const { return signAndExponent_; }

  // The operations with their faults added to `faults`; a fault leaves the
  // x87's masked result.
  static constexpr SoftExtended product(SoftExtended a, SoftExtended b, unsigned& faults);
  static constexpr SoftExtended quotient(SoftExtended a, SoftExtended b, unsigned& faults);
  static constexpr SoftExtended sum(SoftExtended a, SoftExtended b, unsigned& faults);
  static constexpr SoftExtended difference(SoftExtended a, SoftExtended b, unsigned& faults);
  static constexpr SoftExtended ofDouble(double value, unsigned& faults);
  // The store into a double: the 64-bit value rounded once more, to the
  // double's 53 bits (or fewer, near zero).
  static constexpr double toDouble(SoftExtended value, unsigned& faults);

  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) { return checked(product, a, b); }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) { return checked(quotient, a, b); }
  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) { return checked(sum, a, b); }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) { return checked(difference, a, b); }
  constexpr SoftExtended operator-() const {
    return ofBits(significand_, static_cast<std::uint16_t>(signAndExponent_ ^ 0x8000u));
  }
  constexpr SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  constexpr SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }
  constexpr SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  constexpr SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }

  friend constexpr bool operator==(SoftExtended a, SoftExtended b) { return (a <=> b) == 0; }
  friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

  // Toward zero, as a C++ conversion; only for values the type holds.
  explicit constexpr operator std::uint64_t() const;
  explicit constexpr operator int() const;

  friend constexpr SoftExtended trunc(SoftExtended value);
  friend constexpr SoftExtended floor(SoftExtended value);
  friend constexpr SoftExtended fabs(SoftExtended value) { return ofBits(value.significand_, value.field()); }

 private:
  constexpr bool negative() const { return (signAndExponent_ & 0x8000u) != 0; }
  constexpr std::uint16_t field() const { return static_cast<std::uint16_t>(signAndExponent_ & 0x7FFFu); }

  static constexpr std::uint64_t magnitudeOf(int value) {
    return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  }

  static constexpr SoftExtended zero(bool negative) { return ofBits(0, negative ? 0x8000u : 0u); }
  static constexpr SoftExtended infinity(bool negative) {
    return ofBits(integerBit, static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | specialField));
  }
  // What an invalid operation gives when masked: the "real indefinite".
  static constexpr SoftExtended indefinite() { return ofBits(integerBit | quietBit, 0xFFFFu); }

  constexpr Parts parts() const {
    Parts p;
    p.negative = negative();
    if (field() == specialField) {
      p.kind = (significand_ & ~integerBit) == 0 ? Kind::infinite : Kind::nan;
      return p;
    }
    if (significand_ == 0) return p;
    p.kind = Kind::finite;
    const int shift = std::countl_zero(significand_);
    p.significand = significand_ << shift;
    p.exponent = (field() == 0 ? minExponent : field() - bias) - shift;
    return p;
  }

  static constexpr int leadingZeros(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
  }

  // value / 2^count, the bits shifted out kept as one sticky bit.
  static constexpr Wide shiftedRight(Wide value, int count) {
    if (count <= 0) return value;
    if (count >= 128) return value != 0 ? 1 : 0;
    const Wide lost = value & ((SoftExtended::Wide{1} << count) - 1);
    return (value >> count) | (lost != 0 ? 1 : 0);
  }

  // value / 2^count rounded to nearest, ties to even.
  static constexpr std::uint64_t roundedShift(Wide value, int count) {
    if (count > 128) return 0;
    const Wide kept = count == 128 ? 0 : value >> count;
    const Wide rest = count == 128 ? value : value & ((SoftExtended::Wide{1} << count) - 1);
    const Wide half = SoftExtended::Wide{1} << (count - 1);
    const bool up = rest > half || (rest == half && (kept & 1) != 0);
    return static_cast<std::uint64_t>(kept) + (up ? 1 : 0);
  }

  // The value significand * 2^(exponent - 127), any nonzero significand,
  // rounded to the format: once, at 64 bits or at the subnormal precision.
  static constexpr SoftExtended rounded(bool negative, int exponent, Wide significand, unsigned& faults) {
    const int shift = leadingZeros(significand);
    significand <<= shift;
    exponent -= shift;
    if (exponent < minExponent) {
      significand = shiftedRight(significand, minExponent - exponent);
      exponent = minExponent;
    }
    auto kept = static_cast<std::uint64_t>(significand >> 64);
    const auto rest = static_cast<std::uint64_t>(significand);
    if (rest > integerBit || (rest == integerBit && (kept & 1) != 0)) {
      if (++kept == 0) {
        kept = integerBit;
        ++exponent;
      }
    }
    if (exponent > maxExponent) {
      faults |= overflowFault;
      return infinity(negative);
    }
    if (kept == 0) return zero(negative);
    const int biased = (kept & integerBit) != 0 ? exponent + bias : 0;
    return ofBits(kept, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased));
  }

  static constexpr SoftExtended ofInteger(bool negative, std::uint64_t magnitude) {
    unsigned exact = 0;
    return magnitude == 0 ? zero(negative) : rounded(negative, 127, SoftExtended::Wide{magnitude}, exact);
  }

  static consteval SoftExtended ofLongDouble(long double value) {
#if defined(__clang__)
    const bool negative = value < 0;  // clang reads no zero's sign in a constant; -0.0L would read as 0
#else
    const bool negative = __builtin_signbit(value) != 0;
#endif
    if (value != value) return indefinite();
    if (value - value != 0) return infinity(negative);
    if (negative) value = -value;
    if (value == 0) return zero(negative);
    int exponent = 0;
    while (value >= 2) value /= 2, ++exponent;
    while (value < 1) value *= 2, --exponent;
    // The significand as 128 bits, exact: the quadruple format has 113.
    const long double scaled = value * 0x1p63L;
    const auto whole = static_cast<std::uint64_t>(scaled);
    const auto rest = static_cast<std::uint64_t>((scaled - static_cast<long double>(whole)) * 0x1p64L);
    unsigned faults = 0;
    return rounded(negative, exponent, (SoftExtended::Wide{whole} << 64) | rest, faults);
  }

  static constexpr SoftExtended nanOf(SoftExtended a, SoftExtended b, unsigned& faults) {
    const bool aNan = a.parts().kind == Kind::nan;
    const bool bNan = b.parts().kind == Kind::nan;
    if ((aNan && (a.significand_ & quietBit) == 0) || (bNan && (b.significand_ & quietBit) == 0)) {
      faults |= invalidFault;
    }
    const SoftExtended chosen = aNan && (!bNan || (a.significand_ & ~quietBit) >= (b.significand_ & ~quietBit)) ? a : b;
    return ofBits(chosen.significand_ | quietBit, chosen.signAndExponent_);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

constexpr SoftExtended SoftExtended::product(SoftExtended a, SoftExtended b, unsigned& faults) {
  const Parts x = a.parts();
  const Parts y = b.parts();
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::nan || y.kind == Kind::nan) return nanOf(a, b, faults);
  if (x.kind == Kind::infinite || y.kind == Kind::infinite) {
    if (x.kind == Kind::zero || y.kind == Kind::zero) {
      faults |= invalidFault;
      return indefinite();
    }
    return infinity(negative);
  }
  if (x.kind == Kind::zero || y.kind == Kind::zero) return zero(negative);
  // The 128-bit product is significand * 2^(ex + ey - 126).
  return rounded(negative, x.exponent + y.exponent + 1, SoftExtended::Wide{x.significand} * y.significand, faults);
}

constexpr SoftExtended SoftExtended::quotient(SoftExtended a, SoftExtended b, unsigned& faults) {
  const Parts x = a.parts();
  const Parts y = b.parts();
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::nan || y.kind == Kind::nan) return nanOf(a, b, faults);
  if (x.kind == Kind::infinite) {
    if (y.kind == Kind::infinite) {
      faults |= invalidFault;
      return indefinite();
    }
    return infinity(negative);
  }
  if (y.kind == Kind::infinite) return zero(negative);
  if (y.kind == Kind::zero) {
    if (x.kind == Kind::zero) {
      faults |= invalidFault;
      return indefinite();
    }
    faults |= divisionByZeroFault;
    return infinity(negative);
  }
  if (x.kind == Kind::zero) return zero(negative);
  // Two steps of long division give 127 or 128 bits of x * 2^63 / y; what
  // remains is one sticky bit below them.
  const Wide dividend = SoftExtended::Wide{x.significand} << 63;
  const Wide high = dividend / y.significand;
  const Wide remainder = (dividend % y.significand) << 64;
  const Wide low = remainder / y.significand;
  const bool inexact = remainder % y.significand != 0;
  return rounded(negative, x.exponent - y.exponent, (high << 64) | low | (inexact ? 1 : 0), faults);
}

constexpr SoftExtended SoftExtended::sum(SoftExtended a, SoftExtended b, unsigned& faults) {
  Parts x = a.parts();
  Parts y = b.parts();
  if (x.kind == Kind::nan || y.kind == Kind::nan) return nanOf(a, b, faults);
  if (x.kind == Kind::infinite || y.kind == Kind::infinite) {
    if (x.kind == Kind::infinite && y.kind == Kind::infinite && x.negative != y.negative) {
      faults |= invalidFault;
      return indefinite();
    }
    return x.kind == Kind::infinite ? a : b;
  }
  if (y.kind == Kind::zero) return x.kind == Kind::zero ? zero(x.negative && y.negative) : a;
  if (x.kind == Kind::zero) return b;
  if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
    const Parts larger = y;
    y = x;
    x = larger;
  }
  // Two spare bits above take the carry; the smaller operand's bits shifted
  // out below stay as a sticky bit.
  const Wide larger = SoftExtended::Wide{x.significand} << 62;
  const Wide smaller = shiftedRight(SoftExtended::Wide{y.significand} << 62, x.exponent - y.exponent);
  const Wide total = x.negative == y.negative ? larger + smaller : larger - smaller;
  if (total == 0) return zero(false);
  return rounded(x.negative, x.exponent + 2, total, faults);
}

// A NaN operand comes through as it is, not negated.
constexpr SoftExtended SoftExtended::difference(SoftExtended a, SoftExtended b, unsigned& faults) {
  if (a.parts().kind == Kind::nan || b.parts().kind == Kind::nan) return nanOf(a, b, faults);
  return sum(a, -b, faults);
}

constexpr SoftExtended SoftExtended::ofDouble(double value, unsigned& faults) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto field = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint16_t sign = negative ? 0x8000u : 0u;
  if (field == 0x7FF) {
    if (fraction == 0) return infinity(negative);
    // A signaling NaN is invalid on load and arrives quiet.
    if ((fraction & (std::uint64_t{1} << 51)) == 0) faults |= invalidFault;
    return ofBits(integerBit | quietBit | (fraction << 11), static_cast<std::uint16_t>(sign | specialField));
  }
  if (field == 0) {
    if (fraction == 0) return zero(negative);
    unsigned exact = 0;
    return rounded(negative, 127 - 1074, SoftExtended::Wide{fraction}, exact);
  }
  return ofBits(integerBit | (fraction << 11), static_cast<std::uint16_t>(sign | (field - 1023 + bias)));
}

constexpr double SoftExtended::toDouble(SoftExtended value, unsigned& faults) {
  const Parts p = value.parts();
  const std::uint64_t sign = p.negative ? std::uint64_t{1} << 63 : 0;
  constexpr std::uint64_t special = std::uint64_t{0x7FF} << 52;
  switch (p.kind) {
    case Kind::zero:
      return std::bit_cast<double>(sign);
    case Kind::infinite:
      return std::bit_cast<double>(sign | special);
    case Kind::nan:
      if ((value.significand_ & quietBit) == 0) faults |= invalidFault;
      return std::bit_cast<double>(sign | special | (std::uint64_t{1} << 51) |
                                   ((value.significand_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
    case Kind::finite:
      break;
  }
  // The significand in units of the double's last place (2^-1074 below its
  // normal range); a carry to 2^53 moves into the exponent by itself.
  const int exponent = p.exponent < -1022 ? -1022 : p.exponent;
  const std::uint64_t units = roundedShift(SoftExtended::Wide{p.significand} << 64, 75 + exponent - p.exponent);
  std::uint64_t bits = special;  // beyond the range whatever the rounding
  if (p.exponent < -1022) {
    bits = units;
  } else if (p.exponent <= 1023) {
    bits = (static_cast<std::uint64_t>(exponent + 1023) << 52) + units - (std::uint64_t{1} << 52);
  }
  if (bits >= special) {
    faults |= overflowFault;
    return std::bit_cast<double>(sign | special);
  }
  return std::bit_cast<double>(sign | bits);
}

constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
  const auto x = a.parts();
  const auto y = b.parts();
  if (x.kind == SoftExtended::Kind::nan || y.kind == SoftExtended::Kind::nan) return std::partial_ordering::unordered;
  if (x.kind == SoftExtended::Kind::zero && y.kind == SoftExtended::Kind::zero)
    return std::partial_ordering::equivalent;
  // Magnitudes order as their fields and significands; a zero as the least.
  const auto magnitude = [](SoftExtended v, const auto& p) {
    return p.kind == SoftExtended::Kind::zero ? SoftExtended::Wide{0}
                                              : (SoftExtended::Wide{v.field()} << 64) | v.significand_;
  };
  const bool xNegative = x.kind != SoftExtended::Kind::zero && x.negative;
  const bool yNegative = y.kind != SoftExtended::Kind::zero && y.negative;
  if (xNegative != yNegative) return xNegative ? std::partial_ordering::less : std::partial_ordering::greater;
  const SoftExtended::Wide mx = magnitude(a, x);
  const SoftExtended::Wide my = magnitude(b, y);
  if (mx == my) return std::partial_ordering::equivalent;
  return (mx < my) != xNegative ? std::partial_ordering::less : std::partial_ordering::greater;
}

constexpr SoftExtended::operator std::uint64_t() const {
  const Parts p = parts();
  if (p.kind != Kind::finite || p.exponent < 0) return 0;
  const std::uint64_t magnitude = p.exponent >= 63 ? p.significand : p.significand >> (63 - p.exponent);
  return p.negative ? std::uint64_t{0} - magnitude : magnitude;
}

constexpr SoftExtended::operator int() const {
  return static_cast<int>(static_cast<std::int64_t>(static_cast<std::uint64_t>(*this)));
}

constexpr SoftExtended trunc(SoftExtended value) {
  const SoftExtended::Parts p = value.parts();
  if (p.kind != SoftExtended::Kind::finite || p.exponent >= 63) return value;
  if (p.exponent < 0) return SoftExtended::zero(p.negative);
  const int fractionBits = 63 - p.exponent;
  const std::uint64_t whole = (p.significand >> fractionBits) << fractionBits;
  unsigned exact = 0;
  return SoftExtended::rounded(p.negative, p.exponent + 64, SoftExtended::Wide{whole}, exact);
}

constexpr SoftExtended floor(SoftExtended value) {
  const SoftExtended whole = trunc(value);
  if (!value.negative() || whole == value) return whole;
  unsigned exact = 0;
  return SoftExtended::sum(whole, SoftExtended{-1}, exact);
}

}  // namespace console_runtime
