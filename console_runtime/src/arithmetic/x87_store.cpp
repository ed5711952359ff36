#include "arithmetic/extended.hpp"

#if !defined(CONSOLE_EXTENDED_IN_SOFTWARE)

namespace console_runtime {

// The x87 store rounds to the double's precision; a result beyond its range
// raises the overflow exception, which the x87 delivers only at its next
// waiting instruction. The fwait right after the store is that instruction,
// so the trap (and run-time error 205) comes here, at the store, and never
// later inside some statement that has half written its output.
[[gnu::noinline]] double roundToDouble(Extended value) {
  double result;
  asm volatile(
      "fstpl %0\n\t"
      "fwait"
      : "=m"(result)
      : "t"(value)
      : "st");
  return result;
}

}  // namespace console_runtime

#endif
