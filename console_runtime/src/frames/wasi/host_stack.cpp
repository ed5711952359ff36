/*
 * Answers both frame questions from one host import that lists the calls in progress.
 */
#include "frames/wasi/host_stack.hpp"

#include "frames/frame_records.hpp"

namespace console_runtime {

namespace {

extern "C" {
__attribute__((import_module("console_host"), import_name("stack"))) int consoleHostStack(std::uint32_t* out, int max);
}

}  // namespace

int hostStack(std::uint32_t* out, int max) { return consoleHostStack(out, max); }

// The stack here: this function, F, F's caller, ...
const void* hostCallersFrame() {
  std::uint32_t calls[3];
  const int depth = hostStack(calls, 3);
  // The depth counts calls beyond the three stored: at depth 5, F's caller is frame 3 from the
  // bottom.
  return depth >= 3 ? asFrame(depth - 2) : nullptr;
}

const void* hostReturnAddress() {
  std::uint32_t calls[3];
  return hostStack(calls, 3) >= 3 ? asReturnAddress(calls[2]) : nullptr;
}

}  // namespace console_runtime
