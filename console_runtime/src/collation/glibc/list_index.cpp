#include "collation/glibc/list_index.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace console_runtime {

namespace {

// By their bytes, a sequence before those it begins; of two alike, the
// earlier in the list first. With the bytes past their lengths cleared,
// and none of their own a NUL, the bytes compare as they stand, the first
// eight as one number.
bool before(const ListIndex::Entry* a, const ListIndex::Entry* b) {
  if (a->start != b->start) return a->start < b->start;
  if (a->length > 8 || b->length > 8) {
    const int order = std::memcmp(a->bytes + 8, b->bytes + 8, ListIndex::longestEntry - 8);
    if (order != 0) return order < 0;
  }
  return a->order < b->order;
}

}  // namespace

void ListIndex::release() {
  std::free(prefixes_);
  prefixes_ = nullptr;
  root_ = {};
  prefixCount_ = prefixRoom_ = 0;
}

bool ListIndex::start(CollationElement alone) {
  release();
  prefixRoom_ = rootPlaces;
  prefixes_ = static_cast<Prefix*>(std::calloc(prefixRoom_, sizeof(Prefix)));
  if (prefixes_ == nullptr) {
    release();
    return false;
  }
  // A NUL ends every match: its place is settled from the start.
  for (std::size_t place = 1; place < rootPlaces; ++place) prefixes_[place].kind = Prefix::pending;
  prefixCount_ = rootPlaces;
  root_.kind = Prefix::start;
  root_.count = rootPlaces;
  alone_ = alone;
  return true;
}

void ListIndex::settle(unsigned char second, const CollationElement& found) {
  Prefix& place = prefixes_[second];
  place = {};
  if (found.length != 2) return;  // none: the first byte alone
  place.kind = Prefix::sequence;
  place.value = found.value;
  place.signature = static_cast<std::uint32_t>(found.signature);
}

bool ListIndex::addPart(unsigned char second, Entry* entries, std::size_t count) {
  auto* const sorted = static_cast<const Entry**>(std::malloc((count + 1) * sizeof(const Entry*)));
  if (sorted == nullptr) return false;
  for (std::size_t i = 0; i < count; ++i) {
    Entry& entry = entries[i];
    std::memset(entry.bytes + entry.length, 0, longestEntry - entry.length);
    entry.start = 0;
    for (unsigned at = 0; at < 8; ++at) entry.start = entry.start << 8 | entry.bytes[at];
    sorted[i] = &entry;
  }
  // The lists mostly hold their sequences in order already.
  if (!std::is_sorted(sorted, sorted + count, before)) std::sort(sorted, sorted + count, before);
  // The prefixes below the place, laid out after those there are.
  const std::size_t first = prefixCount_;
  measure(sorted, 0, count, 1);
  const std::size_t needed = prefixCount_;
  prefixCount_ = first;
  bool roomy = needed <= prefixRoom_;
  if (!roomy) {
    std::size_t room = prefixRoom_;
    while (room < needed) room *= 2;
    void* const grown = std::realloc(prefixes_, room * sizeof(Prefix));
    if (grown != nullptr) {
      prefixes_ = static_cast<Prefix*>(grown);
      std::memset(static_cast<void*>(prefixes_ + prefixRoom_), 0, (room - prefixRoom_) * sizeof(Prefix));
      prefixRoom_ = room;
      roomy = true;
    }
  }
  // Without room the place stays pending.
  if (roomy) {
    prefixes_[second] = {};
    fill(second, sorted, 0, count, 1);
  }
  std::free(static_cast<void*>(sorted));
  return roomy;
}

bool ListIndex::build(Entry* entries, std::size_t count, CollationElement alone) {
  if (!start(alone)) return false;
  // By their first byte, each group a part.
  std::sort(entries, entries + count, [](const Entry& a, const Entry& b) { return a.bytes[0] < b.bytes[0]; });
  std::size_t from = 0;
  for (std::size_t place = 1; place < rootPlaces; ++place) {
    std::size_t to = from;
    while (to < count && entries[to].bytes[0] == place) ++to;
    if (to == from) {
      prefixes_[place].kind = Prefix::none;
    } else if (!addPart(static_cast<unsigned char>(place), entries + from, to - from)) {
      release();
      return false;
    }
    from = to;
  }
  return true;
}

// How many prefixes `fill` lays out: the entries from `from` to `to` share
// their first `depth` bytes; their prefix has a place for each byte from
// the lowest that follows it to the highest.
void ListIndex::measure(const Entry* const* entries, std::size_t from, std::size_t to, unsigned depth) {
  while (from < to && entries[from]->length == depth) ++from;
  if (from == to) return;
  prefixCount_ += 1u + entries[to - 1]->bytes[depth] - entries[from]->bytes[depth];
  for (std::size_t group = from; group < to;) {
    std::size_t next = group + 1;
    while (next < to && entries[next]->bytes[depth] == entries[group]->bytes[depth]) ++next;
    measure(entries, group, next, depth + 1);
    group = next;
  }
}

void ListIndex::fill(std::size_t place, const Entry* const* entries, std::size_t from, std::size_t to, unsigned depth) {
  Prefix& prefix = prefixes_[place];
  prefix.kind = Prefix::start;
  if (from < to && entries[from]->length == depth) {
    prefix.kind = Prefix::sequence;
    prefix.value = entries[from]->element.value;
    prefix.signature = static_cast<std::uint32_t>(entries[from]->element.signature);
  }
  while (from < to && entries[from]->length == depth) ++from;
  if (from == to) return;
  const unsigned char low = entries[from]->bytes[depth];
  prefix.low = low;
  prefix.count = static_cast<std::uint16_t>(1u + entries[to - 1]->bytes[depth] - low);
  prefix.firstNext = static_cast<std::uint32_t>(prefixCount_);
  prefixCount_ += prefix.count;
  const std::uint32_t firstNext = prefix.firstNext;
  for (std::size_t group = from; group < to;) {
    std::size_t next = group + 1;
    while (next < to && entries[next]->bytes[depth] == entries[group]->bytes[depth]) ++next;
    fill(firstNext + (entries[group]->bytes[depth] - low), entries, group, next, depth + 1);
    group = next;
  }
}

}  // namespace console_runtime
