// Text: copies that stay apart, growth that keeps every byte, the empty text,
// and the NUL that follows the bytes in every state.
#include "console_runtime/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "memory/large_blocks.hpp"
#include "text_internals.hpp"

namespace console_runtime::testing {
namespace {

// Lengths on both sides of the moves from in place to the heap and from the
// C library's heap to the system's large blocks.
constexpr std::size_t inPlace = Text::inPlaceCapacity;
const std::size_t lengths[] = {0, 6, inPlace - 1, inPlace, inPlace + 1, 1000, largeBlockSize - 1, largeBlockSize + 1};

// `length` bytes, NULs and high bytes among them.
std::string bytesOf(std::size_t length, char seed) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(seed + i * 37);
  return bytes;
}

Text textOf(const std::string& bytes) { return Text{bytes}; }

// Exactly `bytes`, and a NUL after them for the C library.
bool holds(const Text& text, std::string_view bytes) {
  return text == bytes && text.terminated() == text.data() && text.terminated()[text.length()] == '\0';
}

class TextCopyTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TextCopyTest, CopiesAreIndependentOfTheirOriginal) {
  const std::string bytes = bytesOf(GetParam(), 'a');
  Text original = textOf(bytes);
  const Text constructed = original;
  for (const std::size_t before : lengths) {
    Text assigned = textOf(bytesOf(before, 'z'));
    assigned = original;
    EXPECT_TRUE(holds(assigned, bytes)) << "assigned over a text of " << before << " bytes";
    ASSERT_TRUE(assigned.append("tail"));
    EXPECT_TRUE(holds(original, bytes));
  }
  ASSERT_TRUE(original.append(bytesOf(500, 'q')));
  EXPECT_TRUE(holds(constructed, bytes));
  original.clear();
  EXPECT_TRUE(holds(constructed, bytes));

  Text self = textOf(bytes);
  const Text& same = self;
  self = same;
  EXPECT_TRUE(holds(self, bytes));
}

TEST_P(TextCopyTest, AMovedTextHandsOverItsBytesAndIsLeftEmptyAndUsable) {
  const std::string bytes = bytesOf(GetParam(), 'm');
  Text from = textOf(bytes);
  Text constructed = std::move(from);
  EXPECT_TRUE(holds(constructed, bytes));
  EXPECT_TRUE(holds(from, ""));
  ASSERT_TRUE(from.append(bytesOf(300, 'n')));
  EXPECT_TRUE(holds(from, bytesOf(300, 'n')));

  for (const std::size_t before : lengths) {
    Text assigned = textOf(bytesOf(before, 'z'));
    assigned = std::move(constructed);
    EXPECT_TRUE(holds(assigned, bytes)) << "moved over a text of " << before << " bytes";
    EXPECT_TRUE(holds(constructed, ""));
    constructed = std::move(assigned);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, TextCopyTest, ::testing::ValuesIn(lengths));

TEST(Text, GrownPieceByPieceItHoldsExactlyItsBytesNulsIncluded) {
  // Pieces of 1 to 300 bytes, through every kind of storage and several
  // growths of a large block, and then again after a clear.
  Text text;
  for (int round = 0; round < 2; ++round) {
    std::string expected;
    for (std::size_t piece = 1; expected.size() < 5 * largeBlockSize; piece = piece % 300 + 1) {
      const std::string bytes = bytesOf(piece, static_cast<char>(piece));
      ASSERT_TRUE(text.append(bytes));
      expected += bytes;
      ASSERT_EQ(text.length(), expected.size());
      ASSERT_EQ(text.terminated()[text.length()], '\0');
    }
    EXPECT_NE(expected.find('\0'), std::string::npos);
    EXPECT_TRUE(holds(text, expected));  // not EXPECT_EQ: no message of megabytes on failure
    text.clear();
    EXPECT_TRUE(holds(text, ""));
  }
}

// A long line is read into room at the text's end: of what is written
// there, the text takes only as much as it is told, and its NUL comes back.
TEST(Text, TakesFromItsRoomOnlyWhatItIsTold) {
  for (const std::size_t length : lengths) {
    const std::string start = bytesOf(length, 'r');
    Text text{start};
    for (const std::size_t taken : {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{256}}) {
      const std::string before{text.view()};
      char* room = TextInternals::makeRoom(text, 256);
      ASSERT_NE(room, nullptr);
      const std::string written = bytesOf(256, static_cast<char>(taken));
      std::copy(written.begin(), written.end(), room);
      const std::uint64_t stamp = TextInternals::stamp(text);
      TextInternals::takeRoom(text, taken);
      EXPECT_TRUE(holds(text, before + written.substr(0, taken))) << length << " + " << taken;
      EXPECT_NE(TextInternals::stamp(text), stamp);
    }
  }
}

TEST(Text, TheEmptyText) {
  const Text empty;
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(holds(empty, ""));
  EXPECT_EQ(empty, Text{""});
  EXPECT_NE(empty, Text(std::string(1, '\0')));  // a NUL is a byte like any other

  Text text;
  ASSERT_TRUE(text.append(""));
  EXPECT_EQ(text, empty);
  ASSERT_TRUE(text.append("Hall"));
  EXPECT_NE(text, empty);
  text = empty;
  EXPECT_TRUE(holds(text, ""));
}

// What a platform keeps under a stamp stays valid only while the bytes do.
TEST(Text, ItsStampChangesWithItsBytesAndMovesWithThem) {
  Text text{"Hall"};
  const Text copy = text;
  EXPECT_NE(TextInternals::stamp(copy), TextInternals::stamp(text));
  std::uint64_t seen = TextInternals::stamp(text);
  EXPECT_NE(seen, 0u);
  ASSERT_TRUE(text.append(""));
  EXPECT_EQ(TextInternals::stamp(text), seen);  // nothing changed
  for (const std::size_t length : lengths) {
    ASSERT_TRUE(text.append(bytesOf(length + 1, 's')));
    EXPECT_NE(TextInternals::stamp(text), seen) << length;
    seen = TextInternals::stamp(text);
  }
  text.clear();
  EXPECT_NE(TextInternals::stamp(text), seen);
  seen = TextInternals::stamp(text);
  text = copy;
  EXPECT_NE(TextInternals::stamp(text), seen);
  EXPECT_NE(TextInternals::stamp(text), TextInternals::stamp(copy));
  seen = TextInternals::stamp(text);
  Text moved = std::move(text);
  EXPECT_EQ(TextInternals::stamp(moved), seen);
  EXPECT_NE(TextInternals::stamp(text), seen);
}

}  // namespace
}  // namespace console_runtime::testing
