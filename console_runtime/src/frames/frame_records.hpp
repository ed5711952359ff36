// Calling frames, where every function of the system keeps a frame pointer
// to a record of the caller's frame and then the return address: on x86 the
// saved frame pointer and the pushed return address, on AArch64 the frame
// record of x29 and x30. WebAssembly keeps neither in memory: there the
// host's stack stands in for both (frames/wasi/host_stack.*).
#pragma once

#include <cstdint>

namespace console_runtime {

#if defined(__wasm__)
// From the host's stack: written in a runtime function F that is never
// inlined (these are not either), the frame of F's caller, and the return
// address into it.
[[gnu::noinline]] const void* hostCallersFrame();
[[gnu::noinline]] const void* hostReturnAddress();
#endif

// Written in a runtime function, this is the frame of the code that called
// it. Functions that use it are never inlined, so their frame is their own.
[[gnu::always_inline]] inline const void* callersFrame() {
#if defined(__wasm__)
  return hostCallersFrame();
#else
  return *static_cast<void* const*>(__builtin_frame_address(0));
#endif
}

// Written in a runtime function that is never inlined: where it returns to
// in the code that called it.
[[gnu::always_inline]] inline const void* returnAddress() {
#if defined(__wasm__)
  return hostReturnAddress();
#else
  return __builtin_return_address(0);
#endif
}

// Where the executable's code lies: [start, end).
struct CodeRange {
  std::uintptr_t start = 0;
  std::uintptr_t end = 0;
  bool holds(const void* address) const {
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    return value >= start && value < end;
  }
};

// Walks from `frame` outwards and stores at most `max` return addresses.
// The walk stays between `frame` and `outermost` (the program's outermost
// frame), so it never reads outside the stack, and it ends at a frame whose
// return address lies outside `code`: the system's start-up code or a
// shared library, where no printed number would resolve.
int walkFrames(const void* frame, const void* outermost, CodeRange code, const void** out, int max);

}  // namespace console_runtime
