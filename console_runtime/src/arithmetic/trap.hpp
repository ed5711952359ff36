// The arithmetic faults the hardware traps on, and where the platform hands
// them: in the platform's own terms, before the runtime gives them their
// run-time error numbers.
#pragma once

namespace console_runtime {

enum class Trap { divisionByZero, overflow, underflow, invalidOperation, integerOverflow };

// Called when the hardware (or the software arithmetic) traps: the fault, the
// faulting code address and the frame that was active there. It never
// returns.
using TrapHandler = void (*)(Trap trap, const void* location, const void* frame);

}  // namespace console_runtime
