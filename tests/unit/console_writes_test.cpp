// Which Windows console output code pages make a short write a complete one:
// the Unicode ones, and no other, not even a double-byte one (936).
#include "platform/win32/console_writes.hpp"

#include <gtest/gtest.h>

namespace console_runtime::testing {
namespace {

TEST(ConsoleWrites, AShortWriteIsCompleteOnlyToAUnicodeCodePage) {
  const struct {
    unsigned codePage;
    bool complete;
  } cases[] = {
      {65001, true}, {65000, true}, {1200, true},  {1201, true},   {12000, true}, {12001, true},
      {437, false},  {850, false},  {1252, false}, {28591, false}, {936, false},  {0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(shortWritesAreComplete(c.codePage), c.complete) << "code page " << c.codePage;
}

}  // namespace
}  // namespace console_runtime::testing
