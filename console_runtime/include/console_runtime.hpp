// The console runtime: everything a program of this system sees.
//
// A program talks to its user in statements. A write statement is one or
// more writeText / writeInteger / writeFixed calls closed by endWrite or
// endLine; a read statement is one readLine or readReal closed by skipLine.
// After every single operation the program calls checkIO, which turns a
// pending failure into a run-time error stop.
//
// By design:
// - A failure stays pending (ioResult) until checkIO takes it, and every
//   operation does nothing while one is pending: a program that leaves out
//   a check carries on silently.
// - There is no test for the end of input: input that ends reads as an
//   empty line (readLine), or as 0 or failure 106 (readReal).
// - The runtime writes standard output itself, through a buffer of its own.
//   Text a program writes with printf or std::cout goes through the C
//   library's buffer, which endProgram and every stop write out first.
#pragma once

#include <cstdint>
#include <string_view>

#include "console_runtime/bounded_text.hpp"
#include "console_runtime/real.hpp"
#include "console_runtime/source_position.hpp"
#include "console_runtime/text.hpp"
#include "console_runtime/version.hpp"

namespace console_runtime {

// The two forms of the report a run-time error stop prints.
enum class ReportForm {
  runtimeError,        // "Runtime error N at $...", exit code N
  unhandledException,  // "An unhandled exception occurred at $...", exit code 217
};

// Program start and end. startProgram comes first: it sets the traps and
// the floating-point environment and chooses the report form. A program
// that leaves it out is started by its first statement (or Real sum), in
// the run-time error form.
void startProgram(ReportForm form = ReportForm::runtimeError);
[[noreturn]] void endProgram();  // flush, close, exit code 0

// Write operations.
void writeText(int width, std::string_view text);
void writeInteger(int width, std::int32_t value);
void writeFixed(int width, int decimals, double value);
void endWrite();
void endLine();

// Read operations.
void readLine(Text& text, SourcePosition position = SourcePosition::here());  // no length limit
void readLine(BoundedText& text);                                             // at most 255 characters
void readReal(double& value);
void skipLine();

// The pending failure number of the channel, 0 when nothing failed.
std::uint16_t ioResult();

// Stops the program when a channel operation failed; the report names the
// check as the place.
void checkIO(SourcePosition position = SourcePosition::here());

// Ends the program with a numbered run-time error at a code address.
[[noreturn]] void runError(std::uint16_t number, const void* location);

}  // namespace console_runtime
