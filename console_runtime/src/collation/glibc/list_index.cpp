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
  std::free(signatures_);
  prefixes_ = nullptr;
  signatures_ = nullptr;
  root_ = {};
  prefixCount_ = signatureCount_ = lastSignature_ = 0;
}

bool ListIndex::build(Entry* entries, std::size_t count, CollationElement alone) {
  release();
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
  measure(sorted, 0, count, 0);
  // One at least, so that a trie of a root alone is built too.
  prefixes_ = static_cast<Prefix*>(std::calloc(prefixCount_ + 1, sizeof(Prefix)));
  signatures_ = static_cast<std::uint64_t*>(std::calloc(mostSignatures, sizeof(std::uint64_t)));
  const std::size_t prefixes = prefixCount_;
  prefixCount_ = 0;
  const bool filled =
      prefixes_ != nullptr && signatures_ != nullptr && fill(root_, sorted, 0, count, 0) && prefixCount_ == prefixes;
  std::free(static_cast<void*>(sorted));
  if (!filled) {
    release();
    return false;
  }
  alone_ = alone;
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

// False when the entries have more distinct signatures than a prefix holds.
bool ListIndex::fill(Prefix& prefix, const Entry* const* entries, std::size_t from, std::size_t to, unsigned depth) {
  prefix.kind = Prefix::start;
  if (from < to && entries[from]->length == depth) {
    const std::uint64_t signature = entries[from]->element.signature;
    // Neighbours mostly share theirs.
    std::size_t index =
        lastSignature_ < signatureCount_ && signatures_[lastSignature_] == signature ? lastSignature_ : 0;
    while (index < signatureCount_ && signatures_[index] != signature) ++index;
    lastSignature_ = index;
    if (index == mostSignatures) return false;
    if (index == signatureCount_) signatures_[signatureCount_++] = signature;
    prefix.kind = Prefix::sequence;
    prefix.value = entries[from]->element.value;
    prefix.signature = static_cast<std::uint16_t>(index);
  }
  while (from < to && entries[from]->length == depth) ++from;
  if (from == to) return true;
  const unsigned char low = entries[from]->bytes[depth];
  prefix.low = low;
  prefix.count = static_cast<std::uint16_t>(1u + entries[to - 1]->bytes[depth] - low);
  prefix.firstNext = static_cast<std::uint32_t>(prefixCount_);
  prefixCount_ += prefix.count;
  const std::uint32_t firstNext = prefix.firstNext;
  for (std::size_t group = from; group < to;) {
    std::size_t next = group + 1;
    while (next < to && entries[next]->bytes[depth] == entries[group]->bytes[depth]) ++next;
    if (!fill(prefixes_[firstNext + (entries[group]->bytes[depth] - low)], entries, group, next, depth + 1))
      return false;
    group = next;
  }
  return true;
}

}  // namespace console_runtime
