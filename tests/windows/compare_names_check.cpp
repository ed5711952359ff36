// compareNames with the system's own collation (CompareStringA under the
// user's default locale): the book's order, case and blanks counting, and
// the byte tie-break where the collation calls different names equal.
// Prints one line per failed check; the exit code is the number of failures.
#include <string_view>

#include "console_runtime.hpp"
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

}  // namespace

int main() {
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
