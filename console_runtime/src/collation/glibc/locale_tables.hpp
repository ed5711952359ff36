// The C library's collation tables of a locale, as its strcoll reads them
// for multibyte text: what each element of a text is, how much it weighs at
// each level, and which rules its level follows.
#pragma once

#include <locale.h>

#include <cstddef>
#include <cstdint>

#include "collation/glibc/collation_element.hpp"
#include "collation/glibc/list_index.hpp"

namespace console_runtime {

// What a byte that is an element on its own is at one level, looked up at
// once: a text is mostly such bytes.
struct ByteElement {
  static constexpr unsigned char single = 1;    // the byte is an element on its own
  static constexpr unsigned char backward = 2;  // compared from the end at the level
  static constexpr unsigned char weighs = 4;    // with a weight at the level
  static constexpr unsigned char list = 8;      // the byte starts the sequences of a list
  const unsigned char* weights;
  unsigned char kind;
};

class LocaleTables {
 public:
  static constexpr unsigned maxLevels = 32;  // two bits each in a signature
  // Rule bits of a level, per rule set.
  static constexpr unsigned char backward = 2;
  static constexpr unsigned char position = 4;

  LocaleTables() = default;
  LocaleTables(const LocaleTables&) = delete;
  LocaleTables& operator=(const LocaleTables&) = delete;
  ~LocaleTables() { release(); }

  // The tables of `locale`, or of the thread's current one when it is
  // locale_t{}. False when the C library gives none in the form read here
  // (and then only its own strcoll can order in this locale).
  bool load(locale_t locale = locale_t{});

  // 0: the locale orders by bytes.
  unsigned levels() const { return levels_; }

  // The element at `at`, which is before `end` and no NUL. A match never
  // reaches past `end` or a NUL.
  CollationElement element(const unsigned char* at, const unsigned char* end) {
    const std::int32_t entry = firstByte_[*at];
    if (entry >= 0) return {entry, 1, byteSignature_[*at]};
    const ListIndex& list = lists_[*at];
    if (list.built() && list.answers(at, end)) return list.find(at, end);
    return fromList(at, end, static_cast<std::uint32_t>(-entry));
  }

  // The element at `at` where it starts a list and is at most three bytes
  // that nothing longer begins with; false where it is not, or only
  // element knows.
  bool shortElement(const unsigned char* at, const unsigned char* end, CollationElement& found) const {
    const ListIndex& list = lists_[*at];
    return list.built() && list.findShort(at, end, found);
  }
  // The element at `at`, which starts a list: the short way first, as a
  // script's letters mostly are.
  CollationElement elementOfList(const unsigned char* at, const unsigned char* end) {
    CollationElement found;
    if (!shortElement(at, end, found)) found = element(at, end);
    return found;
  }

  // The same, found in its list every time: what the element's fast paths
  // are held to.
  CollationElement uncachedElement(const unsigned char* at, const unsigned char* end) const {
    const std::int32_t entry = firstByte_[*at];
    if (entry >= 0) return {entry, 1, byteSignature_[*at]};
    return search(at, end, static_cast<std::uint32_t>(-entry));
  }

  // The weights of `value` at `level` (from 0): a length byte, then that
  // many bytes; a length of 0 when the element weighs nothing there.
  const unsigned char* weights(std::int32_t value, unsigned level) const {
    const unsigned char* group = weights_ + (static_cast<std::uint32_t>(value) & 0xFFFFFF);
    for (unsigned skipped = 0; skipped < level; ++skipped) group += 1 + group[0];
    return group;
  }

  unsigned char rules(std::int32_t value, unsigned level) const { return rules_[ruleSet(value) * levels_ + level]; }
  static bool weighsAt(std::uint64_t signature, unsigned level) { return ((signature >> (2 * level)) & 1) != 0; }
  static bool backwardAt(std::uint64_t signature, unsigned level) { return ((signature >> (2 * level)) & 2) != 0; }
  // Both bits of `level` in a signature.
  static std::uint64_t levelBits(unsigned level) { return std::uint64_t{3} << (2 * level); }
  static std::uint64_t backwardBit(unsigned level) { return std::uint64_t{2} << (2 * level); }
  static std::uint64_t weighsBit(unsigned level) { return std::uint64_t{1} << (2 * level); }
  std::uint64_t byteSignature(unsigned char byte) const { return byteSignature_[byte]; }

  // How many bytes from one the element that starts with `byte` depends on.
  unsigned reach(unsigned char byte) const { return reach_[byte]; }

  // What repeats from `at`, where `first` starts: a period of one element
  // or a few, each from a list or a byte, found once and then known to come
  // again as long as the bytes repeat as far as its matches depend on them.
  // The period's elements agree with `first` in the signature bits of
  // `alike`; at the least `first` alone is returned.
  // The longest period looked for: a few marks of a few bytes each.
  static constexpr std::size_t mostPeriodBytes = 32;
  static constexpr std::size_t mostPeriodElements = 8;
  struct Repeats {
    std::size_t length;    // in bytes, of every copy of the period
    std::size_t elements;  // in them
    std::size_t period;    // elements in one copy
    std::size_t periodLength;
    unsigned char starts[mostPeriodElements];  // where each of a copy's elements starts in it
    std::int32_t last;                         // the period's last element
    std::uint64_t any, all;                    // the period's signatures, or-ed and and-ed
  };
  Repeats repeats(const unsigned char* at, const unsigned char* end, const CollationElement& first,
                  std::uint64_t alike);

  // Per byte, at `level`; a NUL and a byte that starts a list are not single.
  const ByteElement* byteElements(unsigned level) const { return byteElements_ + 256 * level; }

 private:
  static std::uint32_t ruleSet(std::int32_t value) { return (static_cast<std::uint32_t>(value) >> 24) & 0x7F; }
  // A list's records by the byte after the first: those that may match
  // where it follows, in the list's order, and what searching them has
  // cost against what putting their sequences in the trie would.
  struct Candidates {
    std::uint32_t* records = nullptr;  // offsets of records, each second byte's together
    std::uint32_t from[257] = {};      // where each second byte's are
    std::uint32_t sequences[256] = {};
    std::uint32_t searched[256] = {};  // records read, and each search's own cost
    unsigned char longest[256] = {};   // bytes after the first, of the longest
    std::uint32_t last = 0;            // the record that ends the list: the first byte alone
  };

  CollationElement fromList(const unsigned char* at, const unsigned char* end, std::uint32_t list);
  CollationElement fromCandidates(const unsigned char* at, const unsigned char* end);
  bool prepare(unsigned char byte);
  bool indexPart(unsigned char byte, unsigned char second);
  void dropIndex(unsigned char byte);
  // `read`, when given, counts the records read.
  CollationElement search(const unsigned char* at, const unsigned char* end, std::uint32_t list,
                          std::size_t* read = nullptr) const;
  CollationElement searchCandidates(const unsigned char* at, const unsigned char* end, const Candidates& candidates,
                                    std::size_t* read) const;
  bool matches(std::size_t offset, const unsigned char* after, const unsigned char* end, CollationElement& found) const;
  bool survey();
  std::uint64_t signature(std::int32_t value) const;
  void release();

  unsigned levels_ = 0;
  const unsigned char* rules_ = nullptr;
  const unsigned char* weights_ = nullptr;
  const unsigned char* extra_ = nullptr;
  const unsigned char* indirect_ = nullptr;
  std::int32_t firstByte_[256] = {};
  unsigned short reach_[256] = {};
  std::uint64_t byteSignature_[256] = {};
  // Per first byte with a list, its trie and its candidates, made once
  // searching the list has cost about what making them does (a short
  // comparison wants few of a list's elements). Then every place of a
  // second byte that no sequence longer than two bytes begins with is
  // settled at once; any other gets its part of the trie once searching
  // its candidates has cost about what making the part does. A list not
  // indexed, for want of room, being of another form or in a locale of
  // more levels than a place holds the signature of, is searched.
  ListIndex lists_[256];
  Candidates* candidates_[256] = {};
  // The last element a search of a list not indexed found, and the bytes
  // its match depended on: the same bytes again are the same element (a
  // mark over and over, read again block by block from a run's end)
  // without a search.
  static constexpr std::size_t longestRecent = 1 + ListIndex::longestEntry;
  unsigned char recentBytes_[longestRecent] = {};
  std::size_t recentReach_ = 0;
  CollationElement recent_ = {};
  bool indexTried_[256] = {};
  std::size_t records_[256] = {};   // in each list
  std::size_t searched_[256] = {};  // records its searches read, and their own cost
  ByteElement* byteElements_ = nullptr;
};

}  // namespace console_runtime
