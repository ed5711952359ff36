// compareNames: the book's order, case and blanks, and the tie-break that
// keeps different names apart when the locale calls them equal.
#include <gtest/gtest.h>

#include "fake_platform.hpp"
#include "phone_book.hpp"

namespace {

using phone_book::compareNames;

TEST(CompareNames, TheBookIsInAscendingOrderUnderTheUsersLocale) {
  for (int i = 0; i + 1 < phone_book::SIZE; ++i) {
    EXPECT_EQ(compareNames(phone_book::names[i], phone_book::names[i + 1]), -1) << phone_book::names[i];
    EXPECT_EQ(compareNames(phone_book::names[i + 1], phone_book::names[i]), 1) << phone_book::names[i];
    EXPECT_EQ(compareNames(phone_book::names[i], phone_book::names[i]), 0) << phone_book::names[i];
  }
}

TEST(CompareNames, CaseBlanksAndFullLengthsCount) {
  for (const std::string_view other : {"hall", "HALL", " Hall", "Hall ", "Hal", "Halll", "Hall\t"})
    EXPECT_NE(compareNames("Hall", other), 0) << other;
  EXPECT_NE(compareNames(std::string_view("Hall\0x", 6), std::string_view("Hall\0y", 6)), 0);
  EXPECT_NE(compareNames(std::string_view("Hall\0", 5), "Hall"), 0);
  EXPECT_EQ(compareNames("", ""), 0);
}

TEST(CompareNames, OnlyIdenticalTextsAreEqualWhateverTheLocaleSays) {
  console_runtime::testing::FakeProgram program;
  program.collation.caseBlind = true;
  EXPECT_EQ(compareNames("hall", "Hall"), 1);  // byte order: 'h' after 'H'
  EXPECT_EQ(compareNames("Hall", "hall"), -1);
  EXPECT_EQ(compareNames("Hall", "Hall"), 0);
  EXPECT_EQ(compareNames("Hall", "Pike"), -1);
}

// Texts of different lengths that the locale calls equal: the shorter one
// first, as byte order has it.
TEST(CompareNames, TheLengthBreaksATieThatTheBytesLeave) {
  console_runtime::testing::FakeProgram program;
  program.collation.ignoredByte = '-';
  for (const auto& [shorter, longer] :
       {std::pair{"Hall", "Hall-"}, {"Hall", "Hall--"}, {"", "-"}, {"Ha-ll", "Ha-ll-"}}) {
    EXPECT_EQ(compareNames(shorter, longer), -1) << shorter << " " << longer;
    EXPECT_EQ(compareNames(longer, shorter), 1) << shorter << " " << longer;
  }
  // Where the common bytes differ, they decide, whatever the lengths.
  EXPECT_EQ(compareNames("Hal-l", "Hall"), -1);
  EXPECT_EQ(compareNames("Hall", "Hal-l"), 1);
  EXPECT_EQ(compareNames("Hall-", "Hall-"), 0);
}

}  // namespace
