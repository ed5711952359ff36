// The console runtime: everything a program of this system sees.
//
// A program talks to its user in statements. A write statement is one or
// more writeText / writeInteger / writeFixed calls closed by endWrite or
// endLine; a read statement is one readLine or readReal closed by skipLine.
// After every single operation the program calls checkIO, which turns a
// pending failure into a run-time error stop.
#pragma once

#include <cstdint>
#include <string_view>

#include "console_runtime/bounded_text.hpp"
#include "console_runtime/text.hpp"

namespace console_runtime {

// The x87 extended format, in which real arithmetic is carried out.
using Extended = long double;

// Program start and end.
void startProgram();                    // plain run-time error reports
void startProgramWithExceptionLayer();  // run-time errors become exceptions
[[noreturn]] void endProgram();         // flush, close, exit code 0

// Write operations.
void writeText(int width, std::string_view text);
void writeInteger(int width, std::int32_t value);
void writeFixed(int width, int decimals, double value);
void endWrite();
void endLine();

// Read operations.
void readLine(Text& text);         // no length limit
void readLine(BoundedText& text);  // at most 255 characters
void readReal(double& value);
void skipLine();

// The pending failure number of the channel, 0 when nothing failed.
std::uint16_t ioResult();

// Stops the program when a channel operation failed.
void checkIO();

// Ends the program with a numbered run-time error at a code address.
[[noreturn]] void runError(std::uint16_t number, const void* location);

// Rounds an extended result to a double; an overflow stops the program here
// with run-time error 205.
double roundToDouble(Extended value);

}  // namespace console_runtime
