// Collation under WASI, whose C library knows no locale: byte order,
// whatever the environment names, a NUL lowest.
#include <optional>
#include <string_view>

#include "collation/collation.hpp"

namespace console_runtime {

namespace {

class ByteCollation final : public Collation {
 public:
  std::optional<int> localeOrder(CollationText a, CollationText b) override {
    const int order = a.bytes().compare(b.bytes());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
};

constinit ByteCollation theCollation;

}  // namespace

Collation& systemCollation() { return theCollation; }

}  // namespace console_runtime
