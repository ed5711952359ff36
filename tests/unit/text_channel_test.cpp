// The console text channel against scripted input: what each read takes,
// what stays for the next, and how many fetches it costs.
#include "text_channel.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "fake_platform.hpp"

namespace console_runtime::testing {
namespace {

// readLine into an unbounded text, then skipLine, then what a second
// readLine finds.
struct LineCase {
  const char* name;
  std::string input;
  std::string line;
  std::string next;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReadLineTest : public ::testing::TestWithParam<std::tuple<LineCase, Delivery>> {};

// The line and the next one, read from `input` as it is delivered.
void expectLines(std::deque<Chunk> input, const LineCase& c) {
  FakePlatform os;
  os.input = std::move(input);
  TextChannel channel{os};
  Text text{"old contents"};
  EXPECT_TRUE(channel.readLine(text));
  channel.skipLine();
  EXPECT_EQ(text, c.line);
  Text next;
  EXPECT_TRUE(channel.readLine(next));
  EXPECT_EQ(next, c.next);
  EXPECT_EQ(channel.ioResult(), 0);
}

TEST_P(ReadLineTest, ReadsTheLineAndSkipsItsEnd) {
  const auto& [c, delivery] = GetParam();
  expectLines(delivered(delivery, c.input), c);
}

const LineCase lineCases[] = {
    {"Empty", "\r\nHall\r\n", "", "Hall"},
    {"BlanksBelong", "  Hall  \r\n", "  Hall  ", ""},
    {"TabsBelong", "\tHall\t\n", "\tHall\t", ""},
    {"LineFeed", "Hall\nPike\n", "Hall", "Pike"},
    {"CarriageReturnLineFeed", "Hall\r\nPike\r\n", "Hall", "Pike"},
    {"LoneCarriageReturn", "Hall\rPike\r", "Hall", "Pike"},
    {"CarriageReturnThenEmptyLine", "Hall\r\r\nPike", "Hall", ""},
    {"LineFeedThenEmptyLine", "Hall\n\nPike", "Hall", ""},
    {"NoLineEnd", "Hall", "Hall", ""},
    {"EndOfInput", "", "", ""},
    {"Marker26EndsTheLine", "Lopez\x1aPike\n", "Lopez", ""},
    {"Marker26AfterCarriageReturn", "Lopez\r\x1aPike\n", "Lopez", ""},
    {"Marker26First", "\x1aHall\n", "", ""},
    {"LongLine600", std::string(600, 'x') + "\nPike", std::string(600, 'x'), "Pike"},
    {"Exactly255", std::string(255, 'y') + "\nPike", std::string(255, 'y'), "Pike"},
    {"Exactly510", std::string(510, 'y') + "\nPike", std::string(510, 'y'), "Pike"},
    {"Exactly256", std::string(256, 'z') + "\r\nPike", std::string(256, 'z'), "Pike"},
    {"NulBytesKept", std::string("a\0b\n", 4), std::string("a\0b", 3), ""},
};

INSTANTIATE_TEST_SUITE_P(Lines, ReadLineTest,
                         ::testing::Combine(::testing::ValuesIn(lineCases), ::testing::ValuesIn(everyDelivery)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + nameOf(std::get<1>(info.param));
                         });

// Each case in two fetches, parted at every byte: a line end, a long line's
// piece or the buffer's end on either side of a read.
TEST(ReadLine, ReadsEveryLineWhereverTheInputIsParted) {
  for (const LineCase& c : lineCases) {
    for (std::size_t at = 1; at < c.input.size(); ++at) {
      SCOPED_TRACE(std::string(c.name) + " parted after " + std::to_string(at) + " bytes");
      expectLines({{c.input.substr(0, at)}, {c.input.substr(at)}}, c);
    }
  }
}

// The search for the line end passes over several bytes at a time: each
// stop byte at every place in and across those steps, behind bytes just
// below, at and above the stop bytes and behind the other control bytes.
TEST(ReadLine, FindsEachLineEndWhereverItStandsAndBehindWhateverBytes) {
  const char fillers[] = {'x', '\0', '\t', '\x0b', '\x0c', '\x19', '\x1b', ' ', '\x7f', '\x80', '\xff'};
  for (const char stop : {'\n', '\r', '\x1a'}) {
    for (const char filler : fillers) {
      for (std::size_t before = 0; before <= 40; ++before) {
        const std::string line = std::string(before, filler) + (before % 3 == 0 ? "" : "ab");
        FakePlatform os;
        os.input = FakePlatform::asFile(line + stop + std::string(20, filler) + "\n");
        TextChannel channel{os};
        Text text;
        EXPECT_TRUE(channel.readLine(text));
        ASSERT_TRUE(text == line) << "stop " << int(stop) << " behind " << before << " bytes " << int(filler);
      }
    }
  }
}

// Two bounded reads, with or without skipLine between them: a read takes at
// most 255 bytes, and what it leaves is the next read's.
struct BoundedCase {
  const char* name;
  bool skipBetween;
  std::string second;
};

const BoundedCase boundedCases[] = {
    {"SkipLineDiscardsTheRest", true, "Hall"},
    {"TheNextReadTakesTheRest", false, std::string(45, 'b')},
};

TEST(ReadLineBounded, KeepsThe255FirstCharacters) {
  for (const BoundedCase& c : boundedCases) {
    for (const Delivery delivery : everyDelivery) {
      SCOPED_TRACE(std::string(c.name) + " " + nameOf(delivery));
      FakePlatform os;
      os.input = delivered(delivery, std::string(255, 'a') + std::string(45, 'b') + "\r\nHall\r\n");
      TextChannel channel{os};
      BoundedText text;
      channel.readLine(text);
      EXPECT_EQ(text.view(), std::string(255, 'a'));
      if (c.skipBetween) channel.skipLine();
      channel.readLine(text);
      EXPECT_EQ(text.view(), c.second);
    }
  }
}

// What a run of reads (L: readLine, S: skipLine) costs in fetches, step by
// step, and the lines it reads.
struct FetchCase {
  const char* name;
  std::deque<Chunk> input;
  std::string steps;
  std::vector<int> fetchesAfterEachStep;
  std::vector<std::string> lines;
};

void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

const FetchCase fetchCases[] = {
    // The second line was already held.
    {"OnlyWhenTheBufferIsUsedUp", {{"Hall\nPike\n"}, {"Lopez\n"}}, "LSLSL", {1, 1, 1, 1, 2}, {"Hall", "Pike", "Lopez"}},
    {"AtMost256BytesAtATime", {{std::string(1000, 'q') + "\n"}}, "L", {4}, {std::string(1000, 'q')}},
    {"EndOfInputTwiceForReadLineOnceForSkipLine", {}, "LS", {2, 3}, {""}},
    // A Ctrl-Z style end, then another typed line.
    {"AConsoleMayDeliverAfterSignallingTheEnd", {{""}, {"Hall\r\n"}}, "L", {2}, {"Hall"}},
    {"NothingAfterTheMarker26", {{"Hall\x1a"}, {"Pike\n"}}, "LSLS", {1, 1, 1, 1}, {"Hall", ""}},
    // A long line ends where a fetch brings nothing, except where a piece
    // of 255 bytes would begin: there a console is asked once more.
    {"AnEmptyFetchWhereAPieceBeginsIsMadeOnceMore",
     {{std::string(255, 'a')}, {std::string(255, 'b')}, {""}, {"ura\r\n"}},
     "L",
     {4},
     {std::string(255, 'a') + std::string(255, 'b') + "ura"}},
    {"AnEmptyFetchInsideAPieceEndsALongLine",
     {{std::string(256, 'a')}, {std::string(44, 'b')}, {""}, {"ura\r\n"}},
     "LL",
     {3, 4},
     {std::string(256, 'a') + std::string(44, 'b'), "ura"}},
};

class FetchTest : public ::testing::TestWithParam<FetchCase> {};

TEST_P(FetchTest, FetchesOnlyWhenTheBufferIsUsedUp) {
  const FetchCase& c = GetParam();
  FakePlatform os;
  os.input = c.input;
  TextChannel channel{os};
  std::vector<std::string> lines;
  for (std::size_t step = 0; step < c.steps.size(); ++step) {
    if (c.steps[step] == 'L') {
      Text text;
      EXPECT_TRUE(channel.readLine(text));
      lines.emplace_back(text.view());
    } else {
      channel.skipLine();
    }
    EXPECT_EQ(os.fetches, c.fetchesAfterEachStep[step]) << "after step " << step + 1;
  }
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Fetching, FetchTest, ::testing::ValuesIn(fetchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Failures, AFailedReadSetsIoResultAndEveryOperationThenDoesNothing) {
  FakePlatform os;
  os.input = {{"", 21}, {"Hall\n"}};
  TextChannel channel{os};
  Text text{"old"};
  EXPECT_TRUE(channel.readLine(text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(channel.ioResult(), 21);
  channel.skipLine();
  channel.writeText(0, "lost");
  channel.endLine();
  EXPECT_TRUE(channel.readLine(text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(os.fetches, 1);
  EXPECT_TRUE(os.writes.empty());
  EXPECT_EQ(channel.takeIoResult(), 21);
  EXPECT_EQ(channel.ioResult(), 0);
  EXPECT_TRUE(channel.readLine(text));
  EXPECT_EQ(text, "Hall");
}

TEST(Failures, AFailedOrShortWriteIs101AndEmptiesTheBuffer) {
  for (const bool shortWrite : {false, true}) {
    FakePlatform os;
    os.failWrites = !shortWrite;
    os.shortWriteBy = shortWrite ? 1 : 0;
    TextChannel channel{os};
    channel.writeText(0, "Hall");
    channel.endLine();
    EXPECT_EQ(channel.takeIoResult(), 101);
    os.failWrites = false;
    os.shortWriteBy = 0;
    channel.writeText(0, "Pike");
    channel.endWrite();
    EXPECT_EQ(os.writes.back(), "Pike");
  }
}

TEST(Failures, WhatALongWriteHoldsAfterAFailedFlushIsDropped) {
  FakePlatform os;
  os.failWrites = true;
  TextChannel channel{os};
  channel.writeText(0, std::string(300, 'x'));  // the first 256 bytes fill the buffer, their flush fails
  EXPECT_EQ(channel.takeIoResult(), 101);
  os.failWrites = false;
  channel.writeText(0, "Runtime error");
  channel.endLine();
  EXPECT_EQ(os.output, "Runtime error\r\n");
}

struct WriteCase {
  const char* name;
  void (*statement)(TextChannel&);
  std::string written;
};

const WriteCase writeCases[] = {
    {"TextInAWiderField", [](TextChannel& c) { c.writeText(5, "ab"); }, "   ab"},
    {"TextWidthZero", [](TextChannel& c) { c.writeText(0, "ab"); }, "ab"},
    {"TextNarrowerField", [](TextChannel& c) { c.writeText(1, "abc"); }, "abc"},
    {"NegativeInteger", [](TextChannel& c) { c.writeInteger(0, -17); }, "-17"},
    {"Integer", [](TextChannel& c) { c.writeInteger(0, 1949); }, "1949"},
    {"Zero", [](TextChannel& c) { c.writeInteger(0, 0); }, "0"},
    {"IntegerInAField", [](TextChannel& c) { c.writeInteger(6, -17); }, "   -17"},
    {"SmallestInteger", [](TextChannel& c) { c.writeInteger(0, INT32_MIN); }, "-2147483648"},
    {"LargestInteger", [](TextChannel& c) { c.writeInteger(0, INT32_MAX); }, "2147483647"},
    {"WideField", [](TextChannel& c) { c.writeText(100, "x"); }, std::string(99, ' ') + "x"},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, EndWriteHandsExactlyTheBytesToTheSystemInOneWrite) {
  FakePlatform os;
  TextChannel channel{os};
  GetParam().statement(channel);
  EXPECT_TRUE(os.writes.empty());
  channel.endWrite();
  ASSERT_EQ(os.writes.size(), 1u);
  EXPECT_EQ(os.writes[0], GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteTest, ::testing::ValuesIn(writeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Output, EndLineAddsCarriageReturnAndLineFeed) {
  FakePlatform os;
  TextChannel channel{os};
  channel.writeText(0, "Element ");
  channel.writeInteger(0, 4);
  channel.endLine();
  EXPECT_EQ(os.writes, std::vector<std::string>{"Element 4\r\n"});
}

TEST(Output, AFullBufferIsWrittenIn256ByteParts) {
  FakePlatform os;
  TextChannel channel{os};
  channel.writeText(0, std::string(600, 'n'));
  channel.endLine();
  ASSERT_EQ(os.writes.size(), 3u);
  EXPECT_EQ(os.writes[0].size(), 256u);
  EXPECT_EQ(os.writes[1].size(), 256u);
  EXPECT_EQ(os.writes[2], std::string(88, 'n') + "\r\n");
}

TEST(Output, AnEmptyStatementWritesNothing) {
  FakePlatform os;
  TextChannel channel{os};
  channel.endWrite();
  EXPECT_TRUE(os.writes.empty());
}

}  // namespace
}  // namespace console_runtime::testing
