// Collation in the user's locale: the C library's strcoll for short texts,
// the order by the locale's tables for long ones, where strcoll can take
// time in the square of a text's length.
#pragma once

#include <optional>

#include "collation/collation.hpp"
#include "collation/glibc/table_collation.hpp"
#include "console_runtime/text.hpp"

namespace console_runtime {

class PosixCollation final : public Collation {
 public:
  // The locale is the one the environment names at the first comparison.
  // Nothing when a copy it needs finds no memory.
  std::optional<int> localeOrder(CollationText a, CollationText b) override;

  // Texts up to this many bytes go to strcoll: within them its runs cost
  // little, and it is quicker to start.
  static constexpr std::size_t longestShort = 64;

 private:
  void load();
  bool tablesAgree();
  std::optional<int> orderByPieces(CollationText a, CollationText b);

  bool loaded_ = false;
  bool byBytes_ = false;
  enum class Tables : unsigned char { untried, agree, unusable };
  Tables tables_ = Tables::untried;
  TableCollation tableOrder_;
  Text pieceA_, pieceB_;  // pieces of texts that are not terminated where they stand
};

}  // namespace console_runtime
