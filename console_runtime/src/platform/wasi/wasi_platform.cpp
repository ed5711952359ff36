// The platform under WASI (a WebAssembly module run by node or by the
// browser page): standard input and output through the module's
// descriptors, the system's error numbers given as Linux gives them, the
// calls in progress from the host's stack, and the software arithmetic's
// own faults as the stops the x87 traps become.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "arithmetic/extended.hpp"
#include "frames/wasi/host_stack.hpp"
#include "platform/descriptors/descriptor_writes.hpp"
#include "platform/platform.hpp"
#include "platform/wasi/linux_errors.hpp"

namespace console_runtime {

namespace {

// WASI reports a read of a folder as a bad descriptor; Linux, whose words
// the reports use, as what it is.
int readError(int error) {
  struct stat status {};
  if (error == EBADF && fstat(STDIN_FILENO, &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
  return error;
}

class WasiPlatform final : public Platform {
 public:
  void startProcess(TrapHandler onTrap, const void* outermostFrame) override {
    outermostDepth_ = depthOf(outermostFrame);
    deliverSoftExtendedFaults(onTrap);
  }

  FetchResult fetch(char* buffer, std::int32_t capacity) override {
    while (true) {
      const ssize_t count = ::read(STDIN_FILENO, buffer, static_cast<std::size_t>(capacity));
      if (count >= 0) return {static_cast<std::int32_t>(count), 0};
      if (errno == EINTR || errno == EAGAIN) continue;
      return {0, linuxErrorOf(readError(errno)).number};
    }
  }

  WriteResult write(const char* bytes, std::int32_t count) override {
    return writeAll(STDOUT_FILENO, bytes, count, [](int error) { return error == EINTR || error == EAGAIN; });
  }

  std::string_view errorMessage(std::uint16_t number) override { return linuxMessageOf(number); }

  // Addresses are code offsets already (one past the call, for a return
  // address): as llvm-addr2line takes them.
  std::uint32_t codeLocation(const void* address) override {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
  }

  // From the frame at `frame`'s depth outwards, as far as the frame that
  // called the program's outermost, the call each frame's caller is in.
  int callingFrames(const void* frame, const void** out, int max) override {
    if (frame == nullptr || outermostDepth_ == 0) return 0;
    std::uint32_t calls[hostStackLimit];
    const int depth = hostStack(calls, hostStackLimit);
    int count = 0;
    for (int at = depthOf(frame) - 1; at >= outermostDepth_ - 1 && at >= 1 && count < max; --at) {
      if (depth - at >= hostStackLimit) continue;  // beyond the calls the stack kept
      out[count++] = asReturnAddress(calls[depth - at]);
    }
    return count;
  }

  void exitProcess(int code) override {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    std::_Exit(code);
  }

 private:
  int outermostDepth_ = 0;
};

constinit WasiPlatform thePlatform;

}  // namespace

Platform& systemPlatform() { return thePlatform; }

}  // namespace console_runtime
