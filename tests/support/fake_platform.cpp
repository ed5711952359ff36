/*
 * Plays the operating system from memory, so a test can script what a program reads and inspect
 * what it writes. Input waits as a queue of chunks that fetches consume from the front, while
 * writes pile up in strings. Public fields set beforehand choose failures, short writes and
 * collation quirks, and ending the process becomes an exception.
 */
#include "fake_platform.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace console_runtime::testing {

std::deque<Chunk> FakePlatform::asConsole(const std::string& input) {
  std::deque<Chunk> chunks;
  std::size_t from = 0;
  while (from < input.size()) {
    const std::size_t end = input.find('\n', from);
    // A last line without a newline still gets its chunk: "ab\ncd" splits into "ab\n" and "cd".
    const std::size_t next = end == std::string::npos ? input.size() : end + 1;
    chunks.push_back({input.substr(from, next - from)});
    from = next;
  }
  return chunks;
}

std::deque<Chunk> FakePlatform::asFile(const std::string& input, std::size_t chunkSize) {
  std::deque<Chunk> chunks;
  // chunkSize must be above zero, or the loop would never advance. 600 bytes at 256 give chunks of
  // 256, 256 and 88.
  for (std::size_t from = 0; from < input.size(); from += chunkSize) chunks.push_back({input.substr(from, chunkSize)});
  return chunks;
}

std::deque<Chunk> delivered(Delivery delivery, const std::string& input) {
  switch (delivery) {
    case Delivery::console:
      return FakePlatform::asConsole(input);
    case Delivery::file:
      return FakePlatform::asFile(input);
    case Delivery::byteByByte:
      return FakePlatform::asFile(input, 1);
  }
  return {};
}

const char* nameOf(Delivery delivery) {
  switch (delivery) {
    case Delivery::console:
      return "console";
    case Delivery::file:
      return "file";
    case Delivery::byteByByte:
      return "byteByByte";
  }
  return "";
}

FetchResult FakePlatform::fetch(char* buffer, std::int32_t capacity) {
  ++fetches;
  if (input.empty()) return {0, 0};
  Chunk& next = input.front();
  // A failure is reported once and its chunk dropped, bytes included; the next fetch carries on
  // behind it.
  if (next.error != 0) {
    const std::uint16_t error = next.error;
    input.pop_front();
    return {0, error};
  }
  // One fetch never joins two chunks, but a small buffer splits one: 256 bytes at capacity 100
  // arrive as 100, 100 and 56.
  const auto count = std::min<std::size_t>(next.bytes.size(), static_cast<std::size_t>(capacity));
  std::memcpy(buffer, next.bytes.data(), count);
  next.bytes.erase(0, count);
  if (next.bytes.empty()) input.pop_front();
  return {static_cast<std::int32_t>(count), 0};
}

WriteResult FakePlatform::write(const char* bytes, std::int32_t count) {
  // Recorded before the outcome is decided, so writes also holds failed attempts, while output
  // gets only the accepted bytes.
  writes.emplace_back(bytes, static_cast<std::size_t>(count));
  if (failWrites) return {0, true};
  const std::int32_t written = std::max(0, count - shortWriteBy);
  output.append(bytes, static_cast<std::size_t>(written));
  return {written, false};
}

std::optional<int> FakeCollation::localeOrder(CollationText a, CollationText b) {
  if (outOfMemory) return std::nullopt;
  const auto weighed = [this](std::string_view text) {
    std::string weights;
    for (const char c : text) {
      if (ignoredByte != '\0' && c == ignoredByte) continue;
      weights += caseBlind ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    return weights;
  };
  // Ignored bytes are already gone and case folded if asked, so texts differing only there compare
  // as 0.
  const int order = weighed(a.bytes()).compare(weighed(b.bytes()));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::string_view FakePlatform::errorMessage(std::uint16_t number) {
  return number == 21 ? "Is a directory" : "Some failure";
}

// The call in a frame is printed as it is: one byte before its return address.
std::uint32_t FakePlatform::codeLocation(const void* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  // With a frame of 0x00401234, the address 0x00401233 counts as its call.
  const bool isCall = std::find(frames.begin(), frames.end(), value + 1) != frames.end();
  return isCall ? static_cast<std::uint32_t>(value) : location;
}

int FakePlatform::callingFrames(const void*, const void** out, int max) {
  int count = 0;
  for (; count < max && count < static_cast<int>(frames.size()); ++count)
    out[count] = reinterpret_cast<const void*>(frames[static_cast<std::size_t>(count)]);
  return count;
}

void FakePlatform::exitProcess(int code) { throw ProcessEnded{code}; }

}  // namespace console_runtime::testing
