// Large blocks on Windows: address space reserved well beyond the block and
// committed as it grows, so a growing text stays where it is and is never
// copied (the C library's realloc copies it at every doubling). Only a block
// that outgrows its reservation moves, into one twice as large again.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "memory/large_blocks.hpp"

namespace console_runtime {

namespace {

// A first reservation of this much: a line of hundreds of megabytes grows
// without a move. Where the address space has no such hole, less is taken.
constexpr std::size_t firstReservation = std::size_t{1} << 30;

// Address space for at least `size` bytes, preferably `wanted`, with the
// first `size` committed; nullptr when there is none.
void* reserveAndCommit(std::size_t size, std::size_t wanted) {
  for (std::size_t reservation = wanted; reservation >= size; reservation /= 2) {
    void* block = VirtualAlloc(nullptr, reservation, MEM_RESERVE, PAGE_NOACCESS);
    if (block == nullptr) continue;
    if (VirtualAlloc(block, size, MEM_COMMIT, PAGE_READWRITE) != nullptr) return block;
    VirtualFree(block, 0, MEM_RELEASE);
    return nullptr;  // the address space is there, the memory is not
  }
  return nullptr;
}

// Whether the reservation of `block` reaches `size` bytes past its start.
bool reservedUpTo(void* block, std::size_t oldSize, std::size_t size) {
  MEMORY_BASIC_INFORMATION region{};
  char* end = static_cast<char*>(block) + oldSize;
  if (VirtualQuery(end, &region, sizeof region) == 0) return false;
  return region.AllocationBase == block && region.State == MEM_RESERVE && region.RegionSize >= size - oldSize;
}

// Twice `size`, or `size` itself where twice would not fit in an address.
std::size_t twice(std::size_t size) { return size > SIZE_MAX / 2 ? size : size * 2; }

}  // namespace

void* resizeLargeBlock(void* block, std::size_t oldSize, std::size_t size) {
  if (block == nullptr) return reserveAndCommit(size, size > firstReservation ? twice(size) : firstReservation);
  if (reservedUpTo(block, oldSize, size)) {
    return VirtualAlloc(static_cast<char*>(block) + oldSize, size - oldSize, MEM_COMMIT, PAGE_READWRITE) ? block
                                                                                                         : nullptr;
  }
  void* moved = reserveAndCommit(size, twice(size));
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, oldSize);
  VirtualFree(block, 0, MEM_RELEASE);
  return moved;
}

void freeLargeBlock(void* block, std::size_t) { VirtualFree(block, 0, MEM_RELEASE); }

// Locked and unlocked at once: the pages are in memory, without a fault for
// each as it is written.
void bringInLargeBlock(void* block, std::size_t from, std::size_t to) {
  char* first = static_cast<char*>(block) + from;
  if (VirtualLock(first, to - from)) VirtualUnlock(first, to - from);
}

}  // namespace console_runtime
