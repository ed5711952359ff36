// Real numbers in fixed notation, as writeFixed writes them.
#pragma once

#include <string>

#include "arithmetic/extended.hpp"

namespace console_runtime {

// The text of `value` with `decimals` digits after the point (0 to 15; more
// count as 15): 15 significant digits at most, the rest "0"; the exponent
// form from 1e36 on; "+Inf", "-Inf" and "Nan".
std::string formatFixed(int decimals, double value);

}  // namespace console_runtime
