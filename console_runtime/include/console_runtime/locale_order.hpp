// The collation of the user's default locale, as the platform provides it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "console_runtime/bounded_text.hpp"
#include "console_runtime/text.hpp"

namespace console_runtime {

// A text to collate. One known to be followed by a NUL byte in memory (a
// Text, a C string) can be handed to the C library where it stands; any
// other is copied first, which only a short text can afford.
class CollationText {
 public:
  CollationText(std::string_view bytes) : bytes_(bytes) {}
  CollationText(const BoundedText& text) : bytes_(text.view()) {}
  CollationText(const char* terminated) : bytes_(terminated, std::strlen(terminated)), terminated_(true) {}
  CollationText(const Text& text) : bytes_(text.view()), terminated_(true), stamp_(text.stamp()) {}

  std::string_view bytes() const { return bytes_; }
  // Whether a NUL byte follows bytes() in memory.
  bool terminated() const { return terminated_; }
  // The Text's stamp (see Text::stamp), or 0 for a text of another kind.
  std::uint64_t stamp() const { return stamp_; }
  // The text less its first `count` bytes; still terminated if it was.
  CollationText withoutPrefix(std::size_t count) const {
    CollationText rest{bytes_.substr(count)};
    rest.terminated_ = terminated_;
    return rest;
  }

 private:
  std::string_view bytes_;
  bool terminated_ = false;
  std::uint64_t stamp_ = 0;
};

// Case-sensitive, no options: -1, 0 or 1. The locale may call two different
// texts equal. The locale is loaded at the first call.
int localeOrder(CollationText a, CollationText b);

}  // namespace console_runtime
