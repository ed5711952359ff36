// getTotal of weekly_sales, taken from the program itself.
#include <gtest/gtest.h>

#include <cstdint>

namespace weekly_sales {
double getTotal(const double values[], std::int16_t count);
}
using weekly_sales::getTotal;

namespace {

TEST(GetTotal, AddsTheFirstCountValues) {
  const double week[7] = {100, 200, 150.5, 0, 75.25, 300, 80};
  EXPECT_EQ(getTotal(week, 7), 905.75);
  EXPECT_EQ(getTotal(week, 3), 450.5);
  const double withNegatives[7] = {-20, 7.5, 0, 0, 0, 0, 0};
  EXPECT_EQ(getTotal(withNegatives, 7), -12.5);
}

TEST(GetTotal, NoValuesAddUpToZero) {
  const double week[7] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(getTotal(week, 0), 0);
  EXPECT_EQ(getTotal(week, -1), 0);
  EXPECT_EQ(getTotal(week, -32768), 0);
}

// In the extended format 1e16 + 1 + 1 is exact; each partial sum rounded to
// a double loses each 1 (ties to even).
TEST(GetTotal, EachPartialSumIsRoundedToADouble) {
  const double week[7] = {1e16, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(getTotal(week, 7), 1e16);
}

}  // namespace
