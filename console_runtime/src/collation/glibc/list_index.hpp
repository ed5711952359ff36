// One list of the locale's tables as a trie of the bytes after its first:
// the element a position starts is found in a step per byte its match
// looks at, however many sequences the list holds and however long they
// are, and however the elements of a text alternate.
//
// The trie is made a second byte at a time, as a text wants it: the root
// has a place for every second byte, each pending until it is settled
// (where no sequence is longer than two bytes, by the element found there)
// or given the trie of the sequences below it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collation/glibc/collation_element.hpp"

namespace console_runtime {

class ListIndex {
 public:
  static constexpr unsigned longestEntry = 32;  // bytes after the first
  // The most levels of a locale whose lists are indexed: a place holds its
  // element's signature itself, two bits a level.
  static constexpr unsigned mostLevels = 16;

  // A sequence the list matches: its bytes after the first, none a NUL,
  // what it is, and where it stands in the list (of two that match alike,
  // the earlier is taken).
  struct Entry {
    unsigned char bytes[longestEntry];
    unsigned char length;
    std::uint32_t order;
    CollationElement element;  // its length is set where it is found
    std::uint64_t start;       // set by addPart: its first eight bytes as a number
  };

  ListIndex() = default;
  ListIndex(const ListIndex&) = delete;
  ListIndex& operator=(const ListIndex&) = delete;
  ~ListIndex() { release(); }

  // A root whose every place is pending, and what a position no sequence
  // matches is (an element of the first byte alone). False without room.
  bool start(CollationElement alone);
  // The place of `second` settled by the element found there, which is
  // two bytes long or the first byte alone: no sequence of the list is
  // longer and begins with these two.
  void settle(unsigned char second, const CollationElement& found);
  // The place of `second` given the trie of the list's sequences that
  // begin with it (`entries`, in any order; their bytes past their lengths
  // are cleared here). False without room; the place is pending still.
  bool addPart(unsigned char second, Entry* entries, std::size_t count);
  // All of a list at once: every place given its part, or none.
  bool build(Entry* entries, std::size_t count, CollationElement alone);
  bool built() const { return prefixes_ != nullptr; }
  void release();

  // Whether find answers for `at` (its first byte the list's), before
  // `end`: the place its next byte leads to is not pending.
  bool answers(const unsigned char* at, const unsigned char* end) const {
    return at + 1 == end || prefixes_[at[1]].kind != Prefix::pending;
  }

  // The element at `at` where it is at most three bytes that nothing
  // longer begins with (a letter of a script in UTF-8 or GB18030): found
  // in a step or two. False where it is not, or only find knows.
  bool findShort(const unsigned char* at, const unsigned char* end, CollationElement& found) const {
    if (end - at < 2) return false;
    const Prefix& second = prefixes_[at[1]];
    if (second.count == 0) {
      if (second.kind == Prefix::pending) return false;
      found = second.kind == Prefix::sequence ? CollationElement{second.value, 2, second.signature} : alone_;
      return true;
    }
    if (end - at < 3) return false;
    const auto slot = static_cast<unsigned>(at[2] - second.low);
    if (slot >= second.count) return false;
    const Prefix& third = prefixes_[second.firstNext + slot];
    if (third.kind != Prefix::sequence || third.count != 0) return false;
    found = {third.value, 3, third.signature};
    return true;
  }

  // The longest sequence of the list at `at` (its first byte the list's),
  // never reaching past `end` or a NUL; only where it answers.
  CollationElement find(const unsigned char* at, const unsigned char* end) const {
    CollationElement found = alone_;
    const Prefix* prefix = &root_;
    for (const unsigned char* next = at + 1; next < end;) {
      // A NUL is below every prefix's lowest next byte: no sequence holds one.
      const auto slot = static_cast<unsigned>(*next - prefix->low);
      if (slot >= prefix->count) break;
      prefix = prefixes_ + prefix->firstNext + slot;
      if (prefix->kind == Prefix::none) break;
      ++next;
      if (prefix->kind == Prefix::sequence)
        found = {prefix->value, static_cast<std::uint32_t>(next - at), prefix->signature};
    }
    return found;
  }

 private:
  // The start of some sequence, found by its last byte among those of the
  // prefix before it: whether it is a sequence itself, and where the
  // prefixes one byte longer are, by their last byte from `low` on. All a
  // step needs in one place.
  struct Prefix {
    static constexpr unsigned char none = 0, start = 1, sequence = 2, pending = 3;
    std::int32_t value;
    std::uint32_t firstNext;
    std::uint32_t signature;
    std::uint16_t count;
    unsigned char low;
    unsigned char kind;
  };
  static constexpr std::size_t rootPlaces = 256;

  void measure(const Entry* const* entries, std::size_t from, std::size_t to, unsigned depth);
  void fill(std::size_t place, const Entry* const* entries, std::size_t from, std::size_t to, unsigned depth);

  Prefix root_ = {};
  Prefix* prefixes_ = nullptr;  // the root's places first
  std::size_t prefixCount_ = 0, prefixRoom_ = 0;
  CollationElement alone_ = {};
};

}  // namespace console_runtime
