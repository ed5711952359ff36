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

}  // namespace console_runtime
