// The run-time error stop: report shapes, exit codes, and checkIO's part.
#include <gtest/gtest.h>

#include "console_runtime.hpp"
#include "fake_platform.hpp"
#include "process_end.hpp"
#include "program_state.hpp"

namespace console_runtime::testing {
namespace {

TEST(RunError, ThePlainReport) {
  FakeProgram program;
  EXPECT_EQ(exitCodeOf([] { runError(106, nullptr); }), 106);
  EXPECT_EQ(program.os.output,
            "Runtime error 106 at $0040ABCD\r\n"
            "  $0040ABCD\r\n"
            "  $00401234\r\n"
            "  $00405678\r\n"
            "\r\n");
}

TEST(RunError, TheExceptionLayerReportAndExitCode217) {
  FakeProgram program;
  resetProgramState(ReportForm::unhandledException);
  program.os.frames = {0xDEADBEEF};
  EXPECT_EQ(exitCodeOf([] { runError(101, nullptr); }), 217);
  EXPECT_EQ(program.os.output,
            "An unhandled exception occurred at $0040ABCD :\r\n"
            "EInOutError : Disk write error\r\n"
            "  $0040ABCD\r\n"
            "  $DEADBEEF\r\n"
            "\r\n");
}

TEST(RunError, AtMostNineFrameLines) {
  FakeProgram program;
  program.os.frames.assign(20, 0x00400000);
  exitCodeOf([] { runError(205, nullptr); });
  int lines = 0;
  for (std::size_t at = 0; (at = program.os.output.find("  $00400000", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 9);
}

TEST(RunError, EachReportLineIsItsOwnWrite) {
  FakeProgram program;
  program.os.frames.clear();
  exitCodeOf([] { runError(106, nullptr); });
  EXPECT_EQ(program.os.writes,
            (std::vector<std::string>{"Runtime error 106 at $0040ABCD\r\n", "  $0040ABCD\r\n", "\r\n"}));
}

TEST(RunError, AReportThatCannotBeWrittenStillEndsWithTheNumber) {
  FakeProgram program;
  program.os.failWrites = true;
  EXPECT_EQ(exitCodeOf([] { runError(106, nullptr); }), 106);
}

TEST(CheckIO, DoesNothingWhenNothingFailed) {
  FakeProgram program;
  writeText(0, "Hall");
  checkIO();
  endLine();
  checkIO();
  EXPECT_EQ(program.os.output, "Hall\r\n");
}

TEST(CheckIO, AFailedWriteStopsWithRunError101) {
  FakeProgram program;
  program.os.failWrites = true;
  EXPECT_EQ(exitCodeOf([] {
              writeText(0, "Hall");
              checkIO();
              endLine();
              checkIO();
            }),
            101);
}

TEST(CheckIO, AFailedReadStopsWithTheSystemsNumberOr217) {
  {
    FakeProgram program;
    program.os.input = {{"", 21}};
    EXPECT_EQ(exitCodeOf([] {
                Text text;
                readLine(text);
                checkIO();
              }),
              21);
    EXPECT_EQ(program.os.output.substr(0, 32), "Runtime error 21 at $0040ABCD\r\n ");
  }
  {
    FakeProgram program;
    resetProgramState(ReportForm::unhandledException);
    program.os.input = {{"", 21}};
    EXPECT_EQ(exitCodeOf([] {
                Text text;
                readLine(text);
                checkIO();
              }),
              217);
    EXPECT_NE(program.os.output.find("EInOutError : Is a directory\r\n"), std::string::npos);
  }
}

TEST(EndProgram, FlushesAndExitsWithZero) {
  FakeProgram program;
  EXPECT_EQ(exitCodeOf([] {
              writeText(0, "pending");
              endProgram();
            }),
            0);
  EXPECT_EQ(program.os.output, "pending");
}

}  // namespace
}  // namespace console_runtime::testing
