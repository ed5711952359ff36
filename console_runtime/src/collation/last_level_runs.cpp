#include "collation/last_level_runs.hpp"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace console_runtime {

namespace {

// The C library's mark of a level compared from the text's end (the ISO 14651
// locales compare their second level so). The cut keeps a text's start, so
// it holds only where the last level is compared from the start.
constexpr unsigned char backwardLevel = 2;

// UTF-8, strictly: the code point and length of the character at `at`, or a
// length of 0 for a byte that starts none.
struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

Decoded decodeUtf8(const unsigned char* at) {
  const unsigned char lead = at[0];
  if (lead >= 0xC2 && lead <= 0xDF && continues(at[1])) return {char32_t((lead & 0x1F) << 6 | (at[1] & 0x3F)), 2};
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    if (at[1] < low || at[1] > high || !continues(at[2])) return {0, 0};
    return {char32_t((lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F)), 3};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    if (at[1] < low || at[1] > high || !continues(at[2]) || !continues(at[3])) return {0, 0};
    return {char32_t((lead & 0x07) << 18 | (at[1] & 0x3F) << 12 | (at[2] & 0x3F) << 6 | (at[3] & 0x3F)), 4};
  }
  return {0, 0};
}

}  // namespace

void LastLevelRuns::use(const char* name) {
  name_.clear();
  learnt_ = !name_.append(name == nullptr ? "" : name);  // without the name, never cut
  applies_ = false;
  keptStamp_ = 0;
}

// What the locale's key says of a single character: its levels are written
// one after the other, each closed by a byte 1 that no weight uses.
LastLevelRuns::Weight LastLevelRuns::weightOf(const char* character) const {
  unsigned char key[256];
  const std::size_t length = std::strxfrm(reinterpret_cast<char*>(key), character, sizeof key);
  if (length == 0 || length >= sizeof key) return Weight::other;
  if (key[0] != 1) return Weight::firstLevel;
  const auto emptyLevels = static_cast<std::size_t>(levels_ - 1);
  if (length <= emptyLevels) return Weight::other;
  for (std::size_t i = 0; i < emptyLevels; ++i) {
    if (key[i] != 1) return Weight::other;
  }
  return Weight::lastLevelOnly;
}

// Asked of the locale once, at the first long text.
void LastLevelRuns::learn() {
  learnt_ = true;
#if defined(__GLIBC__)  // the C library that says how many levels its locales have
  levels_ = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_COLLATE_NRULES)));
  const auto* rules = reinterpret_cast<const unsigned char*>(nl_langinfo(_NL_COLLATE_RULESETS));
  if (levels_ < 2 || rules == nullptr || (rules[levels_ - 1] & backwardLevel) != 0) return;

  // Only LC_COLLATE is the user's; the same locale's LC_CTYPE tells how its
  // characters are written.
  const locale_t locale = newlocale(LC_CTYPE_MASK, name_.terminated(), locale_t{});
  if (locale == locale_t{}) return;
  const std::string_view codeset = nl_langinfo_l(CODESET, locale);
  const locale_t previous = uselocale(locale);
  const std::size_t longestCharacter = MB_CUR_MAX;
  uselocale(previous);
  freelocale(locale);
  encoding_ = codeset == "UTF-8"      ? Encoding::utf8
              : longestCharacter == 1 ? Encoding::singleByte
                                      : Encoding::otherMultiByte;

  // Beyond ASCII a byte is a character of its own only in a single-byte set.
  const int lastByte = encoding_ == Encoding::singleByte ? 0xFF : 0x7F;
  for (int byte = 1; byte <= 0xFF; ++byte) {
    const char character[2] = {static_cast<char>(byte), '\0'};
    byteWeights_[byte] = byte <= lastByte ? weightOf(character) : Weight::other;
  }
  for (CachedWeight& entry : cache_) entry = {0, Weight::other};
  applies_ = true;
#endif
}

LastLevelRuns::Weight LastLevelRuns::weightOfCodePoint(char32_t codePoint, const unsigned char* bytes,
                                                       std::size_t length) {
  CachedWeight& entry = cache_[codePoint % std::size(cache_)];
  if (entry.codePoint != codePoint) {
    char character[5] = {};
    std::memcpy(character, bytes, length);
    entry = {codePoint, weightOf(character)};
  }
  return entry.weight;
}

// The character at `at`. A byte that begins no character the locale could
// weigh is taken with the byte after it as one of no known weight, so that
// no run is ever counted through a part of another character.
LastLevelRuns::Character LastLevelRuns::next(const unsigned char* at) {
  const unsigned char byte = at[0];
  if (byte == 0) return {0, Weight::other};
  if (byte < 0x80 || encoding_ == Encoding::singleByte) return {1, byteWeights_[byte]};
  if (encoding_ == Encoding::utf8) {
    const Decoded decoded = decodeUtf8(at);
    if (decoded.length != 0) return {decoded.length, weightOfCodePoint(decoded.codePoint, at, decoded.length)};
  }
  return {at[1] == 0 ? std::size_t{1} : std::size_t{2}, Weight::other};
}

// The shortest run ever cut: strcoll takes no time over shorter ones, and
// texts of similar lengths share a copy.
constexpr std::size_t shortestCut = 64;

const char* LastLevelRuns::shortened(const char* longer, std::uint64_t stamp, const char* shorter) {
  if (!learnt_) learn();
  if (!applies_) return longer;
  const std::size_t longestRun = std::max(shortestCut, std::bit_ceil(std::strxfrm(nullptr, shorter, 0) + 1));
  if (stamp != 0 && stamp == keptStamp_ && longestRun == keptLongestRun_) {
    return keptWhole_ ? longer : cut_.terminated();
  }
  keptStamp_ = 0;
  const char* result = cut(longer, longestRun);
  if (result != nullptr && stamp != 0) {
    keptStamp_ = stamp;
    keptLongestRun_ = longestRun;
    keptWhole_ = result == longer;
  }
  return result;
}

// One pass: the text is only looked at until it shows more characters of
// first-level weight than `longestRun`, and copied from its first run
// longer than that on.
const char* LastLevelRuns::cut(const char* longer, std::size_t longestRun) {
  const auto* text = reinterpret_cast<const unsigned char*>(longer);
  std::size_t firstLevel = 0, run = 0, at = 0;
  std::size_t kept = 0;  // the start of the bytes not yet copied
  bool cutting = false;
  while (true) {
    const unsigned char byte = text[at];
    const Character character = byte < 0x80 ? Character{1, byteWeights_[byte]} : next(text + at);
    if (byte == 0) break;
    if (character.weight != Weight::lastLevelOnly) {
      run = 0;
      if (character.weight == Weight::firstLevel && ++firstLevel > longestRun && !cutting) return longer;
    } else if (++run > longestRun) {
      if (!cutting) cut_.clear();
      cutting = true;
      if (at > kept && !cut_.append({longer + kept, at - kept})) return nullptr;
      kept = at + character.length;
    }
    at += character.length;
  }
  if (!cutting) return longer;
  if (at > kept && !cut_.append({longer + kept, at - kept})) return nullptr;
  return cut_.terminated();
}

}  // namespace console_runtime
