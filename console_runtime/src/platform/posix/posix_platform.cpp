// The platform on Linux and other POSIX systems.
#include <link.h>
#include <poll.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "arithmetic/extended.hpp"
#include "frames/frame_records.hpp"
#include "platform/descriptors/descriptor_writes.hpp"
#include "platform/platform.hpp"
#if defined(__i386__) || defined(__x86_64__)
#include "arithmetic/x87_environment.hpp"
#define CONSOLE_HARDWARE_TRAPS
#endif

// The linker's marks of where the image that holds the runtime starts (its
// ELF header, in a program and in a shared library alike) and where its
// code ends.
// Hidden: each image's own, never another's by the dynamic linker.
extern "C" const char __ehdr_start[] __attribute__((visibility("hidden")));
extern "C" const char __etext[] __attribute__((visibility("hidden")));

namespace console_runtime {

namespace {

// How far the image was moved from the address it was linked at: 0 for a
// program linked at a fixed address, its load address for a
// position-independent program or a shared library. The runtime links into
// every kind, so it asks the image itself: its ELF header stands at
// __ehdr_start, and the segment that begins with the file's first byte says
// where that header was linked. Plain reads of mapped memory, fit for the
// signal handler's report.
std::uintptr_t loadBias() {
  const auto start = reinterpret_cast<std::uintptr_t>(__ehdr_start);
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(__ehdr_start);
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0) return 0;
  const auto* segments = reinterpret_cast<const ElfW(Phdr)*>(start + header->e_phoff);
  for (int i = 0; i < header->e_phnum; ++i) {
    if (segments[i].p_type == PT_LOAD && segments[i].p_offset == 0) return start - segments[i].p_vaddr;
  }
  return 0;
}

#if defined(CONSOLE_HARDWARE_TRAPS)
Trap trapOf(int code) {
  switch (code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      return Trap::divisionByZero;
    case FPE_FLTOVF:
      return Trap::overflow;
    case FPE_FLTUND:
      return Trap::underflow;
    case FPE_INTOVF:
      return Trap::integerOverflow;
    default:
      return Trap::invalidOperation;
  }
}
#endif

bool wouldBlock(int error) {
#if EWOULDBLOCK != EAGAIN
  if (error == EWOULDBLOCK) return true;
#endif
  return error == EAGAIN;
}

// A non-blocking standard handle that is not ready is waited for, as a
// blocking one would be. False when the wait itself fails.
bool awaitReady(int fd, short events) {
  pollfd entry{fd, events, 0};
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

class PosixPlatform final : public Platform {
 public:
  void startProcess(TrapHandler onTrap, const void* outermostFrame) override {
    trapHandler_ = onTrap;
    outermostFrame_ = outermostFrame;
#if defined(CONSOLE_HARDWARE_TRAPS)
    struct sigaction action {};
    action.sa_sigaction = onArithmeticTrap;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGFPE, &action, nullptr);
#endif
    // A reader that has gone, or a file at its size limit, makes a write
    // fail, not the process die. SIGTTIN and SIGTTOU stay as inherited: a
    // background job that touches the terminal is stopped by job control
    // and goes on where it was when brought back.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);
#if defined(CONSOLE_HARDWARE_TRAPS)
    setFloatingPointEnvironment();
#endif
#if defined(CONSOLE_EXTENDED_IN_SOFTWARE)
    // Without the x87 (AArch64 has no trapping floating point at all) the
    // software arithmetic reports its own faults, to the same handler.
    deliverSoftExtendedFaults(onTrap);
#endif
  }

  FetchResult fetch(char* buffer, std::int32_t capacity) override {
    while (true) {
      const ssize_t count = ::read(STDIN_FILENO, buffer, static_cast<std::size_t>(capacity));
      if (count >= 0) return {static_cast<std::int32_t>(count), 0};
      if (errno == EINTR) continue;
      if (errno == EPIPE) return {0, 0};
      if (wouldBlock(errno) && awaitReady(STDIN_FILENO, POLLIN)) continue;
      return {0, static_cast<std::uint16_t>(errno)};
    }
  }

  WriteResult write(const char* bytes, std::int32_t count) override {
    return writeAll(STDOUT_FILENO, bytes, count, [](int error) {
      return error == EINTR || (wouldBlock(error) && awaitReady(STDOUT_FILENO, POLLOUT));
    });
  }

  std::string_view errorMessage(std::uint16_t number) override { return std::strerror(number); }

  // The address as the executable was linked, which is what addr2line
  // takes: for a position-independent image its offset from the start.
  std::uint32_t codeLocation(const void* address) override {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - loadBias());
  }

  int callingFrames(const void* frame, const void** out, int max) override {
    const CodeRange code{reinterpret_cast<std::uintptr_t>(__ehdr_start), reinterpret_cast<std::uintptr_t>(__etext)};
    return walkFrames(frame, outermostFrame_, code, out, max);
  }

  void exitProcess(int code) override {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    _exit(code);
  }

 private:
#if defined(CONSOLE_HARDWARE_TRAPS)
  static void onArithmeticTrap(int, siginfo_t* info, void* context);
#endif

  TrapHandler trapHandler_ = nullptr;
  const void* outermostFrame_ = nullptr;
};

constinit PosixPlatform thePlatform;

#if defined(CONSOLE_HARDWARE_TRAPS)
// The signal handler starts with a clean floating-point state; the stop
// never returns into the faulting code.
void PosixPlatform::onArithmeticTrap(int, siginfo_t* info, void* context) {
  const auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
#if defined(__x86_64__)
  const auto* location = reinterpret_cast<const void*>(registers[REG_RIP]);
  const auto* frame = reinterpret_cast<const void*>(registers[REG_RBP]);
#else
  const auto* location = reinterpret_cast<const void*>(registers[REG_EIP]);
  const auto* frame = reinterpret_cast<const void*>(registers[REG_EBP]);
#endif
  thePlatform.trapHandler_(trapOf(info->si_code), location, frame);
  _exit(EXIT_FAILURE);
}
#endif

}  // namespace

Platform& systemPlatform() { return thePlatform; }

}  // namespace console_runtime
