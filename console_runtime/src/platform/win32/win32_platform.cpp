// The platform on 32-bit Windows (x86).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "arithmetic/x87_environment.hpp"
#include "frames/frame_records.hpp"
#include "platform/platform.hpp"
#include "platform/win32/console_writes.hpp"

// The linker's mark of where the image starts: its DOS header.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace console_runtime {

namespace {

// The arithmetic exceptions, and nothing for any other exception, which is
// left to the system.
std::optional<Trap> trapOf(DWORD code) {
  switch (code) {
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return Trap::divisionByZero;
    case EXCEPTION_FLT_OVERFLOW:
      return Trap::overflow;
    case EXCEPTION_FLT_UNDERFLOW:
      return Trap::underflow;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT:
      return Trap::invalidOperation;
    case EXCEPTION_INT_OVERFLOW:
      return Trap::integerOverflow;
    default:
      return std::nullopt;
  }
}

// The whole image, as its header gives its size.
CodeRange imageCode() {
  const auto base = reinterpret_cast<std::uintptr_t>(&__ImageBase);
  const auto* headers =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(__ImageBase.e_lfanew));
  return {base, base + headers->OptionalHeader.SizeOfImage};
}

// The system's own words for an error number: English like the rest of the
// report where the system has them, else its default language; without the
// closing period and line end.
std::string_view messageOf(DWORD number) {
  static char text[256];
  constexpr DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  DWORD length = FormatMessageA(flags, nullptr, number, english, text, sizeof text, nullptr);
  if (length == 0) length = FormatMessageA(flags, nullptr, number, 0, text, sizeof text, nullptr);
  if (length == 0) return "Unknown error";
  std::string_view message(text, length);
  while (!message.empty() && std::string_view(".\r\n ").find(message.back()) != std::string_view::npos) {
    message.remove_suffix(1);
  }
  return message;
}

class Win32Platform final : public Platform {
 public:
  void startProcess(TrapHandler onTrap, const void* outermostFrame) override {
    trapHandler_ = onTrap;
    outermostFrame_ = outermostFrame;
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    SetUnhandledExceptionFilter(onUnhandledException);
    // Whatever the C start-up code left in the x87 unit, the program runs
    // with the system's own floating-point environment.
    setFloatingPointEnvironment();
  }

  FetchResult fetch(char* buffer, std::int32_t capacity) override {
    DWORD count = 0;
    if (ReadFile(input(), buffer, static_cast<DWORD>(capacity), &count, nullptr)) {
      return {static_cast<std::int32_t>(count), 0};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return {0, 0};  // the writer has gone: end of input
    // A failure is never numbered 0, which would read as none.
    return {0, static_cast<std::uint16_t>(error == 0 ? ERROR_INVALID_FUNCTION : error)};
  }

  WriteResult write(const char* bytes, std::int32_t count) override {
    DWORD written = 0;
    if (!WriteFile(output(), bytes, static_cast<DWORD>(count), &written, nullptr)) return {0, true};
    if (static_cast<std::int32_t>(written) < count && toConsoleWithCompleteShortWrites()) return {count, false};
    return {static_cast<std::int32_t>(written), false};
  }

  std::string_view errorMessage(std::uint16_t number) override { return messageOf(number); }

  // The image is linked at the classic fixed base (0x00400000) and not moved,
  // so an address as it runs is the one i686-w64-mingw32-addr2line takes.
  std::uint32_t codeLocation(const void* address) override {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
  }

  int callingFrames(const void* frame, const void** out, int max) override {
    return walkFrames(frame, outermostFrame_, imageCode(), out, max);
  }

  void exitProcess(int code) override {
    CloseHandle(input());
    CloseHandle(output());
    ExitProcess(static_cast<UINT>(code));
  }

 private:
  static LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* exception);

  // Before startProcess (output written before the start, say) the handles are
  // asked for when first needed.
  HANDLE input() { return input_ ? input_ : GetStdHandle(STD_INPUT_HANDLE); }
  HANDLE output() { return output_ ? output_ : GetStdHandle(STD_OUTPUT_HANDLE); }

  bool toConsoleWithCompleteShortWrites() {
    DWORD mode = 0;
    return GetConsoleMode(output(), &mode) && shortWritesAreComplete(GetConsoleOutputCP());
  }

  TrapHandler trapHandler_ = nullptr;
  const void* outermostFrame_ = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
};

constinit Win32Platform thePlatform;

// The top-level filter: an arithmetic exception becomes a run-time error at
// the faulting instruction; the stop never returns into the faulting code.
LONG WINAPI Win32Platform::onUnhandledException(EXCEPTION_POINTERS* exception) {
  const std::optional<Trap> trap = trapOf(exception->ExceptionRecord->ExceptionCode);
  if (!trap) return EXCEPTION_CONTINUE_SEARCH;
  // The trap leaves the x87 unit with its exception pending; the report is
  // written with a clean one.
  setFloatingPointEnvironment();
  const CONTEXT& registers = *exception->ContextRecord;
  thePlatform.trapHandler_(*trap, reinterpret_cast<const void*>(registers.Eip),
                           reinterpret_cast<const void*>(registers.Ebp));
  ExitProcess(EXIT_FAILURE);
}

}  // namespace

Platform& systemPlatform() { return thePlatform; }

}  // namespace console_runtime
