// The run-time error stop: one report, then the process ends with the
// error's number (217 in the exception layer).
#pragma once

#include <cstdint>

namespace console_runtime {

// The run-time error of a heap that cannot grow.
inline constexpr std::uint16_t heapOverflow = 203;

// The exit code of a program whose run-time error became an exception.
inline constexpr int unhandledExceptionExitCode = 217;

// Stops at `location`; the calling frames are walked from `frame`.
[[noreturn]] void stopAt(std::uint16_t number, const void* location, const void* frame);

// The platform's hardware traps arrive here.
void stopOnTrap(std::uint16_t number, const void* location, const void* frame);

// Written in a runtime function, these speak of the code that called it. Each
// frame begins with the caller's frame pointer; the functions that use them
// are never inlined, so their frame and return address are their own.
[[gnu::always_inline]] inline const void* callersFrame() {
  return *static_cast<void* const*>(__builtin_frame_address(0));
}

// Stops at the place in the program that called the runtime function.
[[gnu::always_inline]] [[noreturn]] inline void stopAtCaller(std::uint16_t number) {
  stopAt(number, __builtin_return_address(0), callersFrame());
}

}  // namespace console_runtime
