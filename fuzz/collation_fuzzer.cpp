// The order by the locale's tables against the C library's strcoll: the
// same sign for any two texts, in each of the locales the CI generates
// (those installed; none installed, nothing to compare).
//
// Input: byte 0 picks the locale, byte 1 where the rest is split into the
// two texts (as a share of 255); each text is taken up to its first NUL by
// both, and cut to 4 KiB so that strcoll, whose runs cost their square,
// keeps the pace.
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "collation/glibc/table_collation.hpp"

namespace {

constexpr const char* localeNames[] = {"en_US.UTF-8", "fr_CA.UTF-8",      "cs_CZ.UTF-8", "th_TH.UTF-8",
                                       "ja_JP.UTF-8", "de_DE.ISO-8859-1", "zh_CN.GBK"};
constexpr std::size_t longest = 4096;

struct Collating {
  locale_t locale;
  console_runtime::TableCollation collation;
};

Collating collatings[std::size(localeNames)];
std::size_t installed = 0;

int sign(int order) { return (order > 0) - (order < 0); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : localeNames) {
    const locale_t locale = newlocale(LC_COLLATE_MASK, name, locale_t{});
    if (locale == locale_t{}) continue;
    Collating& collating = collatings[installed];
    collating.locale = locale;
    if (!collating.collation.load(locale)) {
      std::fprintf(stderr, "%s: its tables are not read\n", name);
      std::abort();
    }
    ++installed;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (installed == 0 || size < 2) return 0;
  Collating& collating = collatings[data[0] % installed];
  const std::string_view rest{reinterpret_cast<const char*>(data + 2), size - 2};
  const std::size_t split = rest.size() * data[1] / 255;
  const std::string_view a = rest.substr(0, split).substr(0, longest), b = rest.substr(split).substr(0, longest);
  const std::string terminatedA{a.substr(0, a.find('\0'))}, terminatedB{b.substr(0, b.find('\0'))};
  const int expected = sign(strcoll_l(terminatedA.c_str(), terminatedB.c_str(), collating.locale));
  const std::optional<int> order = collating.collation.order(a, b);
  if (!order || sign(*order) != expected) {
    std::fprintf(stderr, "strcoll gives %d, the tables %d\n", expected, order ? sign(*order) : 99);
    std::abort();
  }
  return 0;
}
