#include "search/byte_search.hpp"

#include <gtest/gtest.h>

#include <string>

namespace console_runtime {
namespace {

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The repeats end where a byte differs from the one a period before, or at
// the end: inside the first word, at its edge, several words on, and in the
// bytes after the words; for a byte, a two-byte character and a longer unit.
TEST(EndOfRepeats, StopsAtTheFirstByteThatBreaksThePeriodOrAtTheEnd) {
  for (const std::string unit : {"-", "\xa1\xa1", "\xcc\x81-"}) {
    for (std::size_t times = 1; times <= 20; ++times) {
      std::string repeated;
      for (std::size_t copy = 0; copy < times; ++copy) repeated += unit;
      for (const std::string& after :
           {std::string{}, std::string{"a"}, std::string{"a"} + unit, std::string(1, '\0')}) {
        const std::string text = repeated + after;
        const unsigned char* const begin = bytesOf(text);
        EXPECT_EQ(endOfRepeats(begin + unit.size(), begin + text.size(), unit.size()) - begin,
                  static_cast<std::ptrdiff_t>(repeated.size()))
            << times << " times \"" << unit << "\" before \"" << after << '"';
      }
      // A limit inside the repeats ends them there.
      const std::string text = repeated + repeated;
      const unsigned char* const begin = bytesOf(text);
      EXPECT_EQ(endOfRepeats(begin + unit.size(), begin + repeated.size(), unit.size()) - begin,
                static_cast<std::ptrdiff_t>(repeated.size()));
    }
  }
}

}  // namespace
}  // namespace console_runtime
