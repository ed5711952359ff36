// The door to the user's default locale collation, apart from the console's:
// a fake of either needs nothing of the other.
#pragma once

#include <optional>

#include "console_runtime/locale_order.hpp"

namespace console_runtime {

class Collation {
 public:
  // Case-sensitive, no options: -1, 0 or 1; may call different texts equal.
  // Nothing when the comparison needs memory that is not there.
  virtual std::optional<int> localeOrder(CollationText a, CollationText b) = 0;

 protected:
  ~Collation() = default;
};

// The system's own: the locale the environment names, taken at the first
// comparison.
Collation& systemCollation();

}  // namespace console_runtime
