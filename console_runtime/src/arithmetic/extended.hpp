// Real arithmetic in the x87 extended format (64-bit significand), and the
// store of its results into doubles: carried out by the x87 where the CPU
// has one (x87_store.cpp), in software everywhere else (soft_extended.*).
// CONSOLE_SOFT_EXTENDED chooses the software on x86 as well, so it answers
// to the same tests as the x87.
#pragma once

#if defined(CONSOLE_SOFT_EXTENDED) || !(defined(__i386__) || defined(__x86_64__))
#define CONSOLE_EXTENDED_IN_SOFTWARE
#include "arithmetic/soft_extended.hpp"
#else
#include <cmath>
#endif

namespace console_runtime {

// The format real arithmetic is carried out in.
#if defined(CONSOLE_EXTENDED_IN_SOFTWARE)
using Extended = SoftExtended;
#else
using Extended = long double;

// The same names as the software type's, so the conversions read alike on both.
inline Extended trunc(Extended value) { return std::trunc(value); }
inline Extended floor(Extended value) { return std::floor(value); }
inline Extended fabs(Extended value) { return std::fabs(value); }
#endif

// Rounds an extended result to a double; a result beyond the double range
// stops right at the store (run-time error 205).
double roundToDouble(Extended value);

}  // namespace console_runtime
