#include <algorithm>
#include <cstring>

#include "console_runtime/locale_order.hpp"
#include "phone_book.hpp"

namespace phone_book {

int compareNames(console_runtime::CollationText textA, console_runtime::CollationText textB) {
  const int order = console_runtime::localeOrder(textA, textB);
  if (order != 0) return order;
  const std::string_view a = textA.bytes(), b = textB.bytes();
  // The locale may call two different texts equal; byte order breaks the tie,
  // so a search never reports someone else.
  const std::size_t common = std::min(a.size(), b.size());
  const int bytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (bytes != 0) return bytes < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace phone_book
