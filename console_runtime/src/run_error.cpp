/*
 * Ends the program on a run-time error: runError and stopOnTrap both lead to stopAt, which flushes
 * C output, gathers the calling frames, writes the report and exits.
 */
#include "run_error.hpp"

#include "console_runtime.hpp"
#include "error_numbers.hpp"
#include "error_report.hpp"
#include "program.hpp"

namespace console_runtime {

void stopAt(std::uint16_t number, const void* location, const void* frame, const SourcePosition* position) {
  writeOutCStreams();  // what came before the stop comes before its report
  Program& running = program();
  Platform& os = running.os;
  const void* returnAddresses[maxFrameLines];
  // Only the first `count` entries are filled, so the loop and the report go no further.
  const int count = os.callingFrames(frame, returnAddresses, maxFrameLines);
  std::uint32_t frames[maxFrameLines];
  for (int i = 0; i < count; ++i) frames[i] = os.codeLocation(callOf(returnAddresses[i]));

  writeErrorReport(running.console, os, running.form, number, os.codeLocation(location),
                   {frames, static_cast<std::size_t>(count)}, position);
  os.exitProcess(running.form == ReportForm::unhandledException ? unhandledExceptionExitCode : number);
  // Reaching this point is undefined behaviour, so exitProcess must never return.
  __builtin_unreachable();
}

void stopOnTrap(Trap trap, const void* location, const void* frame) { stopAt(errorNumberOf(trap), location, frame); }

// Kept out of line so that callersFrame() is evaluated in runError's own frame.
[[gnu::noinline]] void runError(std::uint16_t number, const void* location) {
  stopAt(number, location, callersFrame());
}

}  // namespace console_runtime
