// One text's weights at one level, in the order strcoll compares them.
//
// Elements whose rule set reads a level backward come in runs, and strcoll
// takes each run from its end (run_rule.hpp): it finds every next element
// by reading the text again from the run's re-read start, which costs the
// square of the run. This walk lays checkpoints while it reads a run forward
// and then decodes one block of elements at a time from its end, so each
// element is read at most twice per level.
//
// A run's weights come from runElement alone, one element at a time in the
// rule's order. next and fill are layers over it: they take forward bytes
// that are elements on their own, and fill a run's list of such bytes, in
// place, as nextElement and runElement would give them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collation/glibc/locale_tables.hpp"
#include "search/byte_search.hpp"

namespace console_runtime {

// An element's weights as delivered, with its position count: 1 and the
// number of weightless elements delivered since the previous weighted one.
struct LevelWeight {
  const unsigned char* bytes;
  std::size_t length;
  std::uint64_t count;
};

class LevelWalk {
 public:
  LevelWalk() = default;
  LevelWalk(const LevelWalk&) = delete;
  LevelWalk& operator=(const LevelWalk&) = delete;
  ~LevelWalk();

  // The text is [text, end) up to its first NUL, read from `from`, an
  // element's start, with its re-read start at `reread`: only where a walk
  // from the start reads forward from `from` with that re-read start.
  void start(LocaleTables& tables, const unsigned char* text, const unsigned char* end, unsigned level,
             std::size_t from = 0, std::size_t reread = 0);
  // The next element with a weight at the level; false at the end, or when
  // a block finds no memory (then failed()). Forward bytes that are elements
  // on their own are taken here, the rest (runs too, which a level that
  // counts positions seldom has) by nextElement.
  bool next(LevelWeight& weight) {
    if (phase_ == Phase::reading) {
      const auto size = static_cast<std::size_t>(end_ - text_);
      while (at_ < size) {
        const ByteElement& element = bytes_[text_[at_]];
        if ((element.kind & (ByteElement::single | ByteElement::backward)) != ByteElement::single) break;
        ++at_;
        if ((element.kind & ByteElement::weighs) != 0) {
          reread_ = at_;
          weight = {element.weights + 1, element.weights[0], weightless_ + 1};
          weightless_ = 0;
          return true;
        }
        ++weightless_;
        // More than one: perhaps a long stretch.
        if (at_ < size && maybeQuiet(bytes_[text_[at_]])) skipWeightless();
      }
    }
    return nextElement(weight);
  }
  // The weight bytes of the next elements one after the other, until there
  // are `wanted` or the walk ends (then `ended`); `out` has room for the
  // longest weight more. Position counts are not kept. Forward bytes that
  // are elements on their own, and a run's list of such bytes, are taken
  // here, the rest by nextElement.
  std::size_t fill(unsigned char* out, std::size_t wanted, bool& ended) {
    std::size_t used = 0;
    const unsigned char* const text = text_;
    const ByteElement* const bytes = bytes_;
    const auto size = static_cast<std::size_t>(end_ - text);
    const auto put = [out, &used](const unsigned char* weights) {
      for (unsigned i = 0; i < weights[0]; ++i) out[used + i] = weights[1 + i];
      used += weights[0];
    };
    // The element at at_ where it is found already.
    const CollationElement* known = nullptr;
    while (used < wanted) {
      if (phase_ == Phase::reading) {
        std::size_t at = at_, reread = reread_;
        bool stretch = false;
        while (at < size && used < wanted) {
          const ByteElement& element = bytes[text[at]];
          if ((element.kind & (ByteElement::single | ByteElement::backward)) != ByteElement::single) break;
          ++at;
          if ((element.kind & ByteElement::weighs) != 0) {
            reread = at;
            put(element.weights);
          } else if (at < size && maybeQuiet(bytes[text[at]])) {
            stretch = true;  // perhaps a long one
            break;
          }
        }
        at_ = at;
        reread_ = reread;
        if (stretch) {
          skipWeightless();
          continue;
        }
        if (used >= wanted) break;
        // Elements of lists, most often, in a script's text.
        if (at < size && (bytes[text[at]].kind & ByteElement::list) != 0) {
          std::size_t listUsed = used;
          const bool more = fillFromLists(out, listUsed, wanted);
          used = listUsed;
          if (more) continue;
          known = &found_;
        }
      } else if (phase_ == Phase::run && runEndGiven_ && allSingle_) {
        // What runElement would give, in its order.
        std::size_t next = next_;
        const unsigned char* const list = text + reread_;
        while (next != 0 && used < wanted) put(bytes[list[--next]].weights);
        next_ = next;
        if (used >= wanted) break;
      }
      LevelWeight weight;
      const bool more = nextElement(weight, known);
      known = nullptr;
      if (!more) {
        ended = true;
        break;
      }
      put(weight.bytes - 1);
    }
    return used;
  }

  // A new text: what the walk learnt of the last one is forgotten.
  void forget() { stretch_ = Stretch{}; }
  bool failed() const { return failed_; }

 private:
  enum class Phase : std::uint8_t { reading, run, done };
  static constexpr std::size_t checkpointRoom = 1024;
  static constexpr unsigned wordCopy = 4;
  static constexpr std::size_t noBlock = ~std::size_t{0};

  bool atEnd(std::size_t at) const { return text_ + at == end_ || text_[at] == 0; }
  // A byte that is an element on its own, read forward and weightless.
  static bool quiet(const ByteElement& byte) {
    return (byte.kind & (ByteElement::single | ByteElement::backward | ByteElement::weighs)) == ByteElement::single;
  }
  // The same, or a NUL (which what follows stops at): one test fewer.
  static bool maybeQuiet(const ByteElement& byte) {
    return (byte.kind & (ByteElement::backward | ByteElement::weighs | ByteElement::list)) == 0;
  }
  // Past the byte at `at` and the copies of it that follow, up to `limit`.
  static std::size_t afterCopies(const unsigned char* text, std::size_t at, std::size_t limit) {
    return static_cast<std::size_t>(endOfRepeats(text + at + 1, text + limit, 1) - text);
  }
  bool isBackward(std::int32_t value) const { return (tables_->rules(value, level_) & LocaleTables::backward) != 0; }
  // A long stretch of weightless elements, found at one level, is passed
  // over in one step at every later level where it weighs nothing either.
  struct Stretch {
    std::size_t from = 0, to = 0, elements = 0;
    std::uint64_t any = 0, all = 0;  // the elements' signatures, or-ed and and-ed
    bool bytes = false;              // whether each is a byte that is an element on its own
  };
  static constexpr std::size_t longStretch = 256;  // bytes

  // `known`: the element at at_, when it is found already.
  bool nextElement(LevelWeight& weight, const CollationElement* known = nullptr);
  bool fillFromLists(unsigned char* out, std::size_t& used, std::size_t wanted);
  std::size_t afterFewWeightless(std::size_t at);
  void skipWeightless();
  bool readRun(bool withStretch = true);
  void checkpointsUpTo(std::size_t index);
  void checkpoint(std::size_t index, std::size_t at) {
    if ((index & (stride_ - 1)) == 0) addCheckpoint(at);
  }
  void addCheckpoint(std::size_t at);
  const unsigned char* runElement();
  const unsigned char* listElement(std::size_t number);
  bool deliver(const unsigned char* weights, LevelWeight& weight);

  LocaleTables* tables_ = nullptr;
  const ByteElement* bytes_ = nullptr;
  const unsigned char* text_ = nullptr;
  const unsigned char* end_ = nullptr;
  unsigned level_ = 0;
  bool failed_ = false;
  Phase phase_ = Phase::done;
  std::size_t at_ = 0;      // the next element read forward
  std::size_t reread_ = 0;  // the re-read start
  std::uint64_t weightless_ = 0;
  Stretch stretch_;
  CollationElement found_ = {};  // the element of a list that stopped fillFromLists

  // The run being delivered, and the list it is delivered from.
  const unsigned char* runEnd_ = nullptr;      // the weights of its last element
  bool runEndGiven_ = false;                   // whether they are delivered
  const unsigned char* terminator_ = nullptr;  // the element that ended it; nullptr: the text's end
  bool allSingle_ = true;     // whether every element of the list is one byte: then none is decoded again
  std::size_t listSize_ = 0;  // elements from the re-read start to the run's end
  std::size_t next_ = 0;      // the number in the list of the element to deliver next; 0: none
  std::size_t stride_ = 1;    // elements between checkpoints, a power of two
  std::size_t checkpoints_ = 0;
  std::size_t checkpointAt_[checkpointRoom] = {};
  // The block decoded last: the weights of its elements.
  std::size_t block_ = noBlock;
  const unsigned char** blockWeights_ = nullptr;
  std::size_t blockRoom_ = 0;
};

}  // namespace console_runtime
