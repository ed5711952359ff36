// Where the software extended arithmetic meets the process: its faults
// become the same stops as the x87's traps, and, where it is the runtime's
// arithmetic, its store into a double.
// Its 128-bit integers are there on 64-bit targets only; 32-bit x86 uses its x87.
#if defined(__SIZEOF_INT128__)

#include "arithmetic/soft_extended.hpp"

#include "arithmetic/extended.hpp"
#include "frames/frame_records.hpp"

namespace console_runtime {

namespace {

TrapHandler faultHandler = nullptr;

// An invalid operation is what the x87 reports first.
Trap trapOf(unsigned faults) {
  if ((faults & invalidFault) != 0) return Trap::invalidOperation;
  if ((faults & divisionByZeroFault) != 0) return Trap::divisionByZero;
  return Trap::overflow;
}

}  // namespace

void deliverSoftExtendedFaults(TrapHandler handler) { faultHandler = handler; }

// The location is the call of this function, in the operation that raised
// the fault (one byte back from the return address, as every printed
// address); the walk starts in that operation's frame.
[[gnu::noinline]] void raiseSoftExtendedFaults(unsigned faults) {
  if (faultHandler == nullptr) return;
  faultHandler(trapOf(faults), static_cast<const char*>(returnAddress()) - 1, callersFrame());
}

#if defined(CONSOLE_EXTENDED_IN_SOFTWARE)

// Never inlined, as on the x87: the stop is at this store, in the runtime.
[[gnu::noinline]] double roundToDouble(Extended value) {
  unsigned faults = 0;
  const double result = SoftExtended::toDouble(value, faults);
  if (faults != 0) raiseSoftExtendedFaults(faults);
  return result;
}

#endif

}  // namespace console_runtime

#endif
