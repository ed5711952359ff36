// A scripted platform: standard input delivered in chunks exactly as a
// console, a file or a pipe would, failures on demand, and everything the
// program writes kept for inspection; and a collation made to order.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "collation/collation.hpp"
#include "platform/platform.hpp"
#include "program.hpp"

namespace console_runtime::testing {

// A fetch of the script: bytes, end of input (empty), or a failure.
struct Chunk {
  std::string bytes;
  std::uint16_t error = 0;
};

// How standard input arrives: a line per fetch (a console), 256 bytes per
// fetch (a file), or a byte per fetch, which parts every line end and every
// token across fetches.
enum class Delivery { console, file, byteByByte };
inline constexpr Delivery everyDelivery[] = {Delivery::console, Delivery::file, Delivery::byteByByte};
std::deque<Chunk> delivered(Delivery delivery, const std::string& input);
// "console", "file" or "byteByByte", for test names.
const char* nameOf(Delivery delivery);

// Thrown where the process would end.
struct ProcessEnded {
  int code;
};

class FakePlatform final : public Platform {
 public:
  // Input as a console delivers it: one line per fetch.
  static std::deque<Chunk> asConsole(const std::string& input);
  // Input as a file delivers it: 256 bytes per fetch.
  static std::deque<Chunk> asFile(const std::string& input, std::size_t chunkSize = 256);

  void startProcess(TrapHandler, const void*) override { ++starts; }
  FetchResult fetch(char* buffer, std::int32_t capacity) override;
  WriteResult write(const char* bytes, std::int32_t count) override;
  std::string_view errorMessage(std::uint16_t number) override;
  std::uint32_t codeLocation(const void* address) override;
  int callingFrames(const void*, const void** out, int max) override;
  [[noreturn]] void exitProcess(int code) override;

  std::deque<Chunk> input;  // what each fetch returns; empty = end of input
  int fetches = 0;
  int starts = 0;      // of the process
  std::string output;  // everything written
  std::vector<std::string> writes;
  bool failWrites = false;
  int shortWriteBy = 0;                                        // the system writes this many bytes fewer
  std::uint32_t location = 0x0040ABCD;                         // where any code address is that is not a frame's call
  std::vector<std::uintptr_t> frames{0x00401234, 0x00405678};  // return addresses
};

// Byte order, unless told otherwise.
class FakeCollation final : public Collation {
 public:
  std::optional<int> localeOrder(CollationText a, CollationText b) override;

  bool caseBlind = false;    // calls hall and Hall equal
  char ignoredByte = '\0';   // a byte weighed at no level (other than NUL): Hall and Hall- are equal
  bool outOfMemory = false;  // the collation's copies find no memory
};

// Makes `program` the running one for the scope's lifetime.
class ProgramScope {
 public:
  explicit ProgramScope(Program& program) : replaced_(replaceProgram(program)) {}
  ~ProgramScope() { replaceProgram(replaced_); }
  ProgramScope(const ProgramScope&) = delete;
  ProgramScope& operator=(const ProgramScope&) = delete;

 private:
  Program& replaced_;
};

// A fresh program on a fake platform runs while this lives.
class FakeProgram {
 public:
  explicit FakeProgram(ReportForm form = ReportForm::runtimeError) : program{os, collation, form} {}
  FakePlatform os;
  FakeCollation collation;
  Program program;

 private:
  ProgramScope scope_{program};
};

}  // namespace console_runtime::testing
