// The run-time error stop: one report, then the process ends with the
// error's number (217 in the exception layer).
#pragma once

#include <cstdint>

#include "arithmetic/trap.hpp"
#include "console_runtime/source_position.hpp"
#include "frames/frame_records.hpp"

namespace console_runtime {

// Stops the running program at `location`; the calling frames are walked
// from `frame`. The report goes through the program's console and, where
// the exception form has room for it, names `position` (if known).
[[noreturn]] void stopAt(std::uint16_t number, const void* location, const void* frame,
                         const SourcePosition* position = nullptr);

// The platform's hardware traps arrive here.
void stopOnTrap(Trap trap, const void* location, const void* frame);

// Every printed address lies in the instruction that was at work: the
// faulting one, or the call that is in progress. A return address is the
// instruction after the call; one byte back is the call itself, which is
// where addr2line finds the calling line.
inline const void* callOf(const void* returnAddress) { return static_cast<const char*>(returnAddress) - 1; }

// Stops at the place in the program that called the runtime function this
// is written in; that function is never inlined, so the return address is
// its own.
[[gnu::always_inline]] [[noreturn]] inline void stopAtCaller(std::uint16_t number,
                                                             const SourcePosition* position = nullptr) {
  stopAt(number, callOf(returnAddress()), callersFrame(), position);
}

}  // namespace console_runtime
