// What a copy does when there is no memory for it: it has no result to tell
// of the failure with.
#pragma once

#include <cstdlib>
#include <new>

namespace console_runtime {

// Throws std::bad_alloc, as every copy in C++ does, where the build has
// exceptions; a build without them (the WebAssembly one) ends the process.
[[noreturn]] inline void noMemoryForCopy() {
#if defined(__cpp_exceptions)
  throw std::bad_alloc();
#else
  std::abort();
#endif
}

}  // namespace console_runtime
