// strcoll's order by the locale's tables with the rule applied straight:
// each text's elements found one by one in their lists, each level's
// weights listed in the order strcoll compares them, no fast path and no
// care for speed. The fast comparison is held to it value for value, and it
// to strcoll.
#pragma once

#include <locale.h>

#include <string_view>

#include "collation/glibc/locale_tables.hpp"

namespace console_runtime {

class ReferenceCollation {
 public:
  // See LocaleTables::load.
  bool load(locale_t locale = locale_t{}) { return tables_.load(locale); }

  // Each text up to its first NUL, as strcoll orders them: its very value.
  int order(std::string_view a, std::string_view b) const;

 private:
  LocaleTables tables_;
};

}  // namespace console_runtime
