// The run-time error stop: one report, then the process ends with the
// error's number (217 in the exception layer).
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "platform/x86_frames.hpp"

namespace console_runtime {

// Stops the running program at `location`; the calling frames are walked
// from `frame`. The report goes through the program's console.
[[noreturn]] void stopAt(std::uint16_t number, const void* location, const void* frame);

// The platform's hardware traps arrive here.
void stopOnTrap(Trap trap, const void* location, const void* frame);

// Stops at the place in the program that called the runtime function this
// is written in; that function is never inlined, so the return address is
// its own.
[[gnu::always_inline]] [[noreturn]] inline void stopAtCaller(std::uint16_t number) {
  stopAt(number, __builtin_return_address(0), callersFrame());
}

}  // namespace console_runtime
