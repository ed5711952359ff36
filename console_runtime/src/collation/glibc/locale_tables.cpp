#include "collation/glibc/locale_tables.hpp"

#include <langinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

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

// The numbers of a range whose first byte is `second`, which lies within
// the range's first bytes.
void numbersFrom(const Record& range, unsigned char second, std::uint64_t& first, std::uint64_t& last) {
  const unsigned shift = 8 * (range.length - 1);
  const std::uint64_t lowest = std::uint64_t{second} << shift, rest = (std::uint64_t{1} << shift) - 1;
  first = std::max(range.low(), lowest);
  last = std::min(range.high(), lowest | rest);
}

// Bounds on what a list may hold: beyond them the tables are not what this
// reads, and strcoll keeps ordering alone.
constexpr std::size_t mostRecords = std::size_t{1} << 20;
constexpr std::uint64_t mostInRange = std::uint64_t{1} << 20;
// Beyond this many sequences a list is searched rather than indexed.
constexpr std::size_t mostIndexed = std::size_t{1} << 20;
// What putting a sequence in the trie costs, in records read by a search:
// a second byte's part is made once the searches of its candidates have
// cost as much as that would. A search costs some records' worth besides
// those it reads (what it finds is weighed at every level).
constexpr std::size_t indexCost = 12;
constexpr std::size_t searchCost = 8;
// What grouping a list's records costs besides reading them twice: its
// room, some ten kilobytes. A short comparison groups only a long list.
constexpr std::size_t prepareCost = 1024;
// The most elements a period is tried with: two to four marks alternate.
constexpr std::size_t mostTried = 4;

}  // namespace

void LocaleTables::release() {
  for (unsigned byte = 0; byte < 256; ++byte) {
    dropIndex(static_cast<unsigned char>(byte));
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
      ByteElement& element = byteElements_[256 * level + byte];
      if (value < 0) {
        element.kind = ByteElement::list;
        continue;
      }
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
    std::size_t offset = static_cast<std::uint32_t>(-entry);
    std::size_t& records = records_[byte];
    for (records = 0;; ++records) {
      if (records == mostRecords) return false;
      const Record record = Record::at(extra_, offset);
      if (record.length > longest) longest = record.length;
      if (record.value >= 0) {
        if (record.length == 0) break;
      } else if (record.length == 0 || record.length > 8 || record.low() > record.high() ||
                 record.high() - record.low() >= mostInRange) {
        return false;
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
  if (!indexTried_[byte] && searched_[byte] >= prepareCost + 2 * records_[byte]) {
    indexTried_[byte] = true;
    if (!prepare(byte)) dropIndex(byte);
  }
  const ListIndex& index = lists_[byte];
  if (index.built()) return index.answers(at, end) ? index.find(at, end) : fromCandidates(at, end);
  const std::size_t reach = reach_[byte];
  const bool whole = static_cast<std::size_t>(end - at) >= reach && reach <= longestRecent;
  // The same element again costs a record's worth: a text of few elements
  // over and over is indexed too, and then found faster still.
  if (whole && reach == recentReach_ && std::memcmp(at, recentBytes_, reach) == 0) {
    ++searched_[byte];
    return recent_;
  }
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

// Where the trie's place of the byte after `at` is pending.
CollationElement LocaleTables::fromCandidates(const unsigned char* at, const unsigned char* end) {
  const unsigned char byte = at[0], second = at[1];
  Candidates& candidates = *candidates_[byte];
  if (candidates.longest[second] <= 1) {
    const CollationElement found = searchCandidates(at, end, candidates, nullptr);
    lists_[byte].settle(second, found);
    return found;
  }
  std::uint32_t& searched = candidates.searched[second];
  if (searched >= indexCost * std::uint64_t{candidates.sequences[second]}) {
    if (indexPart(byte, second)) return lists_[byte].find(at, end);
    dropIndex(byte);
    return search(at, end, static_cast<std::uint32_t>(-firstByte_[byte]));
  }
  std::size_t read = 0;
  const CollationElement found = searchCandidates(at, end, candidates, &read);
  searched = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t{searched} + read + searchCost, std::numeric_limits<std::uint32_t>::max()));
  return found;
}

void LocaleTables::dropIndex(unsigned char byte) {
  lists_[byte].release();
  if (candidates_[byte] != nullptr) std::free(candidates_[byte]->records);
  delete candidates_[byte];
  candidates_[byte] = nullptr;
}

// The list's records by the byte after the first, and the trie's root:
// where the list holds its records longest first, as the locales do, the
// first record that matches is the longest, or of two alike the earlier.
bool LocaleTables::prepare(unsigned char byte) {
  if (levels_ > ListIndex::mostLevels) return false;
  const auto list = static_cast<std::uint32_t>(-firstByte_[byte]);
  // The second bytes a record may match: its own, or those its range spans.
  const auto seconds = [](const Record& record, unsigned& low, unsigned& high) {
    low = record.bytes[0];
    high = record.value >= 0 ? low : record.bytes[record.length];
  };
  auto* const candidates = new (std::nothrow) Candidates;
  if (candidates == nullptr) return false;
  candidates_[byte] = candidates;
  std::size_t sequences = 0, placed = 0;
  unsigned previous = ListIndex::longestEntry;
  Record record{};
  for (std::size_t offset = list;; offset += record.size) {
    record = Record::at(extra_, offset);
    if (record.length > previous) return false;
    previous = record.length;
    if (record.length == 0) {
      candidates->last = static_cast<std::uint32_t>(offset);
      break;
    }
    if (record.value >= 0 && std::memchr(record.bytes, 0, record.length) != nullptr) return false;
    unsigned low, high;
    seconds(record, low, high);
    for (unsigned second = low; second <= high; ++second) {
      ++candidates->from[second];
      candidates->longest[second] = std::max(candidates->longest[second], static_cast<unsigned char>(record.length));
      std::uint64_t count = 1;
      if (record.value < 0) {
        std::uint64_t first, last;
        numbersFrom(record, static_cast<unsigned char>(second), first, last);
        count = last - first + 1;
      }
      candidates->sequences[second] += static_cast<std::uint32_t>(count);
      sequences += count;
    }
    placed += high - low + 1;
    if (sequences > mostIndexed) return false;
  }
  // Each second byte's records together, in the list's order.
  for (std::size_t second = 0, total = 0; second <= 256; ++second) {
    const std::uint32_t count = second < 256 ? candidates->from[second] : 0;
    candidates->from[second] = static_cast<std::uint32_t>(total);
    total += count;
  }
  candidates->records = static_cast<std::uint32_t*>(std::malloc((placed + 1) * sizeof(std::uint32_t)));
  if (candidates->records == nullptr) return false;
  std::uint32_t next[256];
  std::memcpy(next, candidates->from, sizeof next);
  for (std::size_t offset = list; offset != candidates->last; offset += record.size) {
    record = Record::at(extra_, offset);
    unsigned low, high;
    seconds(record, low, high);
    for (unsigned second = low; second <= high; ++second)
      candidates->records[next[second]++] = static_cast<std::uint32_t>(offset);
  }
  const std::int32_t alone = Record::at(extra_, candidates->last).value;
  const CollationElement firstAlone = {alone, 1, signature(alone)};
  if (!lists_[byte].start(firstAlone)) return false;
  // Where no sequence is longer than two bytes, every place at once: one
  // search each, none waiting on another's memory, and none where no
  // record may match (the first byte alone).
  for (unsigned second = 1; second < 256; ++second) {
    if (candidates->longest[second] > 1) continue;
    const unsigned char pair[] = {byte, static_cast<unsigned char>(second)};
    const bool none = candidates->from[second] == candidates->from[second + 1];
    lists_[byte].settle(pair[1], none ? firstAlone : searchCandidates(pair, pair + 2, *candidates, nullptr));
  }
  return true;
}

// The sequences of the list that begin with `second` after its first
// byte, each range's one by one, as the trie's part below its place.
bool LocaleTables::indexPart(unsigned char byte, unsigned char second) {
  const Candidates& candidates = *candidates_[byte];
  auto* const entries =
      static_cast<ListIndex::Entry*>(std::malloc((candidates.sequences[second] + 1) * sizeof(ListIndex::Entry)));
  if (entries == nullptr) return false;
  std::size_t filled = 0;
  for (std::uint32_t candidate = candidates.from[second]; candidate < candidates.from[second + 1]; ++candidate) {
    const Record record = Record::at(extra_, candidates.records[candidate]);
    const auto order = static_cast<std::uint32_t>(candidate);
    if (record.value >= 0) {
      ListIndex::Entry& entry = entries[filled++];
      std::memcpy(entry.bytes, record.bytes, record.length);
      entry.length = static_cast<unsigned char>(record.length);
      entry.order = order;
      entry.element = {record.value, 0, signature(record.value)};
      continue;
    }
    const auto base = static_cast<std::size_t>(-static_cast<std::int64_t>(record.value));
    std::uint64_t first, last;
    numbersFrom(record, second, first, last);
    for (std::uint64_t number = first; number <= last; ++number) {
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
  const bool built = lists_[byte].addPart(second, entries, filled);
  std::free(entries);
  return built;
}

// Whether the record at `offset` matches the bytes from `after`, those
// after a list's first byte: then what it is, and how long.
bool LocaleTables::matches(std::size_t offset, const unsigned char* after, const unsigned char* end,
                           CollationElement& found) const {
  const Record record = Record::at(extra_, offset);
  if (record.value >= 0) {
    if (record.length != 0 && (end - after < static_cast<std::ptrdiff_t>(record.length) ||
                               std::memcmp(after, record.bytes, record.length) != 0))
      return false;
    found = {record.value, 1 + record.length, signature(record.value)};
    return true;
  }
  std::uint64_t bytes;
  if (!bigEndian(after, end, record.length, bytes) || bytes < record.low() || bytes > record.high()) return false;
  const auto base = static_cast<std::size_t>(-static_cast<std::int64_t>(record.value));
  const std::int32_t value = load32(indirect_ + 4 * (base + (bytes - record.low())));
  found = {value, 1 + record.length, signature(value)};
  return true;
}

CollationElement LocaleTables::search(const unsigned char* at, const unsigned char* end, std::uint32_t list,
                                      std::size_t* read) const {
  CollationElement found;
  for (std::size_t offset = list;; offset += Record::at(extra_, offset).size) {
    if (read != nullptr) ++*read;
    if (matches(offset, at + 1, end, found)) return found;
  }
}

// Only the records that may match where the byte after `at` follows, and
// then the list's last, which matches anything.
CollationElement LocaleTables::searchCandidates(const unsigned char* at, const unsigned char* end,
                                                const Candidates& candidates, std::size_t* read) const {
  CollationElement found;
  const unsigned char second = at[1];
  for (std::uint32_t candidate = candidates.from[second]; candidate < candidates.from[second + 1]; ++candidate) {
    if (read != nullptr) ++*read;
    if (matches(candidates.records[candidate], at + 1, end, found)) return found;
  }
  matches(candidates.last, at + 1, end, found);
  return found;
}

}  // namespace console_runtime
