// One text's weights at one level, in the order strcoll compares them.
//
// Elements whose rule set reads a level backward come in runs, and strcoll
// takes each run from its end: it finds every next element by reading the
// text again from the run's re-read start, which costs the square of the
// run. This walk lays checkpoints while it reads a run forward and then
// decodes one block of elements at a time from its end, so each element is
// read at most twice per level; and it delivers what strcoll delivers, which
// is not quite the run reversed:
//
// - the re-read start is the latest of the text's start, the element after
//   the last forward element with a weight at the level, and the element
//   after the one that ended an earlier run; the elements between it and
//   the run (forward, weightless) count as the run's first ones;
// - after the run's last element come the elements of that list from its
//   (k-1-s)th down to its first, k being the run's length and s 1 when the
//   run is longer than one element and a forward element ends it;
// - then the element that ended the run, if one did.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collation/locale_tables.hpp"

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

  // The text is [text, end) up to its first NUL.
  void start(LocaleTables& tables, const unsigned char* text, const unsigned char* end, unsigned level);
  // The next element with a weight at the level; false at the end, or when
  // a block finds no memory (then failed()).
  bool next(LevelWeight& weight);
  bool failed() const { return failed_; }

 private:
  enum class Phase : std::uint8_t { reading, runEnd, runBack, terminator, done };
  static constexpr std::size_t checkpointRoom = 1024;

  bool atEnd(std::size_t at) const { return text_ + at == end_ || text_[at] == 0; }
  bool isBackward(std::int32_t value) const { return (tables_->rules(value, level_) & LocaleTables::backward) != 0; }
  void readRun();
  void checkpoint(std::size_t index, std::size_t at);
  const unsigned char* listElement(std::size_t number);
  bool deliver(const unsigned char* weights, LevelWeight& weight);

  LocaleTables* tables_ = nullptr;
  const unsigned char* text_ = nullptr;
  const unsigned char* end_ = nullptr;
  unsigned level_ = 0;
  bool backwardLevel_ = false;
  bool failed_ = false;
  Phase phase_ = Phase::done;
  std::size_t at_ = 0;      // the next element read forward
  std::size_t reread_ = 0;  // the re-read start
  std::uint64_t weightless_ = 0;

  // The run being delivered, and the list it is delivered from.
  const unsigned char* runEnd_ = nullptr;  // the weights of its last element
  const unsigned char* terminator_ = nullptr;
  std::size_t afterTerminator_ = 0;
  bool anyWeight_ = false;    // whether any of the run's elements weighs at the level
  std::size_t listSize_ = 0;  // elements from the re-read start to the run's end
  std::size_t next_ = 0;      // the number in the list of the element to deliver next; 0: none
  std::size_t stride_ = 1;    // elements between checkpoints
  std::size_t checkpoints_ = 0;
  std::size_t checkpointAt_[checkpointRoom] = {};
  // The block decoded last: the weights of its elements.
  std::size_t block_ = 0;
  bool blockRead_ = false;
  const unsigned char** blockWeights_ = nullptr;
  std::size_t blockRoom_ = 0;
};

}  // namespace console_runtime
