#include "console_runtime/real.hpp"

#include "platform/x87_arithmetic.hpp"

namespace console_runtime {

Real operator+(Real sum, double value) { return roundToDouble(Extended{double{sum}} + value); }

}  // namespace console_runtime
