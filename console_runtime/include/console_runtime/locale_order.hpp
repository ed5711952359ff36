// The collation of the user's default locale, as the platform provides it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "console_runtime/bounded_text.hpp"
#include "console_runtime/text.hpp"

namespace console_runtime {

// A text to collate: any bytes, a BoundedText, a C string or a Text.
class CollationText {
 public:
  CollationText(std::string_view bytes) : bytes_(bytes) {}
  CollationText(const BoundedText& text) : bytes_(text.view()) {}
  CollationText(const char* terminated) : bytes_(terminated, std::strlen(terminated)), terminated_(true) {}
  CollationText(const Text& text);

  std::string_view bytes() const { return bytes_; }

 private:
  // The collation's own shortcuts reach the members below.
  friend class TextInternals;

  std::string_view bytes_;
  // Whether a NUL byte follows bytes_ in memory (a Text, a C string): the C
  // library can then collate the text where it stands, where any other is
  // copied first, which only a short text can afford.
  bool terminated_ = false;
  // The Text's stamp, or 0 for a text of another kind.
  std::uint64_t stamp_ = 0;
};

// Case-sensitive, no options: -1, 0 or 1. The locale may call two different
// texts equal. The locale is loaded at the first call.
int localeOrder(CollationText a, CollationText b);

}  // namespace console_runtime
