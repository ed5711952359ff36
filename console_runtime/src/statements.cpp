// The channel operations a program calls, on the running program's console.
#include "console_runtime.hpp"
#include "error_numbers.hpp"
#include "frames/frame_records.hpp"
#include "program.hpp"
#include "run_error.hpp"

namespace console_runtime {

namespace {
// Written in a statement, the running program's console; a program not yet
// started is started there.
[[gnu::always_inline]] inline TextChannel& console() { return startedProgram().console; }
}  // namespace

void writeText(int width, std::string_view text) { console().writeText(width, text); }
void writeInteger(int width, std::int32_t value) { console().writeInteger(width, value); }
void writeFixed(int width, int decimals, double value) { console().writeFixed(width, decimals, value); }
void endWrite() { console().endWrite(); }
void endLine() { console().endLine(); }
// A line longer than the memory the process may use stops the program
// where it called readLine.
[[gnu::noinline]] void readLine(Text& text, SourcePosition position) {
  if (!console().readLine(text)) stopAtCaller(outOfMemory, &position);
}
void readLine(BoundedText& text) { console().readLine(text); }
void readReal(double& value) { console().readReal(value); }
void skipLine() { console().skipLine(); }

std::uint16_t ioResult() { return console().ioResult(); }

// The location is the check's call in the program.
[[gnu::noinline]] void checkIO(SourcePosition position) {
  const std::uint16_t number = console().takeIoResult();
  if (number != 0) stopAtCaller(number, &position);
}

}  // namespace console_runtime
