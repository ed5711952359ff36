// Collation in the user's locale with the C library's strcoll.
#pragma once

#include <optional>

#include "console_runtime/locale_order.hpp"
#include "console_runtime/text.hpp"
#include "last_level_runs.hpp"

namespace console_runtime {

class PosixCollation {
 public:
  // The user's locale, from the environment.
  void load();
  bool loaded() const { return loaded_; }
  // -1, 0 or 1; nothing when a copy it needs finds no memory.
  std::optional<int> compare(CollationText a, CollationText b);

 private:
  std::optional<int> collate(CollationText a, CollationText b);

  bool loaded_ = false;
  bool byBytes_ = false;
  LastLevelRuns runs_;
  Text pieceA_, pieceB_;  // pieces of texts that are not terminated where they stand
};

}  // namespace console_runtime
