#include "console_runtime/locale_order.hpp"

#include "error_numbers.hpp"
#include "program.hpp"
#include "run_error.hpp"

namespace console_runtime {

// The collation may need memory of its own; when there is none the program
// stops, as it would for the read that brought the text.
[[gnu::noinline]] int localeOrder(CollationText a, CollationText b) {
  const std::optional<int> order = program().console.platform().compareLocale(a, b);
  if (!order) stopAtCaller(outOfMemory);
  return *order;
}

}  // namespace console_runtime
