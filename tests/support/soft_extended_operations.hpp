// The software extended arithmetic's binary operations by name, for tests
// that take the operation from a table or from fuzzed bytes.
#pragma once

#include "arithmetic/soft_extended.hpp"

namespace console_runtime::testing {

enum class Binary { multiply, divide, add, subtract };

inline SoftExtended apply(Binary operation, SoftExtended a, SoftExtended b, unsigned& faults) {
  switch (operation) {
    case Binary::multiply:
      return SoftExtended::product(a, b, faults);
    case Binary::divide:
      return SoftExtended::quotient(a, b, faults);
    case Binary::add:
      return SoftExtended::sum(a, b, faults);
    case Binary::subtract:
      return SoftExtended::difference(a, b, faults);
  }
  return {};
}

}  // namespace console_runtime::testing
