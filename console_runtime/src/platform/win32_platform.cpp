// The platform on 32-bit Windows (x86).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "frame_records.hpp"
#include "large_blocks.hpp"
#include "platform.hpp"
#include "win32_order_from_start.hpp"
#include "win32_wide.hpp"
#include "x87_arithmetic.hpp"
#include "x87_environment.hpp"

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

// A text in UTF-16, converted as CompareStringA converts it: from the ANSI
// code page of the user's default locale. A Text's conversion is kept under
// its stamp, so a lookup that compares one long line with several names
// converts it once.
class WideText {
 public:
  WideText() = default;
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  ~WideText() { release(); }

  // False when there is no memory or the conversion fails.
  bool convert(CollationText text, UINT codePage) {
    const std::string_view bytes = text.bytes();
    if (text.stamp() != 0 && text.stamp() == stamp_ && bytes.data() == source_ && bytes.size() == sourceLength_) {
      return true;
    }
    stamp_ = 0;
    length_ = 0;
    if (bytes.empty()) return true;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    // No code page makes more UTF-16 units than it has bytes.
    if (bytes.size() > capacity_ && !makeRoom(bytes.size())) return false;
    const int count = static_cast<int>(bytes.size());
    length_ = toUtf16(codePage, bytes.data(), count, units_);
    if (length_ == 0) return false;
    stamp_ = text.stamp();
    source_ = bytes.data();
    sourceLength_ = bytes.size();
    return true;
  }

  const wchar_t* units() const { return length_ == 0 ? L"" : units_; }
  int length() const { return length_; }

 private:
  // Room for `count` units, straight from the system. A large block has all
  // its pages brought in at once: under wine far cheaper than a fault at
  // each 4 KiB page as the conversion first writes it.
  bool makeRoom(std::size_t count) {
    release();
    const std::size_t size = std::max(count, minimumUnits) * sizeof(wchar_t);
    units_ = static_cast<wchar_t*>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (units_ == nullptr) return false;
    capacity_ = size / sizeof(wchar_t);
    if (size >= broughtInFrom) bringInLargeBlock(units_, 0, size);
    return true;
  }

  void release() {
    if (units_ != nullptr) VirtualFree(units_, 0, MEM_RELEASE);
    units_ = nullptr;
    capacity_ = 0;
  }

  static constexpr std::size_t minimumUnits = 2048;  // a page
  static constexpr std::size_t broughtInFrom = std::size_t{1} << 20;

  wchar_t* units_ = nullptr;
  std::size_t capacity_ = 0;
  int length_ = 0;
  std::uint64_t stamp_ = 0;
  const char* source_ = nullptr;
  std::size_t sourceLength_ = 0;
};

// The ANSI code page CompareStringA converts with for the user's default
// locale.
UINT userAnsiCodePage() {
  DWORD codePage = 0;
  const int got = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                 reinterpret_cast<LPSTR>(&codePage), sizeof codePage);
  return got == 0 || codePage == 0 ? CP_ACP : codePage;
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
#if defined(CONSOLE_EXTENDED_IN_SOFTWARE)
    deliverSoftExtendedFaults(onTrap);
#endif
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
    return {static_cast<std::int32_t>(written), false};
  }

  bool outputIsMultiByteConsole() override {
    DWORD mode = 0;
    if (!GetConsoleMode(output(), &mode)) return false;
    switch (GetConsoleOutputCP()) {
      case 1200:   // UTF-16 little endian
      case 1201:   // UTF-16 big endian
      case 12000:  // UTF-32 little endian
      case 12001:  // UTF-32 big endian
      case 65000:  // UTF-7
      case 65001:  // UTF-8
        return true;
      default:
        return false;
    }
  }

  // CompareStringA asks for the user's default locale at every call.
  void loadUserLocale() override {}

  // CompareStringA converts both texts to UTF-16 at every call and compares
  // those; here a long line is converted once for all its comparisons.
  std::optional<int> compareLocale(CollationText a, CollationText b) override {
    // 1, 2, 3 for less, equal, greater; 0 when the system cannot compare,
    // which leaves the order to the caller's byte tie-break.
    int result = 0;
    const UINT codePage = userAnsiCodePage();
    // A long line against a name is mostly decided by its first characters:
    // then it need not be converted whole.
    const std::string_view bytesA = a.bytes(), bytesB = b.bytes();
    if (worthOrderingFromStart(bytesA.size(), bytesB.size())) {
      if (const std::optional<int> order = orderFromStart(bytesA, bytesB, codePage)) return *order;
    } else if (worthOrderingFromStart(bytesB.size(), bytesA.size())) {
      if (const std::optional<int> order = orderFromStart(bytesB, bytesA, codePage)) return -*order;
    }
    if (wideA_.convert(a, codePage) && wideB_.convert(b, codePage)) {
      result = CompareStringW(LOCALE_USER_DEFAULT, 0, wideA_.units(), wideA_.length(), wideB_.units(), wideB_.length());
    } else {
      // No memory for a conversion, or bytes it refuses: the system's own
      // call decides, as it always would.
      result = CompareStringA(LOCALE_USER_DEFAULT, 0, a.bytes().empty() ? "" : a.bytes().data(),
                              static_cast<int>(a.bytes().size()), b.bytes().empty() ? "" : b.bytes().data(),
                              static_cast<int>(b.bytes().size()));
    }
    return result == 0 ? 0 : result - 2;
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

  // Before startProcess (a test of the collation, say) the handles are
  // asked for when first needed.
  HANDLE input() { return input_ ? input_ : GetStdHandle(STD_INPUT_HANDLE); }
  HANDLE output() { return output_ ? output_ : GetStdHandle(STD_OUTPUT_HANDLE); }

  TrapHandler trapHandler_ = nullptr;
  const void* outermostFrame_ = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  WideText wideA_, wideB_;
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
