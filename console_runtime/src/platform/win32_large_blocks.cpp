// Large blocks on Windows: the C library's heap, whose realloc copies a block
// it cannot grow; doubling keeps that to a handful of copies per text.
#include <cstdlib>

#include "large_blocks.hpp"

namespace console_runtime {

void* resizeLargeBlock(void* block, std::size_t, std::size_t size) { return std::realloc(block, size); }

void freeLargeBlock(void* block, std::size_t) { std::free(block); }

}  // namespace console_runtime
