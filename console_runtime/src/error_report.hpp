// The report a run-time error stop prints.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "program_state.hpp"

namespace console_runtime {

// Calling frames printed after the location, at most (standard output always
// counts as a device).
inline constexpr int maxFrameLines = 9;

// The exception class and message a run-time error becomes in the
// exception layer.
struct ExceptionDescription {
  std::string_view className;
  std::string_view message;
};
ExceptionDescription describeAsException(std::uint16_t number, Platform& os);

// Writes the report through `channel`, line by line, each flushed. Failures
// to write it are ignored.
void writeErrorReport(TextChannel& channel, Platform& os, ReportForm form, std::uint16_t number, std::uint32_t location,
                      std::span<const std::uint32_t> frames);

}  // namespace console_runtime
