#include "error_report.hpp"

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

}  // namespace

void writeErrorReport(TextChannel& channel, ReportForm form, std::uint16_t number, std::uint32_t location,
                      std::span<const std::uint32_t> frames) {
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
    channel.writeText(0, exception.message.empty() ? channel.platform().errorMessage(number) : exception.message);
    endReportLine(channel);
  }
  channel.writeText(0, "  $");
  writeAddress(channel, location);
  endReportLine(channel);
  for (const std::uint32_t frame : frames) {
    channel.writeText(0, "  $");
    writeAddress(channel, frame);
    endReportLine(channel);
  }
  endReportLine(channel);
}

}  // namespace console_runtime
