// The run-time error stop: for each way a program stops, in either report
// form, the exit code and the exact report; and checkIO's part.
#include <gtest/gtest.h>

#include "console_runtime.hpp"
#include "console_runtime/locale_order.hpp"
#include "fake_platform.hpp"
#include "process_end.hpp"

namespace console_runtime::testing {
namespace {

// The fake platform prints every code address as 0040ABCD, and the calls in
// its frames one byte before their return addresses.
constexpr const char* frameLines = "  $00401233\r\n  $00405677\r\n\r\n";

std::string plainReport(int number) {
  return "Runtime error " + std::to_string(number) + " at $0040ABCD\r\n  $0040ABCD\r\n" + frameLines;
}

// The checks below say where they stand, as the compiler would.
constexpr SourcePosition checkPosition{"main", "/home/teacher/programs/lookup.cpp", 23};
constexpr SourcePosition windowsCheckPosition{"main", "C:\\examples\\lookup.cpp", 23};

// The exception form; `position` follows the location where the check is known.
std::string exceptionReport(const std::string& exception, const std::string& position = "") {
  return "An unhandled exception occurred at $0040ABCD :\r\n" + exception + "\r\n  $0040ABCD" + position + "\r\n" +
         frameLines;
}

struct StopCase {
  const char* name;
  ReportForm form;
  void (*stop)(FakeProgram& program);  // prepares the platform, then stops the program
  int exitCode;
  std::string report;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

void failedWrite(FakeProgram& program) {
  program.os.failWrites = true;
  writeText(0, "Hall");
  checkIO();
  endLine();
  checkIO();
}

void failedRead(FakeProgram& program) {
  program.os.input = {{"", 21}};
  Text text;
  readLine(text);
  checkIO(checkPosition);
}

void malformedNumber(FakeProgram& program) {
  program.os.input = FakePlatform::asConsole("abc\n");
  double value;
  readReal(value);
  checkIO(windowsCheckPosition);
}

// A text the collation cannot copy for want of memory.
void collationOutOfMemory(FakeProgram& program) {
  program.collation.outOfMemory = true;
  localeOrder("Hall", "a name too long to copy");
}

const StopCase stopCases[] = {
    {"RunError", ReportForm::runtimeError, [](FakeProgram&) { runError(106, nullptr); }, 106, plainReport(106)},
    {"RunErrorAsException", ReportForm::unhandledException, [](FakeProgram&) { runError(101, nullptr); }, 217,
     exceptionReport("EInOutError : Disk write error")},
    // The report cannot be written either; the exit code stays.
    {"FailedWrite", ReportForm::runtimeError, failedWrite, 101, ""},
    {"FailedWriteAsException", ReportForm::unhandledException, failedWrite, 217, ""},
    {"FailedRead", ReportForm::runtimeError, failedRead, 21, plainReport(21)},
    {"FailedReadAsException", ReportForm::unhandledException, failedRead, 217,
     exceptionReport("EInOutError : Is a directory", "  main, line 23 of lookup.cpp")},
    {"MalformedNumber", ReportForm::runtimeError, malformedNumber, 106, plainReport(106)},
    {"MalformedNumberAsException", ReportForm::unhandledException, malformedNumber, 217,
     exceptionReport("EInOutError : Invalid numeric format", "  main, line 23 of lookup.cpp")},
    {"CollationOutOfMemory", ReportForm::runtimeError, collationOutOfMemory, 203, plainReport(203)},
    {"CollationOutOfMemoryAsException", ReportForm::unhandledException, collationOutOfMemory, 217,
     exceptionReport("EOutOfMemory : Out of memory")},
};

class StopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopTest, EndsWithItsExitCodeAndReport) {
  const StopCase& c = GetParam();
  FakeProgram program{c.form};
  EXPECT_EQ(exitCodeOf([&] { c.stop(program); }), c.exitCode);
  EXPECT_EQ(program.os.output, c.report);
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTest, ::testing::ValuesIn(stopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunError, AtMostNineFrameLines) {
  FakeProgram program;
  program.os.frames.assign(20, 0x00400000);  // each printed as its call, 003FFFFF
  exitCodeOf([] { runError(205, nullptr); });
  int lines = 0;
  for (std::size_t at = 0; (at = program.os.output.find("  $003FFFFF", at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 9);
}

TEST(RunError, EachReportLineIsItsOwnWrite) {
  FakeProgram program;
  program.os.frames.clear();
  exitCodeOf([] { runError(106, nullptr); });
  EXPECT_EQ(program.os.writes,
            (std::vector<std::string>{"Runtime error 106 at $0040ABCD\r\n", "  $0040ABCD\r\n", "\r\n"}));
}

TEST(CheckIO, DoesNothingWhenNothingFailed) {
  FakeProgram program;
  writeText(0, "Hall");
  checkIO();
  endLine();
  checkIO();
  EXPECT_EQ(program.os.output, "Hall\r\n");
}

// A program that leaves out startProgram is started by its first statement
// or sum, once, in the form it has.
TEST(StartProgram, AProgramThatNeverCallsItIsStartedByItsFirstStatementOrSum) {
  const std::vector<void (*)()> firsts = {
      [] { writeText(0, "Hall"); },
      [] { checkIO(); },
      [] { static_cast<void>(Real{1} + 2.0); },
      [] { static_cast<void>(localeOrder("Hall", "Pike")); },
  };
  for (std::size_t first = 0; first < firsts.size(); ++first) {
    FakeProgram program{ReportForm::unhandledException};
    firsts[first]();
    EXPECT_EQ(program.os.starts, 1) << "statement " << first;
    endLine();
    checkIO();
    EXPECT_EQ(program.os.starts, 1) << "statement " << first;
    EXPECT_EQ(program.program.form, ReportForm::unhandledException);
  }
  FakeProgram started;
  startProgram();
  writeText(0, "Hall");
  EXPECT_EQ(started.os.starts, 1);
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
