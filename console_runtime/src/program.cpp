// Start and end of a program, and the program that runs.
#include "program.hpp"

#include <cstdio>

#include "frames/frame_records.hpp"
#include "run_error.hpp"

namespace console_runtime {

namespace {

Program systemProgram{systemPlatform(), systemCollation()};
Program* running = &systemProgram;

}  // namespace

Program& program() { return *running; }

Program& replaceProgram(Program& replacement) {
  Program& replaced = *running;
  running = &replacement;
  return replaced;
}

namespace {

void start(Program& starting, ReportForm form, const void* outermostFrame) {
  starting.form = form;
  starting.started = true;
  starting.os.startProcess(stopOnTrap, outermostFrame);
}

}  // namespace

// The caller's frame is the program's outermost, where frame walks end.
[[gnu::noinline]] void startProgram(ReportForm form) { start(program(), form, callersFrame()); }

void startAt(Program& unstarted, const void* callerFrame) { start(unstarted, unstarted.form, callerFrame); }

void writeOutCStreams() { std::fflush(nullptr); }

void endProgram() {
  writeOutCStreams();
  program().console.flush();
  program().os.exitProcess(0);
  __builtin_unreachable();
}

}  // namespace console_runtime
