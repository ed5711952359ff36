#include "text_channel.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <optional>

#include "arithmetic/extended.hpp"
#include "error_numbers.hpp"
#include "real_reading.hpp"
#include "real_writing.hpp"
#include "search/byte_search.hpp"
#include "text_internals.hpp"

namespace console_runtime {

namespace {

// Bytes up to this code are blanks to the token reader: blanks, tabs, line
// ends and other control codes.
constexpr unsigned char lastBlank = 32;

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
  assert(consistent());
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
  if (result.failed || result.written < count) ioResult_ = writeFailed;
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

bool TextChannel::consistent() const {
  return 0 <= fill_ && fill_ < bufferSize && 0 <= readPosition_ && readPosition_ <= endPosition_ &&
         endPosition_ <= bufferSize;
}

int TextChannel::fetchInto(char* place, bool waitForLine) {
  if (ioResult_ != 0) return 0;
  FetchResult result = os_->fetch(place, bufferSize);
  if (waitForLine && result.count == 0 && result.error == 0) result = os_->fetch(place, bufferSize);
  assert(result.count >= 0 && result.count <= bufferSize);
  if (result.error != 0) {
    ioResult_ = result.error;
    return 0;
  }
  return result.count;
}

bool TextChannel::fetch(bool waitForLine) {
  readPosition_ = 0;
  endPosition_ = fetchInto(input_, waitForLine);
  return endPosition_ > 0;
}

std::size_t TextChannel::fetchInPlace(char* room, bool waitForLine) {
  const int count = fetchInto(room, waitForLine);
  const auto kept = static_cast<int>(findStopByte(room, room + count) - room);
  readPosition_ = 0;
  endPosition_ = count - kept;
  std::memcpy(input_, room + kept, static_cast<std::size_t>(endPosition_));
  return static_cast<std::size_t>(kept);
}

int TextChannel::peekByte() {
  if (bufferUsedUp() && !fetch()) return -1;
  return static_cast<unsigned char>(input_[readPosition_]);
}

namespace {

// What a line's bytes go to as the scanner finds them:
//   keep(bytes, count)  the next bytes of the line
//   room()              where the next fetch may go straight, so that its
//                       bytes stay where they land (bufferSize bytes of
//                       room), or nullptr for the input buffer
//   keepRoom(count)     the first `count` bytes fetched into the room
//   lost()              whether memory ran out: the sink keeps no more
// A line's rest, passed over.
struct Nothing {
  void keep(const char*, std::size_t) {}
  char* room() { return nullptr; }
  void keepRoom(std::size_t) {}
  bool lost() const { return false; }
};

// A line's first 255 bytes, for a bounded text.
struct Piece {
  void keep(const char* from, std::size_t count) {
    std::memcpy(bytes + length, from, count);
    length += count;
  }
  char* room() { return nullptr; }
  void keepRoom(std::size_t) {}
  bool lost() const { return false; }
  std::string_view view() const { return {bytes, length}; }

  char bytes[BoundedText::capacity];
  std::size_t length = 0;
};

// A whole line, for a text. Once the line is longer than the input buffer,
// its bytes are fetched straight onto the text, where they stay.
class WholeLine {
 public:
  explicit WholeLine(Text& text) : text_(text) {}

  void keep(const char* from, std::size_t count) {
    if (!lost_ && !text_.append({from, count})) lost_ = true;
  }
  char* room() {
    if (lost_ || text_.length() < static_cast<std::size_t>(bufferSize)) return nullptr;
    char* room = TextInternals::makeRoom(text_, bufferSize);
    if (room == nullptr) lost_ = true;
    return room;
  }
  void keepRoom(std::size_t count) { TextInternals::takeRoom(text_, count); }
  bool lost() const { return lost_; }

 private:
  Text& text_;
  bool lost_ = false;
};

constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();
constexpr std::size_t pieceSize = BoundedText::capacity;

}  // namespace

// A sink that runs out of memory ends the scan at the end of the piece then
// read: the piece is read all the same, as a bounded text's would be.
template <typename Sink>
std::size_t TextChannel::scanLine(Sink& sink, std::size_t limit, PieceStart pieceStart) {
  std::size_t length = 0;  // of the line scanned so far, kept or not
  while (length < limit && ioResult_ == 0) {
    const std::size_t pieceEnd = (length / pieceSize + 1) * pieceSize;
    if (bufferUsedUp()) {
      const bool waitForLine = pieceStart == PieceStart::waitForLine && length % pieceSize == 0;
      char* room = sink.room();
      if (sink.lost()) limit = std::min(limit, pieceEnd);
      if (room != nullptr) {
        const std::size_t kept = fetchInPlace(room, waitForLine);
        sink.keepRoom(kept);
        length += kept;
        if (kept == 0 || !bufferUsedUp()) break;  // the input's end, or the line's
        continue;
      }
      if (!fetch(waitForLine)) break;
    }
    const char* from = input_ + readPosition_;
    const char* to = from + std::min(static_cast<std::size_t>(endPosition_ - readPosition_), pieceEnd - length);
    const char* stop = findStopByte(from, to);
    const auto count = static_cast<std::size_t>(stop - from);
    sink.keep(from, count);
    if (sink.lost()) limit = std::min(limit, pieceEnd);
    length += count;
    readPosition_ += static_cast<int>(count);
    if (stop != to) break;  // the stop byte stays in the buffer
  }
  assert(consistent());
  return length;
}

void TextChannel::readLine(BoundedText& text) {
  Piece piece;
  scanLine(piece, BoundedText::capacity, PieceStart::waitForLine);
  text.assign(piece.view());
}

// Read as pieces of at most 255 bytes, as a bounded text is, until one comes
// back shorter (a line of exactly 255·k characters ends with one empty
// piece).
bool TextChannel::readLine(Text& text) {
  text.clear();
  WholeLine line{text};
  scanLine(line, unlimited, PieceStart::waitForLine);
  if (!line.lost()) return true;
  text = Text{};  // the memory goes back before anything else needs it
  return false;
}

void TextChannel::skipLine() {
  if (ioResult_ != 0) return;
  Nothing rest;
  scanLine(rest, unlimited, PieceStart::fetchOnce);
  takeLineEnd();
}

void TextChannel::takeLineEnd() {
  if (bufferUsedUp()) return;  // the input ended, or a read failed
  const char end = input_[readPosition_];
  if (end == endOfInputMarker) return;  // never taken
  ++readPosition_;
  if (end == lineFeed) return;
  // A carriage return: a line feed right after it belongs to the same line end.
  if (bufferUsedUp() && !fetch()) return;
  if (input_[readPosition_] == lineFeed) ++readPosition_;
}

// Blank skipping fails at once at end of input or at a byte 26, and the
// token is then empty. Otherwise it takes every byte up to code 32 (empty
// lines included: the program keeps waiting) and ends at the first byte
// above 32, at end of input, or at a byte 26, which it never takes. The
// token is the bytes above code 32 from there, at most 255 of them; what
// follows stays in the input for the skipLine that closes the statement.
std::optional<std::string_view> TextChannel::readToken(char* room) {
  if (ioResult_ != 0) return std::nullopt;
  int next = peekByte();
  if (next < 0 || next == endOfInputMarker) {  // empty, unless the read failed
    return ioResult_ == 0 ? std::optional<std::string_view>{std::string_view{}} : std::nullopt;
  }
  while (next >= 0 && next != endOfInputMarker && next <= lastBlank) {
    ++readPosition_;
    next = peekByte();
  }
  if (next < 0) return std::nullopt;  // a failed read, or input that ends after blanks
  int length = 0;
  // The bytes above code 32 the buffer holds, taken a run at a time; a full
  // token asks for no further input.
  while (length < tokenLimit && (!bufferUsedUp() || fetch())) {
    const char* const from = input_ + readPosition_;
    const char* const to = from + std::min(endPosition_ - readPosition_, tokenLimit - length);
    const char* const end = findFirstAtMost<lastBlank>(from, to);
    const auto taken = static_cast<int>(end - from);
    std::memcpy(room + length, from, static_cast<std::size_t>(taken));
    length += taken;
    readPosition_ += taken;
    if (end != to) break;  // a blank, a line end or a byte 26 ends it
  }
  if (ioResult_ != 0) return std::nullopt;
  return std::string_view{room, static_cast<std::size_t>(length)};
}

// Reading a number: 0 to begin with, and 0 without failure where the input
// ends after blanks; a token that is empty or malformed is failure 106. The
// extended result is stored into the double, where one too large for it
// stops the program with 205.
void TextChannel::readReal(double& value) {
  value = 0;
  char room[tokenLimit];
  const std::optional<std::string_view> token = readToken(room);
  if (!token) return;
  const std::optional<Extended> converted = convertToken(*token);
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
