// The running program: its console channel, on the platform it runs on, and
// the form its run-time error reports take. The one piece of process-wide
// state above the platform.
#pragma once

#include "console_runtime.hpp"
#include "text_channel.hpp"

namespace console_runtime {

struct Program {
  explicit Program(Platform& os, ReportForm reportForm = ReportForm::runtimeError) : console(os), form(reportForm) {}

  TextChannel console;
  ReportForm form;
};

// The running program: the system's own, on the system's platform, unless
// a test put another in its place.
Program& program();

// Makes `replacement` the running program; gives the one it replaces.
Program& replaceProgram(Program& replacement);

}  // namespace console_runtime
