// The order by the locale's tables against the reference comparison, which
// applies the run rule straight, and the reference against the C library's
// strcoll: the very same value for any two texts, in each of the locales the
// CI generates and the tests' own (those installed; none installed, nothing
// to compare).
//
// Input: byte 0 picks the locale; byte 1 how the second text comes from
// the first, byte 2 where (as a share of 255), byte 3 how much, and the
// rest is the first text, cut to 4 KiB so that strcoll, whose runs cost
// their square, keeps the pace. Most second texts are the first changed in
// one small way, so that the pair ties at the first level and the later
// ones decide; some are the rest's second half, unrelated. Each text is
// taken up to its first NUL by all three.
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "collation/glibc/table_collation.hpp"
#include "reference_collation.hpp"

namespace {

constexpr const char* localeNames[] = {
    "en_US.UTF-8",      "fr_CA.UTF-8", "cs_CZ.UTF-8", "th_TH.UTF-8",       "ja_JP.UTF-8",
    "de_DE.ISO-8859-1", "zh_CN.GBK",   "hi_IN.UTF-8", "dz_BT.UTF-8",       "zh_CN.GB18030",
    "vi_VN.UTF-8",      "el_GR.UTF-8", "ar_EG.UTF-8", "test_shapes.UTF-8", "test_backward_positions.UTF-8"};
constexpr std::size_t longest = 4096;

struct Collating {
  locale_t locale;
  console_runtime::TableCollation collation;
  console_runtime::ReferenceCollation reference;
};

Collating collatings[std::size(localeNames)];
std::size_t installed = 0;

// What an insertion puts in: pieces the locales weigh little or only at a
// later level (blanks, punctuation, a soft hyphen, combining accents, a
// zero-width space), and letters.
constexpr std::string_view pieces[] = {
    " ",         "-",           ".",    "'",  "\t", "\xad", "\xc2\xad", "\xcc\x81",     "e",
    "sequences", "\xc3\xa9",    "\xe9", "ch", "A",  "1",    "\xa1\xa1", "\xe2\x80\x8b", std::string_view{"\0", 1},
    "\x80",      "\xe4\xb8\x80"};

// The text `text` changed at `at` (no further than its end) by `kind`.
std::string derived(std::string text, unsigned kind, std::size_t at, unsigned amount) {
  const std::string_view piece = pieces[amount % std::size(pieces)];
  switch (kind % 6) {
    case 0:  // an element changed
      if (at < text.size()) text[at] = static_cast<char>(text[at] + 1 + amount % 3);
      break;
    case 1:  // one inserted
      text.insert(at, piece);
      break;
    case 2:  // one or a few removed
      text.erase(at, 1 + amount % 4);
      break;
    case 3:  // a letter's case changed, or the next one's
      for (std::size_t i = at; i < text.size(); ++i) {
        if ((text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z') {
          text[i] = static_cast<char>(text[i] ^ 0x20);
          break;
        }
      }
      break;
    case 4:  // an accent put on, or a letter swapped for an accented one
      if (at < text.size() && text[at] == 'e')
        text.replace(at, 1, amount % 2 == 0 ? "\xc3\xa9" : "\xe9");
      else
        text.insert(at, "\xcc\x81");
      break;
    default:  // a run lengthened: the byte there repeated
      if (at < text.size()) text.insert(at, 1 + amount % 64, text[at]);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : localeNames) {
    const locale_t locale = newlocale(LC_COLLATE_MASK, name, locale_t{});
    if (locale == locale_t{}) continue;
    Collating& collating = collatings[installed];
    collating.locale = locale;
    if (!collating.collation.load(locale) || !collating.reference.load(locale)) {
      std::fprintf(stderr, "%s: its tables are not read\n", name);
      std::abort();
    }
    ++installed;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (installed == 0 || size < 4) return 0;
  Collating& collating = collatings[data[0] % installed];
  const std::string_view rest{reinterpret_cast<const char*>(data + 4), size - 4};
  const std::size_t at = rest.size() * data[2] / 255;
  std::string_view a;
  std::string b;
  if (data[1] >= 224) {  // unrelated
    a = rest.substr(0, at).substr(0, longest);
    b = rest.substr(at).substr(0, longest);
  } else {
    a = rest.substr(0, longest);
    b = derived(std::string{a}, data[1], at < a.size() ? at : a.size(), data[3]);
  }
  const std::string terminatedA{a.substr(0, a.find('\0'))}, terminatedB{b.substr(0, b.find('\0'))};
  const int expected = strcoll_l(terminatedA.c_str(), terminatedB.c_str(), collating.locale);
  const int reference = collating.reference.order(a, b);
  const std::optional<int> order = collating.collation.order(a, b);
  if (reference != expected || !order || *order != reference) {
    std::fprintf(stderr, "strcoll gives %d, the reference %d, the tables %d\n", expected, reference,
                 order ? *order : 9999);
    std::abort();
  }
  return 0;
}
