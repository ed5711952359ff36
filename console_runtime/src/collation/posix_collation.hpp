// Collation in the user's locale with the C library's strcoll.
#pragma once

#include <optional>

#include "collation/collation.hpp"
#include "collation/last_level_runs.hpp"
#include "console_runtime/text.hpp"

namespace console_runtime {

class PosixCollation final : public Collation {
 public:
  // The locale is the one the environment names at the first comparison.
  // Nothing when a copy it needs finds no memory.
  std::optional<int> localeOrder(CollationText a, CollationText b) override;

 private:
  void load();
  std::optional<int> orderByPieces(CollationText a, CollationText b);

  bool loaded_ = false;
  bool byBytes_ = false;
  LastLevelRuns runs_;
  Text pieceA_, pieceB_;  // pieces of texts that are not terminated where they stand
};

}  // namespace console_runtime
