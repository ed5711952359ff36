#include "console_runtime/locale_order.hpp"

#include <new>

#include "platform/platform.hpp"
#include "run_error.hpp"

namespace console_runtime {

// The collation works on copies of the texts; a text that fits in memory once
// but not twice is a heap overflow, as it is for the read that brought it.
[[gnu::noinline]] int localeOrder(std::string_view a, std::string_view b) {
  try {
    return platform().compareLocale(a, b);
  } catch (const std::bad_alloc&) {
    stopAtCaller(heapOverflow);
  }
}

}  // namespace console_runtime
