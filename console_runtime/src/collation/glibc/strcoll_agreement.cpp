#include "collation/glibc/strcoll_agreement.hpp"

#include <langinfo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console_runtime/text.hpp"

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace console_runtime {

namespace {

#if defined(__GLIBC__)
// 2.22 skipped the texts' common start; 2.20 and before cached elements.
bool knownRelease() {
  const char* version = gnu_get_libc_version();
  char* rest = nullptr;
  const long major = std::strtol(version, &rest, 10);
  if (rest == nullptr || *rest != '.') return false;
  const long minor = std::strtol(rest + 1, nullptr, 10);
  return major > 2 || (major == 2 && (minor == 21 || minor >= 23));
}
#endif

int sign(int order) { return (order > 0) - (order < 0); }

// What the pairs are made of, per encoding: elements most locales compare
// from the end at some level (digits, blanks, punctuation, marks), letters,
// and ideographs, which weigh at the first level only.
struct Alphabet {
  const char* const* pieces;
  std::size_t count;
};

constexpr const char* utf8Pieces[] = {"1",
                                      "2",
                                      "-",
                                      " ",
                                      ".",
                                      "a",
                                      "A",
                                      "b",
                                      "e",
                                      "\xcc\x81",
                                      "\xc3\xa9",
                                      "\x80",
                                      "ch",
                                      "\xe4\xb8\xad",
                                      "\xe4\xb8\x80",
                                      "\xe2\x80\x8b",
                                      "l",
                                      "\xc2\xad",
                                      "'",
                                      "0"};
constexpr const char* gbkPieces[] = {"1", "2",        "-",        " ",        ".",        "a",    "A", "b",
                                     "e", "\xd6\xd0", "\xb0\xa1", "\xa1\xa1", "\xa3\xad", "\x81", "0"};
constexpr const char* bytePieces[] = {"1", "2",    "-",    " ",    ".", "a", "A",  "b",
                                      "e", "\xe9", "\xc9", "\xad", "'", "0", "ch", "l\xb7"};

// Pairs whose order depends on what strcoll does with its runs: the
// element before a run's last is left out when a forward element ends the
// run, and a run is re-read from the forward weightless elements before it.
constexpr std::string_view utf8Pairs[][2] = {
    {"12a", "1-2a"},
    {"E", "\xcc\x81-e"},
    {"\xe4\xb8\xad"
     "ab",
     "\xe4\xb8\xad"
     "a-b"},
    {"\xe4\xb8\x80"
     "12",
     "\xe4\xb8\x80"
     "1-2"},
    {"\xe4\xb8\x80-a",
     "-\xe4\xb8\x80"
     "a"},
    {"a\xe4\xb8\xad"
     "ab",
     "a\xe4\xb8\xad\xe4\xb8\xad"
     "ab"},
};
constexpr std::string_view gbkPairs[][2] = {
    {"12a", "1-2a"},
    {"\xd6\xd0"
     "12",
     "\xd6\xd0"
     "1-2"},
    {"\xd6\xd0\xd6\xd0"
     "12a",
     "\xd6\xd0\xd6\xd0"
     "1-2a"},
};
constexpr std::string_view bytePairs[][2] = {
    {"12a", "1-2a"},
    {"1 2.a", "1-2.a"},
};

class Pairs {
 public:
  explicit Pairs(TableCollation& collation) : collation_(collation) {}

  // Both orders of `a` and `b` (without NULs, at most 255 bytes).
  bool agree(std::string_view a, std::string_view b) { return agreeOneWay(a, b) && agreeOneWay(b, a); }

  // Texts of up to a dozen pieces against copies with a piece left out,
  // changed, or with a run put in; and the same after a run of their own.
  bool derived(const Alphabet& alphabet) {
    std::uint32_t state = 12345;
    const auto random = [&state](std::uint32_t below) {
      state = state * 1103515245u + 12345u;
      return (state >> 16) % below;
    };
    const auto piece = [&] {
      return std::string_view{alphabet.pieces[random(static_cast<std::uint32_t>(alphabet.count))]};
    };
    for (int round = 0; round < 16; ++round) {
      Text a, b;
      const std::uint32_t pieces = 1 + random(12), changed = random(pieces), run = random(3) == 0 ? 1 + random(8) : 0;
      for (std::uint32_t i = 0; i < pieces; ++i) {
        const std::string_view next = piece();
        if (!a.append(next)) return false;
        if (i == changed) {
          const std::uint32_t how = random(3);
          if (how == 1 && !b.append(piece())) return false;
          if (how == 2 && !(b.append(piece()) && b.append(next))) return false;
        } else if (!b.append(next)) {
          return false;
        }
        for (std::uint32_t j = 0; i == changed && j < run; ++j) {
          if (!b.append(piece())) return false;
        }
      }
      if (!agree(a.view(), b.view())) return false;
    }
    return true;
  }

 private:
  bool agreeOneWay(std::string_view a, std::string_view b) {
    char terminatedA[256], terminatedB[256];
    if (a.size() >= sizeof terminatedA || b.size() >= sizeof terminatedB) return false;
    std::memcpy(terminatedA, a.data(), a.size());
    terminatedA[a.size()] = '\0';
    std::memcpy(terminatedB, b.data(), b.size());
    terminatedB[b.size()] = '\0';
    const std::optional<int> order = collation_.order(a, b);
    return order && sign(*order) == sign(std::strcoll(terminatedA, terminatedB));
  }

  TableCollation& collation_;
};

template <std::size_t count>
bool allAgree(Pairs& pairs, const std::string_view (&list)[count][2]) {
  for (const auto& pair : list) {
    if (!pairs.agree(pair[0], pair[1])) return false;
  }
  return true;
}

}  // namespace

bool ordersAsStrcoll(TableCollation& collation) {
#if defined(__GLIBC__)
  if (!knownRelease()) return false;
  Pairs pairs{collation};
  const std::string_view codeset = nl_langinfo(_NL_COLLATE_CODESET);
  if (codeset == "UTF-8") return allAgree(pairs, utf8Pairs) && pairs.derived({utf8Pieces, std::size(utf8Pieces)});
  if (codeset == "GBK" || codeset == "GB18030")
    return allAgree(pairs, gbkPairs) && pairs.derived({gbkPieces, std::size(gbkPieces)});
  return allAgree(pairs, bytePairs) && pairs.derived({bytePieces, std::size(bytePieces)});
#else
  (void)collation;
  return false;
#endif
}

}  // namespace console_runtime
