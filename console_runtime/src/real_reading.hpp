// Real numbers typed on the console, as readReal reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console_runtime.hpp"
#include "text_channel.hpp"

namespace console_runtime {

// What a malformed or missing number leaves in ioResult.
inline constexpr std::uint16_t invalidNumericFormat = 106;

// The longest token a number is read from.
inline constexpr int tokenLimit = 255;

// The value of a number token in the extended format, or nothing when the
// token is malformed.
std::optional<Extended> convertToken(std::string_view token);

// Reads one number from `channel` into `value`: blanks and empty lines are
// passed over, the token ends at the first blank or line end. A malformed or
// missing number gives 0 and ioResult 106; a value too large for a double
// stops the program with run-time error 205.
void readReal(TextChannel& channel, double& value);

}  // namespace console_runtime
