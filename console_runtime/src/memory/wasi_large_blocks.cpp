// Large blocks under WASI, which has no mappings: the C library's heap,
// whose realloc grows the module's memory.
#include <cstdlib>

#include "memory/large_blocks.hpp"

namespace console_runtime {

void* resizeLargeBlock(void* block, std::size_t, std::size_t size) { return std::realloc(block, size); }

void freeLargeBlock(void* block, std::size_t) { std::free(block); }

void bringInLargeBlock(void*, std::size_t, std::size_t) {}

}  // namespace console_runtime
