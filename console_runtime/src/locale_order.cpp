#include "console_runtime/locale_order.hpp"

#include "error_numbers.hpp"
#include "frames/frame_records.hpp"
#include "program.hpp"
#include "run_error.hpp"
#include "text_internals.hpp"

namespace console_runtime {

CollationText::CollationText(const Text& text)
    : bytes_(text.view()), terminated_(true), stamp_(TextInternals::stamp(text)) {}

// The collation may need memory of its own; when there is none the program
// stops, as it would for the read that brought the text.
[[gnu::noinline]] int localeOrder(CollationText a, CollationText b) {
  const std::optional<int> order = startedProgram().collation.localeOrder(a, b);
  if (!order) stopAtCaller(outOfMemory);
  return *order;
}

}  // namespace console_runtime
