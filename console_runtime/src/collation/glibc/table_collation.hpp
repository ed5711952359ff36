// The order of two texts by the locale's own tables, as strcoll gives it
// (its very value, not only its sign), in time linear in the texts: one
// pass per level over each, the two compared as they go.
#pragma once

#include <optional>
#include <string_view>

#include "collation/glibc/level_walk.hpp"
#include "collation/glibc/locale_tables.hpp"

namespace console_runtime {

class TableCollation {
 public:
  // See LocaleTables::load.
  bool load(locale_t locale = locale_t{}) { return tables_.load(locale); }

  // Each text up to its first NUL, as strcoll orders them; nothing when a
  // walk finds no memory.
  std::optional<int> order(std::string_view a, std::string_view b);

 private:
  // A common start shorter than this is read at every level.
  static constexpr std::size_t longCommonStart = 64;

  // Where each level can start, both texts being in the same state there.
  struct CommonStart {
    std::size_t from[LocaleTables::maxLevels] = {};
    std::size_t reread[LocaleTables::maxLevels] = {};  // the level's re-read start there
    std::size_t end = 0;                               // after the last common element
    // After the last common element compared from the end at the level.
    std::size_t lastBackward[LocaleTables::maxLevels] = {};
  };
  CommonStart commonElements(const unsigned char* text, const unsigned char* end, std::size_t shared);
  std::optional<int> byRunEnds(std::string_view a, std::string_view b, unsigned level, std::size_t commonEnd);
  std::optional<std::size_t> runEndWeights(std::string_view text, unsigned level, std::size_t commonEnd);
  int byPositions();
  int byWeights();

  LocaleTables tables_;
  LevelWalk walkA_, walkB_;
};

}  // namespace console_runtime
