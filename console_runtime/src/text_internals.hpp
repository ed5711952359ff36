// What the runtime's own parts use of a text beyond what a program sees: the
// stamp that keys what a collation derives from a long text, the room a long
// line is fetched straight into, and whether a text is followed by a NUL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console_runtime/locale_order.hpp"
#include "console_runtime/text.hpp"

namespace console_runtime {

class TextInternals {
 public:
  // Changes whenever the Text's bytes do, and no other text has it, except
  // one these bytes were moved to or from; 0 for a text that never held any.
  // What a collation derives from a long text (another encoding of it, say)
  // can be kept for the next comparison under it.
  static std::uint64_t stamp(const Text& text) { return text.stamp_; }
  // See Text::makeRoom and Text::takeRoom.
  [[nodiscard]] static char* makeRoom(Text& text, std::size_t count) { return text.makeRoom(count); }
  static void takeRoom(Text& text, std::size_t count) { text.takeRoom(count); }

  // Whether a NUL byte follows the text's bytes in memory.
  static bool terminated(const CollationText& text) { return text.terminated_; }
  // The stamp of the Text `text` was made of, or 0 for a text of another kind.
  static std::uint64_t stamp(const CollationText& text) { return text.stamp_; }
  // The text less its first `count` bytes; still terminated if it was.
  static CollationText withoutPrefix(const CollationText& text, std::size_t count) {
    CollationText rest{text.bytes_.substr(count)};
    rest.terminated_ = text.terminated_;
    return rest;
  }
};

}  // namespace console_runtime
