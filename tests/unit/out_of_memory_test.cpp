// Memory that runs out under a long line: a heap-overflow stop with its
// report, never an abort.
#include <gtest/gtest.h>

#include "console_runtime/locale_order.hpp"
#include "fake_platform.hpp"
#include "process_end.hpp"
#include "program_state.hpp"

namespace console_runtime::testing {
namespace {

// The order itself is dropped: these tests look only at how the program ends when the comparison
// can't get its memory.
int exitCodeOfCollation() {
  return exitCodeOf([] { localeOrder("Hall", "a name too long to copy"); });
}

TEST(OutOfMemory, ACollationWithoutMemoryStopsWithRunError203) {
  FakeProgram program;
  program.os.collationOutOfMemory = true;
  EXPECT_EQ(exitCodeOfCollation(), 203);
  // Checked after the exit code, since the report is written only while the collation runs. The
  // whole text is compared, down to the closing blank line.
  EXPECT_EQ(program.os.output,
            "Runtime error 203 at $0040ABCD\r\n"
            "  $0040ABCD\r\n"
            "  $00401234\r\n"
            "  $00405678\r\n"
            "\r\n");
}

TEST(OutOfMemory, InTheExceptionLayerItIsAnOutOfMemoryException) {
  FakeProgram program;
  // The report form has to be chosen before the collation fails: the same failure then ends with
  // 217 and a named exception instead of 203.
  resetProgramState(ReportForm::unhandledException);
  program.os.collationOutOfMemory = true;
  EXPECT_EQ(exitCodeOfCollation(), 217);
  EXPECT_EQ(program.os.output,
            "An unhandled exception occurred at $0040ABCD :\r\n"
            "EOutOfMemory : Out of memory\r\n"
            "  $0040ABCD\r\n"
            "  $00401234\r\n"
            "  $00405678\r\n"
            "\r\n");
}

}  // namespace
}  // namespace console_runtime::testing
