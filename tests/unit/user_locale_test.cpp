// compareNames on the real platform collates in the user's locale, taken from
// the environment.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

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

}  // namespace
