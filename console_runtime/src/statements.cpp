// The channel operations a program calls, on the program's own console.
#include <new>

#include "console_runtime.hpp"
#include "program_state.hpp"
#include "run_error.hpp"

namespace console_runtime {

void writeText(int width, std::string_view text) { console().writeText(width, text); }
void writeInteger(int width, std::int32_t value) { console().writeInteger(width, value); }
void endWrite() { console().endWrite(); }
void endLine() { console().endLine(); }
// A line longer than the memory the process may use is a heap overflow.
[[gnu::noinline]] void readLine(Text& text) {
  try {
    console().readLine(text);
  } catch (const std::bad_alloc&) {
    text = Text{};
    stopAt(heapOverflow, __builtin_return_address(0), *static_cast<void* const*>(__builtin_frame_address(0)));
  }
}
void readLine(BoundedText& text) { console().readLine(text); }
void skipLine() { console().skipLine(); }

}  // namespace console_runtime
