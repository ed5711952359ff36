#include "console_runtime/real.hpp"

#include "arithmetic/extended.hpp"
#include "frames/frame_records.hpp"
#include "program.hpp"

namespace console_runtime {

// A sum beyond the double range stops the program, started or not.
Real operator+(Real sum, double value) {
  startedProgram();
  return roundToDouble(Extended{double{sum}} + value);
}

}  // namespace console_runtime
