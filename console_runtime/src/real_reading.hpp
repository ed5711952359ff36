// Real numbers typed on the console: the value of the token readReal reads.
#pragma once

#include <optional>
#include <string_view>

#include "arithmetic/extended.hpp"

namespace console_runtime {

// The value of a number token in the extended format, or nothing when the
// token is malformed. A value too large for a double is still finite here;
// the store into the double stops the program.
std::optional<Extended> convertToken(std::string_view token);

// 10^n for n from 0 to 4930: 1 multiplied by ten n times, each product
// rounded to the extended format.
Extended repeatedPowerOfTen(int n);

}  // namespace console_runtime
