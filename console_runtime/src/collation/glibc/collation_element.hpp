// What the locale's tables make of a place in a text.
#pragma once

#include <cstdint>

namespace console_runtime {

// One collation element: the longest sequence the locale defines at a
// place in the text, or a byte on its own.
struct CollationElement {
  std::int32_t value;    // where its weights are, and its rule set
  std::uint32_t length;  // in bytes
  // Per level from the first, two bits: whether it weighs there, and
  // whether it is compared from the end there.
  std::uint64_t signature;
};

}  // namespace console_runtime
