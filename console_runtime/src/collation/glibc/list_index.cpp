#include "collation/glibc/list_index.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace console_runtime {

namespace {

// By their bytes, a sequence before those it begins; of two alike, the
// earlier in the list first.
bool before(const ListIndex::Entry& a, const ListIndex::Entry& b) {
  const int order = std::memcmp(a.bytes, b.bytes, std::min(a.length, b.length));
  if (order != 0) return order < 0;
  if (a.length != b.length) return a.length < b.length;
  return a.order < b.order;
}

}  // namespace

void ListIndex::release() {
  std::free(prefixes_);
  std::free(signatures_);
  prefixes_ = nullptr;
  signatures_ = nullptr;
  root_ = {};
  prefixCount_ = signatureCount_ = 0;
}

bool ListIndex::build(Entry* entries, std::size_t count, CollationElement alone) {
  release();
  std::sort(entries, entries + count, before);
  measure(entries, 0, count, 0);
  // One at least, so that a trie of a root alone is built too.
  prefixes_ = static_cast<Prefix*>(std::calloc(prefixCount_ + 1, sizeof(Prefix)));
  signatures_ = static_cast<std::uint64_t*>(std::calloc(mostSignatures, sizeof(std::uint64_t)));
  const std::size_t prefixes = prefixCount_;
  prefixCount_ = 0;
  if (prefixes_ == nullptr || signatures_ == nullptr || !fill(root_, entries, 0, count, 0) ||
      prefixCount_ != prefixes) {
    release();
    return false;
  }
  alone_ = alone;
  return true;
}

// How many prefixes `fill` lays out: the entries from `from` to `to` share
// their first `depth` bytes; their prefix has a place for each byte from
// the lowest that follows it to the highest.
void ListIndex::measure(const Entry* entries, std::size_t from, std::size_t to, unsigned depth) {
  while (from < to && entries[from].length == depth) ++from;
  if (from == to) return;
  prefixCount_ += 1u + entries[to - 1].bytes[depth] - entries[from].bytes[depth];
  for (std::size_t group = from; group < to;) {
    std::size_t next = group + 1;
    while (next < to && entries[next].bytes[depth] == entries[group].bytes[depth]) ++next;
    measure(entries, group, next, depth + 1);
    group = next;
  }
}

// False when the entries have more distinct signatures than a prefix holds.
bool ListIndex::fill(Prefix& prefix, const Entry* entries, std::size_t from, std::size_t to, unsigned depth) {
  prefix.kind = Prefix::start;
  if (from < to && entries[from].length == depth) {
    const std::uint64_t signature = entries[from].element.signature;
    std::size_t index = 0;
    while (index < signatureCount_ && signatures_[index] != signature) ++index;
    if (index == mostSignatures) return false;
    if (index == signatureCount_) signatures_[signatureCount_++] = signature;
    prefix.kind = Prefix::sequence;
    prefix.value = entries[from].element.value;
    prefix.signature = static_cast<std::uint16_t>(index);
  }
  while (from < to && entries[from].length == depth) ++from;
  if (from == to) return true;
  const unsigned char low = entries[from].bytes[depth];
  prefix.low = low;
  prefix.count = static_cast<std::uint16_t>(1u + entries[to - 1].bytes[depth] - low);
  prefix.firstNext = static_cast<std::uint32_t>(prefixCount_);
  prefixCount_ += prefix.count;
  const std::uint32_t firstNext = prefix.firstNext;
  for (std::size_t group = from; group < to;) {
    std::size_t next = group + 1;
    while (next < to && entries[next].bytes[depth] == entries[group].bytes[depth]) ++next;
    if (!fill(prefixes_[firstNext + (entries[group].bytes[depth] - low)], entries, group, next, depth + 1))
      return false;
    group = next;
  }
  return true;
}

}  // namespace console_runtime
