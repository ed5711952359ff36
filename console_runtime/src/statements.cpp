// The channel operations a program calls, on the program's own console.
#include "console_runtime.hpp"
#include "program_state.hpp"
#include "real_reading.hpp"
#include "real_writing.hpp"
#include "run_error.hpp"

namespace console_runtime {

void writeText(int width, std::string_view text) { console().writeText(width, text); }
void writeInteger(int width, std::int32_t value) { console().writeInteger(width, value); }
void writeFixed(int width, int decimals, double value) {
  if (console().ioResult() != 0) return;
  console().writeText(width, formatFixed(decimals, value));
}
void endWrite() { console().endWrite(); }
void endLine() { console().endLine(); }
// A line longer than the memory the process may use is a heap overflow,
// stopped where the program called readLine.
[[gnu::noinline]] void readLine(Text& text) {
  if (!console().readLine(text)) stopAtCaller(heapOverflow);
}
void readLine(BoundedText& text) { console().readLine(text); }
void readReal(double& value) { readReal(console(), value); }
void skipLine() { console().skipLine(); }

}  // namespace console_runtime
