// The phone book both lookup programs share: six people, sorted by name
// under compareNames, and their telephone numbers.
#pragma once

#include <string_view>

#include "console_runtime.hpp"
#include "console_runtime/locale_order.hpp"

namespace phone_book {

inline constexpr int SIZE = 6;

using nameString6 = std::string_view[SIZE];
using phoneString6 = std::string_view[SIZE];

inline constexpr nameString6 names = {"Hall", "Harrison", "Hoyle", "Kimura", "Lopez", "Pike"};
inline constexpr phoneString6 phones = {"555-6783", "555-0199", "555-9974", "555-2377", "555-7772", "555-1716"};

// A column of the book as BoundedText values, for the program that reads its
// input into a BoundedText.
class BoundedColumn {
 public:
  constexpr explicit BoundedColumn(const std::string_view (&texts)[SIZE]) {
    for (int i = 0; i < SIZE; ++i) entries_[i] = texts[i];
  }
  constexpr const console_runtime::BoundedText& operator[](int i) const { return entries_[i]; }

 private:
  console_runtime::BoundedText entries_[SIZE];
};

inline constexpr BoundedColumn boundedNames{names};
inline constexpr BoundedColumn boundedPhones{phones};

// The user's locale order, case-sensitive, blanks counting, over both texts'
// full lengths: -1, 0 or 1. Only identical texts compare as 0.
int compareNames(console_runtime::CollationText a, console_runtime::CollationText b);

}  // namespace phone_book
