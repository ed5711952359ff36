#include "error_report.hpp"

#include <string_view>

#include "error_numbers.hpp"

namespace console_runtime {

namespace {

// Eight upper-case hexadecimal digits.
void writeAddress(TextChannel& channel, std::uint32_t address) {
  char digits[8];
  for (int i = 7; i >= 0; --i, address >>= 4) digits[i] = "0123456789ABCDEF"[address & 15];
  channel.writeText(0, {digits, sizeof digits});
}

// A report line ends like any other; a failure to write it loses only it.
void endReportLine(TextChannel& channel) {
  channel.endLine();
  channel.takeIoResult();
}

// "  main, line 23 of bisect_lookup.cpp": the function, the line, and the
// file's own name without its folders.
void writePosition(TextChannel& channel, const SourcePosition& position) {
  std::string_view file = position.file;
  file.remove_prefix(file.find_last_of("/\\") + 1);  // no folder: npos + 1 is 0
  channel.writeText(0, "  ");
  channel.writeText(0, position.function);
  channel.writeText(0, ", line ");
  channel.writeInteger(0, position.line);
  channel.writeText(0, " of ");
  channel.writeText(0, file);
}

}  // namespace

void writeErrorReport(TextChannel& channel, Platform& os, ReportForm form, std::uint16_t number, std::uint32_t location,
                      std::span<const std::uint32_t> frames, const SourcePosition* position) {
  channel.takeIoResult();
  if (form == ReportForm::runtimeError) {
    channel.writeText(0, "Runtime error ");
    channel.writeInteger(0, number);
    channel.writeText(0, " at $");
    writeAddress(channel, location);
    endReportLine(channel);
  } else {
    const ExceptionDescription exception = exceptionOf(number);
    channel.writeText(0, "An unhandled exception occurred at $");
    writeAddress(channel, location);
    channel.writeText(0, " :");
    endReportLine(channel);
    channel.writeText(0, exception.className);
    channel.writeText(0, " : ");
    // A failed read is told in the system's own words.
    channel.writeText(0, exception.message.empty() ? os.errorMessage(number) : exception.message);
    endReportLine(channel);
  }
  channel.writeText(0, "  $");
  writeAddress(channel, location);
  if (form == ReportForm::unhandledException && position) writePosition(channel, *position);
  endReportLine(channel);
  for (const std::uint32_t frame : frames) {
    channel.writeText(0, "  $");
    writeAddress(channel, frame);
    endReportLine(channel);
  }
  endReportLine(channel);
}

}  // namespace console_runtime
