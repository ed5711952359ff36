// What the running program holds for its whole run: its console channel and
// the form its run-time error reports take.
#pragma once

#include "text_channel.hpp"

namespace console_runtime {

enum class ReportForm {
  runtimeError,        // "Runtime error N at $..."
  unhandledException,  // the exception layer of the phone book programs
};

TextChannel& console();
ReportForm reportForm();

// Gives the program a fresh channel on the current platform (tests).
void resetProgramState(ReportForm form);

}  // namespace console_runtime
