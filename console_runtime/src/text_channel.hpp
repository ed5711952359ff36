// The console text channel: standard output and standard input through two
// 256-byte buffers, with the pending failure number ioResult.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The longest token a number is read from.
inline constexpr int tokenLimit = 255;

class TextChannel {
 public:
  constexpr explicit TextChannel(Platform& os) : os_(&os) {}

  // Output.
  void writeText(int width, std::string_view text);
  void writeInteger(int width, std::int32_t value);
  void writeFixed(int width, int decimals, double value);
  void endWrite();
  void endLine();

  // Input. Reading into a Text gives false when the line does not fit in
  // memory; the text is then empty.
  [[nodiscard]] bool readLine(Text& text);
  void readLine(BoundedText& text);
  // A malformed or missing number gives 0 and ioResult 106; a value too
  // large for a double stops the program with run-time error 205.
  void readReal(double& value);
  void skipLine();

  // The pending failure: while it is not 0, every operation does nothing.
  std::uint16_t ioResult() const { return ioResult_; }
  std::uint16_t takeIoResult();

  // Hands what the output buffer holds to standard output.
  void flush();

 private:
  void append(std::string_view bytes);
  void appendBlanks(int count);
  bool bufferUsedUp() const { return readPosition_ >= endPosition_; }
  // Both buffers' positions lie within them.
  bool consistent() const;

  // Fetches up to a buffer's worth into `place`: how many bytes came, 0 at
  // end of input or after a failure. With `waitForLine` a read that brings
  // nothing is made once more: a console then waits for a further line.
  int fetchInto(char* place, bool waitForLine = false);
  // Fetches into the input buffer; false when nothing came.
  bool fetch(bool waitForLine = false);
  // Fetches into `room`, a place in the sink of a long line, where the
  // line's bytes stay up to its stop byte; the stop byte and what follows go
  // into the input buffer. Gives how many bytes stayed.
  std::size_t fetchInPlace(char* room, bool waitForLine);

  // A line is read in pieces of 255 bytes, as a bounded text holds. Where a
  // piece begins on a used-up buffer, a line reader waits for a further
  // line when a read brings nothing; skipLine does not.
  enum class PieceStart { fetchOnce, waitForLine };

  // The one line scanner: the current line's bytes up to its stop byte
  // (which stays in the input) or to `limit`, each run of them handed to
  // `sink`, fetching wherever the buffer is used up. Gives how many bytes
  // were scanned.
  template <typename Sink>
  std::size_t scanLine(Sink& sink, std::size_t limit, PieceStart pieceStart);
  // After a scan: the line end it stopped at, if any (a byte 26 stays).
  void takeLineEnd();

  // The next byte, fetching when the buffer is used up; -1 at end of input
  // or after a failure. The byte 26 is delivered like any other.
  int peekByte();
  // Passes over blanks and reads the token after them into `room` (of
  // tokenLimit bytes): the token, or nothing when there is none to convert
  // (a failure, or input that ends after blanks).
  std::optional<std::string_view> readToken(char* room);

  Platform* os_;
  char output_[bufferSize]{};
  int fill_ = 0;
  char input_[bufferSize]{};
  int readPosition_ = 0;
  int endPosition_ = 0;
  std::uint16_t ioResult_ = 0;
};

}  // namespace console_runtime
