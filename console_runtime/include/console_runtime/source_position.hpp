// SourcePosition: where a call stands in the program's source.
#pragma once

namespace console_runtime {

// A runtime function that takes a SourcePosition by default gets the
// position of its own call, filled in by the compiler: the report of a stop
// can then name the failing check without any debug information at run time.
struct SourcePosition {
  const char* function;
  const char* file;  // as the compiler was given it
  int line;

  static constexpr SourcePosition here(const char* function = __builtin_FUNCTION(), const char* file = __builtin_FILE(),
                                       int line = __builtin_LINE()) {
    return {function, file, line};
  }
};

}  // namespace console_runtime
