// A single-byte code page maps each byte on its own: a table of the 256
// bytes, asked of the system once, converts a long text in one tight pass,
// ASCII sixteen bytes at a time where the processor has SSE2. Other code
// pages go to MultiByteToWideChar.
#include "collation/win32_wide.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <climits>

#include "memory/large_blocks.hpp"
#include "text_internals.hpp"

namespace console_runtime {

namespace {

struct ByteTable {
  UINT codePage = 0;
  bool built = false;
  bool singleByte = false;
  bool asciiIsItself = false;  // bytes below 0x80 are the same units
  wchar_t units[256] = {};
};

const ByteTable* tableFor(UINT codePage) {
  static ByteTable table;
  if (table.built && table.codePage == codePage) return table.singleByte ? &table : nullptr;
  table.built = true;
  table.codePage = codePage;
  CPINFO info{};
  table.singleByte = GetCPInfo(codePage, &info) && info.MaxCharSize == 1;
  table.asciiIsItself = true;
  for (int byte = 0; byte < 256 && table.singleByte; ++byte) {
    const char one = static_cast<char>(byte);
    if (MultiByteToWideChar(codePage, 0, &one, 1, &table.units[byte], 1) != 1) table.singleByte = false;
    if (byte < 0x80 && table.units[byte] != static_cast<wchar_t>(byte)) table.asciiIsItself = false;
  }
  return table.singleByte ? &table : nullptr;
}

bool hasSse2() {
  static const bool has = IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0;
  return has;
}

// The first `count` - `count` % 16 bytes: blocks of ASCII widened at once,
// any other block through the table.
__attribute__((target("sse2"))) void widenBlocks(const ByteTable& table, const char* bytes, int count, wchar_t* units) {
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i + 16 <= count; i += 16) {
    const __m128i block = _mm_loadu_si128(static_cast<const __m128i*>(static_cast<const void*>(bytes + i)));
    if (_mm_movemask_epi8(block) != 0) {
      for (int j = i; j < i + 16; ++j) units[j] = table.units[static_cast<unsigned char>(bytes[j])];
      continue;
    }
    _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(units + i)), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(static_cast<__m128i*>(static_cast<void*>(units + i + 8)), _mm_unpackhi_epi8(block, zero));
  }
}

}  // namespace

int toUtf16(UINT codePage, const char* bytes, int count, wchar_t* units) {
  const ByteTable* table = count > 0 ? tableFor(codePage) : nullptr;
  if (table == nullptr) return MultiByteToWideChar(codePage, 0, bytes, count, units, count);
  int i = 0;
  if (table->asciiIsItself && hasSse2()) {
    widenBlocks(*table, bytes, count, units);
    i = count - count % 16;
  }
  for (; i < count; ++i) units[i] = table->units[static_cast<unsigned char>(bytes[i])];
  return count;
}

namespace {

constexpr std::size_t minimumUnits = 2048;  // a page
constexpr std::size_t broughtInFrom = std::size_t{1} << 20;

}  // namespace

bool WideText::convert(CollationText text, UINT codePage) {
  const std::string_view bytes = text.bytes();
  const std::uint64_t stamp = TextInternals::stamp(text);
  if (stamp != 0 && stamp == stamp_ && bytes.data() == source_ && bytes.size() == sourceLength_) return true;
  stamp_ = 0;
  length_ = 0;
  if (bytes.empty()) return true;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  // No code page makes more UTF-16 units than it has bytes.
  if (bytes.size() > capacity_ && !makeRoom(bytes.size())) return false;
  const int count = static_cast<int>(bytes.size());
  length_ = toUtf16(codePage, bytes.data(), count, units_);
  if (length_ == 0) return false;
  stamp_ = stamp;
  source_ = bytes.data();
  sourceLength_ = bytes.size();
  return true;
}

// Room for `count` units, straight from the system. A large block has all
// its pages brought in at once: under wine far cheaper than a fault at each
// 4 KiB page as the conversion first writes it.
bool WideText::makeRoom(std::size_t count) {
  release();
  const std::size_t size = std::max(count, minimumUnits) * sizeof(wchar_t);
  units_ = static_cast<wchar_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (units_ == nullptr) return false;
  capacity_ = size / sizeof(wchar_t);
  if (size >= broughtInFrom) bringInLargeBlock(units_, 0, size);
  return true;
}

void WideText::release() {
  if (units_ != nullptr) VirtualFree(units_, 0, MEM_RELEASE);
  units_ = nullptr;
  capacity_ = 0;
}

}  // namespace console_runtime
