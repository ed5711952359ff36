// The element a position starts, found through the lists' tries, against
// the same found by reading the list record by record: on a small trie of
// known sequences, made whole and a place at a time, and in every locale the CI generates on texts of the
// scripts whose lists are long (Indic, Thai, Tibetan, Arabic, Greek,
// Vietnamese letters and marks, GB18030's two- and four-byte characters).
#include "collation/glibc/list_index.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "collation/glibc/locale_tables.hpp"

namespace {

using console_runtime::CollationElement;
using console_runtime::ListIndex;
using console_runtime::LocaleTables;

ListIndex::Entry entry(std::string_view bytes, std::uint32_t order, std::int32_t value) {
  ListIndex::Entry made{};
  std::memcpy(made.bytes, bytes.data(), bytes.size());
  made.length = static_cast<unsigned char>(bytes.size());
  made.order = order;
  made.element = {value, 0, static_cast<std::uint64_t>(value) * 3};
  return made;
}

TEST(ListIndex, FindsTheLongestSequenceThatTheTextHolds) {
  // The list of `X`: given out of order, one sequence twice (the earlier
  // is taken), one byte a sequence of its own beside longer ones.
  std::vector<ListIndex::Entry> entries = {
      entry("abd", 5, 50), entry("ab", 1, 10), entry("b", 3, 30),     entry("abc", 2, 20),  entry("abd", 4, 40),
      entry("0", 6, 60),   entry("9", 7, 69),  entry("a\x01", 8, 80), entry("\xff", 9, 90),
  };
  ListIndex index;
  ASSERT_TRUE(index.build(entries.data(), entries.size(), {7, 1, 21}));
  struct Case {
    std::string_view after;  // the text after `X`
    std::size_t cut;         // how many bytes of it are before the end
    std::int32_t value;
    std::uint32_t length;
  };
  const Case cases[] = {
      {"", 0, 7, 1},   // the text ends after the first byte
      {"a", 1, 7, 1},  // a prefix of sequences only
      {"ab", 2, 10, 3},
      {"abc", 3, 20, 4},
      {"abcz", 4, 20, 4},
      {"abx", 3, 10, 3},  // past a sequence, a byte no longer one holds
      {"abd", 3, 40, 4},  // of the two alike, the earlier
      {"abc", 2, 10, 3},  // the end cuts the longer one
      {"abc", 1, 7, 1},
      {"b", 1, 30, 2},
      {"0", 1, 60, 2},
      {"9", 1, 69, 2},
      {"5", 1, 7, 1},  // between the lowest and the highest byte
      {"/", 1, 7, 1},  // below the lowest
      {"\xfe", 1, 7, 1},
      {"\xff", 1, 90, 2},
      {"a\x01", 2, 80, 3},
      {{"a\0bc", 4}, 4, 7, 1},  // a NUL ends the text
      {{"ab\0c", 4}, 4, 10, 3},
  };
  for (const Case& known : cases) {
    const std::string text = "X" + std::string{known.after};
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const CollationElement found = index.find(at, at + 1 + known.cut);
    EXPECT_EQ(found.value, known.value) << known.after << " cut at " << known.cut;
    EXPECT_EQ(found.length, known.length) << known.after << " cut at " << known.cut;
    EXPECT_EQ(found.signature, found.value == 7 ? 21 : static_cast<std::uint64_t>(found.value) * 3) << known.after;
  }
}

TEST(ListIndex, APlaceIsPendingUntilSettledOrGivenItsPart) {
  ListIndex index;
  ASSERT_TRUE(index.start({7, 1, 21}));
  const auto text = [](std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); };
  const std::string_view aOne = "Xa1", bOne = "Xb1", nul{"X\0b", 3};
  // Where the text ends after the first byte, or a NUL follows it, the
  // first byte is alone without a search.
  EXPECT_TRUE(index.answers(text(aOne), text(aOne) + 1));
  EXPECT_EQ(index.find(text(aOne), text(aOne) + 1).value, 7);
  EXPECT_TRUE(index.answers(text(nul), text(nul) + 3));
  EXPECT_EQ(index.find(text(nul), text(nul) + 3).length, 1u);
  EXPECT_FALSE(index.answers(text(aOne), text(aOne) + 3));

  // `a` settled by the element of two bytes found there, `c` by the first
  // byte alone; `b` given the sequences below it.
  index.settle('a', {40, 2, 12});
  index.settle('c', {7, 1, 21});
  std::vector<ListIndex::Entry> part = {entry("b12", 1, 30), entry("b", 2, 10), entry("b1", 3, 20), entry("b3", 4, 35)};
  ASSERT_TRUE(index.addPart('b', part.data(), part.size()));
  const std::string_view dOne = "Xd1";
  EXPECT_FALSE(index.answers(text(dOne), text(dOne) + 3));
  const struct {
    std::string_view text;
    std::int32_t value;
    std::uint32_t length;
    bool short_;  // found in a step or two: nothing longer begins with it
  } cases[] = {{"Xa1", 40, 2, true},  {"Xb1", 20, 3, false}, {"Xb12", 30, 4, false}, {"Xb2", 10, 2, false},
               {"Xb3x", 35, 3, true}, {"Xc1", 7, 1, true},   {"Xb", 10, 2, false}};
  for (const auto& known : cases) {
    const unsigned char* const at = text(known.text);
    const unsigned char* const end = at + known.text.size();
    ASSERT_TRUE(index.answers(at, end)) << known.text;
    const CollationElement found = index.find(at, end);
    EXPECT_EQ(found.value, known.value) << known.text;
    EXPECT_EQ(found.length, known.length) << known.text;
    CollationElement quick{};
    EXPECT_EQ(index.findShort(at, end, quick), known.short_) << known.text;
    if (known.short_) {
      EXPECT_EQ(quick.value, known.value) << known.text;
      EXPECT_EQ(quick.length, known.length) << known.text;
    }
  }
  CollationElement pending{};
  EXPECT_FALSE(index.findShort(text(dOne), text(dOne) + 3, pending));
  EXPECT_EQ(index.find(text(bOne), text(bOne) + 3).signature, 60u);  // the entry's own
  EXPECT_EQ(index.find(text(aOne), text(aOne) + 3).signature, 12u);

  // Each place holds its element's signature itself, however many
  // distinct ones the list has, up to the last of sixteen levels.
  ListIndex many;
  ASSERT_TRUE(many.start({7, 1, 21}));
  std::vector<ListIndex::Entry> distinct;
  for (std::uint32_t i = 0; i < 300; ++i) {
    const char bytes[] = {'e', static_cast<char>(1 + i / 250), static_cast<char>(1 + i % 250)};
    distinct.push_back(entry({bytes, 3}, i, static_cast<std::int32_t>(100 + i)));
  }
  distinct.back().element.signature = std::uint64_t{3} << 30;
  ASSERT_TRUE(many.addPart('e', distinct.data(), distinct.size()));
  many.settle('f', {41, 2, std::uint64_t{2} << 30});
  for (const std::string_view known : {"Xe\x01\x01", "Xe\x01\xfa", "Xe\x02\x32", "Xf"}) {
    const unsigned char* const at = text(known);
    ASSERT_TRUE(many.answers(at, at + known.size())) << known;
    const CollationElement found = many.find(at, at + known.size());
    const std::uint64_t expected = known[1] == 'f'            ? std::uint64_t{2} << 30
                                   : found.value == 100 + 299 ? std::uint64_t{3} << 30
                                                              : static_cast<std::uint64_t>(found.value) * 3;
    EXPECT_EQ(found.signature, expected) << known;
  }
}

TEST(ListIndex, AListOfNoSequencesFindsTheFirstByteAlone) {
  ListIndex index;
  ASSERT_TRUE(index.build(nullptr, 0, {3, 1, 5}));
  const unsigned char text[] = {'X', 'a', 'b'};
  const CollationElement found = index.find(text, text + 3);
  EXPECT_EQ(found.value, 3);
  EXPECT_EQ(found.length, 1u);
}

void appendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | code >> 6);
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | code >> 12);
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | code >> 18);
    text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Each sequence of characters and every start of it, in UTF-8.
std::vector<std::string> prefixes(std::initializer_list<std::u32string_view> sequences) {
  std::vector<std::string> starts;
  for (const std::u32string_view sequence : sequences) {
    std::string start;
    for (const char32_t code : sequence) {
      appendUtf8(start, code);
      starts.push_back(start);
    }
  }
  return starts;
}

// Characters of one script each: a text's sequences of several characters
// are within one script.
using Script = std::vector<std::string>;

std::vector<Script> utf8Scripts() {
  const char32_t blocks[][2] = {
      {0x0020, 0x007E},  // ASCII
      {0x00C0, 0x017F},  // Latin letters with accents
      {0x0300, 0x03FF},  // combining marks, Greek
      {0x0600, 0x06FF},  // Arabic
      {0x0900, 0x097F},  // Devanagari
      {0x0E00, 0x0E7F},  // Thai
      {0x0F00, 0x0FFF},  // Tibetan
      {0x1E00, 0x1EFF},  // Vietnamese letters
      {0x1F00, 0x1FFF},  // Greek with accents
      {0x200B, 0x200D},  // zero-width space and joiners
  };
  std::vector<Script> scripts;
  for (const auto& block : blocks) {
    Script script;
    for (char32_t code = block[0]; code <= block[1]; ++code) appendUtf8(script.emplace_back(), code);
    scripts.push_back(script);
  }
  scripts.push_back({"\xf0\x9f\x98\x80", "\xe4\xb8\xad", "\xea\xb0\x80", "\xcc\x81", "\xe0\xa4\xbc", "\x80", "\xe0"});
  // The locales' longest sequences: Tibetan of five characters and of
  // four, of three; Sinhala, Kannada, Devanagari with its nukta.
  scripts.push_back(prefixes({U"\u0F54\u0F74\u0F66\u0F9F\u0F72", U"\u0F56\u0F72\u0F63\u0FA6", U"\u0FB3\u0F71\u0F80",
                              U"\u0FB2\u0F71\u0F80", U"\u0DD9\u0DCF\u0DCA", U"\u0CC6\u0CC2\u0CD5", U"\u0915\u093C"}));
  return scripts;
}

std::vector<Script> gb18030Scripts() {
  Script twoBytes, fourBytes;
  for (int first = 0x81; first <= 0xFE; ++first) {
    for (int second = 0x40; second <= 0xFE; ++second) {
      if (second != 0x7F) twoBytes.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  for (int first = 0x81; first <= 0x84; ++first) {
    for (int second = 0x30; second <= 0x39; ++second) {
      for (int third = 0x81; third <= 0xFE; ++third) {
        for (int fourth = 0x30; fourth <= 0x39; ++fourth)
          fourBytes.push_back({static_cast<char>(first), static_cast<char>(second), static_cast<char>(third),
                               static_cast<char>(fourth)});
      }
    }
  }
  // Beyond the BMP, and pieces that are no character.
  fourBytes.insert(fourBytes.end(), {"\x90\x30\x81\x30", "\x94\x39\xfc\x36", "\x81\x30", "\x81", "\xff", "a"});
  // The longest sequences, of three characters and of two, and their
  // starts.
  Script longest;
  for (const std::string_view sequence :
       {"\x81\x32\xfa\x33\x81\x32\xf3\x37\x81\x32\xf5\x32", "\x81\x32\xca\x39\x81\x32\xc9\x39\x81\x32\xc9\x34",
        "\x81\x35\xa8\x32\x81\x35\xa6\x39"}) {
    for (std::size_t characters = 1; 4 * characters <= sequence.size(); ++characters)
      longest.emplace_back(sequence.substr(0, 4 * characters));
  }
  return {twoBytes, fourBytes, longest};
}

// The element at each place of `text`, up to `end` bytes of it, both ways.
void expectSameElements(LocaleTables& tables, const std::string& text, std::size_t end, const char* locale) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < end && text[at] != '\0'; ++at) {
    CollationElement quick{};
    const bool isShort = tables.shortElement(begin + at, begin + end, quick);
    const CollationElement fast = tables.element(begin + at, begin + end);
    const CollationElement plain = tables.uncachedElement(begin + at, begin + end);
    if (isShort) {
      ASSERT_EQ(quick.value, plain.value) << locale << " at " << at << " of " << text.size();
      ASSERT_EQ(quick.length, plain.length) << locale << " at " << at << " of " << text.size();
      ASSERT_EQ(quick.signature, plain.signature) << locale << " at " << at;
    }
    ASSERT_EQ(fast.value, plain.value) << locale << " at " << at << " of " << text.size();
    ASSERT_EQ(fast.length, plain.length) << locale << " at " << at << " of " << text.size();
    ASSERT_EQ(fast.signature, plain.signature) << locale << " at " << at;
  }
}

struct LocaleCase {
  const char* name;
  std::vector<Script> (*scripts)();
};

const LocaleCase locales[] = {
    {"en_US.UTF-8", utf8Scripts}, {"fr_CA.UTF-8", utf8Scripts},  {"cs_CZ.UTF-8", utf8Scripts},
    {"th_TH.UTF-8", utf8Scripts}, {"ja_JP.UTF-8", utf8Scripts},  {"hi_IN.UTF-8", utf8Scripts},
    {"dz_BT.UTF-8", utf8Scripts}, {"vi_VN.UTF-8", utf8Scripts},  {"el_GR.UTF-8", utf8Scripts},
    {"ar_EG.UTF-8", utf8Scripts}, {"zh_CN.GBK", gb18030Scripts}, {"zh_CN.GB18030", gb18030Scripts},
};

TEST(ListIndex, FindsWhatTheListsRecordByRecordFind) {
  for (const LocaleCase& locale : locales) {
    if (std::setlocale(LC_COLLATE, locale.name) == nullptr) {
      if (std::getenv("CI") != nullptr) ADD_FAILURE() << locale.name << " is not installed";
      std::printf("%s is not installed: skipped\n", locale.name);
      continue;
    }
    LocaleTables tables;
    const bool loaded = tables.load();
    std::setlocale(LC_COLLATE, "C");
    ASSERT_TRUE(loaded) << locale.name;
    std::mt19937 random{7};
    const auto below = [&random](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
    for (const Script& script : locale.scripts()) {
      // Each character before each of a few, every pair where the script
      // is small; then runs of up to six, cut anywhere, a NUL put in.
      const bool small = script.size() <= 256;
      for (const std::string& first : script) {
        for (std::size_t follower = 0; follower < (small ? script.size() : 3); ++follower) {
          const std::string text = first + script[small ? follower : below(script.size())];
          expectSameElements(tables, text, text.size(), locale.name);
        }
      }
      for (unsigned round = 0; round < 1500; ++round) {
        std::string text;
        for (std::size_t count = 1 + below(6); count > 0; --count) text += script[below(script.size())];
        expectSameElements(tables, text, text.size(), locale.name);
        expectSameElements(tables, text, 1 + below(text.size()), locale.name);
        text[below(text.size())] = '\0';
        expectSameElements(tables, text, text.size(), locale.name);
      }
    }
  }
}

}  // namespace
