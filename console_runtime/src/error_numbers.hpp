// The run-time error numbers, what the hardware's traps become, and the
// exception each number is in the phone book programs' reports.
#pragma once

#include <cstdint>
#include <string_view>

#include "arithmetic/trap.hpp"

namespace console_runtime {

// Failures of the console channel and of number conversion. A failed read
// of standard input is numbered from the system's error instead.
inline constexpr std::uint16_t writeFailed = 101;           // a write failed or was cut short
inline constexpr std::uint16_t invalidNumericFormat = 106;  // a number was malformed or missing
inline constexpr std::uint16_t outOfMemory = 203;           // a text cannot grow

// The arithmetic traps.
inline constexpr std::uint16_t divisionByZero = 200;
inline constexpr std::uint16_t floatingPointOverflow = 205;
inline constexpr std::uint16_t floatingPointUnderflow = 206;
inline constexpr std::uint16_t invalidFloatingPointOperation = 207;
inline constexpr std::uint16_t arithmeticOverflow = 215;

// The exit code of a program whose run-time error became an exception.
inline constexpr int unhandledExceptionExitCode = 217;

constexpr std::uint16_t errorNumberOf(Trap trap) {
  switch (trap) {
    case Trap::divisionByZero:
      return divisionByZero;
    case Trap::overflow:
      return floatingPointOverflow;
    case Trap::underflow:
      return floatingPointUnderflow;
    case Trap::integerOverflow:
      return arithmeticOverflow;
    case Trap::invalidOperation:
      return invalidFloatingPointOperation;
  }
  return invalidFloatingPointOperation;  // there is no other trap
}

// The exception class and message a run-time error becomes in the
// exception layer. A failed read is an EInOutError in the system's words,
// which only the platform knows: its message here is empty.
struct ExceptionDescription {
  std::string_view className;
  std::string_view message;
};

constexpr ExceptionDescription exceptionOf(std::uint16_t number) {
  switch (number) {
    case writeFailed:
      return {"EInOutError", "Disk write error"};
    case invalidNumericFormat:
      return {"EInOutError", "Invalid numeric format"};
    case outOfMemory:
      return {"EOutOfMemory", "Out of memory"};
    case divisionByZero:
      return {"EDivByZero", "Division by zero"};
    case floatingPointOverflow:
      return {"EOverflow", "Floating point overflow"};
    case floatingPointUnderflow:
      return {"EUnderflow", "Floating point underflow"};
    case invalidFloatingPointOperation:
      return {"EInvalidOp", "Invalid floating point operation"};
    case arithmeticOverflow:
      return {"EIntOverflow", "Arithmetic overflow"};
    default:
      return {"EInOutError", {}};
  }
}

}  // namespace console_runtime
