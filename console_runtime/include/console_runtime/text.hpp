// Text: a byte string of any length, copied by value.
//
// A short text (a name, a phone number, a typed answer) is held in place, in
// the Text itself, so a normal dialogue never touches the heap. A longer one
// lives in a heap block that grows geometrically, so a line of many
// megabytes is moved only a handful of times; from a couple of megabytes on
// the block comes straight from the system, which on Linux grows it by
// remapping its pages instead of copying them.
//
// A NUL byte always follows the text in its storage (as in a C++ string),
// so the C library can collate a long text where it stands.
//
// Running out of memory while a text grows is no exception: append says so
// by returning false, and the caller decides what the failure means (only a
// copy, which has no result to say it with, throws std::bad_alloc).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console_runtime {

class Text {
 public:
  // Room for this many bytes in place; beyond it the text moves to the heap.
  static constexpr std::size_t inPlaceCapacity = 32;

  constexpr Text() = default;
  // A copy of `bytes`. Copying throws std::bad_alloc when there is no memory,
  // as every copy in C++ does.
  explicit Text(std::string_view bytes);
  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text();

  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return heap_ ? heap_ : inPlace_; }
  std::string_view view() const { return {data(), length_}; }
  // The bytes, followed by a NUL byte (which may also stand inside them).
  const char* terminated() const { return data(); }
  operator std::string_view() const { return view(); }

  // Makes the text empty; the storage stays for the next contents.
  void clear();

  // Adds `bytes` (which must not lie in this text) at the end. Gives false,
  // and leaves the text as it was, when there is no memory for them.
  [[nodiscard]] bool append(std::string_view bytes);

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }

 private:
  // The runtime's own caches and fast paths reach the members below.
  friend class TextInternals;

  // Room for `count` more bytes after the text, so that they can be written
  // where they will stay: where they go, or nullptr when there is no memory
  // for them. Writing there overwrites the NUL after the text until
  // takeRoom puts it back.
  char* makeRoom(std::size_t count);
  // The first `count` bytes written into the room made last become the
  // text's end.
  void takeRoom(std::size_t count);

  char* storage() { return heap_ ? heap_ : inPlace_; }
  // Makes room for at least `needed` bytes and the NUL after them; false
  // when there is no memory.
  bool reserve(std::size_t needed);
  // Gives the heap block back, if any; the text is empty and in place again.
  void release();

  char* heap_ = nullptr;  // the heap block, or nullptr while the text is in place
  std::size_t length_ = 0;
  // Changes whenever the bytes do, and no other text has it, except one
  // these bytes were moved to or from; 0 for a text that never held any.
  std::uint64_t stamp_ = 0;
  std::size_t capacity_ = inPlaceCapacity + 1;  // of wherever the bytes are, their NUL included
  char inPlace_[inPlaceCapacity + 1]{};
};

}  // namespace console_runtime
