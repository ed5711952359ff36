// compareNames with the system's own collation (CompareStringA under the
// user's default locale): the book's order, case and blanks counting, and
// the byte tie-break where the collation calls different names equal.
// The collation itself gives exactly CompareStringA's answers, for texts of
// every kind, a long line compared again and again, and a line that changes.
// The runtime's own conversion to UTF-16 is MultiByteToWideChar's, unit for
// unit, in the code page CompareStringA converts with.
// Prints one line per failed check; the exit code is the number of failures.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "collation/win32_wide.hpp"
#include "console_runtime.hpp"
#include "console_runtime/locale_order.hpp"
#include "phone_book.hpp"

using console_runtime::endLine;
using console_runtime::writeInteger;
using console_runtime::writeText;
using phone_book::compareNames;

namespace {

int failures = 0;

void expectOrder(std::string_view a, std::string_view b, int expected) {
  const int actual = compareNames(a, b);
  if (actual == expected) return;
  ++failures;
  writeText(0, "compareNames(\"");
  writeText(0, a);
  writeText(0, "\", \"");
  writeText(0, b);
  writeText(0, "\") is ");
  writeInteger(0, actual);
  writeText(0, ", expected ");
  writeInteger(0, expected);
  endLine();
}

// Different names, in either order: never 0, and the two answers opposite.
void expectApart(std::string_view a, std::string_view b) {
  const int order = compareNames(a, b);
  expectOrder(a, b, order == 0 ? 1 : order);
  expectOrder(b, a, order == 0 ? -1 : -order);
}

// CompareStringA under the user's default locale: -1, 0 or 1, and 0 where
// it cannot compare.
int systemOrder(std::string_view a, std::string_view b) {
  const int result = CompareStringA(LOCALE_USER_DEFAULT, 0, a.empty() ? "" : a.data(), static_cast<int>(a.size()),
                                    b.empty() ? "" : b.data(), static_cast<int>(b.size()));
  return result == 0 ? 0 : result - 2;
}

void expectSystemOrder(console_runtime::CollationText a, console_runtime::CollationText b, const char* what) {
  const int actual = console_runtime::localeOrder(a, b);
  const int expected = systemOrder(a.bytes(), b.bytes());
  if (actual == expected) return;
  ++failures;
  writeText(0, what);
  writeText(0, ": localeOrder is ");
  writeInteger(0, actual);
  writeText(0, ", CompareStringA says ");
  writeInteger(0, expected);
  endLine();
}

// Bytes the collations treat differently: letters of both cases, blanks,
// punctuation it ignores at first, digits, NULs, control and high bytes.
constexpr std::string_view alphabet("aAbBhHzZ -'.,09\0\t\x01\x7f\x80\x9f\xa0\xc4\xe4\xe9\xc9\xdf\xf6\xff", 31);

std::uint32_t seed = 26;
std::string randomText(std::size_t maxLength) {
  std::string text;
  seed = seed * 1664525u + 1013904223u;
  const std::size_t length = (seed >> 8) % (maxLength + 1);
  for (std::size_t i = 0; i < length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    text += alphabet[(seed >> 8) % alphabet.size()];
  }
  return text;
}

void collationIsTheSystems() {
  for (int i = 0; i < 3000; ++i) {
    const std::string a = randomText(12);
    std::string b = randomText(12);
    if (i % 3 == 0) b = a.substr(0, b.size() % (a.size() + 1)) + b.substr(0, 2);
    expectSystemOrder(std::string_view(a), std::string_view(b), "random views");
    expectSystemOrder(console_runtime::Text{a}, console_runtime::Text{b}, "random Texts");
  }
  // One long line against many texts, as a lookup compares it, and the same
  // Text after each change.
  console_runtime::Text line{std::string(300'000, 'x')};
  for (int change = 0; change < 4; ++change) {
    for (const std::string_view name : phone_book::names) {
      expectSystemOrder(name, line, "a name and the long line");
      expectSystemOrder(line, name, "the long line and a name");
    }
    const std::string piece = randomText(5);
    if (change == 2) {
      line.clear();
    }
    if (!line.append(piece) || !line.append("Hoyle")) ++failures;
    expectSystemOrder(line, "Hoyle", "the changed line");
  }
}

std::uint32_t nextRandom() {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Long lines against names, decided near where a line's start is cut (128,
// 256, 2048 or 4096 bytes) or not by its start at all: a piece of the name,
// then what the first level ignores, the name's letters again, or Czech's
// "c" and "h", up to about the cut, then what decides, then a long tail.
void longLinesAreTheSystems() {
  constexpr std::string_view filler[] = {"-", " ", "'", ".", "\t", "\x01", {"\0", 1}, "c", "h", "ch", "a", "A", "\xe9"};
  constexpr std::size_t cuts[] = {128, 256, 2048, 4096};
  // Now and then a name of any bytes at all: each code page's own letters
  // and symbols.
  const auto anyBytes = [] {
    std::string text(nextRandom() % 6, '\0');
    for (char& byte : text) byte = static_cast<char>(nextRandom());
    return text;
  };
  for (int i = 0; i < 900; ++i) {
    const std::string name = i % 3 == 2 ? anyBytes() : randomText(8);
    std::string line{name.substr(0, nextRandom() % (name.size() + 1))};
    const std::size_t cut = cuts[i % 4] + nextRandom() % 9 - 4;
    const std::string_view repeated = filler[nextRandom() % std::size(filler)];
    const bool same = nextRandom() % 2 == 0;
    while (line.size() + 2 < cut) line += same ? repeated : filler[nextRandom() % std::size(filler)];
    line += i % 3 == 2 ? anyBytes() : randomText(3);
    const bool ignoredTail = nextRandom() % 2 == 0;
    while (line.size() < 40'000) line += ignoredTail ? std::string_view("-- ") : std::string_view(randomText(6));
    expectSystemOrder(std::string_view(line), std::string_view(name), "a long line and a name");
    expectSystemOrder(name.c_str(), console_runtime::Text{line}, "a name and a long Text");
  }
  // Greek's dialytika tonos and diaeresis (code page 1253): wine's sort keys
  // order them otherwise than its CompareString does.
  const std::string symbols = "\xa1 " + std::string(40'000, 'x');
  expectSystemOrder(std::string_view(symbols), "\xa8", "a long line whose sort key misleads");
}

UINT userAnsiCodePage() {
  DWORD codePage = 0;
  const int got = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                 reinterpret_cast<LPSTR>(&codePage), sizeof codePage);
  return got == 0 || codePage == 0 ? CP_ACP : codePage;
}

void expectSystemConversion(UINT codePage, const std::string& bytes, const char* what) {
  const int count = static_cast<int>(bytes.size());
  std::wstring mine(bytes.size(), L'\0'), its(bytes.size(), L'\0');
  const int myLength = console_runtime::toUtf16(codePage, bytes.data(), count, mine.data());
  const int itsLength = MultiByteToWideChar(codePage, 0, bytes.data(), count, its.data(), count);
  if (myLength == itsLength && mine == its) return;
  ++failures;
  writeText(0, what);
  writeText(0, ": the conversion to UTF-16 differs from MultiByteToWideChar's in code page ");
  writeInteger(0, static_cast<std::int32_t>(codePage));
  endLine();
}

void conversionIsTheSystems() {
  for (const UINT codePage : {userAnsiCodePage(), UINT{CP_ACP}, UINT{1252}, UINT{1251}, UINT{932}}) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
      expectSystemConversion(codePage, std::string(1, static_cast<char>(byte)), "one byte");
      all += static_cast<char>(byte);
    }
    expectSystemConversion(codePage, all, "every byte");
    std::string text;
    while (text.size() < 200'000) {
      seed = seed * 1664525u + 1013904223u;
      // Mostly ASCII in runs, as long lines are, with every other byte among them.
      text += (seed >> 28) < 12 ? std::string((seed >> 8) % 40, static_cast<char>(0x20 + (seed >> 16) % 0x5f))
                                : std::string(1, static_cast<char>(seed >> 20));
    }
    expectSystemConversion(codePage, text, "a long random text");
  }
}

}  // namespace

int main() {
  conversionIsTheSystems();
  collationIsTheSystems();
  longLinesAreTheSystems();

  const auto& names = phone_book::names;
  for (int i = 0; i < phone_book::SIZE; ++i) {
    for (int j = 0; j < phone_book::SIZE; ++j) expectOrder(names[i], names[j], i < j ? -1 : i == j ? 0 : 1);
  }

  // The collation, not the byte order: lower case sorts before upper case
  // of the same letter and among the upper-case names by its letter.
  expectOrder("hall", "Hall", -1);
  expectOrder("Hall", "hall", 1);
  expectOrder("hall", "Hoyle", -1);
  expectApart("HALL", "Hall");

  for (const std::string_view other : {" Hall", "Hall ", "  Hall  ", "Ha ll", "Hall\t", "Hal", "Halll"})
    expectApart("Hall", other);

  // Texts the collation may call equal stay apart, and equal texts are 0.
  expectApart(std::string_view("Hall\0", 5), "Hall");
  expectApart(std::string_view("Hall\0x", 6), std::string_view("Hall\0y", 6));
  expectOrder("", "", 0);
  expectOrder(std::string_view("Kimura\0", 7), std::string_view("Kimura\0", 7), 0);
  return failures;
}
