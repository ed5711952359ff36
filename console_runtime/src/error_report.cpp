#include "error_report.hpp"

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

ExceptionDescription describeAsException(std::uint16_t number, Platform& os) {
  switch (number) {
    case 101:
      return {"EInOutError", "Disk write error"};
    case 106:
      return {"EInOutError", "Invalid numeric format"};
    case 200:
      return {"EDivByZero", "Division by zero"};
    case 203:
      return {"EOutOfMemory", "Out of memory"};
    case 205:
      return {"EOverflow", "Floating point overflow"};
    case 206:
      return {"EUnderflow", "Floating point underflow"};
    case 207:
      return {"EInvalidOp", "Invalid floating point operation"};
    case 215:
      return {"EIntOverflow", "Arithmetic overflow"};
    default:
      return {"EInOutError", os.errorMessage(number)};
  }
}

void writeErrorReport(TextChannel& channel, Platform& os, ReportForm form, std::uint16_t number, std::uint32_t location,
                      std::span<const std::uint32_t> frames) {
  channel.takeIoResult();
  if (form == ReportForm::runtimeError) {
    channel.writeText(0, "Runtime error ");
    channel.writeInteger(0, number);
    channel.writeText(0, " at $");
    writeAddress(channel, location);
    endReportLine(channel);
  } else {
    const ExceptionDescription exception = describeAsException(number, os);
    channel.writeText(0, "An unhandled exception occurred at $");
    writeAddress(channel, location);
    channel.writeText(0, " :");
    endReportLine(channel);
    channel.writeText(0, exception.className);
    channel.writeText(0, " : ");
    channel.writeText(0, exception.message);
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
