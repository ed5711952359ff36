// Real arithmetic in the x87 extended format (64-bit mantissa), and the
// store of its results into doubles.
#pragma once

namespace console_runtime {

// The format real arithmetic is carried out in.
using Extended = long double;

// Rounds an extended result to a double; a result beyond the double range
// traps right at the store (run-time error 205).
double roundToDouble(Extended value);

}  // namespace console_runtime
