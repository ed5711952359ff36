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

#if defined(CONSOLE_SSE2_SEARCH)
// Sixteen bytes at a time: where the first of a, b, c stands, or where
// fewer than sixteen bytes remain. On 32-bit x86 this is compiled for SSE2
// and called only where the processor has it.
template <char a, char b, char c>
CONSOLE_SSE2_CODE const char* findFirstOfSse2(const char* from, const char* to) {
  const __m128i as = _mm_set1_epi8(a);
  const __m128i bs = _mm_set1_epi8(b);
  const __m128i cs = _mm_set1_epi8(c);
  while (to - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(from)));
    const __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, as), _mm_cmpeq_epi8(bytes, bs)), _mm_cmpeq_epi8(bytes, cs));
    if (const int mask = _mm_movemask_epi8(found)) return from + std::countr_zero(static_cast<unsigned>(mask));
    from += 16;
  }
  return from;
}
#endif

// Where the first of the bytes a, b, c stands in [from, to), or `to` when
// there is none: one pass, and no call into a C library whose memchr may go
// byte by byte. Sixteen bytes at a time where the processor has SSE2; else
// a word at a time, passed over whole while none of its bytes is below the
// lowest value that none of a, b, c reaches.
template <char a, char b, char c>
const char* findFirstOf(const char* from, const char* to) {
  const auto isOne = [](char byte) { return byte == a || byte == b || byte == c; };
#if defined(__SSE2__)
  from = findFirstOfSse2<a, b, c>(from, to);
  if (to - from >= 16) return from;  // found among the blocks
#elif defined(CONSOLE_SSE2_SEARCH)
  static const bool hasSse2 = __builtin_cpu_supports("sse2");
  if (hasSse2) {
    from = findFirstOfSse2<a, b, c>(from, to);
    if (to - from >= 16) return from;
  }
#endif
  using Word = std::uintptr_t;
  constexpr Word ones = ~Word{0} / 0xFF;
  constexpr Word highBits = ones * 0x80;
  constexpr int below = std::max({a, b, c}) + 1;
  static_assert(a >= 0 && b >= 0 && c >= 0 && below <= 128, "the word test holds for values below 128");
  while (static_cast<std::size_t>(to - from) >= sizeof(Word)) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    // Nonzero exactly when some byte of the word is below `below`.
    if (((word - ones * below) & ~word & highBits) != 0) {
      for (std::size_t i = 0; i < sizeof word; ++i) {
        if (isOne(from[i])) return from + i;
      }
    }
    from += sizeof word;
  }
  for (; from != to; ++from) {
    if (isOne(*from)) return from;
  }
  return to;
}

}  // namespace console_runtime
