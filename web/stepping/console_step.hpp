// What a program's stepping build calls before each statement (see
// make_stepping_source.py, which writes those calls): the point about to
// run, and where the procedure's parameters and locals in scope there stand,
// so that the host can pause the program and read its data.
//
// The host's import console_step.step(state, globals) decides whether to
// pause (it waits there, as a read waits); it reads the state below and the
// program's table of globals from the module's memory.
#pragma once

#include <cstdint>

namespace console_step {

inline constexpr int maximumSlots = 16;
inline constexpr int maximumDepth = 64;

struct Frame {
  std::int32_t point;               // where the procedure stands
  const void* slots[maximumSlots];  // its variables in scope there, in the table's order
};

// Calls in progress: frames[0] is the outermost, frames[depth - 1] the one
// stepped. Calls deeper than maximumDepth are counted but not recorded.
struct State {
  std::int32_t depth;
  Frame frames[maximumDepth];
};

inline State state;

// The addresses of the program's globals, in the table's order (written at
// the end of the stepping source).
extern const void* const globals[];

extern "C" [[clang::import_module("console_step"), clang::import_name("step")]] void step(const State* state,
                                                                                          const void* const* globals);

// A procedure's frame, from the start of its body to its return.
class Entered {
 public:
  Entered() { ++state.depth; }
  ~Entered() { --state.depth; }
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;
};

template <class... Variable>
inline void at(std::int32_t point, const Variable*... variables) {
  static_assert(sizeof...(variables) <= maximumSlots, "more variables in scope than a frame records");
  if (state.depth >= 1 && state.depth <= maximumDepth) {
    Frame& frame = state.frames[state.depth - 1];
    frame.point = point;
    int slot = 0;
    ((frame.slots[slot++] = variables), ...);
  }
  step(&state, globals);
}

}  // namespace console_step
