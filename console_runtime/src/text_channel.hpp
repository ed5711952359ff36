// The console text channel: standard output and standard input through two
// 256-byte buffers, with the pending failure number ioResult.
#pragma once

#include <cstdint>
#include <string_view>

#include "console_runtime/bounded_text.hpp"
#include "console_runtime/text.hpp"
#include "platform/platform.hpp"

namespace console_runtime {

inline constexpr int bufferSize = 256;

// Bytes with a meaning of their own on input.
inline constexpr char lineFeed = 10;
inline constexpr char carriageReturn = 13;
inline constexpr char endOfInputMarker = 26;

// What a failed or short write to standard output leaves in ioResult.
inline constexpr std::uint16_t writeFailed = 101;

class TextChannel {
 public:
  constexpr TextChannel() = default;
  constexpr explicit TextChannel(Platform& os) : os_(&os) {}

  // Output.
  void writeText(int width, std::string_view text);
  void writeInteger(int width, std::int32_t value);
  void endWrite();
  void endLine();

  // Input. Reading into a Text gives false when the line does not fit in
  // memory; the text is then empty.
  [[nodiscard]] bool readLine(Text& text);
  void readLine(BoundedText& text);
  void skipLine();

  // Byte-wise input for readers of tokens. peekByte fetches when the buffer
  // is used up and gives -1 at end of input (or after a failure); the byte
  // 26 is delivered like any other.
  int peekByte();
  void takeByte() { ++readPosition_; }

  // The pending failure: while it is not 0, every operation does nothing.
  std::uint16_t ioResult() const { return ioResult_; }
  void setIoResult(std::uint16_t number) { ioResult_ = number; }
  std::uint16_t takeIoResult();

  // Hands what the output buffer holds to standard output.
  void flush();

 private:
  Platform& os() { return os_ ? *os_ : platform(); }
  void append(std::string_view bytes);
  void appendBlanks(int count);
  bool bufferUsedUp() const { return readPosition_ >= endPosition_; }
  bool fetch();
  // Reads one piece of the current line, of at most `limit` bytes, into
  // `piece`; gives its length.
  int readPiece(char* piece, int limit);

  Platform* os_ = nullptr;
  char output_[bufferSize]{};
  int fill_ = 0;
  char input_[bufferSize]{};
  int readPosition_ = 0;
  int endPosition_ = 0;
  std::uint16_t ioResult_ = 0;
};

}  // namespace console_runtime
