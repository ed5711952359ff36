#include "console_runtime/text.hpp"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "memory/large_blocks.hpp"
#include "memory/no_memory.hpp"

namespace console_runtime {

namespace {

bool isLarge(std::size_t capacity) { return capacity >= largeBlockSize; }

// A heap block of `capacity` bytes holding the first `length` bytes of
// `block` (nullptr for none), which is given back unless it grew into the
// new one; nullptr when there is no memory, and `block` is as it was.
char* grow(char* block, std::size_t oldCapacity, std::size_t length, std::size_t capacity) {
  if (!isLarge(capacity)) return static_cast<char*>(std::realloc(block, capacity));
  if (block == nullptr || isLarge(oldCapacity)) {
    return static_cast<char*>(resizeLargeBlock(block, oldCapacity, capacity));
  }
  auto* large = static_cast<char*>(resizeLargeBlock(nullptr, 0, capacity));
  if (large == nullptr) return nullptr;
  std::memcpy(large, block, length);
  std::free(block);
  return large;
}

// The last stamp given; the runtime is single-threaded.
std::uint64_t lastStamp = 0;

void giveBack(char* block, std::size_t capacity) {
  if (isLarge(capacity)) {
    freeLargeBlock(block, capacity);
  } else {
    std::free(block);
  }
}

}  // namespace

Text::Text(std::string_view bytes) {
  if (!append(bytes)) noMemoryForCopy();
}

Text::Text(const Text& other) : Text(other.view()) {}

Text::Text(Text&& other) noexcept { *this = std::move(other); }

Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  clear();
  if (!append(other.view())) noMemoryForCopy();
  return *this;
}

// The heap block changes hands; bytes held in place are copied.
Text& Text::operator=(Text&& other) noexcept {
  if (this == &other) return *this;
  release();
  if (other.heap_) {
    heap_ = std::exchange(other.heap_, nullptr);
    capacity_ = std::exchange(other.capacity_, inPlaceCapacity + 1);
  } else {
    std::memcpy(inPlace_, other.inPlace_, other.length_ + 1);
  }
  length_ = std::exchange(other.length_, 0);
  stamp_ = std::exchange(other.stamp_, ++lastStamp);
  other.inPlace_[0] = '\0';
  return *this;
}

Text::~Text() { giveBack(heap_, capacity_); }

bool Text::append(std::string_view bytes) {
  if (bytes.empty()) return true;
  char* room = makeRoom(bytes.size());
  if (room == nullptr) return false;
  std::memcpy(room, bytes.data(), bytes.size());
  takeRoom(bytes.size());
  return true;
}

char* Text::makeRoom(std::size_t count) {
  if (count >= std::numeric_limits<std::size_t>::max() - length_) return nullptr;
  const std::size_t end = length_ + count;
  if (!reserve(end)) return nullptr;
  if constexpr (largeBlockStep != 0) {
    // The pages a large text enters, asked for a step at a time.
    if (isLarge(capacity_) && length_ / largeBlockStep != end / largeBlockStep) {
      bringInLargeBlock(heap_, (length_ / largeBlockStep + 1) * largeBlockStep,
                        std::min((end / largeBlockStep + 1) * largeBlockStep, capacity_));
    }
  }
  assert(end < capacity_);  // the room, and the NUL after it
  return storage() + length_;
}

void Text::takeRoom(std::size_t count) {
  assert(length_ + count < capacity_);
  length_ += count;
  storage()[length_] = '\0';
  stamp_ = ++lastStamp;
}

void Text::clear() {
  length_ = 0;
  storage()[0] = '\0';
  stamp_ = ++lastStamp;
}

bool Text::reserve(std::size_t needed) {
  if (needed < capacity_) return true;
  // Doubling: a text that grows piece by piece is moved only a handful of
  // times in all, and a large block not at all where the system remaps it.
  // Heap blocks are powers of two, so large ones are whole large pages.
  std::size_t capacity = heap_ ? capacity_ : inPlaceCapacity;
  while (capacity <= needed) {
    capacity = capacity > std::numeric_limits<std::size_t>::max() / 2 ? needed + 1 : capacity * 2;
  }
  char* grown = grow(heap_, capacity_, length_, capacity);
  if (grown == nullptr) return false;  // the old block, if any, is untouched
  if (heap_ == nullptr) std::memcpy(grown, inPlace_, length_ + 1);
  heap_ = grown;
  capacity_ = capacity;
  return true;
}

void Text::release() {
  giveBack(heap_, capacity_);
  heap_ = nullptr;
  capacity_ = inPlaceCapacity + 1;
  length_ = 0;
  inPlace_[0] = '\0';
  stamp_ = ++lastStamp;
}

}  // namespace console_runtime
