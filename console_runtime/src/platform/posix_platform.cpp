// The platform on Linux and other POSIX systems.
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "console_runtime/text.hpp"
#include "frame_records.hpp"
#include "platform.hpp"
#include "x87_arithmetic.hpp"
#if defined(__i386__) || defined(__x86_64__)
#include "x87_environment.hpp"
#define CONSOLE_HARDWARE_TRAPS
#endif

// The linker's marks of where the image starts and its code ends.
extern "C" const char __executable_start[];
extern "C" const char __etext[];

namespace console_runtime {

namespace {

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

// The C locale and its UTF-8 sibling collate by byte value, a NUL lowest:
// then the texts are compared where they stand, however long they are.
bool ordersByBytes(std::string_view localeName) {
  return localeName == "C" || localeName == "POSIX" || localeName == "C.UTF-8" || localeName == "C.utf8";
}

int byteOrder(std::string_view a, std::string_view b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// `bytes` up to its first NUL, terminated, in `piece`; false without memory.
bool terminatedPiece(std::string_view bytes, Text& piece) {
  piece.clear();
  return piece.append(bytes.substr(0, bytes.find('\0'))) && piece.append({"", 1});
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
    // A reader that has gone makes a write fail, not the process die.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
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
      return {0, static_cast<std::uint16_t>(errno)};
    }
  }

  WriteResult write(const char* bytes, std::int32_t count) override {
    while (true) {
      const ssize_t written = ::write(STDOUT_FILENO, bytes, static_cast<std::size_t>(count));
      if (written >= 0) return {static_cast<std::int32_t>(written), false};
      if (errno != EINTR) return {0, true};
    }
  }

  bool outputIsMultiByteConsole() override { return false; }

  void loadUserLocale() override {
    const char* name = std::setlocale(LC_COLLATE, "");  // the user's, from the environment
    collatesByBytes_ = name == nullptr || ordersByBytes(name);
    localeLoaded_ = true;
  }

  std::optional<int> compareLocale(std::string_view a, std::string_view b) override {
    if (!localeLoaded_) loadUserLocale();
    if (collatesByBytes_) return byteOrder(a, b);
    return collate(a, b);
  }

  std::string_view errorMessage(std::uint16_t number) override { return std::strerror(number); }

  std::uint32_t codeLocation(const void* address) override {
    auto value = reinterpret_cast<std::uintptr_t>(address);
#if defined(__PIE__)
    // A position-independent image: offsets from its start, as addr2line takes them.
    value -= reinterpret_cast<std::uintptr_t>(__executable_start);
#endif
    return static_cast<std::uint32_t>(value);
  }

  int callingFrames(const void* frame, const void** out, int max) override {
    const CodeRange code{reinterpret_cast<std::uintptr_t>(__executable_start),
                         reinterpret_cast<std::uintptr_t>(__etext)};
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

  // Collation over texts that may hold NUL bytes: the pieces between NULs
  // are collated one after the other, a text that runs out first sorts
  // first. strcoll wants terminated copies; the pieces keep their storage
  // from call to call, as a lookup compares the same long text several times.
  std::optional<int> collate(std::string_view a, std::string_view b) {
    while (true) {
      if (!terminatedPiece(a, pieceA_) || !terminatedPiece(b, pieceB_)) return std::nullopt;
      const int order = std::strcoll(pieceA_.data(), pieceB_.data());
      if (order != 0) return order < 0 ? -1 : 1;
      const auto endA = a.find('\0');
      const auto endB = b.find('\0');
      if (endA == std::string_view::npos || endB == std::string_view::npos) {
        if (endA == endB) return 0;
        return endA == std::string_view::npos ? -1 : 1;
      }
      a.remove_prefix(endA + 1);
      b.remove_prefix(endB + 1);
    }
  }

  TrapHandler trapHandler_ = nullptr;
  const void* outermostFrame_ = nullptr;
  bool localeLoaded_ = false;
  bool collatesByBytes_ = false;
  Text pieceA_, pieceB_;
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
