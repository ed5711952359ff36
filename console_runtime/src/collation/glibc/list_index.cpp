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
  std::free(nodes_);
  std::free(children_);
  nodes_ = nullptr;
  children_ = nullptr;
  nodeCount_ = childCount_ = 0;
}

bool ListIndex::build(Entry* entries, std::size_t count, CollationElement alone) {
  release();
  std::sort(entries, entries + count, before);
  nodeCount_ = 1;
  measure(entries, 0, count, 0);
  nodes_ = static_cast<Node*>(std::calloc(nodeCount_, sizeof(Node)));
  // One child at least, so that a trie of a root alone has a table too.
  children_ = static_cast<std::uint32_t*>(std::calloc(childCount_ + 1, sizeof(std::uint32_t)));
  if (nodes_ == nullptr || children_ == nullptr) {
    release();
    return false;
  }
  alone_ = alone;
  const std::size_t nodes = nodeCount_, children = childCount_;
  nodeCount_ = 1;
  childCount_ = 0;
  fill(0, entries, 0, count, 0);
  return nodeCount_ == nodes && childCount_ == children;
}

// The sizes `fill` lays out: the entries from `from` to `to` share their
// first `depth` bytes and have a node; one node per further prefix, and per
// node a child for each byte from its children's lowest to their highest.
void ListIndex::measure(const Entry* entries, std::size_t from, std::size_t to, unsigned depth) {
  while (from < to && entries[from].length == depth) ++from;
  if (from == to) return;
  childCount_ += 1u + entries[to - 1].bytes[depth] - entries[from].bytes[depth];
  for (std::size_t group = from; group < to;) {
    std::size_t next = group + 1;
    while (next < to && entries[next].bytes[depth] == entries[group].bytes[depth]) ++next;
    ++nodeCount_;
    measure(entries, group, next, depth + 1);
    group = next;
  }
}

void ListIndex::fill(std::uint32_t node, const Entry* entries, std::size_t from, std::size_t to, unsigned depth) {
  if (from < to && entries[from].length == depth) {
    nodes_[node].ends = true;
    nodes_[node].value = entries[from].element.value;
    nodes_[node].signature = entries[from].element.signature;
  }
  while (from < to && entries[from].length == depth) ++from;
  if (from == to) return;
  const unsigned char low = entries[from].bytes[depth];
  nodes_[node].low = low;
  nodes_[node].count = static_cast<std::uint16_t>(1u + entries[to - 1].bytes[depth] - low);
  nodes_[node].firstChild = static_cast<std::uint32_t>(childCount_);
  childCount_ += nodes_[node].count;
  for (std::size_t group = from; group < to;) {
    std::size_t next = group + 1;
    while (next < to && entries[next].bytes[depth] == entries[group].bytes[depth]) ++next;
    const auto child = static_cast<std::uint32_t>(nodeCount_++);
    children_[nodes_[node].firstChild + (entries[group].bytes[depth] - low)] = child;
    fill(child, entries, group, next, depth + 1);
    group = next;
  }
}

}  // namespace console_runtime
