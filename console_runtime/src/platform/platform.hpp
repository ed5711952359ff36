// The door to the operating system for the console and the process.
// Everything above it is shared by every target; tests put a scripted fake
// in its place by giving a program a channel on the fake. The user's
// collation has a door of its own (collation/collation.hpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "arithmetic/trap.hpp"

namespace console_runtime {

// What one system read brought: `count` bytes (0 is end of input, which a
// broken pipe also is), or a failure number from the system's error.
struct FetchResult {
  std::int32_t count = 0;
  std::uint16_t error = 0;
};

// What one system write did: `written` bytes (fewer than asked for, the
// channel counts as a failure), or a failure.
struct WriteResult {
  std::int32_t written = 0;
  bool failed = false;
};

class Platform {
 public:
  // Process start: floating-point environment, traps, broken pipes and the
  // file-size limit as failed writes. `outermostFrame` is the program's
  // outermost frame, where the walk of calling frames ends.
  virtual void startProcess(TrapHandler onTrap, const void* outermostFrame) = 0;

  // One read of standard input of at most `capacity` bytes; input that is
  // not there yet is waited for.
  virtual FetchResult fetch(char* buffer, std::int32_t capacity) = 0;

  // One write of `count` bytes to standard output.
  virtual WriteResult write(const char* bytes, std::int32_t count) = 0;

  // The system's own words for a failure number from fetch.
  virtual std::string_view errorMessage(std::uint16_t number) = 0;

  // The number printed for a code address: one the platform's tools resolve.
  virtual std::uint32_t codeLocation(const void* address) = 0;

  // Return addresses of the calling frames, innermost first, starting with
  // the one saved in `frame`. Returns how many were stored (at most `max`).
  virtual int callingFrames(const void* frame, const void** out, int max) = 0;

  // Closes both standard channels and ends the process.
  [[noreturn]] virtual void exitProcess(int code) = 0;

 protected:
  ~Platform() = default;
};

// The system's own platform.
Platform& systemPlatform();

}  // namespace console_runtime
