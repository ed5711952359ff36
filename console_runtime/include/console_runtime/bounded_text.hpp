// BoundedText: a text of at most 255 bytes, held in place with its length.
#pragma once

#include <cstdint>
#include <string_view>

namespace console_runtime {

class BoundedText {
 public:
  static constexpr int capacity = 255;

  constexpr BoundedText() = default;

  // Longer texts are cut at the capacity.
  constexpr BoundedText(std::string_view text) { assign(text); }

  constexpr void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < capacity ? text.size() : capacity);
    for (std::size_t i = 0; i < length_; ++i) bytes_[i] = text[i];
  }

  constexpr int length() const { return length_; }
  constexpr std::string_view view() const { return {bytes_, length_}; }
  constexpr operator std::string_view() const { return view(); }

  friend constexpr bool operator==(const BoundedText& a, const BoundedText& b) { return a.view() == b.view(); }

 private:
  std::uint8_t length_ = 0;
  char bytes_[capacity]{};
};

}  // namespace console_runtime
