// compareNames on the real platform collates in the user's locale, taken from
// the environment.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "collation/posix_collation.hpp"
#include "console_runtime/locale_order.hpp"
#include "fake_platform.hpp"
#include "phone_book.hpp"
#include "platform/platform.hpp"
#include "program.hpp"

namespace {

using phone_book::compareNames;

bool localeInstalled(const char* name) {
  const bool installed = std::setlocale(LC_COLLATE, name) != nullptr;
  std::setlocale(LC_COLLATE, "C");
  return installed;
}

// While this lives, the environment names `locale`, and the running
// program's collation is a fresh one, which takes it from there.
class UserLocale {
 public:
  explicit UserLocale(const char* locale) { setenv("LC_ALL", locale, 1); }

 private:
  console_runtime::PosixCollation collation_;
  console_runtime::Program program_{console_runtime::systemPlatform(), collation_};
  console_runtime::testing::ProgramScope scope_{program_};
};

TEST(UserLocale, TheCLocaleOrdersByBytes) {
  const UserLocale user{"C"};
  EXPECT_EQ(compareNames("hall", "Hall"), 1);
  EXPECT_EQ(compareNames("Hall", "Pike"), -1);
}

TEST(UserLocale, AnEnglishLocaleOrdersByItsCollationAndKeepsTheBookInOrder) {
  if (!localeInstalled("en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 is not installed";
  const UserLocale user{"en_US.UTF-8"};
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
    const UserLocale user{locale};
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

// The pieces between NULs one after the other, a text that runs out of
// pieces first sorting first: the same signs in every locale, for short
// texts (strcoll's) and long ones (the tables').
TEST(UserLocale, PiecesAfterANulOrderTheSameInEveryLocale) {
  const std::string name(70, 'k');
  const std::string nul(1, '\0');
  const std::pair<std::string, std::string> ordered[] = {
      {"Hall", "Hall" + nul},
      {"Hall" + nul, "Hall" + nul + "a"},
      {"Hall" + nul + "a", "Hall" + nul + "b"},
      {"Hall" + nul + "b", "Hall" + nul + "b" + nul},
      {nul + "Hall", nul + "Hoyle"},
      {nul, nul + nul},
      {name, name + nul},
      {name + nul + name, name + nul + name + "k"},
  };
  for (const char* locale : {"C", "en_US.UTF-8", "fr_CA.UTF-8", "cs_CZ.UTF-8", "th_TH.UTF-8", "ja_JP.UTF-8",
                             "de_DE.ISO-8859-1", "zh_CN.GBK"}) {
    if (!localeInstalled(locale)) continue;
    const UserLocale user{locale};
    for (const auto& [first, second] : ordered) {
      EXPECT_EQ(compareNames(std::string_view{first}, std::string_view{second}), -1)
          << locale << ": " << first.size() << " and " << second.size();
      EXPECT_EQ(compareNames(std::string_view{second}, std::string_view{first}), 1)
          << locale << ": " << first.size() << " and " << second.size();
    }
  }
}

// Lines with long runs of characters a locale weighs little (blanks, dashes,
// zero-width spaces, control characters), ordered by the locale's tables,
// must keep exactly strcoll's order against names: above all where the line
// is the name with runs between its characters, so that only the later
// levels decide. Each locale gets characters in its own encoding, and bytes
// that begin no character among them.
struct CollationCase {
  const char* locale;
  std::vector<std::string> characters;
  std::vector<std::string> quiet;  // what the runs are made of
};

const std::vector<std::string> utf8Characters = {"a",
                                                 "A",
                                                 "b",
                                                 "e",
                                                 "\xc3\xa9",
                                                 "\xc3\x89",
                                                 "c",
                                                 "h",
                                                 "C",
                                                 "H",
                                                 "1",
                                                 "9",
                                                 "\xc3\xa6",
                                                 "\xc3\x9f",
                                                 "\xe0\xb8\x81",
                                                 "\xe0\xb9\x80",
                                                 "\xe3\x83\xbc",
                                                 "l",
                                                 "\xc3\xb6",
                                                 "s",
                                                 "z",
                                                 "\xc5\xbe",
                                                 "\xc4\xb1",
                                                 "\xc4\xb0",
                                                 "\xf0\x9f\x98\x80"};
const std::vector<std::string> utf8Quiet = {" ",
                                            "-",
                                            ".",
                                            "'",
                                            "_",
                                            ",",
                                            "\t",
                                            "\x01",
                                            "\x7f",
                                            "/",
                                            "(",
                                            "@",
                                            "\xc2\xad",
                                            "\xc2\xa0",
                                            "\xcc\x81",
                                            "\xcc\x80",
                                            "\xcc\x88",
                                            "\xe2\x80\x8b",
                                            "\xe2\x80\x94",
                                            "\x80",
                                            "\xc3",
                                            "\xe2\x80"};
const std::vector<std::string> latin1Characters = {"a", "A", "b", "e",    "\xe9", "\xc9", "c",    "h", "C",
                                                   "H", "1", "9", "\xe6", "\xdf", "l",    "\xf6", "s", "z"};
const std::vector<std::string> latin1Quiet = {" ",    "-",    ".", "'", "_", ",",    "\t",
                                              "\x01", "\xad", "/", "(", "@", "\xa0", "\x7f"};
const std::vector<std::string> gbkCharacters = {"a", "A", "b", "c", "h", "1", "\xb0\xa1", "\x81\x40"};
const std::vector<std::string> gbkQuiet = {" ", "-",        ".",        "'",        "_",    ",",    "\t",    "\x01",
                                           "@", "\xa1\xa1", "\xa1\xaa", "\xa3\xad", "\x81", "\xff", "\xa1-", "\xb0 "};

const CollationCase collationCases[] = {
    {"en_US.UTF-8", utf8Characters, utf8Quiet}, {"fr_CA.UTF-8", utf8Characters, utf8Quiet},
    {"cs_CZ.UTF-8", utf8Characters, utf8Quiet}, {"th_TH.UTF-8", utf8Characters, utf8Quiet},
    {"ja_JP.UTF-8", utf8Characters, utf8Quiet}, {"de_DE.ISO-8859-1", latin1Characters, latin1Quiet},
    {"zh_CN.GBK", gbkCharacters, gbkQuiet},
};

int strcollSign(const std::string& a, const std::string& b) {
  const int order = std::strcoll(a.c_str(), b.c_str());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

TEST(UserLocale, LongRunsOfCharactersTheLocaleHardlyWeighsKeepStrcollsOrder) {
  const char* roundsSetting = std::getenv("COLLATION_ROUNDS");  // more, for a longer search
  const int rounds = roundsSetting ? std::atoi(roundsSetting) : 300;
  int installed = 0;
  for (const CollationCase& collationCase : collationCases) {
    // Named, not bound: lambdas below use them, which clang before 16 refuses of bindings.
    const char* const locale = collationCase.locale;
    const std::vector<std::string>& characters = collationCase.characters;
    const std::vector<std::string>& quiet = collationCase.quiet;
    if (!localeInstalled(locale)) continue;
    ++installed;
    const UserLocale user{locale};
    std::setlocale(LC_COLLATE, locale);  // for strcoll itself
    std::mt19937 random(7);
    const auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    const auto one = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const auto anyCharacter = [&] { return chance(70) ? one(characters) : one(quiet); };
    const auto run = [&] {
      std::string text;
      const std::string repeated = one(quiet);
      const bool same = chance(50);
      for (unsigned count = random() % 200; count > 0; --count) text += same ? repeated : one(quiet);
      return text;
    };
    const auto some = [&](unsigned most) {
      std::string text;
      for (unsigned count = random() % (most + 1); count > 0; --count) text += anyCharacter();
      return text;
    };
    for (int round = 0; round < rounds; ++round) {
      std::string name, line;
      if (chance(50)) {
        // The name's characters, with runs before some of them, some left
        // out or changed.
        std::vector<std::string> nameCharacters;
        for (unsigned count = chance(30) ? 8 + random() % 83 : random() % 7; count > 0; --count)
          nameCharacters.push_back(anyCharacter());
        for (const std::string& character : nameCharacters) {
          name += character;
          if (chance(40)) line += run();
          if (chance(10)) continue;                         // a character left out
          line += chance(10) ? anyCharacter() : character;  // or another in its place
        }
      } else {
        // A run in the name too, and a longer or shorter one of the same in
        // the line at the same place: the last level decides deep in it.
        const std::string start = some(3), repeated = one(quiet), end = some(2);
        name = start;
        line = start;
        for (unsigned count = random() % 150; count > 0; --count) name += repeated;
        for (unsigned count = random() % 400; count > 0; --count) line += repeated;
        name += end;
        line += chance(50) ? end : some(2);
      }
      while (line.size() < 256) line += run();  // long enough for the tables
      const int expected = strcollSign(line, name);
      ASSERT_EQ(console_runtime::localeOrder(console_runtime::Text{line}, std::string_view{name}), expected)
          << locale << ", " << line.size() << " bytes: " << line << " | " << name;
      ASSERT_EQ(console_runtime::localeOrder(name.c_str(), console_runtime::Text{line}), -expected)
          << locale << ", " << line.size() << " bytes: " << line << " | " << name;
    }
  }
  if (installed == 0) GTEST_SKIP() << "none of the collating locales is installed";
}

// Long lines in en_US.UTF-8, whose second level is compared from the end:
// runs of marks that weigh at the second level, a name with a run of its
// own against a longer one, runs before and after the name.
TEST(UserLocale, LongRunsBeforeAndAfterANameKeepStrcollsOrder) {
  if (!localeInstalled("en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 is not installed";
  const UserLocale user{"en_US.UTF-8"};
  std::setlocale(LC_COLLATE, "en_US.UTF-8");
  const auto times = [](std::string_view text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  };
  const std::pair<std::string, std::string> pairs[] = {
      {"a" + times("\xcc\x81", 300) + "\xcc\x80", "a\xcc\x80"},  // acute accents, then a grave one
      {"Hoyle" + times("-", 1000), "Hoyle" + times("-", 200)},
      {"Hoyle" + times("-", 1000) + "x", "Hoyle"},
      {times("-", 1000) + "Hoyle", "Hoyle"},
      {"Hoyle" + times("\xe2\x80\x8b", 500), "Hoyle\xe2\x80\x8b"},  // zero-width spaces
  };
  for (const auto& [line, name] : pairs) {
    const int expected = strcollSign(line, name);
    EXPECT_EQ(console_runtime::localeOrder(console_runtime::Text{line}, name.c_str()), expected) << name;
    EXPECT_EQ(console_runtime::localeOrder(name.c_str(), console_runtime::Text{line}), -expected) << name;
  }
}

}  // namespace
