// Calling frames on x86, where every function of the system keeps a frame
// pointer: each frame holds the caller's frame and then the return address.
#pragma once

namespace console_runtime {

// Walks from `frame` outwards and stores at most `max` return addresses.
// The walk stays between `frame` and `outermost` (the program's main frame),
// so it never reads outside the stack.
int walkFrames(const void* frame, const void* outermost, const void** out, int max);

}  // namespace console_runtime
