// Collation in the user's default locale with CompareString.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <optional>
#include <string_view>

#include "collation/collation.hpp"
#include "collation/win32_order_from_start.hpp"
#include "collation/win32_wide.hpp"

namespace console_runtime {

namespace {

// The ANSI code page CompareStringA converts with for the user's default
// locale.
UINT userAnsiCodePage() {
  DWORD codePage = 0;
  const int got = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                 reinterpret_cast<LPSTR>(&codePage), sizeof codePage);
  return got == 0 || codePage == 0 ? CP_ACP : codePage;
}

// CompareStringA asks for the user's default locale at every call, converts
// both texts to UTF-16 and compares those; here a long line is converted
// once for all its comparisons.
class Win32Collation final : public Collation {
 public:
  std::optional<int> localeOrder(CollationText a, CollationText b) override {
    // 1, 2, 3 for less, equal, greater; 0 when the system cannot compare,
    // which leaves the order to the caller's byte tie-break.
    int result = 0;
    const UINT codePage = userAnsiCodePage();
    // A long line against a name is mostly decided by its first characters:
    // then it need not be converted whole.
    const std::string_view bytesA = a.bytes(), bytesB = b.bytes();
    if (worthOrderingFromStart(bytesA.size(), bytesB.size())) {
      if (const std::optional<int> order = orderFromStart(bytesA, bytesB, codePage)) return *order;
    } else if (worthOrderingFromStart(bytesB.size(), bytesA.size())) {
      if (const std::optional<int> order = orderFromStart(bytesB, bytesA, codePage)) return -*order;
    }
    if (wideA_.convert(a, codePage) && wideB_.convert(b, codePage)) {
      result = CompareStringW(LOCALE_USER_DEFAULT, 0, wideA_.units(), wideA_.length(), wideB_.units(), wideB_.length());
    } else {
      // No memory for a conversion, or bytes it refuses: the system's own
      // call decides, as it always would.
      result =
          CompareStringA(LOCALE_USER_DEFAULT, 0, bytesA.empty() ? "" : bytesA.data(), static_cast<int>(bytesA.size()),
                         bytesB.empty() ? "" : bytesB.data(), static_cast<int>(bytesB.size()));
    }
    return result == 0 ? 0 : result - 2;
  }

 private:
  WideText wideA_, wideB_;
};

constinit Win32Collation theCollation;

}  // namespace

Collation& systemCollation() { return theCollation; }

}  // namespace console_runtime
