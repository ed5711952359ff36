// The floating-point environment a program runs in once it has started,
// whatever the C start-up code and the system set before: control word
// 0x1332, so extended arithmetic keeps its 64-bit mantissa.
// Prints one line per failed check; the exit code is the number of failures.
#include <cstdint>

#include "arithmetic/extended.hpp"
#include "console_runtime.hpp"

using console_runtime::endLine;
using console_runtime::writeInteger;
using console_runtime::writeText;

int main() {
  console_runtime::startProgram();
  int failures = 0;

  // Bit 6 is reserved and reads as set; the others are the environment.
  std::uint16_t controlWord = 0;
  asm volatile("fnstcw %0" : "=m"(controlWord));
  controlWord &= ~0x0040;
  if (controlWord != 0x1332) {
    ++failures;
    writeText(0, "x87 control word is ");
    writeInteger(0, controlWord);
    writeText(0, ", expected 4914 (0x1332)");
    endLine();
  }

  // 1 + 2^-63 is exact with a 64-bit mantissa and rounds to 1 with 53 bits.
  volatile console_runtime::Extended one = 1;
  volatile console_runtime::Extended last = 1.0L / (1ULL << 63);
  if (one + last == one) {
    ++failures;
    writeText(0, "extended arithmetic has lost the 64-bit mantissa");
    endLine();
  }
  return failures;
}
