// The floating-point environment every program runs in.
#pragma once

#include <cstdint>

namespace console_runtime {

// x87 control word: invalid operation, division by zero and overflow trap;
// denormal, underflow and inexact do not; 64-bit mantissa; round to nearest.
inline constexpr std::uint16_t x87ControlWord = 0x1332;

// The same traps for SSE arithmetic (MXCSR), where the target has it: the
// register's power-on value masks every exception and rounds to nearest; a
// cleared mask bit makes its exception trap.
inline constexpr std::uint32_t ssePowerOnValue = 0x1F80;
inline constexpr std::uint32_t sseInvalidMask = 0x0080;
inline constexpr std::uint32_t sseDivisionByZeroMask = 0x0200;
inline constexpr std::uint32_t sseOverflowMask = 0x0400;
inline constexpr std::uint32_t sseControlWord =
    ssePowerOnValue & ~(sseInvalidMask | sseDivisionByZeroMask | sseOverflowMask);

inline void setFloatingPointEnvironment() {
  const std::uint16_t controlWord = x87ControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
#if defined(__SSE__)
  const std::uint32_t mxcsr = sseControlWord;
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}

}  // namespace console_runtime
