#include "collation/glibc/locale_tables.hpp"

#include <langinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "search/byte_search.hpp"

namespace console_runtime {

namespace {

// Numbers inside the tables are in the machine's order, not always aligned.
std::int32_t load32(const unsigned char* at) {
  std::int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint64_t load64(const unsigned char* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

// The `count` bytes at `at`, before `end` and none of them a NUL, as one
// big-endian number; false when they are not all there.
bool bigEndian(const unsigned char* at, const unsigned char* end, unsigned count, std::uint64_t& number) {
  if (end - at < static_cast<std::ptrdiff_t>(count)) return false;
  number = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (at[i] == 0) return false;
    number = number << 8 | at[i];
  }
  return true;
}

// A list of sequences that share a first byte: records of the bytes after
// it, longest first, each matched against the text in turn, the first that
// matches taken. A record of no bytes ends the list and always matches.
struct Record {
  std::int32_t value;  // negative: a range, whose elements are in the indirect table from -value on
  unsigned length;     // bytes after the first
  const unsigned char* bytes;
  std::size_t size;  // of the whole record

  static Record at(const unsigned char* extra, std::size_t offset) {
    Record record{load32(extra + offset), extra[offset + 4], extra + offset + 5, 0};
    record.size = padded(5 + (record.value >= 0 ? record.length : 2 * record.length));
    return record;
  }
  // The range's low and high ends as numbers, for a range of at most 8 bytes.
  std::uint64_t low() const { return number(bytes); }
  std::uint64_t high() const { return number(bytes + length); }

 private:
  std::uint64_t number(const unsigned char* from) const {
    std::uint64_t sum = 0;
    for (unsigned i = 0; i < length; ++i) sum = sum << 8 | from[i];
    return sum;
  }
};

// Bounds on what a list may hold: beyond them the tables are not what this
// reads, and strcoll keeps ordering alone.
constexpr std::size_t mostRecords = std::size_t{1} << 20;
constexpr std::uint64_t mostInRange = std::uint64_t{1} << 20;
// Beyond this many sequences a list is searched rather than indexed.
constexpr std::size_t mostIndexed = std::size_t{1} << 20;
// What putting a sequence in a trie costs, in records read by a search:
// a list is indexed once its searches have cost as much as that would.
// A search costs some records' worth besides those it reads (what it
// finds is weighed at every level): a list of a few ranges, as GB18030's,
// reads only a few.
constexpr std::size_t indexCost = 12;
constexpr std::size_t searchCost = 8;
// The most elements a period is tried with: two to four marks alternate.
constexpr std::size_t mostTried = 4;

}  // namespace

void LocaleTables::release() {
  for (unsigned byte = 0; byte < 256; ++byte) {
    lists_[byte].release();
    indexTried_[byte] = false;
    searched_[byte] = 0;
  }
  recentReach_ = 0;
  std::free(byteElements_);
  byteElements_ = nullptr;
  levels_ = 0;
}

bool LocaleTables::load(locale_t locale) {
  release();
#if defined(__GLIBC__)  // the C library whose tables these are
  const auto item = [locale](nl_item name) {
    return locale == locale_t{} ? nl_langinfo(name) : nl_langinfo_l(name, locale);
  };
  // A number, not a pointer: it is in the first four bytes of what is
  // returned.
  const char* const levelsItem = item(_NL_COLLATE_NRULES);
  std::uint32_t levels;
  std::memcpy(&levels, &levelsItem, sizeof levels);
  if (levels == 0) return true;
  if (levels > maxLevels) return false;
  const char* const rules = item(_NL_COLLATE_RULESETS);
  const char* const firstByte = item(_NL_COLLATE_TABLEMB);
  const char* const weights = item(_NL_COLLATE_WEIGHTMB);
  const char* const extra = item(_NL_COLLATE_EXTRAMB);
  const char* const indirect = item(_NL_COLLATE_INDIRECTMB);
  if (rules == nullptr || firstByte == nullptr || weights == nullptr || extra == nullptr || indirect == nullptr)
    return false;
  levels_ = levels;
  rules_ = reinterpret_cast<const unsigned char*>(rules);
  weights_ = reinterpret_cast<const unsigned char*>(weights);
  extra_ = reinterpret_cast<const unsigned char*>(extra);
  indirect_ = reinterpret_cast<const unsigned char*>(indirect);
  std::memcpy(firstByte_, firstByte, sizeof firstByte_);
  if (!survey()) {
    levels_ = 0;
    return false;
  }
  byteElements_ = static_cast<ByteElement*>(std::calloc(256 * std::size_t{levels}, sizeof(ByteElement)));
  if (byteElements_ == nullptr) {
    levels_ = 0;
    return false;
  }
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (firstByte_[byte] >= 0) byteSignature_[byte] = signature(firstByte_[byte]);
  }
  for (unsigned level = 0; level < levels; ++level) {
    for (unsigned byte = 1; byte < 256; ++byte) {
      const std::int32_t value = firstByte_[byte];
      if (value < 0) continue;
      ByteElement& element = byteElements_[256 * level + byte];
      element.weights = this->weights(value, level);
      element.kind = static_cast<unsigned char>(
          ByteElement::single | ((this->rules(value, level) & backward) != 0 ? ByteElement::backward : 0) |
          (element.weights[0] != 0 ? ByteElement::weighs : 0));
    }
  }
  return true;
#else
  (void)locale;
  return false;
#endif
}

// Every list read once: that it ends, that its ranges are what is read
// here, and how far its matches reach.
bool LocaleTables::survey() {
  for (unsigned byte = 1; byte < 256; ++byte) {
    const std::int32_t entry = firstByte_[byte];
    reach_[byte] = 1;
    if (entry >= 0) continue;
    unsigned longest = 0;
    sequences_[byte] = 0;
    std::size_t offset = static_cast<std::uint32_t>(-entry);
    for (std::size_t records = 0;; ++records) {
      if (records == mostRecords) return false;
      const Record record = Record::at(extra_, offset);
      if (record.length > longest) longest = record.length;
      if (record.value >= 0) {
        if (record.length == 0) break;
        ++sequences_[byte];
      } else if (record.length == 0 || record.length > 8 || record.low() > record.high() ||
                 record.high() - record.low() >= mostInRange) {
        return false;
      } else {
        sequences_[byte] += record.high() - record.low() + 1;
      }
      offset += record.size;
    }
    reach_[byte] = static_cast<unsigned short>(1 + longest);
  }
  return true;
}

std::uint64_t LocaleTables::signature(std::int32_t value) const {
  std::uint64_t bits = 0;
  const unsigned char* group = weights(value, 0);
  const unsigned char* const levelRules = rules_ + ruleSet(value) * levels_;
  for (unsigned level = 0; level < levels_; ++level, group += 1 + group[0]) {
    const std::uint64_t weighs = group[0] != 0 ? 1 : 0, isBackward = (levelRules[level] & backward) != 0 ? 2 : 0;
    bits |= (weighs | isBackward) << (2 * level);
  }
  return bits;
}

LocaleTables::Repeats LocaleTables::repeats(const unsigned char* at, const unsigned char* end,
                                            const CollationElement& first, std::uint64_t alike) {
  const Repeats alone = {first.length, 1, 1, first.length, {0}, first.value, first.signature, first.signature};
  const auto left = static_cast<std::size_t>(end - at);
  // A period is taken to be of elements as long as the first (marks of
  // one script are): it ends where the bytes after repeat those before.
  // Ordinary text tries a few lengths, each a word compared first.
  std::size_t period = first.length;
  const auto repeatsAfter = [at](std::size_t length) {
    return load64(at) == load64(at + length) && std::memcmp(at + length, at, length) == 0;
  };
  const std::size_t longest = std::min(mostPeriodBytes, mostTried * first.length);
  while (2 * period <= left && period + 8 <= left && period <= longest && !repeatsAfter(period)) period += first.length;
  if (2 * period > left || period + 8 > left || period > longest) return alone;
  Repeats found = alone;
  // How far from `at` the period's matches look.
  std::size_t window = reach_[*at];
  while (found.length < period) {
    const unsigned char* const next = at + found.length;
    if (*next == 0 || found.elements == mostPeriodElements) return alone;
    const CollationElement element = this->element(next, end);
    if (((element.signature ^ first.signature) & alike) != 0) return alone;
    window = std::max(window, found.length + reach_[*next]);
    found.starts[found.elements] = static_cast<unsigned char>(found.length);
    found.length += element.length;
    ++found.elements;
    found.last = element.value;
    found.any |= element.signature;
    found.all &= element.signature;
  }
  if (found.length != period) return alone;
  // Each copy is the same elements while its bytes, as far as a window
  // beyond its start, repeat the first's. They hold no NUL, as the first
  // copy's elements do not.
  const auto repeated = static_cast<std::size_t>(endOfRepeats(at + period, end, period) - at);
  const std::size_t copies = 1 + (repeated >= window ? (repeated - window) / period : 0);
  found.period = found.elements;
  found.periodLength = found.length;
  found.length *= copies;
  found.elements *= copies;
  return found;
}

CollationElement LocaleTables::fromList(const unsigned char* at, const unsigned char* end, std::uint32_t list) {
  const unsigned char byte = *at;
  if (!indexTried_[byte] && searched_[byte] >= indexCost * sequences_[byte]) {
    indexTried_[byte] = true;
    if (index(byte)) return lists_[byte].find(at, end);
  }
  const std::size_t reach = reach_[byte];
  const bool whole = static_cast<std::size_t>(end - at) >= reach && reach <= longestRecent;
  if (whole && reach == recentReach_ && std::memcmp(at, recentBytes_, reach) == 0) return recent_;
  std::size_t read = 0;
  const CollationElement element = search(at, end, list, &read);
  searched_[byte] += read + searchCost;
  if (whole) {
    std::memcpy(recentBytes_, at, reach);
    recentReach_ = reach;
    recent_ = element;
  }
  return element;
}

// The list's sequences, each range's one by one, in a trie: where the list
// holds its records longest first, as the locales do, the first record
// that matches is the longest, or of two alike the earlier.
bool LocaleTables::index(unsigned char byte) {
  const auto list = static_cast<std::uint32_t>(-firstByte_[byte]);
  std::size_t count = 0;
  unsigned previous = ListIndex::longestEntry;
  Record record{};
  for (std::size_t offset = list;; offset += record.size) {
    record = Record::at(extra_, offset);
    if (record.length > previous) return false;
    previous = record.length;
    if (record.length == 0) break;
    if (record.value >= 0) {
      if (std::memchr(record.bytes, 0, record.length) != nullptr) return false;
      ++count;
    } else {
      count += record.high() - record.low() + 1;
    }
    if (count > mostIndexed) return false;
  }
  const CollationElement alone = {record.value, 1, signature(record.value)};
  auto* const entries = static_cast<ListIndex::Entry*>(std::malloc((count + 1) * sizeof(ListIndex::Entry)));
  if (entries == nullptr) return false;
  std::size_t filled = 0;
  std::uint32_t order = 0;
  for (std::size_t offset = list;; offset += record.size, ++order) {
    record = Record::at(extra_, offset);
    if (record.length == 0) break;
    if (record.value >= 0) {
      ListIndex::Entry& entry = entries[filled++];
      std::memcpy(entry.bytes, record.bytes, record.length);
      entry.length = static_cast<unsigned char>(record.length);
      entry.order = order;
      entry.element = {record.value, 0, signature(record.value)};
      continue;
    }
    const auto base = static_cast<std::size_t>(-static_cast<std::int64_t>(record.value));
    for (std::uint64_t number = record.low(); number <= record.high(); ++number) {
      ListIndex::Entry& entry = entries[filled];
      bool withNul = false;
      for (unsigned i = 0; i < record.length; ++i) {
        entry.bytes[i] = static_cast<unsigned char>(number >> (8 * (record.length - 1 - i)));
        withNul |= entry.bytes[i] == 0;
      }
      // Never matched: a match stops at a NUL.
      if (withNul) continue;
      entry.length = static_cast<unsigned char>(record.length);
      entry.order = order;
      const std::int32_t value = load32(indirect_ + 4 * (base + (number - record.low())));
      entry.element = {value, 0, signature(value)};
      ++filled;
    }
  }
  const bool built = lists_[byte].build(entries, filled, alone);
  std::free(entries);
  return built;
}

CollationElement LocaleTables::search(const unsigned char* at, const unsigned char* end, std::uint32_t list,
                                      std::size_t* read) const {
  const unsigned char* const after = at + 1;
  std::size_t offset = list;
  while (true) {
    const Record record = Record::at(extra_, offset);
    if (read != nullptr) ++*read;
    std::uint64_t bytes;
    if (record.value >= 0) {
      if (record.length == 0) return {record.value, 1, signature(record.value)};
      if (end - after >= static_cast<std::ptrdiff_t>(record.length) &&
          std::memcmp(after, record.bytes, record.length) == 0)
        return {record.value, 1 + record.length, signature(record.value)};
    } else if (bigEndian(after, end, record.length, bytes) && bytes >= record.low() && bytes <= record.high()) {
      const auto base = static_cast<std::size_t>(-static_cast<std::int64_t>(record.value));
      const std::int32_t value = load32(indirect_ + 4 * (base + (bytes - record.low())));
      return {value, 1 + record.length, signature(value)};
    }
    offset += record.size;
  }
}

}  // namespace console_runtime
