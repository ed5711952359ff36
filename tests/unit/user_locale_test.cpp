// compareNames on the real platform collates in the user's locale, taken from
// the environment.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "phone_book.hpp"
#include "platform/platform.hpp"

namespace {

using phone_book::compareNames;

bool localeInstalled(const char* name) {
  const bool installed = std::setlocale(LC_COLLATE, name) != nullptr;
  std::setlocale(LC_COLLATE, "C");
  return installed;
}

// The environment names `locale`, and the platform takes it from there.
void useLocale(const char* locale) {
  setenv("LC_ALL", locale, 1);
  console_runtime::systemPlatform().loadUserLocale();
}

TEST(UserLocale, TheCLocaleOrdersByBytes) {
  useLocale("C");
  EXPECT_EQ(compareNames("hall", "Hall"), 1);
  EXPECT_EQ(compareNames("Hall", "Pike"), -1);
}

TEST(UserLocale, AnEnglishLocaleOrdersByItsCollationAndKeepsTheBookInOrder) {
  if (!localeInstalled("en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 is not installed";
  useLocale("en_US.UTF-8");
  for (int i = 0; i + 1 < phone_book::SIZE; ++i)
    EXPECT_EQ(compareNames(phone_book::names[i], phone_book::names[i + 1]), -1) << phone_book::names[i];
  // Byte order would put every capital first: "hall" after "Hoyle".
  EXPECT_EQ(compareNames("hall", "Hall"), -1);
  EXPECT_EQ(compareNames("hall", "Hoyle"), -1);
  EXPECT_EQ(compareNames("Hall", "Hall"), 0);
}

// Pairs whose order is decided in the first piece, in a later one after a
// NUL, or by the byte tie-break, and texts of every kind of storage.
const std::pair<std::string_view, std::string_view> orderedPairs[] = {
    {"Hall", "Hoyle"},
    {"hall", "Hall"},
    {{"Hall\0a", 6}, {"Hall\0b", 6}},
    {{"Hall\0", 5}, {"Hall\0x", 6}},
    {"Hall", {"Hall\0", 5}},
    {{"\0Pike", 5}, {"\0pike", 5}},
    {"Hoyle", "Hoyle-"},
    {"K", "Kimura Kimura Kimura Kimura Kimura Kimura Kimura Kimura"},
};

// Where the texts stand makes no difference: a Text is collated in place,
// a bare view is copied first, and both give the same order.
TEST(UserLocale, TextsInPlaceAndCopiedCollateAlike) {
  for (const char* locale : {"C", "en_US.UTF-8"}) {
    if (!localeInstalled(locale)) continue;
    useLocale(locale);
    for (const auto& [first, second] : orderedPairs) {
      const int copied = compareNames(first, second);
      EXPECT_NE(copied, 0) << locale << ": " << first;
      const console_runtime::Text a{first}, b{second};
      EXPECT_EQ(compareNames(a, b), copied) << locale << ": " << first;
      EXPECT_EQ(compareNames(first, b), copied) << locale << ": " << first;
      EXPECT_EQ(compareNames(b, a), -copied) << locale << ": " << first;
      const std::string longer = std::string(second) + std::string(3 << 20, 'x');
      EXPECT_EQ(compareNames(console_runtime::Text{longer}, first), compareNames(std::string_view(longer), first))
          << locale << ": " << first;
    }
  }
}

}  // namespace
