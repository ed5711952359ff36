/*
 * Turns one text into its sequence of weights at one level, one per call of nextElement, each with
 * a count of the elements passed to reach it. Forward elements are delivered as they are read. A
 * run compared from the end is first measured by readRun; its last element is delivered first,
 * then listed elements by falling number, then the forward element that ended it, if there is one.
 * start must come before nextElement, and the stretch kept by skipWeightless outlives it, so that
 * later levels can jump over the same bytes.
 */
#include "collation/level_walk.hpp"

#include <cstdlib>

namespace console_runtime {

LevelWalk::~LevelWalk() { std::free(static_cast<void*>(blockWeights_)); }

// `from` must be the start of an element, and becomes the re-read start too. stretch_ is left as
// it is: its offsets and signatures hold for another level of the same text, but not for another
// text.
void LevelWalk::start(LocaleTables& tables, const unsigned char* text, const unsigned char* end, unsigned level,
                      std::size_t from) {
  tables_ = &tables;
  bytes_ = tables.byteElements(level);
  text_ = text;
  end_ = end;
  level_ = level;
  backwardLevel_ = tables.anyBackward(level);
  failed_ = false;
  phase_ = Phase::reading;
  at_ = reread_ = from;
  weightless_ = 0;
}

// A weight is a length byte followed by its bytes; length 0 only raises the count. The count
// includes the weight itself: after two weightless elements it is 3.
bool LevelWalk::deliver(const unsigned char* weights, LevelWeight& weight) {
  if (weights[0] == 0) {
    ++weightless_;
    return false;
  }
  weight = {weights + 1, weights[0], weightless_ + 1};
  weightless_ = 0;
  return true;
}

// False means that the text has ended or that memory ran out, which only failed_ tells apart.
// Position and phase move on before a weight is returned, so the next call resumes after it.
bool LevelWalk::nextElement(LevelWeight& weight) {
  while (true) {
    switch (phase_) {
      case Phase::reading: {
        if (atEnd(at_)) {
          phase_ = Phase::done;
          return false;
        }
        const CollationElement element = tables_->element(text_ + at_, end_);
        if (backwardLevel_ && isBackward(element.value)) {
          readRun();
          phase_ = Phase::runEnd;
          break;
        }
        if (!LocaleTables::weighsAt(element.signature, level_)) {
          skipWeightless();
          break;
        }
        at_ += element.length;
        if (deliver(tables_->weights(element.value, level_), weight)) {
          // Only a weight moves the re-read start here. Weightless forward elements leave it
          // behind them, so the list of a following run begins with them and they can be counted
          // again.
          reread_ = at_;
          return true;
        }
        break;
      }
      case Phase::runEnd:
        phase_ = Phase::runBack;
        if (!anyWeight_) {
          // Weightless throughout: only the number delivered counts.
          weightless_ += 1 + next_;
          next_ = 0;
          break;
        }
        if (deliver(runEnd_, weight)) return true;
        break;
      case Phase::runBack: {
        if (allSingle_) {
          while (next_ != 0) {
            const unsigned char* const weights = bytes_[text_[reread_ + --next_]].weights;
            if (deliver(weights, weight)) return true;
          }
        }
        if (next_ == 0) {
          phase_ = Phase::terminator;
          break;
        }
        const unsigned char* const weights = listElement(next_--);
        if (weights == nullptr) {
          failed_ = true;
          phase_ = Phase::done;
          return false;
        }
        if (deliver(weights, weight)) return true;
        break;
      }
      case Phase::terminator:
        if (terminator_ == nullptr) {
          phase_ = Phase::done;
          return false;
        }
        phase_ = Phase::reading;
        at_ = reread_ = afterTerminator_;
        if (deliver(terminator_, weight)) return true;
        break;
      case Phase::done:
        return false;
    }
  }
}

// Forward weightless elements from at_ on: all counted, and their stretch
// kept if it is long.
void LevelWalk::skipWeightless() {
  // `any` joins the signatures of the whole stretch, so one test shows that no element in it
  // weighs or is backward at this level, even when it was measured at another.
  if (at_ == stretch_.from && stretch_.elements != 0 && !LocaleTables::weighsAt(stretch_.any, level_) &&
      !LocaleTables::backwardAt(stretch_.any, level_)) {
    weightless_ += stretch_.elements;
    at_ = stretch_.to;
    return;
  }
  const std::size_t from = at_;
  const auto size = static_cast<std::size_t>(end_ - text_);
  std::uint64_t any = 0, all = ~std::uint64_t{0};
  std::size_t elements = 0;
  bool bytes = true;
  while (at_ < size) {
    const unsigned char byte = text_[at_];
    const unsigned char kind = bytes_[byte].kind;
    std::uint64_t signature;
    std::size_t length = 1;
    if ((kind & ByteElement::single) != 0) {
      if ((kind & (ByteElement::backward | ByteElement::weighs)) != 0) break;
      signature = tables_->byteSignature(byte);
    } else {
      if (byte == 0) break;
      const CollationElement element = tables_->element(text_ + at_, end_);
      if (LocaleTables::weighsAt(element.signature, level_) || LocaleTables::backwardAt(element.signature, level_))
        break;
      signature = element.signature;
      length = element.length;
      bytes = false;
    }
    any |= signature;
    all &= signature;
    at_ += length;
    ++elements;
  }
  weightless_ += elements;
  if (at_ - from >= longStretch && at_ - from > stretch_.to - stretch_.from)
    stretch_ = {from, at_, elements, any, all, bytes};
}

// The run that starts at at_, read forward once: its length, its last
// element and the one that ends it, and checkpoints over the list from the
// re-read start, which are needed only once an element is longer than a
// byte.
void LevelWalk::readRun(bool withStretch) {
  stride_ = 1;
  checkpoints_ = 0;
  // The block still held was decoded from an earlier list, where the same numbers meant other
  // elements.
  blockRead_ = false;
  anyWeight_ = false;
  allSingle_ = true;
  std::size_t index = 0, at = reread_;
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
  const auto size = static_cast<std::size_t>(end_ - text_);
  terminator_ = nullptr;
  bool checkpointsLeftOut = false;
  static constexpr unsigned char noWeight[] = {0};
  while (at < size) {
    if (at == stretch_.from && withStretch && stretch_.elements != 0 && !LocaleTables::weighsAt(stretch_.any, level_) &&
        LocaleTables::backwardAt(stretch_.all, level_)) {
      if (stretch_.bytes) {  // their checkpoints are known
        if (!allSingle_) {
          for (std::size_t laid = (index + stride_ - 1) / stride_ * stride_; laid < index + stretch_.elements;
               laid += stride_)
            checkpoint(laid, at + (laid - index));
        }
      } else {
        if (allSingle_) checkpointsUpTo(index);
        // Laying these checkpoints would mean reading the stretch after all, so that waits until
        // something in the run is found to weigh. at_ has not moved by then, and the second pass
        // starts at the same run.
        checkpointsLeftOut = true;
      }
      index += stretch_.elements;
      at = stretch_.to;
      runEnd_ = noWeight;
      continue;
    }
    const ByteElement& byte = bytes_[text_[at]];
    std::size_t length = 1;
    const unsigned char* weights = byte.weights;
    if ((byte.kind & ByteElement::single) != 0) {
      if ((byte.kind & ByteElement::backward) == 0) {
        terminator_ = weights;
        afterTerminator_ = at + 1;
        break;
      }
      if (!allSingle_) checkpoint(index, at);
    } else {
      if (text_[at] == 0) break;
      const CollationElement element = tables_->element(text_ + at, end_);
      weights = tables_->weights(element.value, level_);
      if (!isBackward(element.value)) {
        terminator_ = weights;
        afterTerminator_ = at + element.length;
        break;
      }
      if (allSingle_) checkpointsUpTo(index);
      checkpoint(index, at);
      length = element.length;
    }
    anyWeight_ = anyWeight_ || weights[0] != 0;
    runEnd_ = weights;
    at += length;
    ++index;
  }
  // The blocks need every checkpoint only where something weighs.
  if (checkpointsLeftOut && anyWeight_) return readRun(false);
  const std::size_t length = index - before;
  const std::size_t lost = terminator_ != nullptr && length >= 2 ? 1 : 0;
  listSize_ = index;
  // next_ counts from the re-read start, not from the run's start. With nothing before it, a run
  // of four delivers 4, 3, 2, 1 at the text's end, but 4, 2, 1 before a forward element. With two
  // weightless forward elements before a run of three at the text's end, next_ is 2, and numbers 2
  // and 1 are those two elements, not the run's own.
  next_ = length - 1 - lost;
  at_ = at;
}

// The checkpoints of the list's elements before `index`, which are all one
// byte long.
void LevelWalk::checkpointsUpTo(std::size_t index) {
  // From here on listElement goes through blocks, so the elements passed without a checkpoint must
  // get theirs first.
  allSingle_ = false;
  for (std::size_t earlier = 0; earlier < index; earlier += stride_) checkpoint(earlier, reread_ + earlier);
}

// Every stride_th element of the list gets one; when they are all taken,
// every other one is given up and the stride doubles.
void LevelWalk::addCheckpoint(std::size_t index, std::size_t at) {
  // With room for four and a stride of 1, element 4 finds 0 to 3 held: 0 and 2 stay, the stride
  // becomes 2, and 4 takes the third place. Place n thus stands for element n * stride_, which
  // listElement relies on.
  if (checkpoints_ == checkpointRoom) {
    for (std::size_t kept = 0; kept < checkpointRoom / 2; ++kept) checkpointAt_[kept] = checkpointAt_[2 * kept];
    checkpoints_ = checkpointRoom / 2;
    stride_ *= 2;
    if ((index & (stride_ - 1)) != 0) return;
  }
  checkpointAt_[checkpoints_++] = at;
}

// The weights of the list's `number`th element (from 1), from the block
// that holds it, decoded from its checkpoint when it is not the last one
// decoded; nullptr without memory for the block.
const unsigned char* LevelWalk::listElement(std::size_t number) {
  // With a stride of 4, number 10 is index 9: block 2, decoded from element 8 on, place 1. As
  // nextElement asks for falling numbers, a block is decoded once per run and not once per
  // element.
  const std::size_t index = number - 1;
  if (allSingle_) return bytes_[text_[reread_ + index]].weights;
  const std::size_t block = index / stride_;
  if (!blockRead_ || block != block_) {
    if (stride_ > blockRoom_) {
      void* const room = std::realloc(static_cast<void*>(blockWeights_), stride_ * sizeof *blockWeights_);
      if (room == nullptr) return nullptr;
      blockWeights_ = static_cast<const unsigned char**>(room);
      blockRoom_ = stride_;
    }
    std::size_t at = checkpointAt_[block];
    const std::size_t first = block * stride_;
    const std::size_t count = listSize_ - first < stride_ ? listSize_ - first : stride_;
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
    blockRead_ = true;
  }
  return blockWeights_[index - block * stride_];
}

}  // namespace console_runtime
