// A long text's order against a short one, from the long one's start.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <optional>
#include <string_view>

namespace console_runtime {

// Whether a text of `longer` bytes against one of `shorter` is worth trying
// from its start: below this the whole text converts in no time.
inline bool worthOrderingFromStart(std::size_t longer, std::size_t shorter) {
  return longer >= (std::size_t{1} << 15) && shorter <= 1024;
}

// The order of `longer` against `shorter` (in `codePage`, the user default
// locale's ANSI code page) that CompareStringA gives, -1 or 1, when the
// first level decides it within the start of `longer`; nothing when it does
// not, or when a conversion or the memory for it fails.
//
// CompareString orders as its sort keys do, byte by byte, and a sort key
// begins with every character's first-level weights. A start of the long
// text, cut after n bytes, has the long text's first-level weights except
// for its last few characters, whose weights may depend on what follows (a
// Czech "c" before "h"): so only the part that the start's first half shares
// with the whole start is trusted, and where the short text's key differs
// from the start's within that part, it differs so from the long text's.
std::optional<int> orderFromStart(std::string_view longer, std::string_view shorter, UINT codePage);

}  // namespace console_runtime
