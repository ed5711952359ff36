// compareNames on the real platform collates in the user's locale, taken from
// the environment when it is first needed. Each case runs in a fresh process,
// since the locale is loaded once.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "phone_book.hpp"

namespace {

using phone_book::compareNames;

bool localeInstalled(const char* name) {
  const bool installed = std::setlocale(LC_COLLATE, name) != nullptr;
  std::setlocale(LC_COLLATE, "C");
  return installed;
}

// Runs `check` in a new process whose environment names `locale`.
template <typename Check>
void inLocale(const char* locale, Check check) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("LC_ALL", locale, 1);
        std::exit(check() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "")
      << locale;
}

TEST(UserLocale, TheCLocaleOrdersByBytes) {
  inLocale("C", [] { return compareNames("hall", "Hall") == 1 && compareNames("Hall", "Pike") == -1; });
}

TEST(UserLocale, AnEnglishLocaleOrdersByItsCollationAndKeepsTheBookInOrder) {
  if (!localeInstalled("en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 is not installed";
  inLocale("en_US.UTF-8", [] {
    bool sorted = true;
    for (int i = 0; i + 1 < phone_book::SIZE; ++i)
      sorted = sorted && compareNames(phone_book::names[i], phone_book::names[i + 1]) == -1;
    // Byte order would put every capital first: "hall" after "Hoyle".
    return sorted && compareNames("hall", "Hall") == -1 && compareNames("hall", "Hoyle") == -1 &&
           compareNames("Hall", "Hall") == 0;
  });
}

}  // namespace
