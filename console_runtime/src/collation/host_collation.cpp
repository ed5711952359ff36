// Collation under WASI, whose C library knows no locale: the host's, through
// one import, console_host.collate (web/page/console_host.mjs): in a browser
// the collation of the page's language, under node that of the language the
// environment names.
#include <cstddef>
#include <optional>
#include <string_view>

#include "collation/collation.hpp"

namespace console_runtime {

namespace {

extern "C" {
// -1, 0 or 1; may call different texts equal.
__attribute__((import_module("console_host"), import_name("collate"))) int consoleHostCollate(const char* a,
                                                                                              std::size_t aLength,
                                                                                              const char* b,
                                                                                              std::size_t bLength);
}

class HostCollation final : public Collation {
 public:
  std::optional<int> localeOrder(CollationText a, CollationText b) override {
    const int order = consoleHostCollate(a.bytes().data(), a.bytes().size(), b.bytes().data(), b.bytes().size());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
  }
};

constinit HostCollation theCollation;

}  // namespace

Collation& systemCollation() { return theCollation; }

}  // namespace console_runtime
