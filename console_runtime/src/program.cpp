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

}  // namespace

TextChannel& console() { return theConsole; }
ReportForm reportForm() { return theReportForm; }

void resetProgramState(ReportForm form) {
  theConsole = TextChannel{};
  theReportForm = form;
}

// The caller's frame is main's, where frame walks end.
[[gnu::noinline]] void startProgram() { start(ReportForm::runtimeError, callersFrame()); }
[[gnu::noinline]] void startProgramWithExceptionLayer() { start(ReportForm::unhandledException, callersFrame()); }

void endProgram() {
  theConsole.flush();
  platform().exitProcess(0);
  __builtin_unreachable();
}

}  // namespace console_runtime
