#include "collation/win32_order_from_start.hpp"

#include <algorithm>
#include <memory>
#include <new>

#include "collation/win32_wide.hpp"

namespace console_runtime {

namespace {

// The starts tried, in bytes: a name is decided within the first few
// characters, a line that only adds what the first level ignores never.
constexpr std::size_t startLengths[] = {256, 4096};

// A text in UTF-16 and its sort key in the user's default locale.
struct Keyed {
  std::unique_ptr<wchar_t[]> units;
  int unitCount = 0;
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t length = 0;
};

// False when a conversion or memory fails.
bool sortKeyOf(std::string_view text, UINT codePage, Keyed& key) {
  if (text.empty()) return false;
  key.units.reset(new (std::nothrow) wchar_t[text.size()]);
  if (!key.units) return false;
  key.unitCount = toUtf16(codePage, text.data(), static_cast<int>(text.size()), key.units.get());
  if (key.unitCount == 0) return false;
  const int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, key.units.get(), key.unitCount, nullptr, 0);
  if (size <= 0) return false;
  key.bytes.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]);
  if (!key.bytes) return false;
  const int written = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, key.units.get(), key.unitCount,
                                   reinterpret_cast<LPWSTR>(key.bytes.get()), size);
  key.length = written > 0 ? static_cast<std::size_t>(written) : 0;
  return key.length > 0;
}

// The first-level weights end at the first byte 1, which closes them (no
// weight of their own begins with it; were one to hold it further in, they
// would only be trusted less far).
std::size_t firstLevelLength(const Keyed& key) {
  const auto* end = std::find(key.bytes.get(), key.bytes.get() + key.length, 1);
  return static_cast<std::size_t>(end - key.bytes.get());
}

std::size_t commonLength(const Keyed& a, const Keyed& b) {
  const std::size_t most = std::min(a.length, b.length);
  std::size_t at = 0;
  while (at < most && a.bytes[at] == b.bytes[at]) ++at;
  return at;
}

}  // namespace

std::optional<int> orderFromStart(std::string_view longer, std::string_view shorter, UINT codePage) {
  Keyed shortKey;
  if (!sortKeyOf(shorter, codePage, shortKey)) return std::nullopt;
  for (const std::size_t length : startLengths) {
    if (length >= longer.size()) break;
    Keyed start, half;
    if (!sortKeyOf(longer.substr(0, length), codePage, start) ||
        !sortKeyOf(longer.substr(0, length / 2), codePage, half)) {
      return std::nullopt;
    }
    // What the start's key surely shares with the long text's.
    const std::size_t trusted = std::min({commonLength(start, half), firstLevelLength(half), firstLevelLength(start)});
    const std::size_t differs = commonLength(start, shortKey);
    if (differs >= trusted) continue;
    const int order = start.bytes[differs] < shortKey.bytes[differs] ? -1 : 1;
    // Where CompareString itself orders the start otherwise than its key
    // (wine does for a few symbols), the whole text is left to it.
    const int itsOrder = CompareStringW(LOCALE_USER_DEFAULT, 0, start.units.get(), start.unitCount,
                                        shortKey.units.get(), shortKey.unitCount);
    return itsOrder - 2 == order ? std::optional<int>(order) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace console_runtime
