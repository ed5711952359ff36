// Writing to a descriptor where the system has them (POSIX, WASI): a write
// cut short goes on with the rest, as a non-blocking handle takes what fits,
// and a file at its size limit or a full disk then fails.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/platform.hpp"

namespace console_runtime {

// All `count` bytes to `descriptor`; `retry(error)` says whether a failed
// write is tried again (it was interrupted, or the handle is ready now).
template <typename Retry>
WriteResult writeAll(int descriptor, const char* bytes, std::int32_t count, Retry retry) {
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t written = ::write(descriptor, bytes + done, static_cast<std::size_t>(count - done));
    if (written > 0) {
      done += static_cast<std::int32_t>(written);
    } else if (written == 0) {
      break;  // no progress: the channel sees a short write
    } else if (!retry(errno)) {
      return {done, true};
    }
  }
  return {done, false};
}

}  // namespace console_runtime
