// Large blocks on Linux: anonymous mappings, advised as huge pages and grown
// with mremap, which moves the page tables and never the bytes.
#include <sys/mman.h>

#include "memory/large_blocks.hpp"

namespace console_runtime {

void* resizeLargeBlock(void* block, std::size_t oldSize, std::size_t size) {
  if (block == nullptr) {
    void* fresh = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh == MAP_FAILED) return nullptr;
    // Only advice: without huge pages the block is merely slower to fill.
    // The mapping keeps it when mremap moves it.
    madvise(fresh, size, MADV_HUGEPAGE);
    return fresh;
  }
  void* grown = mremap(block, oldSize, size, MREMAP_MAYMOVE);
  return grown == MAP_FAILED ? nullptr : grown;
}

void freeLargeBlock(void* block, std::size_t size) { munmap(block, size); }

// Huge pages already take a fault per 2 MiB.
void bringInLargeBlock(void*, std::size_t, std::size_t) {}

}  // namespace console_runtime
