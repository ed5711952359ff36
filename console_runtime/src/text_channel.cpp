#include "text_channel.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "error_numbers.hpp"
#include "platform/byte_search.hpp"
#include "platform/x87_arithmetic.hpp"
#include "real_reading.hpp"
#include "real_writing.hpp"

namespace console_runtime {

namespace {

// Bytes up to this code are blanks to the token reader: blanks, tabs, line
// ends and other control codes.
constexpr int lastBlank = 32;

// Where the next line feed, carriage return or byte 26 stands in
// [from, to), or `to` when there is none.
const char* findStopByte(const char* from, const char* to) {
  return findFirstOf<lineFeed, carriageReturn, endOfInputMarker>(from, to);
}

}  // namespace

// ---- output ----

// A failed flush drops the rest of the operation: nothing of it may come out
// later, ahead of the error report.
void TextChannel::append(std::string_view bytes) {
  while (!bytes.empty() && ioResult_ == 0) {
    const auto room = static_cast<std::size_t>(bufferSize - fill_);
    const auto part = std::min(room, bytes.size());
    std::memcpy(output_ + fill_, bytes.data(), part);
    fill_ += static_cast<int>(part);
    bytes.remove_prefix(part);
    if (fill_ == bufferSize) flush();
  }
}

void TextChannel::appendBlanks(int count) {
  static constexpr char blanks[] = "                                ";
  constexpr int stride = sizeof blanks - 1;
  for (; count > 0; count -= stride) append({blanks, static_cast<std::size_t>(std::min(count, stride))});
}

void TextChannel::flush() {
  if (fill_ == 0) return;
  const int count = fill_;
  fill_ = 0;  // emptied whether the write succeeds or not
  const WriteResult result = os_->write(output_, count);
  if (result.failed) {
    ioResult_ = writeFailed;
  } else if (result.written < count && !os_->outputIsMultiByteConsole()) {
    ioResult_ = writeFailed;
  }
}

void TextChannel::writeText(int width, std::string_view text) {
  if (ioResult_ != 0) return;
  const auto length = static_cast<long long>(text.size());
  if (width > length) appendBlanks(static_cast<int>(width - length));
  append(text);
}

void TextChannel::writeInteger(int width, std::int32_t value) {
  if (ioResult_ != 0) return;
  char digits[12];
  char* first = digits + sizeof digits;
  // Work with the magnitude as unsigned, so the most negative value works too.
  auto magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  writeText(width, {first, static_cast<std::size_t>(digits + sizeof digits - first)});
}

void TextChannel::writeFixed(int width, int decimals, double value) {
  if (ioResult_ != 0) return;
  writeText(width, formatFixed(decimals, value));
}

void TextChannel::endWrite() {
  if (ioResult_ != 0) return;
  flush();
}

void TextChannel::endLine() {
  if (ioResult_ != 0) return;
  append("\r\n");
  flush();
}

// ---- input ----

int TextChannel::fetchInto(char* place) {
  if (ioResult_ != 0) return 0;
  const FetchResult result = os_->fetch(place, bufferSize);
  if (result.error != 0) {
    ioResult_ = result.error;
    return 0;
  }
  return result.count;
}

bool TextChannel::fetch() {
  readPosition_ = 0;
  endPosition_ = fetchInto(input_);
  return endPosition_ > 0;
}

int TextChannel::peekByte() {
  if (bufferUsedUp() && !fetch()) return -1;
  return static_cast<unsigned char>(input_[readPosition_]);
}

int TextChannel::readPiece(char* piece, int limit) {
  int length = 0;
  if (ioResult_ != 0) return 0;
  if (bufferUsedUp()) fetch();
  while (true) {
    // When the first fetch brought nothing this is a second one: a console
    // then waits for a further line.
    if (bufferUsedUp() && !fetch()) break;
    const char* from = input_ + readPosition_;
    const char* to = from + std::min(endPosition_ - readPosition_, limit - length);
    const char* stop = findStopByte(from, to);
    const auto taken = static_cast<int>(stop - from);
    std::memcpy(piece + length, from, static_cast<std::size_t>(taken));
    length += taken;
    readPosition_ += taken;
    if (stop != to || length == limit) break;  // the stop byte stays in the buffer
  }
  return length;
}

void TextChannel::readLine(BoundedText& text) {
  char piece[BoundedText::capacity];
  text.assign({piece, static_cast<std::size_t>(readPiece(piece, BoundedText::capacity))});
}

int TextChannel::fetchForLine(char* place, bool pieceBegins) {
  const int count = fetchInto(place);
  // A console then waits for a further line.
  return count == 0 && pieceBegins ? fetchInto(place) : count;
}

std::size_t TextChannel::fetchOnto(Text& text, char* room, bool pieceBegins) {
  const int count = fetchForLine(room, pieceBegins);
  const auto taken = static_cast<int>(findStopByte(room, room + count) - room);
  readPosition_ = 0;
  endPosition_ = count - taken;
  std::memcpy(input_, room + taken, static_cast<std::size_t>(endPosition_));
  text.takeRoom(static_cast<std::size_t>(taken));
  return static_cast<std::size_t>(taken);
}

// Read as pieces of at most 255 bytes, as a bounded text is, until one comes
// back shorter (a line of exactly 255·k characters ends with one empty
// piece). Once the line is longer than the buffer, its bytes are fetched
// straight onto the text, where they stay; the reads are the same.
bool TextChannel::readLine(Text& text) {
  constexpr std::size_t pieceSize = BoundedText::capacity;
  constexpr std::size_t whole = std::numeric_limits<std::size_t>::max();
  text.clear();
  if (ioResult_ != 0) return true;
  std::size_t length = 0;   // of the line read so far, kept or not
  std::size_t end = whole;  // once there is no memory for it: the end of the piece then read
  while (length < end) {
    const std::size_t pieceEnd = (length / pieceSize + 1) * pieceSize;
    if (bufferUsedUp()) {
      const bool pieceBegins = length % pieceSize == 0;
      const bool ontoText = end == whole && length >= bufferSize;
      if (char* room = ontoText ? text.makeRoom(bufferSize) : nullptr) {
        const std::size_t taken = fetchOnto(text, room, pieceBegins);
        length += taken;
        if (taken == 0 || !bufferUsedUp()) break;  // the input's end, or the line's
        continue;
      }
      if (ontoText) end = pieceEnd;  // no memory for it
      readPosition_ = 0;
      endPosition_ = fetchForLine(input_, pieceBegins);
      if (endPosition_ == 0) break;
    }
    const char* from = input_ + readPosition_;
    const char* to = from + std::min(static_cast<std::size_t>(endPosition_ - readPosition_), pieceEnd - length);
    const char* stop = findStopByte(from, to);
    const auto taken = static_cast<std::size_t>(stop - from);
    if (end == whole && !text.append({from, taken})) end = pieceEnd;  // the piece is read all the same
    length += taken;
    readPosition_ += static_cast<int>(taken);
    if (stop != to) break;  // the stop byte stays in the buffer
  }
  if (end == whole) return true;
  text = Text{};  // the memory goes back before anything else needs it
  return false;
}

void TextChannel::skipLine() {
  if (ioResult_ != 0) return;
  if (bufferUsedUp() && !fetch()) return;
  while (true) {
    const char* from = input_ + readPosition_;
    const char* to = input_ + endPosition_;
    const char* stop = findStopByte(from, to);
    readPosition_ += static_cast<int>(stop - from);
    if (stop != to) {
      if (*stop == endOfInputMarker) return;  // never taken
      ++readPosition_;
      if (*stop == lineFeed) return;
      // A carriage return: a line feed right after it belongs to the same line end.
      if (bufferUsedUp() && !fetch()) return;
      if (input_[readPosition_] == lineFeed) ++readPosition_;
      return;
    }
    if (!fetch()) return;
  }
}

// Blank skipping fails at once at end of input or at a byte 26, and the
// token is then empty. Otherwise it takes every byte up to code 32 (empty
// lines included: the program keeps waiting) and ends at the first byte
// above 32, at end of input, or at a byte 26, which it never takes. The
// token is the bytes above code 32 from there, at most 255 of them; what
// follows stays in the input for the skipLine that closes the statement.
bool TextChannel::readToken(BoundedText& token) {
  if (ioResult_ != 0) return false;
  int next = peekByte();
  if (next < 0 || next == endOfInputMarker) return ioResult_ == 0;  // empty, unless the read failed
  while (next >= 0 && next != endOfInputMarker && next <= lastBlank) {
    ++readPosition_;
    next = peekByte();
  }
  if (next < 0) return false;  // a failed read, or input that ends after blanks
  char bytes[tokenLimit];
  int length = 0;
  // A full token asks for no further input.
  while (length < tokenLimit && (next = peekByte()) > lastBlank) {
    bytes[length++] = static_cast<char>(next);
    ++readPosition_;
  }
  if (ioResult_ != 0) return false;
  token.assign({bytes, static_cast<std::size_t>(length)});
  return true;
}

// Reading a number: 0 to begin with, and 0 without failure where the input
// ends after blanks; a token that is empty or malformed is failure 106. The
// extended result is stored into the double, where one too large for it
// stops the program with 205.
void TextChannel::readReal(double& value) {
  value = 0;
  BoundedText token;
  if (!readToken(token)) return;
  const std::optional<Extended> converted = convertToken(token);
  if (!converted) {
    ioResult_ = invalidNumericFormat;
    return;
  }
  value = roundToDouble(*converted);
}

std::uint16_t TextChannel::takeIoResult() {
  const std::uint16_t number = ioResult_;
  ioResult_ = 0;
  return number;
}

}  // namespace console_runtime
