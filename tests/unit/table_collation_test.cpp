// The order by the locale's tables against the C library's strcoll, in
// locales of every kind: four levels with the second compared from the end
// (English, French with its letters so too, Czech with "ch"), four levels
// all forward (Thai), one level (Japanese), a single-byte and a two-byte
// encoding other than UTF-8. On every pair the fast comparison gives the
// reference comparison's very value, and the reference strcoll's.
#include "collation/glibc/table_collation.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "collation/glibc/strcoll_agreement.hpp"
#include "reference_collation.hpp"

namespace {

using console_runtime::ReferenceCollation;
using console_runtime::TableCollation;

int sign(int order) { return (order > 0) - (order < 0); }

// strcoll on the texts up to their first NUL.
int strcollOrder(std::string_view a, std::string_view b) {
  const std::string terminatedA{a.substr(0, a.find('\0'))}, terminatedB{b.substr(0, b.find('\0'))};
  return std::strcoll(terminatedA.c_str(), terminatedB.c_str());
}
int strcollSign(std::string_view a, std::string_view b) { return sign(strcollOrder(a, b)); }

// While this lives, LC_COLLATE is `name` (if installed) and the tables are
// its own.
class Locale {
 public:
  explicit Locale(const char* name)
      : installed_(std::setlocale(LC_COLLATE, name) != nullptr), byteOrder_(std::strcmp(name, "C") == 0) {
    if (installed_) loaded_ = collation_.load() && reference_.load();
  }
  ~Locale() { std::setlocale(LC_COLLATE, "C"); }

  bool installed() const { return installed_; }
  bool loaded() const { return loaded_; }
  TableCollation& collation() { return collation_; }

  // The fast order is the reference's, the reference strcoll's; the
  // failure message names the texts as bytes.
  void expectStrcollsOrder(std::string_view a, std::string_view b, const char* locale) {
    const std::optional<int> order = collation_.order(a, b);
    ASSERT_TRUE(order.has_value());
    const int reference = reference_.order(a, b);
    ASSERT_EQ(*order, reference) << locale << ", fast against reference: " << hex(a) << " | " << hex(b);
    // In byte order strcoll is strcmp, whose value only its sign promises
    // (the C library of ARM64 gives other magnitudes than x86's).
    const int strcolls = byteOrder_ ? sign(strcollOrder(a, b)) : strcollOrder(a, b);
    ASSERT_EQ(byteOrder_ ? sign(reference) : reference, strcolls)
        << locale << ", reference against strcoll: " << hex(a) << " | " << hex(b);
  }

 private:
  static std::string hex(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < 600; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte >= 0x20 && byte < 0x7F) {
        shown += static_cast<char>(byte);
      } else {
        static constexpr char digits[] = "0123456789abcdef";
        shown += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
      }
    }
    return text.size() > 600 ? shown + "... (" + std::to_string(text.size()) + " bytes)" : shown;
  }

  TableCollation collation_;
  ReferenceCollation reference_;
  bool installed_;
  bool byteOrder_;
  bool loaded_ = false;
};

// What texts are made of, per encoding: what the locales weigh little
// (blanks, punctuation, marks, stray bytes), mixed with letters, digits and
// characters of other scripts.
struct Alphabet {
  std::vector<std::string> weak;  // runs are made of these
  std::vector<std::string> strong;
  std::string ideographs;  // weighed at the first level only, where the encoding has them
};

const Alphabet utf8{{" ",
                     "\t",
                     "-",
                     ".",
                     "'",
                     ",",
                     "_",
                     "\xc2\xa0",
                     "\xe2\x80\x94",
                     "\xc2\xad",
                     "\xe2\x80\x8b",
                     "\xcc\x81",
                     "\xcc\x80",
                     "\xcc\x88",
                     "\xc2\xb7",
                     "\x01",
                     "\x7f",
                     "\x80",
                     "\xc3",
                     "\xe2\x80",
                     "\xe0\xb9\x88",
                     "1",
                     "7",
                     "\xea\xb0\x80"},
                    {"a",
                     "A",
                     "b",
                     "B",
                     "c",
                     "h",
                     "ch",
                     "CH",
                     "l",
                     "l\xc2\xb7l",
                     "e",
                     "\xc3\xa9",
                     "\xc3\x89",
                     "\xc3\x9f",
                     "\xc3\xa6",
                     "\xe0\xb8\x81",
                     "\xe0\xb9\x80",
                     "\xe0\xb9\x80\xe0\xb8\xa5",
                     "\xe3\x81\x8b",
                     "\xe3\x83\xbc",
                     "\xe4\xb8\x80",
                     "\xe4\xb8\xad",
                     "\xd0\xb8",
                     "\xd0\xb8\xcc\x86",
                     "\xce\xb1",
                     "\xef\xbc\xa1",
                     "\xf0\x9f\x98\x80",
                     "z"},
                    "\xe4\xb8\xad\xe4\xb8\x80"};
const Alphabet latin1{{" ", "\t", "-", ".", "'", ",", "_", "\xa0", "\xad", "\xb7", "\x01", "\x7f", "1", "7", "\xbd"},
                      {"a", "A", "b", "c", "h", "ch", "l", "l\xb7", "e", "\xe9", "\xc9", "\xdf", "\xe6", "\xf6", "z"},
                      ""};
const Alphabet gbk{
    {" ", "\t", "-", ".", "'", ",", "_", "\xa1\xa1", "\xa1\xaa", "\xa3\xad", "\x81", "\xff", "1", "7", "\xa2\xb1"},
    {"a", "A", "b", "c", "h", "e", "\xb0\xa1", "\xd6\xd0", "\xd2\xbb", "\x81\x40", "\xa3\xc1", "\xa6\xc1", "z"},
    "\xd6\xd0\xb0\xa1"};

// UTF-8 with more of the scripts whose lists of sequences are long:
// Devanagari (a nukta, a virama, a conjunct), Tibetan (one of its longest
// sequences, of five characters, and a place of its block no character
// holds, which the locales take byte by byte), Arabic, Greek, Vietnamese,
// Thai; and two different marks one after the other.
const Alphabet utf8Scripts = [] {
  Alphabet alphabet = utf8;
  alphabet.weak.insert(alphabet.weak.end(),
                       {"\xe0\xa4\xbc", "\xe0\xa5\x8d", "\xe0\xbc\x8b", "\xe0\xbe\x90", "\xd9\x8e", "\xd9\x91",
                        "\xcc\x89", "\xcc\xa3", "\xe2\x80\x8d", "\xe2\x80\x8c", "\xcc\x81\xcc\x80", "\xe0\xbd\x88"});
  alphabet.strong.insert(
      alphabet.strong.end(),
      {"\xe0\xa4\x95", "\xe0\xa5\x98", "\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7", "\xe0\xbd\x80", "\xe0\xbd\xa9",
       "\xe0\xbd\x94\xe0\xbd\xb4\xe0\xbd\xa6\xe0\xbe\x9f\xe0\xbd\xb2", "\xd8\xa8", "\xd9\x84\xd8\xa7", "\xce\xb1",
       "\xce\xac", "\xe1\xbc\x80", "\xe1\xbb\x87", "\xc6\xa1", "\xc4\x91", "\xe0\xb8\x81\xe0\xb9\x88"});
  return alphabet;
}();
// GBK's pieces and GB18030's four-byte ones: the combining acute, the
// zero-width space and the Devanagari nukta, a character beyond the BMP,
// Devanagari, Latin letters, one of the longest sequences.
const Alphabet gb18030 = [] {
  Alphabet alphabet = gbk;
  alphabet.weak.insert(alphabet.weak.end(), {"\x81\x30\xbc\x37", "\x81\x36\xa4\x37", "\x81\x31\xd2\x38"});
  alphabet.strong.insert(alphabet.strong.end(),
                         {"\x94\x39\xfc\x36", "\x81\x31\xce\x39", "\x81\x30\x86\x38", "\x81\x30\x8d\x33",
                          "\x81\x32\xfa\x33\x81\x32\xf3\x37\x81\x32\xf5\x32"});
  return alphabet;
}();
// The tests' own locale: a sequence of nine bytes and ones that begin like
// it, an element that weighs at the backward level only ("." and the
// acute), an expansion, and digits of another rule set, where "2" weighs
// nothing at the second level.
const Alphabet shapes{{" ", "-", ".", "\xc2\xb7", "\xcc\x81", "2", "1"},
                      {"a", "A", "c", "ch", "e", "\xc3\xa9", "h", "l", "l\xc2\xb7l", "n", "q", "s", "u", "sequences",
                       "sequence", "seq", "\xc3\xa6"},
                      ""};

struct LocaleCase {
  const char* name;
  const Alphabet& alphabet;
};

const LocaleCase locales[] = {
    {"en_US.UTF-8", utf8},        {"fr_CA.UTF-8", utf8},         {"cs_CZ.UTF-8", utf8},
    {"th_TH.UTF-8", utf8},        {"ja_JP.UTF-8", utf8},         {"de_DE.ISO-8859-1", latin1},
    {"zh_CN.GBK", gbk},           {"hi_IN.UTF-8", utf8Scripts},  {"dz_BT.UTF-8", utf8Scripts},
    {"zh_CN.GB18030", gb18030},   {"vi_VN.UTF-8", utf8Scripts},  {"el_GR.UTF-8", utf8Scripts},
    {"ar_EG.UTF-8", utf8Scripts}, {"test_shapes.UTF-8", shapes}, {"test_backward_positions.UTF-8", shapes},
};

// Texts as the ways a comparison goes wrong call for them: short ones, a
// text against a copy with pieces left out, changed or with runs put in
// (the first level ties and a backward level decides), runs of one weak
// piece or of several, and an ideograph before a run.
class Texts {
 public:
  Texts(const Alphabet& alphabet, unsigned seed) : alphabet_(alphabet), random_(seed) {}

  std::string independent() {
    std::string text = chance(30) ? common_ : "";
    for (unsigned count = below(20); count > 0; --count) text += any();
    return text;
  }

  std::string run(unsigned longest) {
    if (chance(20)) return periodicRun(below(4 * longest));
    std::string text;
    const std::string& same = one(alphabet_.weak);
    const bool repeated = chance(50);
    for (unsigned count = 1 + below(longest); count > 0; --count) text += repeated ? same : one(alphabet_.weak);
    return text;
  }

  // A few weak pieces over and over, at least `least` bytes, the last copy
  // perhaps cut short.
  std::string periodicRun(std::size_t least) {
    std::string period;
    for (unsigned count = 2 + below(3); count > 0; --count) period += one(alphabet_.weak);
    std::string text = period;
    while (text.size() < least) text += period;
    return chance(30) ? text + period.substr(0, below(static_cast<unsigned>(period.size()))) : text;
  }

  // Of pieces of one byte, each an element of its own in every locale
  // here, mixed with a few of the others.
  std::string shortRun(unsigned longest) {
    static const std::string bytes[] = {" ", "-", ".", "1", "7", ","};
    std::string text = chance(20) ? one(alphabet_.weak) : "";
    for (unsigned count = 1 + below(longest); count > 0; --count) text += bytes[below(std::size(bytes))];
    return text;
  }

  // Of strong pieces only, at least `least` bytes.
  std::string strongRun(std::size_t least) {
    std::string text;
    while (text.size() < least) text += one(alphabet_.strong);
    return text;
  }

  // Of weak pieces other than digits: what most locales weigh nothing at
  // their first level, at least `least` bytes of it.
  std::string quietRun(std::size_t least) {
    std::string text;
    while (text.size() < least) {
      const std::string& piece = one(alphabet_.weak);
      if (piece != "1" && piece != "7") text += piece;
    }
    return text;
  }

  std::string withRuns(unsigned pieces, unsigned longestRun) {
    std::string text;
    for (unsigned count = pieces; count > 0; --count) text += chance(25) ? run(longestRun) : any();
    return text;
  }

  // A copy changed in a way the first level may not see.
  std::string derived(const std::string& text) {
    std::string copy = text;
    for (unsigned changes = 1 + below(3); changes > 0; --changes) {
      const std::size_t at = copy.empty() ? 0 : below(static_cast<unsigned>(copy.size()) + 1);
      switch (below(4)) {
        case 0:
          copy.insert(at, run(12));
          break;
        case 1:
          copy.insert(at, one(alphabet_.weak));
          break;
        case 2:
          if (at < copy.size()) copy.erase(at, 1 + below(3));
          break;
        default:
          copy.insert(at, any());
      }
    }
    return copy;
  }

  bool chance(unsigned percent) { return below(100) < percent; }
  unsigned below(unsigned bound) { return static_cast<unsigned>(random_() % bound); }
  void refreshCommonStart() { common_ = withRuns(below(4), 3); }

 private:
  const std::string& one(const std::vector<std::string>& from) {
    return from[below(static_cast<unsigned>(from.size()))];
  }
  const std::string& any() { return chance(50) ? one(alphabet_.weak) : one(alphabet_.strong); }

  const Alphabet& alphabet_;
  std::mt19937 random_;
  std::string common_;
};

// The locales CI generates, under CI; the tests' own wherever the build
// compiled them.
bool mustBeThere(std::string_view locale) {
  if (locale.starts_with("test_")) {
#if defined(TESTS_OWN_LOCALES)
    return true;
#else
    return false;
#endif
  }
  return std::getenv("CI") != nullptr;
}

TEST(TableCollation, StrcollsOrderIsTakenOnlyWhereTheTablesGiveIt) {
  for (const LocaleCase& locale : locales) {
    Locale collating{locale.name};
    if (!collating.installed()) {
      // CI generates them all: there a missing one would hide the guard.
      if (mustBeThere(locale.name)) ADD_FAILURE() << locale.name << " is not installed";
      std::printf("%s is not installed: skipped\n", locale.name);
      continue;
    }
    ASSERT_TRUE(collating.loaded()) << locale.name;
    EXPECT_TRUE(console_runtime::ordersAsStrcoll(collating.collation())) << locale.name;
  }
}

// strcoll's own signs, for what a textbook reading of the algorithm gets
// wrong: a run's next-to-last element left out where a forward element
// ends the run, and a run re-read from the weightless elements before it;
// and positions at the last level.
struct KnownOrder {
  const char* locale;
  std::string_view a, b;
  int order;
};

const KnownOrder knownOrders[] = {
    {"en_US.UTF-8", "12a", "1-2a", -1},
    {"en_US.UTF-8", "E", "\xcc\x81-e", 1},
    {"en_US.UTF-8",
     "\xe4\xb8\x80"
     "12",
     "\xe4\xb8\x80"
     "1-2",
     -1},
    {"en_US.UTF-8", "\xe4\xb8\x80-a",
     "-\xe4\xb8\x80"
     "a",
     1},
    {"en_US.UTF-8", "\xea\xb0\x80", "\xeb\x82\x98", 0},
    {"en_US.UTF-8", "\x80", "\x81", 0},
    {"fr_CA.UTF-8",
     "\xe4\xb8\xad"
     "ab",
     "\xe4\xb8\xad"
     "a-b",
     -1},
    {"cs_CZ.UTF-8", "12a", "1-2a", -1},
    {"de_DE.ISO-8859-1", "12a", "1-2a", -1},
    {"zh_CN.GBK", "12a", "1-2a", -1},
    {"zh_CN.GBK",
     "\xd6\xd0"
     "12",
     "\xd6\xd0"
     "1-2",
     -1},
};

TEST(TableCollation, OrdersAsStrcollWhereATextbookWouldNot) {
  for (const KnownOrder& known : knownOrders) {
    Locale collating{known.locale};
    if (!collating.installed()) continue;
    EXPECT_EQ(strcollSign(known.a, known.b), known.order) << known.locale << ": " << known.a;
    collating.expectStrcollsOrder(known.a, known.b, known.locale);
    collating.expectStrcollsOrder(known.b, known.a, known.locale);
  }
}

TEST(TableCollation, GivesStrcollsOrderOnRandomAndDerivedTexts) {
  for (const LocaleCase& locale : locales) {
    Locale collating{locale.name};
    if (!collating.installed()) continue;
    Texts texts{locale.alphabet, 24};
    for (int round = 0; round < 4000; ++round) {
      if (round % 50 == 0) texts.refreshCommonStart();
      std::string a, b;
      switch (round % 4) {
        case 0:  // independent
          a = texts.independent();
          b = texts.independent();
          break;
        case 1:  // derived, short
          a = texts.withRuns(1 + texts.below(12), 6);
          b = texts.derived(a);
          break;
        case 2:  // derived, with runs of up to a few hundred
          a = texts.withRuns(1 + texts.below(6), 150);
          b = texts.derived(a);
          break;
        default:  // a run of the same weak piece against a longer one
          a = texts.independent() + texts.run(40);
          b = a + texts.run(3);
      }
      collating.expectStrcollsOrder(a, b, locale.name);
      collating.expectStrcollsOrder(b, a, locale.name);
      if (testing::Test::HasFatalFailure()) return;
      // Cut short at a byte, by a NUL inside or by the view's end.
      if (!a.empty() && round % 8 == 1) {
        const std::size_t cut = texts.below(static_cast<unsigned>(a.size()));
        std::string withNul = a;
        withNul[cut] = '\0';
        collating.expectStrcollsOrder(withNul, b, locale.name);
        collating.expectStrcollsOrder(std::string_view{a}.substr(0, cut), b, locale.name);
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// Runs longer than the walk's checkpoints cover one by one, so that blocks
// of several elements are decoded from the end; with elements that weigh
// at the backward level among them, and ended by the text or by a letter.
TEST(TableCollation, GivesStrcollsOrderOnRunsOfThousandsOfElements) {
  for (const LocaleCase& locale : locales) {
    Locale collating{locale.name};
    if (!collating.installed()) continue;
    Texts texts{locale.alphabet, 5};
    for (int round = 0; round < 4; ++round) {
      std::string run;
      while (run.size() < 2000 + 1000 * static_cast<std::size_t>(round)) run += texts.shortRun(50);
      const std::string start = round % 2 == 0 ? "a" : "";
      const std::string a = start + run + (round % 4 < 2 ? "" : "b"), b = texts.derived(a);
      collating.expectStrcollsOrder(a, b, locale.name);
      collating.expectStrcollsOrder(b, a, locale.name);
      // Long stretches that weigh nothing at the first level, which later
      // levels pass over at once where they weigh nothing either.
      const std::string quiet = start + texts.quietRun(300 + 200 * static_cast<std::size_t>(round)),
                        end = round % 4 < 2 ? "" : "b";
      collating.expectStrcollsOrder(quiet + end, texts.derived(quiet) + end, locale.name);
      collating.expectStrcollsOrder(quiet + end, quiet + texts.quietRun(1) + end, locale.name);
      collating.expectStrcollsOrder(quiet + texts.quietRun(1) + end, quiet + end, locale.name);
      collating.expectStrcollsOrder(quiet + "a" + texts.quietRun(300), quiet + "a" + texts.quietRun(300), locale.name);
      // A few weak pieces over and over, whose elements are found once per
      // period: against a copy changed anywhere, one cut short and one
      // with a piece more.
      const std::string periodic = start + texts.periodicRun(300 + 200 * static_cast<std::size_t>(round));
      const std::string shorter = periodic.substr(0, periodic.size() - 1 - texts.below(8));
      for (const std::string& other : {texts.derived(periodic), shorter, periodic + texts.quietRun(1)}) {
        collating.expectStrcollsOrder(periodic + end, other + end, locale.name);
        collating.expectStrcollsOrder(other + end, periodic + end, locale.name);
      }
      // A long common start of letters and ideographs, which no level
      // compares from the end, before texts that differ by their runs.
      const std::string letters = texts.strongRun(100 + 50 * static_cast<std::size_t>(round));
      for (int tail = 0; tail < 20; ++tail) {
        std::string end1 = texts.withRuns(1 + texts.below(8), 20), end2 = texts.derived(end1);
        if (tail % 2 == 0) {  // ideographs before the texts' first runs
          end1 = locale.alphabet.ideographs + texts.run(6) + end1;
          end2 = locale.alphabet.ideographs + texts.run(6) + end2;
        }
        collating.expectStrcollsOrder(letters + end1, letters + end2, locale.name);
        collating.expectStrcollsOrder(letters + end2, letters + end1, locale.name);
      }
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// A long common start of every kind of piece, strong and weak, mixed and
// in runs: many kinds of element one after another, each level's start
// after it found from all of them.
TEST(TableCollation, GivesStrcollsOrderAfterALongCommonStartOfEveryKind) {
  for (const LocaleCase& locale : locales) {
    Locale collating{locale.name};
    if (!collating.installed()) continue;
    Texts texts{locale.alphabet, 11};
    for (int round = 0; round < 40; ++round) {
      const std::string common = texts.withRuns(200 + 20 * static_cast<unsigned>(round), 4);
      const std::string end1 = texts.withRuns(1 + texts.below(6), 8), end2 = texts.derived(end1);
      collating.expectStrcollsOrder(common + end1, common + end2, locale.name);
      collating.expectStrcollsOrder(common + end2, common + end1, locale.name);
      collating.expectStrcollsOrder(common + end1, common + end1 + texts.run(2), locale.name);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// Two texts whose common start ends inside a run compared from the end:
// the run from the text's start, after a letter, after a weightless piece
// or after ideographs (which weigh at the first level only), and every pair
// of ends from a table: none, pieces the run goes on with, a letter that
// ends it after none, one or several, and a piece that ends in one text
// where the other goes on.
TEST(TableCollation, GivesStrcollsOrderWhereTheCommonStartEndsInsideARun) {
  for (const LocaleCase& locale : locales) {
    Locale collating{locale.name};
    if (!collating.installed()) continue;
    Texts texts{locale.alphabet, 17};
    for (int round = 0; round < 16; ++round) {
      const std::string starts[] = {"", "a", "\xe2\x80\x8b", locale.alphabet.ideographs};
      const std::string common = starts[round % 4] + (round % 2 == 0 ? texts.shortRun(150) : texts.quietRun(150));
      const std::string one = texts.run(1), two = texts.run(2);
      const std::vector<std::string> ends = {
          "", one, two, one + two, "b", one + "b", two + "b", one + two + "b", one + "b" + two, two + one};
      for (const std::string& endA : ends) {
        for (const std::string& endB : ends) collating.expectStrcollsOrder(common + endA, common + endB, locale.name);
      }
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

// A long stretch weightless at the first two levels, found at the first,
// that the second reads forward where it starts but backward further on:
// of the tests' own locale's apostrophe (forward there) and blank, after
// starts that differ (else the common start passes over it) and before
// ends of every kind, where the run after it is read from the re-read
// start inside it.
TEST(TableCollation, GivesStrcollsOrderWhereAStretchIsPartlyBackwardAtALaterLevel) {
  Locale collating{"test_shapes.UTF-8"};
  if (!collating.installed()) GTEST_SKIP() << "the tests' own locale is not there";
  std::mt19937 random(3);
  for (int round = 0; round < 2; ++round) {
    std::string stretch = "''";  // the second starts the stretch found at the first level
    while (stretch.size() < 300) stretch += random() % 3 == 0 ? "'" : " ";
    const std::string starts[] = {"", "'", " ", "-"};
    // A letter read backward at the second level ends the stretch at the
    // first and begins a run at the second.
    const std::string ends[] = {"", "b", "'b", "-b", "--b", "-.-b", "a", "ab", "a-b", "a-.-b", "a - b", "aa-.b"};
    for (const std::string& startA : starts) {
      for (const std::string& startB : starts) {
        for (const std::string& endA : ends) {
          for (const std::string& endB : ends)
            collating.expectStrcollsOrder(startA + stretch + endA, startB + stretch + endB, "test_shapes.UTF-8");
        }
      }
    }
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(TableCollation, OrdersByBytesWhereTheLocaleDoes) {
  Locale collating{"C"};
  ASSERT_TRUE(collating.loaded());
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"Hall", "hall"}, {"", "a"}, {"a", "a"}, {"\x80", "a"}, {{"ab\0c", 4}, {"ab\0d", 4}}, {"ab", {"ab\0", 3}}};
  for (const auto& [a, b] : pairs) {
    collating.expectStrcollsOrder(a, b, "C");
    collating.expectStrcollsOrder(b, a, "C");
  }
}

}  // namespace
