// Where a test runs code that ends the process on the fake platform.
#pragma once

#include <gtest/gtest.h>

#include "fake_platform.hpp"

namespace console_runtime::testing {

// The exit code `body` ends the process with; a failure when it does not end it.
template <typename Body>
int exitCodeOf(Body body) {
  try {
    body();
  } catch (const ProcessEnded& ended) {
    return ended.code;
  }
  ADD_FAILURE() << "the process did not end";
  return -1;
}

}  // namespace console_runtime::testing
