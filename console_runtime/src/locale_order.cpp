#include "console_runtime/locale_order.hpp"

#include "error_numbers.hpp"
#include "program.hpp"
#include "run_error.hpp"

namespace console_runtime {

// The collation may need copies of the texts; a text that fits in memory
// once but not twice stops the program, as it would for the read that
// brought it.
[[gnu::noinline]] int localeOrder(std::string_view a, std::string_view b) {
  const std::optional<int> order = program().console.platform().compareLocale(a, b);
  if (!order) stopAtCaller(outOfMemory);
  return *order;
}

}  // namespace console_runtime
