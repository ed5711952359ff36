// modifyElement of array_update, taken from the program itself.
#include <gtest/gtest.h>

#include <cstdint>

#include "fake_platform.hpp"

namespace array_update {
// Declared by hand, so the namespace and parameter types must match the program's definition or
// the test won't link.
void modifyElement(std::int16_t values[], std::int16_t index, std::int16_t size);
}
using array_update::modifyElement;

namespace console_runtime::testing {
namespace {

// All members are 16-bit, so no padding separates them: a stray write at index -1 would land in
// `before`, one at index 5 in `after`.
struct Guarded {
  std::int16_t before = 111;
  std::int16_t values[5] = {1000, 2, 3, 17, 50};
  std::int16_t after = 222;
};

TEST(ModifyElement, SetsAnElementInsideTheArray) {
  FakeProgram program;
  Guarded array;
  modifyElement(array.values, 0, 5);
  EXPECT_EQ(array.values[0], 1949);
  modifyElement(array.values, 4, 5);
  EXPECT_EQ(array.values[4], 1949);
  EXPECT_EQ(program.os.output, "");
}

TEST(ModifyElement, RefusesAnIndexAtOrBeyondTheSizeOrBelowZero) {
  for (const std::int16_t index : {5, 6, -1, -32768}) {
    // A new program and array for each index, so neither output nor a stray write carries over to
    // the next.
    FakeProgram program;
    Guarded array;
    modifyElement(array.values, index, 5);
    EXPECT_EQ(program.os.output, " index is out of bounds\r\n") << index;
    // The member defaults serve as the expected contents.
    const Guarded untouched;
    EXPECT_EQ(array.before, untouched.before);
    EXPECT_EQ(array.after, untouched.after);
    EXPECT_TRUE(std::equal(std::begin(array.values), std::end(array.values), std::begin(untouched.values))) << index;
  }
}

}  // namespace
}  // namespace console_runtime::testing
