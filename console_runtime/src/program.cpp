// Start and end of a program, and the channel it owns for its whole run.
#include "console_runtime.hpp"
#include "program_state.hpp"
#include "run_error.hpp"

namespace console_runtime {

namespace {

TextChannel theConsole;
ReportForm theReportForm = ReportForm::runtimeError;

void start(ReportForm form, const void* mainFrame) {
  theReportForm = form;
  platform().startProcess(stopOnTrap, mainFrame);
}

// The frame saved on entry is the caller's: main's, where frame walks end.
const void* callerFrame(void* ownFrame) { return *static_cast<void* const*>(ownFrame); }

}  // namespace

TextChannel& console() { return theConsole; }
ReportForm reportForm() { return theReportForm; }

void resetProgramState(ReportForm form) {
  theConsole = TextChannel{};
  theReportForm = form;
}

[[gnu::noinline]] void startProgram() { start(ReportForm::runtimeError, callerFrame(__builtin_frame_address(0))); }

[[gnu::noinline]] void startProgramWithExceptionLayer() {
  start(ReportForm::unhandledException, callerFrame(__builtin_frame_address(0)));
}

void endProgram() {
  theConsole.flush();
  platform().exitProcess(0);
  __builtin_unreachable();
}

}  // namespace console_runtime
