// The host's stack, where WebAssembly keeps what frame records hold
// elsewhere: the calls in progress, as code-section offsets of their call
// instructions (what llvm-addr2line takes for a module), innermost first.
// The host gives them through one import, console_host.stack
// (web/console_host.mjs).
#pragma once

#include <cstdint>

namespace console_runtime {

// The calls in progress, innermost first (the caller of the import first):
// how many there are; the first `max` of them stored in `out`.
int hostStack(std::uint32_t* out, int max);

// The most calls a stack can hold here; a deeper one counts as this deep.
inline constexpr int hostStackLimit = 1024;

// A code offset as an address one past its call, as a return address is.
inline const void* asReturnAddress(std::uint32_t offset) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset) + 1);
}

// A frame of the host's stack, named by its depth from the stack's bottom
// (the outermost call is 1), which stays what it is while calls come and go
// above it.
inline const void* asFrame(int depth) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(depth)); }
inline int depthOf(const void* frame) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(frame)); }

}  // namespace console_runtime
