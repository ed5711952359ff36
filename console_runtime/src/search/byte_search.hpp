// Searching bytes in bulk, as fast as the processor allows: the scan for the
// line's stop bytes runs over every byte a long line brings.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace console_runtime {

#if defined(__SSE2__)
#define CONSOLE_SSE2_SEARCH
#define CONSOLE_SSE2_CODE
#elif defined(__i386__)
#define CONSOLE_SSE2_SEARCH
#define CONSOLE_SSE2_CODE __attribute__((target("sse2")))
#endif

// What a search looks for: the bytes a, b and c (a line's stop bytes)...
template <char a, char b, char c>
struct OneOf {
  static bool matches(char byte) { return byte == a || byte == b || byte == c; }
  // Every match lies below this value, all of them below 128.
  static constexpr int below = std::max({a, b, c}) + 1;
  static_assert(a >= 0 && b >= 0 && c >= 0 && below <= 128, "the word test holds for values below 128");
#if defined(CONSOLE_SSE2_SEARCH)
  CONSOLE_SSE2_CODE static __m128i inBlock(__m128i bytes) {
    const __m128i found =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(a)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(b)));
    return _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
  }
#endif
};

// ... or any byte of code `limit` and below (a blank or control code, which
// ends a token).
template <unsigned char limit>
struct AtMost {
  static bool matches(char byte) { return static_cast<unsigned char>(byte) <= limit; }
  static constexpr int below = limit + 1;
  static_assert(below <= 128, "the word test holds for values below 128");
#if defined(CONSOLE_SSE2_SEARCH)
  CONSOLE_SSE2_CODE static __m128i inBlock(__m128i bytes) {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(static_cast<char>(limit))), bytes);
  }
#endif
};

#if defined(CONSOLE_SSE2_SEARCH)
// Sixteen bytes at a time: where the first match stands, or where fewer than
// sixteen bytes remain. On 32-bit x86 this is compiled for SSE2 and called
// only where the processor has it.
template <typename Match>
CONSOLE_SSE2_CODE const char* findFirstSse2(const char* from, const char* to) {
  while (to - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(from)));
    if (const int mask = _mm_movemask_epi8(Match::inBlock(bytes))) {
      return from + std::countr_zero(static_cast<unsigned>(mask));
    }
    from += 16;
  }
  return from;
}
#endif

// Where the first match stands in [from, to), or `to` when there is none:
// one pass, and no call into a C library whose memchr may go byte by byte.
// Sixteen bytes at a time where the processor has SSE2; else a word at a
// time, passed over whole while none of its bytes is below Match::below.
template <typename Match>
const char* findFirst(const char* from, const char* to) {
#if defined(__SSE2__)
  from = findFirstSse2<Match>(from, to);
  if (to - from >= 16) return from;  // found among the blocks
#elif defined(CONSOLE_SSE2_SEARCH)
  static const bool hasSse2 = __builtin_cpu_supports("sse2");
  if (hasSse2) {
    from = findFirstSse2<Match>(from, to);
    if (to - from >= 16) return from;
  }
#endif
  using Word = std::uintptr_t;
  constexpr Word ones = ~Word{0} / 0xFF;
  constexpr Word highBits = ones * 0x80;
  while (static_cast<std::size_t>(to - from) >= sizeof(Word)) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    // Nonzero exactly when some byte of the word is below Match::below.
    if (((word - ones * Match::below) & ~word & highBits) != 0) {
      for (std::size_t i = 0; i < sizeof word; ++i) {
        if (Match::matches(from[i])) return from + i;
      }
    }
    from += sizeof word;
  }
  for (; from != to; ++from) {
    if (Match::matches(*from)) return from;
  }
  return to;
}

// Where the first of the bytes a, b, c stands in [from, to), or `to`.
template <char a, char b, char c>
const char* findFirstOf(const char* from, const char* to) {
  return findFirst<OneOf<a, b, c>>(from, to);
}

// Where the first byte of code `limit` or below stands in [from, to), or `to`.
template <unsigned char limit>
const char* findFirstAtMost(const char* from, const char* to) {
  return findFirst<AtMost<limit>>(from, to);
}

// Where the bytes from `from` on stop repeating the `period` bytes before
// them, up to `to`: a word at a time, for a long line that repeats a byte or
// a character over and over.
inline const unsigned char* endOfRepeats(const unsigned char* from, const unsigned char* to, std::size_t period) {
  while (to - from >= 8) {
    std::uint64_t word, before;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(&before, from - period, sizeof before);
    if (const std::uint64_t other = word ^ before; other != 0) {
      const int same = std::endian::native == std::endian::little ? std::countr_zero(other) : std::countl_zero(other);
      return from + same / 8;
    }
    from += 8;
  }
  while (from != to && *from == *(from - period)) ++from;
  return from;
}

}  // namespace console_runtime
