// The walk of calling frames, over a stack made by hand: each frame holds the
// caller's frame and then a return address, and callers' frames lie higher.
#include <gtest/gtest.h>

#include <cstdint>

#include "frames/frame_records.hpp"

namespace console_runtime {
namespace {

constexpr int frameCount = 20;
constexpr std::uintptr_t codeStart = 0x401000;
const CodeRange code{codeStart, codeStart + 0x1000};

// Frame i calls from code address codeStart + i and is called by frame i + 1.
struct Stack {
  void* slots[2 * frameCount + 2];

  Stack() {
    for (int i = 0; i < frameCount; ++i) {
      frame(i)[0] = frame(i + 1);
      frame(i)[1] = reinterpret_cast<void*>(codeStart + static_cast<std::uintptr_t>(i));
    }
    frame(frameCount)[0] = frame(frameCount)[1] = nullptr;
  }
  void** frame(int i) { return &slots[2 * i]; }
};

struct WalkCase {
  const char* name;
  void (*shape)(Stack& stack);
  int outermost;  // the program's outermost frame
  int max;
  int addresses;  // how many the walk stores: those of frames 0 to addresses - 1
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

const WalkCase walkCases[] = {
    {"EndsAtTheOutermostFrameWithItsReturnAddress", [](Stack&) {}, 3, 9, 4},
    {"EndsAfterNineLines", [](Stack&) {}, frameCount - 1, 9, 9},
    {"EndsAtAFrameWithNoCaller", [](Stack& stack) { stack.frame(2)[0] = nullptr; }, 8, 9, 3},
    {"EndsAtACallerThatIsNotFurtherOut", [](Stack& stack) { stack.frame(2)[0] = stack.frame(1); }, 8, 9, 3},
    {"EndsAtAFrameWithNoReturnAddress", [](Stack& stack) { stack.frame(2)[1] = nullptr; }, 8, 9, 2},
    {"EndsAtAReturnAddressOutsideTheCode",
     [](Stack& stack) { stack.frame(2)[1] = reinterpret_cast<void*>(codeStart + 0x1000); }, 8, 9, 2},
};

class FrameWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(FrameWalkTest, StoresTheReturnAddressesInnermostFirst) {
  const WalkCase& c = GetParam();
  Stack stack;
  c.shape(stack);
  const void* out[frameCount];
  const int count = walkFrames(stack.frame(0), stack.frame(c.outermost), code, out, c.max);
  ASSERT_EQ(count, c.addresses);
  for (int i = 0; i < count; ++i)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(out[i]), codeStart + static_cast<std::uintptr_t>(i));
}

INSTANTIATE_TEST_SUITE_P(Stacks, FrameWalkTest, ::testing::ValuesIn(walkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace console_runtime
