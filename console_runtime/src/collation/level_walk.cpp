#include "collation/level_walk.hpp"

#include <cstdlib>

namespace console_runtime {

LevelWalk::~LevelWalk() { std::free(static_cast<void*>(blockWeights_)); }

void LevelWalk::start(LocaleTables& tables, const unsigned char* text, const unsigned char* end, unsigned level) {
  tables_ = &tables;
  text_ = text;
  end_ = end;
  level_ = level;
  backwardLevel_ = tables.anyBackward(level);
  failed_ = false;
  phase_ = Phase::reading;
  at_ = reread_ = 0;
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

bool LevelWalk::next(LevelWeight& weight) {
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
        at_ += element.length;
        if (deliver(tables_->weights(element.value, level_), weight)) {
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

// The run that starts at at_, read forward once: its length, its last
// element and the one that ends it, and checkpoints over the list from the
// re-read start.
void LevelWalk::readRun() {
  stride_ = 1;
  checkpoints_ = 0;
  blockRead_ = false;
  anyWeight_ = false;
  std::size_t index = 0, at = reread_;
  for (; at < at_; ++index) {  // forward and weightless, read again
    checkpoint(index, at);
    at += tables_->element(text_ + at, end_).length;
  }
  const std::size_t before = index;
  terminator_ = nullptr;
  while (!atEnd(at)) {
    const CollationElement element = tables_->element(text_ + at, end_);
    const unsigned char* const weights = tables_->weights(element.value, level_);
    if (!isBackward(element.value)) {
      terminator_ = weights;
      afterTerminator_ = at + element.length;
      break;
    }
    checkpoint(index++, at);
    anyWeight_ = anyWeight_ || weights[0] != 0;
    runEnd_ = weights;
    at += element.length;
  }
  const std::size_t length = index - before;
  const std::size_t lost = terminator_ != nullptr && length >= 2 ? 1 : 0;
  listSize_ = index;
  next_ = length - 1 - lost;
  at_ = at;
}

// Every stride_th element of the list gets one; when they are all taken,
// every other one is given up and the stride doubles.
void LevelWalk::checkpoint(std::size_t index, std::size_t at) {
  if (index % stride_ != 0) return;
  if (checkpoints_ == checkpointRoom) {
    for (std::size_t kept = 0; kept < checkpointRoom / 2; ++kept) checkpointAt_[kept] = checkpointAt_[2 * kept];
    checkpoints_ = checkpointRoom / 2;
    stride_ *= 2;
    if (index % stride_ != 0) return;
  }
  checkpointAt_[checkpoints_++] = at;
}

// The weights of the list's `number`th element (from 1), from the block
// that holds it, decoded from its checkpoint when it is not the last one
// decoded; nullptr without memory for the block.
const unsigned char* LevelWalk::listElement(std::size_t number) {
  const std::size_t index = number - 1, block = index / stride_;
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
