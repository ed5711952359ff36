#include "console_runtime/real.hpp"

#include "arithmetic/extended.hpp"

namespace console_runtime {

Real operator+(Real sum, double value) { return roundToDouble(Extended{double{sum}} + value); }

}  // namespace console_runtime
