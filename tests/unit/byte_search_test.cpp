#include "memory/byte_search.hpp"

#include <gtest/gtest.h>

#include <string>

namespace console_runtime {
namespace {

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// The copies end where another byte comes or at the end: inside the first
// word, at its edge, several words on, and in the bytes after the words.
TEST(EndOfCopies, StopsAtTheFirstOtherByteOrTheEnd) {
  for (std::size_t copies = 1; copies <= 26; ++copies) {
    for (const std::string& after : {std::string{}, std::string{"a"}, std::string{"a--"}, std::string(1, '\0')}) {
      const std::string text = std::string(copies, '-') + after;
      const unsigned char* const begin = bytesOf(text);
      EXPECT_EQ(endOfCopies(begin, begin + text.size()) - begin, static_cast<std::ptrdiff_t>(copies))
          << copies << " copies before \"" << after << '"';
    }
    // A limit inside the copies ends them there.
    const std::string text(copies + 9, '\xff');
    const unsigned char* const begin = bytesOf(text);
    EXPECT_EQ(endOfCopies(begin, begin + copies) - begin, static_cast<std::ptrdiff_t>(copies));
  }
}

}  // namespace
}  // namespace console_runtime
