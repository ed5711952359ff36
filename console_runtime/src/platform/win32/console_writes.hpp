// Writes to a Windows console: one whose output code page is one of these
// Unicode ones counts what it wrote otherwise than in bytes, and reports
// short writes that are complete.
#pragma once

namespace console_runtime {

constexpr bool shortWritesAreComplete(unsigned outputCodePage) {
  switch (outputCodePage) {
    case 1200:   // UTF-16 little endian
    case 1201:   // UTF-16 big endian
    case 12000:  // UTF-32 little endian
    case 12001:  // UTF-32 big endian
    case 65000:  // UTF-7
    case 65001:  // UTF-8
      return true;
    default:
      return false;
  }
}

}  // namespace console_runtime
