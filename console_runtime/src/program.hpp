// The running program: the platform it runs on, the user's collation, its
// console channel, and the form its run-time error reports take. The one
// piece of process-wide state above the platform.
#pragma once

#include "collation/collation.hpp"
#include "console_runtime.hpp"
#include "frames/frame_records.hpp"
#include "platform/platform.hpp"
#include "text_channel.hpp"

namespace console_runtime {

struct Program {
  Program(Platform& platform, Collation& userCollation, ReportForm reportForm = ReportForm::runtimeError)
      : os(platform), collation(userCollation), console(platform), form(reportForm) {}

  Platform& os;
  Collation& collation;
  TextChannel console;
  ReportForm form;
  bool started = false;
};

// The running program: the system's own, on the system's platform and
// collation, unless a test put another in its place.
Program& program();

// Makes `replacement` the running program; gives the one it replaces.
Program& replaceProgram(Program& replacement);

// Starts `unstarted` as startProgram would, with the form it has (the
// run-time error form, unless a test chose another); frame walks end at
// `callerFrame`.
void startAt(Program& unstarted, const void* callerFrame);

// Written in a runtime function, the running program, started: one that
// never called startProgram is started by its first statement (or sum), as
// if it had called it there, the frame of the code that called the runtime
// being where frame walks end. So the traps, the floating-point environment
// and broken pipes as failed writes hold for every program from its first
// use of the runtime on.
[[gnu::always_inline]] inline Program& startedProgram() {
  Program& current = program();
  if (!current.started) startAt(current, callersFrame());
  return current;
}

// What a program wrote with the C library's streams (printf, or std::cout
// in step with them), written out before the process ends, which would
// otherwise lose it. Nothing is written when nothing is pending.
void writeOutCStreams();

}  // namespace console_runtime
