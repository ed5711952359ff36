// WASI's error numbers, given as Linux gives them.
#pragma once

#include <cstdint>
#include <string_view>

namespace console_runtime {

struct LinuxError {
  std::uint16_t number;
  std::string_view message;
};

// Linux's number and words for the WASI error `number` (an errno value).
LinuxError linuxErrorOf(int number);

// Linux's words for its error `number`.
std::string_view linuxMessageOf(std::uint16_t number);

}  // namespace console_runtime
