#include "collation/glibc/table_collation.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "collation/glibc/run_rule.hpp"

namespace console_runtime {

namespace {

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The byte at `at`, a NUL past the end.
int byteAt(std::string_view text, std::size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

bool empty(std::string_view text) { return text.empty() || text[0] == '\0'; }

// How many bytes the texts begin with alike: long ones compared a block at
// a time.
std::size_t commonBytes(std::string_view a, std::string_view b) {
  static constexpr std::size_t block = 256;
  const std::size_t size = std::min(a.size(), b.size());
  std::size_t at = 0;
  while (size - at >= block && std::memcmp(a.data() + at, b.data() + at, block) == 0) at += block;
  while (at < size && a[at] == b[at]) ++at;
  return at;
}

}  // namespace

// The elements both texts share: up to the first element of `text` whose
// match may depend on a byte beyond the `shared` bytes they have in common.
// Both texts deliver the same weights from them at every level, and each
// level can start where both are then in the same state: at a level where
// none of them is compared from the end, after all of them, the re-read
// start after the last that weighs at it; at another, after the last that
// is read forward there and either weighs or ends a run, which leaves the
// re-read start after it too. Position counts that both texts carry alike
// do not change an order.
TableCollation::CommonStart TableCollation::commonElements(const unsigned char* text, const unsigned char* end,
                                                           std::size_t shared) {
  // What an element does at each level depends on its signature and its
  // predecessor's only. A text holds few such pairs: each keeps where it
  // last ended, and is folded into the levels once, when its slot is
  // wanted for another pair or at the end.
  struct Pair {
    std::uint64_t signature = 0, previous = 0;
    std::size_t after = 0;  // 0: an empty slot
  };
  static constexpr unsigned slotBits = 6;
  Pair pairs[std::size_t{1} << slotBits];
  CommonStart common;
  static constexpr std::uint64_t firstBits = 0x5555555555555555u;
  std::uint64_t backwardLevels = 0;
  const auto fold = [&common, &backwardLevels](const Pair& pair) {
    const std::uint64_t weighs = pair.signature & firstBits, isBackward = (pair.signature >> 1) & firstBits;
    backwardLevels |= isBackward;
    for (std::uint64_t level = isBackward; level != 0; level &= level - 1) {
      std::size_t& last = common.lastBackward[std::countr_zero(level) / 2];
      last = std::max(last, pair.after);
    }
    for (std::uint64_t level = weighs; level != 0; level &= level - 1) {
      std::size_t& reread = common.reread[std::countr_zero(level) / 2];
      reread = std::max(reread, pair.after);
    }
    // Where it ends a run or weighs, a forward element leaves the walk in
    // one state whatever came before.
    for (std::uint64_t level = ~isBackward & (weighs | ((pair.previous >> 1) & firstBits)) & firstBits; level != 0;
         level &= level - 1) {
      std::size_t& from = common.from[std::countr_zero(level) / 2];
      from = std::max(from, pair.after);
    }
  };
  std::uint64_t previous = 0;
  std::size_t at = 0;
  const ByteElement* const bytes = tables_.byteElements(0);
  while (at < shared) {
    if (at + tables_.reach(text[at]) > shared) break;
    std::uint64_t signature;
    if ((bytes[text[at]].kind & ByteElement::single) != 0) {
      signature = tables_.byteSignature(text[at]);
      ++at;
    } else {
      const CollationElement element = tables_.elementOfList(text + at, end);
      signature = element.signature;
      at += element.length;
    }
    Pair& pair = pairs[(signature * 0x9e3779b97f4a7c15u ^ previous * 0xc2b2ae3d27d4eb4fu) >> (64 - slotBits)];
    if (pair.signature != signature || pair.previous != previous) {
      if (pair.after != 0) fold(pair);
      pair.signature = signature;
      pair.previous = previous;
    }
    pair.after = at;
    previous = signature;
  }
  for (const Pair& pair : pairs) {
    if (pair.after != 0) fold(pair);
  }
  for (unsigned level = 0; level < tables_.levels(); ++level) {
    if ((backwardLevels >> (2 * level) & 1) == 0)
      common.from[level] = at;
    else
      common.reread[level] = common.from[level];
  }
  common.end = at;
  return common;
}

// A level compared from the end, where the common start ends inside a run
// that begins where the level does (its re-read start then its first
// element): the run's elements in the common start come last of the run in
// both texts and alike, after the elements past it, unless the one a
// forward end leaves out is among them. Where what both deliver before them
// is as many weight bytes, walking each text from the common start's end as
// if it began there orders them: the first byte that differs lies before
// those elements or after them. Nothing where this does not hold.
std::optional<int> TableCollation::byRunEnds(std::string_view a, std::string_view b, unsigned level,
                                             std::size_t commonEnd) {
  const std::optional<std::size_t> endA = runEndWeights(a, level, commonEnd), endB = runEndWeights(b, level, commonEnd);
  if (!endA || !endB || *endA != *endB) return std::nullopt;
  walkA_.start(tables_, bytesOf(a), bytesOf(a) + a.size(), level, commonEnd, commonEnd);
  walkB_.start(tables_, bytesOf(b), bytesOf(b) + b.size(), level, commonEnd, commonEnd);
  const int order = byWeights();
  if (walkA_.failed() || walkB_.failed()) return std::nullopt;
  return order;
}

// The weight bytes that the run through the common start's end delivers
// before the run's elements in the common start, when all of them come
// after, in order: the elements past the end, less the next-to-last where
// a forward element ends the run. Nothing when one of them is left out.
std::optional<std::size_t> TableCollation::runEndWeights(std::string_view text, unsigned level, std::size_t commonEnd) {
  const unsigned char* const begin = bytesOf(text);
  const unsigned char* const end = begin + text.size();
  std::size_t at = commonEnd, elements = 0, weights = 0, last = 0, beforeLast = 0;
  while (begin + at != end && begin[at] != 0) {
    const CollationElement element = tables_.element(begin + at, end);
    if (!LocaleTables::backwardAt(element.signature, level)) break;
    beforeLast = last;
    last = tables_.weights(element.value, level)[0];
    weights += last;
    ++elements;
    at += element.length;
  }
  // The run has elements in the common start too: the one it loses, if
  // any, is among these only when they are two or more.
  const bool forwardEnd = begin + at != end && begin[at] != 0;
  if (elements == 0 && forwardEnd) return std::nullopt;
  if (!runLosesNextToLast(elements + 1, forwardEnd)) return weights;
  if (elements < 2) return std::nullopt;
  return weights - beforeLast;
}

std::optional<int> TableCollation::order(std::string_view a, std::string_view b) {
  // Where the texts are the same bytes up to where both end, every level is
  // equal.
  const std::size_t shared = commonBytes(a, b);
  if ((shared != 0 && std::memchr(a.data(), '\0', shared) != nullptr) || byteAt(a, shared) == byteAt(b, shared))
    return 0;
  if (tables_.levels() == 0) return byteAt(a, shared) - byteAt(b, shared);
  if (empty(a) || empty(b)) return int{!empty(a)} - int{!empty(b)};

  const unsigned char *textA = bytesOf(a), *textB = bytesOf(b);
  // A level counts positions by the rule set of the first text's first
  // element, the first level by rule set 0's.
  const std::int32_t first = tables_.element(textA, textA + a.size()).value;
  walkA_.forget();
  walkB_.forget();
  CommonStart common;
  if (shared >= longCommonStart) common = commonElements(textA, textA + a.size(), shared);
  for (unsigned level = 0; level < tables_.levels(); ++level) {
    const bool position = (tables_.rules(level == 0 ? 0 : first, level) & LocaleTables::position) != 0;
    if (!position && common.lastBackward[level] == common.end && common.end - common.from[level] >= longCommonStart &&
        LocaleTables::backwardAt(tables_.element(textA + common.from[level], textA + a.size()).signature, level)) {
      if (const std::optional<int> order = byRunEnds(a, b, level, common.end)) {
        if (*order != 0) return *order;
        continue;
      }
    }
    walkA_.start(tables_, textA, textA + a.size(), level, common.from[level], common.reread[level]);
    walkB_.start(tables_, textB, textB + b.size(), level, common.from[level], common.reread[level]);
    const int order = position ? byPositions() : byWeights();
    if (walkA_.failed() || walkB_.failed()) return std::nullopt;
    if (order != 0) return order;
  }
  return 0;
}

// Weights compared pairwise: the one delivered after more weightless
// elements is greater, then the one whose bytes are greater, then the
// longer; the text whose weights run out first is smaller.
int TableCollation::byPositions() {
  LevelWeight weightA, weightB;
  while (true) {
    const bool moreA = walkA_.next(weightA), moreB = walkB_.next(weightB);
    if (!moreA || !moreB) return int{moreA} - int{moreB};
    if (weightA.count != weightB.count) return weightA.count > weightB.count ? 1 : -1;
    const std::size_t length = std::min(weightA.length, weightB.length);
    for (std::size_t i = 0; i < length; ++i) {
      if (weightA.bytes[i] != weightB.bytes[i]) return weightA.bytes[i] - weightB.bytes[i];
    }
    if (weightA.length != weightB.length) return static_cast<int>(weightA.length) - static_cast<int>(weightB.length);
  }
}

// The weight bytes of each text one after the other, compared as one string
// each: where elements end does not matter. They are taken a few thousand
// at a time from each walk, which then runs on its own.
int TableCollation::byWeights() {
  // Most comparisons are decided by their first weights: a text is read on
  // for more only as they keep agreeing.
  static constexpr std::size_t room = 4096, most = 2048;
  unsigned char bytesA[room], bytesB[room];
  std::size_t sizeA = 0, sizeB = 0, wanted = 1;
  bool endedA = false, endedB = false;
  while (true) {
    if (!endedA && sizeA < wanted) sizeA += walkA_.fill(bytesA + sizeA, wanted - sizeA, endedA);
    if (!endedB && sizeB < wanted) sizeB += walkB_.fill(bytesB + sizeB, wanted - sizeB, endedB);
    if (wanted < most) wanted *= 2;
    const std::size_t compared = std::min(sizeA, sizeB);
    if (compared == 0) {
      if (sizeA == 0 && endedA && sizeB == 0 && endedB) return 0;
      if (sizeA == 0 && endedA && sizeB != 0) return -1;
      if (sizeB == 0 && endedB && sizeA != 0) return 1;
      continue;
    }
    if (std::memcmp(bytesA, bytesB, compared) != 0) {
      const std::size_t at = static_cast<std::size_t>(std::mismatch(bytesA, bytesA + compared, bytesB).first - bytesA);
      return bytesA[at] - bytesB[at];
    }
    sizeA -= compared;
    sizeB -= compared;
    std::memmove(bytesA, bytesA + compared, sizeA);
    std::memmove(bytesB, bytesB + compared, sizeB);
  }
}

}  // namespace console_runtime
