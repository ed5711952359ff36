#include "collation/glibc/level_walk.hpp"

#include <cstdlib>
#include <cstring>

#include "collation/glibc/run_rule.hpp"

namespace console_runtime {

LevelWalk::~LevelWalk() { std::free(static_cast<void*>(blockWeights_)); }

void LevelWalk::start(LocaleTables& tables, const unsigned char* text, const unsigned char* end, unsigned level,
                      std::size_t from, std::size_t reread) {
  tables_ = &tables;
  bytes_ = tables.byteElements(level);
  text_ = text;
  end_ = end;
  level_ = level;
  failed_ = false;
  phase_ = Phase::reading;
  at_ = from;
  reread_ = reread;
  weightless_ = 0;
}

bool LevelWalk::deliver(const unsigned char* weights, LevelWeight& weight) {
  if (weights[0] == 0) {
    ++weightless_;
    return false;
  }
  weight = {weights + 1, weights[0], weightless_ + 1};
  weightless_ = 0;
  return true;
}

bool LevelWalk::nextElement(LevelWeight& weight, const CollationElement* known) {
  while (true) {
    switch (phase_) {
      case Phase::reading: {
        if (atEnd(at_)) {
          phase_ = Phase::done;
          return false;
        }
        const CollationElement element = known != nullptr ? *known : tables_->element(text_ + at_, end_);
        known = nullptr;
        if (LocaleTables::backwardAt(element.signature, level_)) {
          phase_ = Phase::run;
          runEndGiven_ = false;
          if (!readRun()) {
            // Weightless throughout: only the number delivered counts.
            // (Where a stretch is in it, readRun laid no checkpoints over
            // it, so its list must not be read.)
            weightless_ += 1 + next_;
            next_ = 0;
            runEndGiven_ = true;
          }
          break;
        }
        if (!LocaleTables::weighsAt(element.signature, level_)) {
          skipWeightless();
          break;
        }
        at_ += element.length;
        if (deliver(tables_->weights(element.value, level_), weight)) {
          reread_ = at_;
          return true;
        }
        break;
      }
      case Phase::run: {
        const unsigned char* const weights = runElement();
        if (weights != nullptr && deliver(weights, weight)) return true;
        break;
      }
      case Phase::done:
        return false;
    }
  }
}

// A script's text from at_ on: elements of lists read forward and weighing
// at the level, and the blanks between them, as many as come, their
// weights put after the `used` bytes of `out`. False where an element of a
// list that does not weigh so stops them (found_ is then that one, for
// nextElement); true where fill is to go on, at any other.
bool LevelWalk::fillFromLists(unsigned char* out, std::size_t& used, std::size_t wanted) {
  // Kept apart from the members and `used`: the weights written to `out`
  // would otherwise have them read again at every element.
  std::size_t at = at_, reread = reread_, filled = used;
  CollationElement found;
  LocaleTables& tables = *tables_;
  const unsigned char* const text = text_;
  const ByteElement* const bytes = bytes_;
  const auto size = static_cast<std::size_t>(end_ - text);
  const std::uint64_t levelBits = LocaleTables::levelBits(level_), weighsHere = LocaleTables::weighsBit(level_);
  // A weight of a few bytes is copied as one word: the groups of the
  // element's later levels follow it, a length byte each at the least, and
  // `out` has the room.
  const bool wordAfter = level_ + wordCopy <= tables.levels();
  bool more = true;
  while (at < size && filled < wanted) {
    const ByteElement& byte = bytes[text[at]];
    const unsigned char* weights;
    if ((byte.kind & ByteElement::list) != 0) {
      found = tables.elementOfList(text + at, text + size);
      if ((found.signature & levelBits) != weighsHere) {
        // One that weighs nothing here, read forward, between elements
        // that weigh (a letter the locale leaves out, or takes byte by
        // byte): passed over with the few like it after it. More of them
        // may be a long stretch, nextElement's.
        if ((found.signature & levelBits) == 0) {
          if (const std::size_t after = afterFewWeightless(at + found.length); after != 0) {
            at = after;
            continue;
          }
        }
        found_ = found;
        more = false;
        break;
      }
      at += found.length;
      weights = tables.weights(found.value, level_);
    } else {
      // A byte on its own, forward: a blank between words, most often.
      if ((byte.kind & (ByteElement::single | ByteElement::backward)) != ByteElement::single) break;
      if ((byte.kind & ByteElement::weighs) == 0) {
        // Perhaps a long stretch: fill's.
        if (at + 1 < size && maybeQuiet(bytes[text[at + 1]])) break;
        ++at;
        continue;
      }
      ++at;
      weights = byte.weights;
    }
    reread = at;
    const unsigned length = weights[0];
    if (wordAfter && length - 1u < wordCopy)
      std::memcpy(out + filled, weights + 1, wordCopy);
    else
      for (unsigned i = 0; i < length; ++i) out[filled + i] = weights[1 + i];
    filled += length;
  }
  at_ = at;
  reread_ = reread;
  used = filled;
  return more;
}

// Where the few elements from `at` on that are read forward and weigh
// nothing at the level end, before one read forward that weighs; 0 where
// they end otherwise, or are more.
std::size_t LevelWalk::afterFewWeightless(std::size_t at) {
  static constexpr unsigned few = 8;
  const std::uint64_t levelBits = LocaleTables::levelBits(level_), weighsHere = LocaleTables::weighsBit(level_);
  for (unsigned passed = 0; passed <= few && !atEnd(at); ++passed) {
    const ByteElement& byte = bytes_[text_[at]];
    if ((byte.kind & ByteElement::list) == 0) {
      if ((byte.kind & (ByteElement::single | ByteElement::backward)) != ByteElement::single) return 0;
      if ((byte.kind & ByteElement::weighs) != 0) return at;
      ++at;
      continue;
    }
    const CollationElement element = tables_->elementOfList(text_ + at, end_);
    if ((element.signature & levelBits) == weighsHere) return at;
    if ((element.signature & levelBits) != 0) return 0;
    at += element.length;
  }
  return 0;
}

// The weights of the run's next element in the order of the run rule: its
// last, the list's from number next_ down to 1, then the element that ended
// it, after which the walk reads on; nullptr where the run ends the text
// (then the walk is done) or a block finds no memory (then failed_).
const unsigned char* LevelWalk::runElement() {
  if (!runEndGiven_) {
    runEndGiven_ = true;
    return runEnd_;
  }
  if (next_ != 0) {
    const unsigned char* const weights = listElement(next_--);
    if (weights == nullptr) {
      failed_ = true;
      phase_ = Phase::done;
    }
    return weights;
  }
  if (terminator_ == nullptr) {
    phase_ = Phase::done;
    return nullptr;
  }
  phase_ = Phase::reading;
  reread_ = at_;
  return terminator_;
}

// Forward weightless elements from at_ on: all counted, and their stretch
// kept if it is long.
void LevelWalk::skipWeightless() {
  if (at_ == stretch_.from && stretch_.elements != 0 && !LocaleTables::weighsAt(stretch_.any, level_) &&
      !LocaleTables::backwardAt(stretch_.any, level_)) {
    weightless_ += stretch_.elements;
    at_ = stretch_.to;
    return;
  }
  const std::size_t from = at_;
  const unsigned char* const text = text_;
  const ByteElement* const bytes = bytes_;
  const auto size = static_cast<std::size_t>(end_ - text);
  std::uint64_t any = 0, all = ~std::uint64_t{0};
  std::size_t elements = 0, at = at_;
  bool single = true;
  while (at < size) {
    // Bytes that are elements on their own, as many as come: often copies
    // of one byte first.
    const std::size_t first = at;
    if (at < size && quiet(bytes[text[at]])) at = afterCopies(text, at, size);
    while (at < size && quiet(bytes[text[at]])) {
      const std::uint64_t signature = tables_->byteSignature(text[at]);
      any |= signature;
      all &= signature;
      ++at;
    }
    if (at != first) {
      const std::uint64_t signature = tables_->byteSignature(text[first]);
      any |= signature;
      all &= signature;
    }
    elements += at - first;
    if (at == size) break;
    const unsigned char byte = text[at];
    if ((bytes[byte].kind & ByteElement::single) != 0 || byte == 0) break;
    const CollationElement element = tables_->element(text + at, end_);
    if (LocaleTables::weighsAt(element.signature, level_) || LocaleTables::backwardAt(element.signature, level_)) break;
    // A stretch is often one such element, or a few, over and over.
    const LocaleTables::Repeats repeated = tables_->repeats(text + at, end_, element, LocaleTables::levelBits(level_));
    any |= repeated.any;
    all &= repeated.all;
    at += repeated.length;
    elements += repeated.elements;
    single = false;
  }
  at_ = at;
  weightless_ += elements;
  if (at_ - from >= longStretch && at_ - from > stretch_.to - stretch_.from)
    stretch_ = {from, at_, elements, any, all, single};
}

// The run that starts at at_, read forward once: its length, its last
// element and the one that ends it (at_ then after that one), and
// checkpoints over the list from the re-read start, which are needed only
// once an element is longer than a byte. Whether any of the run's elements
// weighs at the level.
bool LevelWalk::readRun(bool withStretch) {
  stride_ = 1;
  checkpoints_ = 0;
  block_ = noBlock;
  allSingle_ = true;
  std::size_t index = 0, at = reread_, after = 0;
  for (; at < at_; ++index) {  // forward and weightless, read again
    if ((bytes_[text_[at]].kind & ByteElement::single) != 0) {
      if (!allSingle_) checkpoint(index, at);
      ++at;
      continue;
    }
    if (allSingle_) checkpointsUpTo(index);
    checkpoint(index, at);
    at += tables_->element(text_ + at, end_).length;
  }
  const std::size_t before = index;
  const unsigned char* const text = text_;
  const ByteElement* const bytes = bytes_;
  const auto size = static_cast<std::size_t>(end_ - text);
  terminator_ = nullptr;
  bool checkpointsLeftOut = false, anyWeight = false;
  const unsigned char* runEnd = nullptr;
  static constexpr unsigned char noWeight[] = {0};
  const bool stretchHere = withStretch && stretch_.elements != 0 && stretch_.from >= at &&
                           !LocaleTables::weighsAt(stretch_.any, level_) &&
                           LocaleTables::backwardAt(stretch_.all, level_);
  // Lays the checkpoints of `count` elements of a byte each from `at` on.
  const auto checkpointBytes = [this](std::size_t from, std::size_t fromAt, std::size_t count) {
    if (allSingle_) return;
    for (std::size_t laid = (from + stride_ - 1) / stride_ * stride_; laid < from + count; laid += stride_)
      checkpoint(laid, fromAt + (laid - from));
  };
  while (at < size) {
    if (stretchHere && at == stretch_.from) {
      if (stretch_.bytes) {
        checkpointBytes(index, at, stretch_.elements);
      } else {
        if (allSingle_) checkpointsUpTo(index);
        checkpointsLeftOut = true;
      }
      index += stretch_.elements;
      at = stretch_.to;
      runEnd = noWeight;
      continue;
    }
    // Backward bytes that are elements on their own, up to the stretch.
    // Often copies of one byte first.
    const std::size_t limit = stretchHere && stretch_.from > at ? stretch_.from : size, first = at;
    static constexpr unsigned char backwardByte = ByteElement::single | ByteElement::backward;
    unsigned char kinds = 0;
    if (at < limit && (bytes[text[at]].kind & backwardByte) == backwardByte) {
      kinds = bytes[text[at]].kind;
      at = afterCopies(text, at, limit);
    }
    while (at < limit) {
      const unsigned char kind = bytes[text[at]].kind;
      if ((kind & backwardByte) != backwardByte) break;
      kinds |= kind;
      ++at;
    }
    if (at != first) {
      checkpointBytes(index, first, at - first);
      index += at - first;
      anyWeight = anyWeight || (kinds & ByteElement::weighs) != 0;
      runEnd = bytes[text[at - 1]].weights;
      continue;
    }
    if (at == limit) continue;
    const ByteElement& byte = bytes[text[at]];
    if ((byte.kind & ByteElement::single) != 0) {  // forward
      terminator_ = byte.weights;
      after = at + 1;
      break;
    }
    if (text[at] == 0) break;
    const CollationElement element = tables_->element(text + at, end_);
    const unsigned char* const weights = tables_->weights(element.value, level_);
    if (!isBackward(element.value)) {
      terminator_ = weights;
      after = at + element.length;
      break;
    }
    if (allSingle_) checkpointsUpTo(index);
    // Often one element, or a few, over and over: found once per period.
    const LocaleTables::Repeats repeated =
        tables_->repeats(text + at, end_, element, LocaleTables::backwardBit(level_));
    for (std::size_t laid = (index + stride_ - 1) / stride_ * stride_; laid < index + repeated.elements;
         laid += stride_) {
      const std::size_t copy = (laid - index) / repeated.period, inCopy = (laid - index) % repeated.period;
      checkpoint(laid, at + copy * repeated.periodLength + repeated.starts[inCopy]);
    }
    anyWeight = anyWeight || LocaleTables::weighsAt(repeated.any, level_);
    runEnd = repeated.last == element.value ? weights : tables_->weights(repeated.last, level_);
    at += repeated.length;
    index += repeated.elements;
  }
  runEnd_ = runEnd;
  // The blocks need every checkpoint only where something weighs.
  if (checkpointsLeftOut && anyWeight) return readRun(false);
  listSize_ = index;
  next_ = runListFrom(index - before, terminator_ != nullptr);
  at_ = terminator_ != nullptr ? after : at;
  return anyWeight;
}

// The checkpoints of the list's elements before `index`, which are all one
// byte long.
void LevelWalk::checkpointsUpTo(std::size_t index) {
  allSingle_ = false;
  for (std::size_t earlier = 0; earlier < index; earlier += stride_) checkpoint(earlier, reread_ + earlier);
}

// Every stride_th element of the list gets one, in order; when they are
// all taken, every other one is given up and the stride doubles. The room
// is full only at the element after the last that has one, whose number is
// then a multiple of the doubled stride: it still gets its own. (Where a
// stretch's are left out, no block is decoded.)
void LevelWalk::addCheckpoint(std::size_t at) {
  if (checkpoints_ == checkpointRoom) {
    for (std::size_t kept = 0; kept < checkpointRoom / 2; ++kept) checkpointAt_[kept] = checkpointAt_[2 * kept];
    checkpoints_ = checkpointRoom / 2;
    stride_ *= 2;
  }
  checkpointAt_[checkpoints_++] = at;
}

// The weights of the list's `number`th element (from 1), from the block
// that holds it, decoded from its checkpoint when it is not the last one
// decoded; nullptr without memory for the block.
const unsigned char* LevelWalk::listElement(std::size_t number) {
  const std::size_t index = number - 1;
  if (allSingle_) return bytes_[text_[reread_ + index]].weights;
  const std::size_t block = index / stride_;
  if (block != block_) {
    if (stride_ > blockRoom_) {
      void* const room = std::realloc(static_cast<void*>(blockWeights_), stride_ * sizeof *blockWeights_);
      if (room == nullptr) return nullptr;
      blockWeights_ = static_cast<const unsigned char**>(room);
      blockRoom_ = stride_;
    }
    std::size_t at = checkpointAt_[block];
    const std::size_t first = block * stride_;
    // The list's last element is the run's end, whose weights runEnd_ holds.
    const std::size_t count = listSize_ - 1 - first < stride_ ? listSize_ - 1 - first : stride_;
    for (std::size_t i = 0; i < count; ++i) {
      const ByteElement& byte = bytes_[text_[at]];
      if ((byte.kind & ByteElement::single) != 0) {
        blockWeights_[i] = byte.weights;
        ++at;
        continue;
      }
      const CollationElement element = tables_->element(text_ + at, end_);
      blockWeights_[i] = tables_->weights(element.value, level_);
      at += element.length;
    }
    block_ = block;
  }
  return blockWeights_[index - block * stride_];
}

}  // namespace console_runtime
