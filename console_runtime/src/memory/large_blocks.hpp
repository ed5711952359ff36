// Storage for texts of megabytes: a line of 64 MiB must cost little more
// than reading it. Blocks come from the system in whole pages, grow where
// they stand or move without being copied, and are stored in large pages
// where the system offers them, so storing such a line takes a few dozen
// page faults instead of one per 4 KiB.
#pragma once

#include <cstddef>

namespace console_runtime {

// Blocks of at least this size come from here, smaller ones from the C
// library. On Linux from where the C library's realloc would copy no more
// either (its own mapping threshold), so a line of a megabyte is never
// copied; on Windows from one large page, as each block reserves much
// address space.
#if defined(_WIN32)
inline constexpr std::size_t largeBlockSize = std::size_t{2} << 20;
#else
inline constexpr std::size_t largeBlockSize = std::size_t{128} << 10;
#endif

// A block of `size` bytes holding what `block` (of `oldSize` bytes, or
// nullptr for a new block) held. nullptr when there is no memory; `block`
// is then as it was.
void* resizeLargeBlock(void* block, std::size_t oldSize, std::size_t size);

void freeLargeBlock(void* block, std::size_t size);

// Where pages cost a fault each as they are first written (Windows, in
// 4 KiB pages), a growing text asks for its next bytes this many at a time
// before it writes them; 0 where the system does better alone.
#if defined(_WIN32)
inline constexpr std::size_t largeBlockStep = std::size_t{1} << 20;
#else
inline constexpr std::size_t largeBlockStep = 0;
#endif

// Bytes [from, to) of a large block, committed, brought into memory in one
// request; nothing happens where the system refuses.
void bringInLargeBlock(void* block, std::size_t from, std::size_t to);

}  // namespace console_runtime
