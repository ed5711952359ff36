// The platform on Linux and other POSIX systems.
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>

#include "platform.hpp"
#include "x86_frames.hpp"
#include "x87_environment.hpp"

// The linker's mark of where the image starts.
extern "C" const char __executable_start[];

namespace console_runtime {

namespace {

TrapHandler trapHandler = nullptr;

// Run-time error numbers of the arithmetic traps.
std::uint16_t trapNumber(int code) {
  switch (code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      return 200;
    case FPE_FLTOVF:
      return 205;
    case FPE_FLTUND:
      return 206;
    case FPE_INTOVF:
      return 215;
    default:
      return 207;
  }
}

void onArithmeticTrap(int, siginfo_t* info, void* context) {
  const auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
#if defined(__x86_64__)
  const auto* location = reinterpret_cast<const void*>(registers[REG_RIP]);
  const auto* frame = reinterpret_cast<const void*>(registers[REG_RBP]);
#else
  const auto* location = reinterpret_cast<const void*>(registers[REG_EIP]);
  const auto* frame = reinterpret_cast<const void*>(registers[REG_EBP]);
#endif
  // The signal handler starts with a clean floating-point state; the stop
  // never returns into the faulting code.
  trapHandler(trapNumber(info->si_code), location, frame);
  _exit(trapNumber(info->si_code));
}

// Collation over texts that may hold NUL bytes: the pieces between NULs are
// collated one after the other, a text that runs out first sorts first.
// strcoll wants terminated copies; `pieceA` and `pieceB` keep their storage
// from call to call, as a lookup compares the same long text several times.
int collate(std::string_view a, std::string_view b, std::string& pieceA, std::string& pieceB) {
  while (true) {
    const auto endA = a.find('\0');
    const auto endB = b.find('\0');
    pieceA.assign(a.substr(0, endA));
    pieceB.assign(b.substr(0, endB));
    const int order = std::strcoll(pieceA.c_str(), pieceB.c_str());
    if (order != 0) return order < 0 ? -1 : 1;
    if (endA == std::string_view::npos || endB == std::string_view::npos) {
      if (endA == endB) return 0;
      return endA == std::string_view::npos ? -1 : 1;
    }
    a.remove_prefix(endA + 1);
    b.remove_prefix(endB + 1);
  }
}

// The C locale and its UTF-8 sibling collate by byte value, a NUL lowest:
// then the texts are compared where they stand, however long they are.
bool ordersByBytes(std::string_view localeName) {
  return localeName == "C" || localeName == "POSIX" || localeName == "C.UTF-8" || localeName == "C.utf8";
}

int byteOrder(std::string_view a, std::string_view b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

class PosixPlatform final : public Platform {
 public:
  void startProcess(TrapHandler onTrap, const void* outermostFrame) override {
    trapHandler = onTrap;
    outermostFrame_ = outermostFrame;
    struct sigaction action {};
    action.sa_sigaction = onArithmeticTrap;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGFPE, &action, nullptr);
    // A reader that has gone makes a write fail, not the process die.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    setFloatingPointEnvironment();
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

  int compareLocale(std::string_view a, std::string_view b) override {
    if (!localeLoaded_) {
      const char* name = std::setlocale(LC_COLLATE, "");  // the user's, from the environment
      collatesByBytes_ = name == nullptr || ordersByBytes(name);
      localeLoaded_ = true;
    }
    if (collatesByBytes_) return byteOrder(a, b);
    // Not members: a std::string member keeps clang from initializing the
    // platform as a constant.
    static std::string pieceA, pieceB;
    return collate(a, b, pieceA, pieceB);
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
    return walkFrames(frame, outermostFrame_, out, max);
  }

  void exitProcess(int code) override {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    _exit(code);
  }

 private:
  const void* outermostFrame_ = nullptr;
  bool localeLoaded_ = false;
  bool collatesByBytes_ = false;
};

constinit PosixPlatform thePlatform;

}  // namespace

Platform& systemPlatform() { return thePlatform; }

}  // namespace console_runtime
