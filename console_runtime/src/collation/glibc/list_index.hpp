// One list of the locale's tables as a trie of the bytes after its first:
// the element a position starts is found in a step per byte its match
// looks at, however many sequences the list holds and however long they
// are, and however the elements of a text alternate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collation/glibc/collation_element.hpp"

namespace console_runtime {

class ListIndex {
 public:
  static constexpr unsigned longestEntry = 32;  // bytes after the first

  // A sequence the list matches: its bytes after the first, none a NUL,
  // what it is, and where it stands in the list (of two that match alike,
  // the earlier is taken).
  struct Entry {
    unsigned char bytes[longestEntry];
    unsigned char length;
    std::uint32_t order;
    CollationElement element;  // its length is set where it is found
  };

  ListIndex() = default;
  ListIndex(const ListIndex&) = delete;
  ListIndex& operator=(const ListIndex&) = delete;
  ~ListIndex() { release(); }

  // From the list's sequences, in any order, and what a position none of
  // them matches is (an element of the first byte alone). The entries are
  // sorted in place. False without room for the trie; nothing is kept then.
  bool build(Entry* entries, std::size_t count, CollationElement alone);
  bool built() const { return nodes_ != nullptr; }
  void release();

  // The longest sequence of the list at `at` (its first byte the list's),
  // never reaching past `end` or a NUL.
  CollationElement find(const unsigned char* at, const unsigned char* end) const {
    CollationElement found = alone_;
    const Node* node = nodes_;
    for (const unsigned char* next = at + 1; next < end;) {
      // A NUL is below every node's lowest byte: no sequence holds one.
      const auto slot = static_cast<unsigned>(*next - node->low);
      if (slot >= node->count) break;
      const std::uint32_t child = children_[node->firstChild + slot];
      if (child == 0) break;
      node = nodes_ + child;
      ++next;
      if (node->ends) found = {node->value, static_cast<std::uint32_t>(next - at), node->signature};
    }
    return found;
  }

  // What the trie takes, in bytes.
  std::size_t memory() const { return nodeCount_ * sizeof(Node) + childCount_ * sizeof(std::uint32_t); }

 private:
  // A prefix of some sequence: whether a sequence ends there, and its
  // children by their next byte, from `low` on.
  struct Node {
    std::uint64_t signature;
    std::int32_t value;
    std::uint32_t firstChild;
    std::uint16_t count;
    unsigned char low;
    bool ends;
  };

  void measure(const Entry* entries, std::size_t from, std::size_t to, unsigned depth);
  void fill(std::uint32_t node, const Entry* entries, std::size_t from, std::size_t to, unsigned depth);

  Node* nodes_ = nullptr;  // the root first; child 0 is none
  std::uint32_t* children_ = nullptr;
  std::size_t nodeCount_ = 0, childCount_ = 0;
  CollationElement alone_ = {};
};

}  // namespace console_runtime
