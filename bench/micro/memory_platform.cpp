/*
 * Fetches move one cursor through the stored input, while writes only add to a running total.
 */
#include "memory_platform.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console_runtime::bench {

FetchResult MemoryPlatform::fetch(char* buffer, std::int32_t capacity) {
  // The wrap waits for the fetch after the end: 300 bytes at capacity 256 arrive as 256, 44, then
  // 256 again.
  if (position_ == input_.size()) position_ = 0;
  const auto count = std::min(input_.size() - position_, static_cast<std::size_t>(capacity));
  std::memcpy(buffer, input_.data() + position_, count);
  position_ += count;
  return {static_cast<std::int32_t>(count), 0};
}

WriteResult MemoryPlatform::write(const char*, std::int32_t count) {
  written += count;
  return {count, false};
}

void MemoryPlatform::exitProcess(int code) {
  std::fprintf(stderr, "the program stopped with exit code %d\n", code);
  std::exit(code);
}

}  // namespace console_runtime::bench
