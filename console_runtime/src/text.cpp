#include "console_runtime/text.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace console_runtime {

Text::Text(std::string_view bytes) {
  if (!append(bytes)) throw std::bad_alloc();
}

Text::Text(const Text& other) : Text(other.view()) {}

Text::Text(Text&& other) noexcept { *this = std::move(other); }

Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  clear();
  if (!append(other.view())) throw std::bad_alloc();
  return *this;
}

// The heap block changes hands; bytes held in place are copied.
Text& Text::operator=(Text&& other) noexcept {
  if (this == &other) return *this;
  release();
  if (other.heap_) {
    heap_ = std::exchange(other.heap_, nullptr);
    capacity_ = std::exchange(other.capacity_, inPlaceCapacity);
  } else {
    std::memcpy(inPlace_, other.inPlace_, other.length_);
  }
  length_ = std::exchange(other.length_, 0);
  return *this;
}

Text::~Text() { std::free(heap_); }

bool Text::append(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (bytes.size() > std::numeric_limits<std::size_t>::max() - length_) return false;
  if (!reserve(length_ + bytes.size())) return false;
  char* storage = heap_ ? heap_ : inPlace_;
  std::memcpy(storage + length_, bytes.data(), bytes.size());
  length_ += bytes.size();
  return true;
}

bool Text::reserve(std::size_t needed) {
  if (needed <= capacity_) return true;
  // Doubling: a text that grows piece by piece is moved only a handful of
  // times in all, and a large block not at all where realloc remaps it.
  std::size_t capacity = capacity_;
  while (capacity < needed) {
    capacity = capacity > std::numeric_limits<std::size_t>::max() / 2 ? needed : capacity * 2;
  }
  // realloc of nullptr is malloc: the first block, for a text leaving its place.
  auto* grown = static_cast<char*>(std::realloc(heap_, capacity));
  if (grown == nullptr) return false;  // the old block, if any, is untouched
  if (heap_ == nullptr) std::memcpy(grown, inPlace_, length_);
  heap_ = grown;
  capacity_ = capacity;
  return true;
}

void Text::release() {
  std::free(heap_);
  heap_ = nullptr;
  capacity_ = inPlaceCapacity;
  length_ = 0;
}

}  // namespace console_runtime
