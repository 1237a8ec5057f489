/*
 * Checks that a date and time set on a Clock are given back, and that parseDate refuses misspelt
 * or impossible dates.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

TEST(Clock, SetDateAndTimeOverrideTheSystem) {
  Clock c;
  c.setToday(Date{2024, 2, 29});
  c.setTimeOfDay("10:11:12");
  EXPECT_EQ(c.today(), (Date{2024, 2, 29}));
  EXPECT_EQ(c.dateText(), "02-29-2024");
  EXPECT_EQ(c.timeOfDay(), "10:11:12");
  EXPECT_EQ(Clock().timeOfDay().size(), 8u);
}

TEST(Clock, ParseDate) {
  EXPECT_EQ(parseDate("02/29/2024"), (Date{2024, 2, 29}));
  EXPECT_EQ(parseDate("12-31-1999"), (Date{1999, 12, 31}));
  // 2023 has no 29 February; one-digit fields and mixed separators are refused as well.
  for (const char* bad : {"02/29/2023", "13/01/2000", "00/10/2000", "01/32/2000", "1/1/2000",
                          "01/01-2000", "01.01.2000", "ab/cd/efgh", ""})
    EXPECT_EQ(parseDate(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace lister
