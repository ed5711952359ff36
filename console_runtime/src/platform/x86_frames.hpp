// Calling frames on x86, where every function of the system keeps a frame
// pointer: each frame holds the caller's frame and then the return address.
#pragma once

namespace console_runtime {

// Written in a runtime function, this is the frame of the code that called
// it. Functions that use it are never inlined, so their frame is their own.
[[gnu::always_inline]] inline const void* callersFrame() {
  return *static_cast<void* const*>(__builtin_frame_address(0));
}

// Walks from `frame` outwards and stores at most `max` return addresses.
// The walk stays between `frame` and `outermost` (the program's outermost
// frame), so it never reads outside the stack.
int walkFrames(const void* frame, const void* outermost, const void** out, int max);

}  // namespace console_runtime
