// Bytes of a Windows code page in UTF-16, as the system converts them, and a
// long text's conversion kept for its next comparison.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "console_runtime/locale_order.hpp"

namespace console_runtime {

// `count` bytes in `codePage` as UTF-16 into `units` (room for `count`
// units): exactly what MultiByteToWideChar(codePage, 0, ...) gives. The
// number of units, 0 when the conversion fails.
int toUtf16(UINT codePage, const char* bytes, int count, wchar_t* units);

// A text in UTF-16, converted as CompareStringA converts it: from the ANSI
// code page of the user's default locale. A Text's conversion is kept under
// its stamp, so a lookup that compares one long line with several names
// converts it once.
class WideText {
 public:
  WideText() = default;
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  ~WideText() { release(); }

  // False when there is no memory or the conversion fails.
  bool convert(CollationText text, UINT codePage);

  const wchar_t* units() const { return length_ == 0 ? L"" : units_; }
  int length() const { return length_; }

 private:
  bool makeRoom(std::size_t count);
  void release();

  wchar_t* units_ = nullptr;
  std::size_t capacity_ = 0;
  int length_ = 0;
  std::uint64_t stamp_ = 0;
  const char* source_ = nullptr;
  std::size_t sourceLength_ = 0;
};

}  // namespace console_runtime
