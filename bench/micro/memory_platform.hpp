// A platform without an operating system behind it: standard input is a text
// delivered over and over, 256 bytes or the rest of the text per fetch, and
// what is written is counted and dropped. The benchmarks measure the
// runtime's own work, not the system's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/platform.hpp"

namespace console_runtime::bench {

class MemoryPlatform final : public Platform {
 public:
  explicit MemoryPlatform(std::string input) : input_(std::move(input)) {}

  void startProcess(TrapHandler, const void*) override {}
  FetchResult fetch(char* buffer, std::int32_t capacity) override;
  WriteResult write(const char*, std::int32_t count) override;
  std::string_view errorMessage(std::uint16_t) override { return "benchmark"; }
  std::uint32_t codeLocation(const void*) override { return 0; }
  int callingFrames(const void*, const void**, int) override { return 0; }
  [[noreturn]] void exitProcess(int code) override;

  std::int64_t written = 0;

 private:
  std::string input_;
  std::size_t position_ = 0;
};

}  // namespace console_runtime::bench
