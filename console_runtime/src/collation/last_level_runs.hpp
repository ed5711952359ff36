// Runs of characters that the user's locale weighs at its last level only:
// blanks, dashes and most punctuation in the usual locales. The C library's
// strcoll takes time in the square of such a run whenever the first level
// leaves the texts equal, so a pasted line of dashes after a name could hold
// up a lookup for hours. Against a short text such a run can be cut short
// without changing the order (see shortened), and then strcoll is quick.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console_runtime/text.hpp"

namespace console_runtime {

class LastLevelRuns {
 public:
  // The locale now in use for collation, `name` as setlocale gave it. Until
  // the first text long enough to matter the locale is not asked anything.
  void use(const char* name);

  // Whether a text of `longer` bytes is worth cutting for one of `shorter`:
  // a short text collates in well under a millisecond, whatever its runs,
  // and the other's key must be cheap to make.
  static bool worthCutting(std::size_t longer, std::size_t shorter) {
    return longer > shorter && longer >= 256 && shorter <= 4096;
  }

  // `longer` (up to its NUL) collated against the terminated `shorter` as
  // strcoll orders them: `longer` itself, or a copy of it with every run cut
  // to a length beyond `shorter`'s key; nullptr when the copy finds no
  // memory. The copy is kept under `stamp`, the stamp of the Text `longer`
  // begins (0 for none), for the next comparison of the same text.
  //
  // Why the order stays: the cut characters weigh nothing at the levels
  // before the last, so those levels see the same texts. At the last level
  // the first cut run alone brings more weights than the whole of `shorter`'s
  // key holds, and the texts agree up to its cut, so the last level is
  // decided before the cut as well. A cut to a greater length keeps the order
  // too, so one copy serves every text whose key is shorter than its runs.
  // A text with more characters of first-level weight than that is left
  // whole: its first level decides, which strcoll does quickly.
  const char* shortened(const char* longer, std::uint64_t stamp, const char* shorter);

 private:
  enum class Weight : std::uint8_t { firstLevel, lastLevelOnly, other };
  enum class Encoding : std::uint8_t { singleByte, utf8, otherMultiByte };
  struct Character {
    std::size_t length;  // 0 at the end
    Weight weight;
  };
  struct CachedWeight {
    char32_t codePoint;
    Weight weight;
  };

  void learn();
  Weight weightOf(const char* character) const;
  Weight weightOfCodePoint(char32_t codePoint, const unsigned char* bytes, std::size_t length);
  Character next(const unsigned char* at);
  const char* cut(const char* longer, std::size_t longestRun);

  Text name_;
  bool learnt_ = false;
  bool applies_ = false;
  int levels_ = 0;
  Encoding encoding_ = Encoding::singleByte;
  Weight byteWeights_[256] = {};
  CachedWeight cache_[512] = {};
  // The last text cut, or found to need no cut, and the copy.
  std::uint64_t keptStamp_ = 0;
  std::size_t keptLongestRun_ = 0;
  bool keptWhole_ = false;
  Text cut_;
};

}  // namespace console_runtime
