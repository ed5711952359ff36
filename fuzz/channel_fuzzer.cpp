// The console channel under any input in any fetches: a run of read and
// write statements on the channel must do exactly what the rules of reading
// and writing, applied one byte at a time, do over the same fetches (the
// same texts, the same failures, the same fetches and writes), and no text
// read may hold a line end or the byte 26, nor a bounded one exceed 255.
//
// Input: byte 0 is the number of operations (mod 64), then three bytes per
// operation (kind, a, b); then the number of scripted fetches and one byte
// per fetch (0: nothing, end of input; 255: a failed read; otherwise that
// many bytes); then the bytes standard input delivers. Bytes the script
// leaves come in fetches of 256, then end of input. Missing bytes are 0.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "error_numbers.hpp"
#include "fake_platform.hpp"
#include "number_token.hpp"
#include "real_reading.hpp"
#include "text_channel.hpp"

namespace console_runtime::fuzzing {
namespace {

using testing::Chunk;
using testing::FakePlatform;

constexpr std::uint16_t readFailure = 5;

[[noreturn]] void fail(const char* what, std::string_view expected = {}, std::string_view found = {}) {
  std::fprintf(stderr, "%s\n  expected %zu bytes: %.*s\n  found    %zu bytes: %.*s\n", what, expected.size(),
               static_cast<int>(std::min<std::size_t>(expected.size(), 200)), expected.data(), found.size(),
               static_cast<int>(std::min<std::size_t>(found.size(), 200)), found.data());
  std::abort();
}

void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

// Reads the fuzzer's bytes front to back; 0 once they are used up.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string rest() { return {reinterpret_cast<const char*>(data_ + at_), size_ - at_}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

enum class Kind {
  readText,
  readBoundedText,
  skipLine,
  readReal,
  writeText,
  writeInteger,
  endWrite,
  endLine,
  writesFail,
  writesShort,
  takeIoResult,
  count,
};

struct Operation {
  Kind kind;
  std::uint8_t a, b;
};

const std::string_view sampleTexts[] = {
    "", "Hall", "ab", "  Hall  ", "\r\n", std::string_view("a\0b", 3), "0123456789012345678901234567890123456789"};
const std::int32_t sampleIntegers[] = {0, -17, 1949, 2147483647, -2147483647 - 1, 255, 256, -1};

bool isStopByte(char c) { return c == lineFeed || c == carriageReturn || c == endOfInputMarker; }

// The rules of reading and writing, one byte at a time, over a platform of
// their own that runs the same script.
class Rules {
 public:
  explicit Rules(const FakePlatform& script) : os_(script) {}

  FakePlatform& os() { return os_; }
  std::uint16_t ioResult = 0;

  // readLine: bytes up to a line end, a byte 26, the limit or the end of
  // input; when the buffer is used up at the start it is fetched once, and
  // again inside the loop.
  std::string readPiece(std::size_t limit) {
    std::string text;
    if (ioResult != 0) return text;
    if (usedUp()) fetch();
    while (text.size() < limit) {
      if (usedUp() && !fetch()) break;
      const char c = buffer_[position_];
      if (isStopByte(c)) break;
      text += c;
      ++position_;
    }
    return text;
  }

  std::string readLine() {
    std::string text, piece;
    do {
      piece = readPiece(255);
      text += piece;
    } while (piece.size() == 255);
    return text;
  }

  void skipLine() {
    if (ioResult != 0) return;
    if (usedUp() && !fetch()) return;
    if (buffer_[position_] == endOfInputMarker) return;
    while (true) {
      const char taken = buffer_[position_++];
      if (taken == lineFeed) return;
      if (usedUp() && !fetch()) return;
      if (buffer_[position_] == endOfInputMarker) return;
      if (taken == carriageReturn) {
        if (buffer_[position_] == lineFeed) ++position_;
        return;
      }
    }
  }

  // readReal, as far as the channel goes: the token it takes and whether it
  // is one. Returns false when nothing is converted (a failure pending, or
  // end of input after blanks).
  bool readToken(std::string& token) {
    token.clear();
    if (ioResult != 0) return false;
    if (usedUp()) fetch();
    if (ioResult != 0) return false;
    if (!usedUp() && buffer_[position_] != endOfInputMarker) {
      while (true) {
        if (usedUp() && !fetch()) break;
        const auto c = static_cast<unsigned char>(buffer_[position_]);
        if (c == endOfInputMarker || c > 32) break;
        ++position_;
      }
      if (ioResult != 0 || usedUp()) return false;
      while (token.size() < 255) {
        if (usedUp() && !fetch()) break;
        const auto c = static_cast<unsigned char>(buffer_[position_]);
        if (c <= 32) break;
        token += static_cast<char>(c);
        ++position_;
      }
      if (ioResult != 0) return false;
    }
    if (!parseNumberToken(token)) ioResult = invalidNumericFormat;
    return true;
  }

  // A failed flush drops the rest of the operation: nothing of it may come
  // out later, ahead of the error report.
  void write(std::string_view bytes) {
    for (const char c : bytes) {
      if (ioResult != 0) return;
      output_ += c;
      if (output_.size() == bufferSize) flush();
    }
  }

  void flush() {
    if (output_.empty()) return;
    const std::string bytes = std::move(output_);
    output_.clear();
    const WriteResult result = os_.write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    if (result.failed || result.written < static_cast<std::int32_t>(bytes.size())) ioResult = writeFailed;
  }

 private:
  bool usedUp() const { return position_ >= buffer_.size(); }

  bool fetch() {
    buffer_.clear();
    position_ = 0;
    if (ioResult != 0) return false;
    char bytes[bufferSize];
    const FetchResult result = os_.fetch(bytes, bufferSize);
    if (result.error != 0) {
      ioResult = result.error;
      return false;
    }
    buffer_.assign(bytes, static_cast<std::size_t>(result.count));
    return result.count > 0;
  }

  FakePlatform os_;
  std::string buffer_;
  std::size_t position_ = 0;
  std::string output_;
};

std::string padded(int width, std::string_view text) {
  return std::string(width > static_cast<int>(text.size()) ? width - text.size() : 0, ' ') + std::string(text);
}

void checkText(std::string_view text, const char* what) {
  for (const char c : text) check(!isStopByte(c), what);
}

// FUZZ_TRACE=1 in the environment: each operation's outcome on standard error.
const bool trace = std::getenv("FUZZ_TRACE") != nullptr;

void run(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const int operationCount = bytes.next() % 64;
  std::vector<Operation> operations;
  for (int i = 0; i < operationCount; ++i) {
    const auto kind = static_cast<Kind>(bytes.next() % static_cast<int>(Kind::count));
    const std::uint8_t a = bytes.next();
    operations.push_back({kind, a, bytes.next()});
  }
  std::vector<int> fetchSizes(bytes.next());
  for (int& fetchSize : fetchSizes) fetchSize = bytes.next();
  const std::string input = bytes.rest();

  FakePlatform os;
  std::size_t from = 0;
  for (const int fetchSize : fetchSizes) {
    if (fetchSize == 255) {
      os.input.push_back({"", readFailure});
    } else {
      const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(fetchSize), input.size() - from);
      os.input.push_back({input.substr(from, count)});
      from += count;
    }
  }
  for (auto& chunk : FakePlatform::asFile(input.substr(from))) os.input.push_back(chunk);

  Rules rules(os);
  TextChannel channel(os);
  const auto sameIoResult = [&](const char* what) {
    if (channel.ioResult() != rules.ioResult) {
      fail(what, std::to_string(rules.ioResult), std::to_string(channel.ioResult()));
    }
  };

  for (const Operation& operation : operations) {
    switch (operation.kind) {
      case Kind::readText: {
        Text text{"old contents"};
        check(channel.readLine(text), "readLine found no memory");
        const std::string expected = rules.readLine();
        if (text != expected) fail("readLine read another text", expected, text);
        checkText(text, "readLine took a line end or a byte 26");
        break;
      }
      case Kind::readBoundedText: {
        BoundedText text("old contents");
        channel.readLine(text);
        const std::string expected = rules.readPiece(255);
        if (text.view() != expected) fail("readLine (bounded) read another text", expected, text.view());
        check(text.length() <= 255, "a bounded text holds more than 255 bytes");
        checkText(text.view(), "readLine (bounded) took a line end or a byte 26");
        break;
      }
      case Kind::skipLine:
        channel.skipLine();
        rules.skipLine();
        break;
      case Kind::readReal: {
        double value = -1;
        channel.readReal(value);
        std::string token;
        const bool converted = rules.readToken(token);
        if (!converted || rules.ioResult != 0) check(value == 0, "readReal gave a value without a number");
        break;
      }
      case Kind::writeText: {
        const int width = operation.a - 16;
        const std::string_view text = sampleTexts[operation.b % std::size(sampleTexts)];
        channel.writeText(width, text);
        if (rules.ioResult == 0) rules.write(padded(width, text));
        break;
      }
      case Kind::writeInteger: {
        const int width = operation.a % 40 - 4;
        const std::int32_t value = sampleIntegers[operation.b % std::size(sampleIntegers)];
        channel.writeInteger(width, value);
        if (rules.ioResult == 0) rules.write(padded(width, std::to_string(value)));
        break;
      }
      case Kind::endWrite:
        channel.endWrite();
        if (rules.ioResult == 0) rules.flush();
        break;
      case Kind::endLine:
        channel.endLine();
        if (rules.ioResult == 0) {
          rules.write("\r\n");
          rules.flush();
        }
        break;
      case Kind::writesFail:
        os.failWrites = rules.os().failWrites = operation.a % 2 == 1;
        break;
      case Kind::writesShort:
        os.shortWriteBy = rules.os().shortWriteBy = operation.a % 4;
        break;
      case Kind::takeIoResult:
        channel.takeIoResult();
        rules.ioResult = 0;
        break;
      case Kind::count:
        break;
    }
    sameIoResult("ioResult differs");
    if (trace) {
      std::fprintf(stderr, "operation %d (%d, %d): ioResult %d, fetches %d (rules: %d)\n",
                   static_cast<int>(operation.kind), operation.a, operation.b, channel.ioResult(), os.fetches,
                   rules.os().fetches);
    }
  }

  // Whatever input is left reads the same, line by line.
  channel.takeIoResult();
  rules.ioResult = 0;
  for (std::size_t line = 0; line <= fetchSizes.size() + input.size() / 64 + 2; ++line) {
    Text text;
    check(channel.readLine(text), "readLine found no memory");
    const std::string expected = rules.readLine();
    if (text != expected) fail("a later line reads differently", expected, text);
    channel.skipLine();
    rules.skipLine();
    sameIoResult("ioResult differs while reading the rest");
  }

  if (os.fetches != rules.os().fetches) {
    fail("another number of fetches", std::to_string(rules.os().fetches), std::to_string(os.fetches));
  }
  if (os.writes != rules.os().writes) fail("other writes", rules.os().output, os.output);
}

}  // namespace
}  // namespace console_runtime::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  console_runtime::fuzzing::run(data, size);
  return 0;
}
