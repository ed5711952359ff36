// The report a run-time error stop prints.
#pragma once

#include <cstdint>
#include <span>

#include "console_runtime.hpp"
#include "platform/platform.hpp"
#include "text_channel.hpp"

namespace console_runtime {

// Calling frames printed after the location, at most (standard output always
// counts as a device).
inline constexpr int maxFrameLines = 9;

// Writes the report through `channel`, line by line, each flushed. Failures
// to write it are ignored. The exception form names `position`, if known, on
// its location line, and tells a failed read in the words of `os`.
void writeErrorReport(TextChannel& channel, Platform& os, ReportForm form, std::uint16_t number, std::uint32_t location,
                      std::span<const std::uint32_t> frames, const SourcePosition* position);

}  // namespace console_runtime
