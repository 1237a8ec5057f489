/*
 * Checks arithmetic on dates held as text, month first with "/" or "-" between the parts, by
 * running tables of inputs against expected texts and error codes. Moving a date and subtracting
 * two dates both return a result together with an error whose code is 0 on success, and
 * dateErrorMessage turns such an error into the text for the operator. A walk over the whole
 * permitted range ties the two conversions between dates and day numbers to each other and to
 * laterDate. The tests share no state, so their order does not matter.
 */
#include "evaluate/date_arithmetic.h"

#include <gtest/gtest.h>

namespace lister {
namespace {

struct ShiftCase {
  const char* date;
  // Op 1 moves forward by the days and op 2 moves back, so 1 with -15 and 2 with 15 must both turn
  // 01/15/1990 into 12/31/1989.
  int op;
  double days;
  const char* expected;  // the moved date, or "" when an error is expected
  int error;
};

TEST(ShiftDate, MovesByDaysKeepingSeparatorAndLimits) {
  const ShiftCase cases[] = {
      {"01/15/1990", 1, 30, "02/14/1990", 0},
      {"01/15/1990", 1, -15, "12/31/1989", 0},
      {"01/15/1990", 2, 15, "12/31/1989", 0},
      {"02/28/1992", 1, 1, "02/29/1992", 0},
      {"02/28/1992", 1, 2, "03/01/1992", 0},
      {"02/28/1900", 1, 1, "02/29/1900", 0},  // every fourth year counts, 1900 too
      {"02/28/2100", 1, 1, "02/29/2100", 0},
      {"02/28/1993", 1, 1, "03/01/1993", 0},
      {"12-24-1990", 1, 7, "12-31-1990", 0},
      {"00/00/1990", 1, 0, "01/01/1990", 0},  // missing month and day are January 1
      {"03/00/1990", 1, 0, "03/01/1990", 0},
      {"12/31/2200", 1, 0, "12/31/2200", 0},
      {"01/01/1800", 1, 0, "01/01/1800", 0},
      {"12/31/2200", 1, 1, "", kDateOutsideLimits},
      {"01/01/1800", 1, -1, "", kDateOutsideLimits},
      {"01/01/1799", 1, 1, "", kDateOutsideLimits},
      {"          ", 1, 1, "", kDateOutsideLimits},  // a blank date
      {"01/15/1990", 1, 1e300, "", kDateOutsideLimits},
      {"13/01/1990", 1, 1, "", kDateValueError},
      {"02/30/1990", 1, 1, "", kDateValueError},
      {"01/15/1990", 3, 1, "", kDateNumberOperation},
      {"01/15/1990", 7, 1, "", kDateNumberOperation},
  };
  for (const ShiftCase& c : cases) {
    const DateResult r = shiftDate(c.date, c.op, c.days);
    EXPECT_EQ(r.error.code, c.error) << c.date << " op " << c.op << " by " << c.days;
    // After an error the returned date is not compared; the "" in those rows is filler.
    if (c.error == 0) {
      EXPECT_EQ(r.date, c.expected) << c.date << " by " << c.days;
    }
  }
}

TEST(ShiftDate, ValueErrorNamesTheDate) {
  const DateResult r = shiftDate("13/01/1990", 1, 1);
  EXPECT_EQ(dateErrorMessage(r.error), "124-DATE VALUE ERROR 13/01/1990");
}

TEST(DayNumbers, RoundTripEveryDayFrom1800To2200) {
  const DayNumber first = dateToDayNumber("01/01/1800");
  const DayNumber last = dateToDayNumber("12/31/2200");
  ASSERT_FALSE(first.error);
  ASSERT_FALSE(last.error);
  std::string previous;
  // Stepping by number proves that the day numbers have no gaps: each n must give a date, and that
  // date must give n back. ASSERT ends the walk at the first bad day, where EXPECT could report
  // some 146,000 of them.
  for (long n = first.value; n <= last.value; ++n) {
    const DateResult d = dayNumberToDate(n, '/');
    ASSERT_FALSE(d.error) << n;
    const DayNumber back = dateToDayNumber(d.date);
    ASSERT_FALSE(back.error) << d.date;
    ASSERT_EQ(back.value, n) << d.date;
    // The first day has no predecessor. After it each date must be later than the one before,
    // which plain text comparison would get wrong at a new year: "01/01/1801" sorts before
    // "12/31/1800".
    if (!previous.empty()) {
      ASSERT_EQ(laterDate(d.date, previous), d.date) << d.date;
    }
    previous = d.date;
  }
  EXPECT_EQ(previous, "12/31/2200");
  // One day beyond either end is refused, so both limits belong to the range.
  EXPECT_TRUE(dayNumberToDate(first.value - 1, '/').error);
  EXPECT_TRUE(dayNumberToDate(last.value + 1, '/').error);
}

struct DifferenceCase {
  const char* a;
  const char* b;
  int op;
  long days;
  int error;
  const char* named;  // the date the error message names
};

TEST(DateDifference, CountsDaysAndNamesTheFailingDate) {
  // From 01/01/1900 to 01/01/1901 is 366 days, because 1900 counts as a leap year here. A blank
  // second date has its own error code, but an impossible one such as 01/32/1990 gives the same
  // code as a bad first date, so the named text is what tells them apart.
  const DifferenceCase cases[] = {
      {"03/01/1992", "02/28/1992", 2, 2, 0, ""},
      {"03/01/1992", "03/01/1992", 2, 0, 0, ""},
      {"02/28/1992", "03/01/1992", 2, -2, 0, ""},
      {"01/01/1901", "01/01/1900", 2, 366, 0, ""},
      {"00/00/1990", "01/01/1990", 2, 0, 0, ""},
      {"01/01/1990", "          ", 2, 0, kSecondDateValueError, "          "},
      {"          ", "01/01/1990", 2, 0, kDateValueError, "          "},
      {"13/01/1990", "01/01/1990", 2, 0, kDateValueError, "13/01/1990"},
      {"01/01/1990", "01/32/1990", 2, 0, kDateValueError, "01/32/1990"},
      {"01/01/1990", "01/01/1990", 1, 0, kTwoDateOperation, ""},
  };
  for (const DifferenceCase& c : cases) {
    const DayDifference r = dateDifference(c.a, c.b, c.op);
    EXPECT_EQ(r.error.code, c.error) << c.a << " - " << c.b;
    if (c.error == 0) {
      EXPECT_EQ(r.days, c.days) << c.a << " - " << c.b;
    }
    // A wrong operation is the fault of neither date, so dateText is compared for the two value
    // errors alone.
    if (c.error == kDateValueError || c.error == kSecondDateValueError) {
      EXPECT_EQ(r.error.dateText, c.named) << c.a << " - " << c.b;
    }
  }
}

TEST(NormaliseDate, TodayCenturyWindowAndBlanks) {
  // Written with "-" so that the results show today's text coming back as it stands, whatever
  // separator the placeholder has.
  const char* today = "06-15-1993";
  EXPECT_EQ(normaliseDate("MM/DD/YY", today), "06-15-1993");
  EXPECT_EQ(normaliseDate("MM-DD-YYYY", today), "06-15-1993");
  // The century window turns between 51 and 52: 51 becomes 2051 and 52 becomes 1952.
  EXPECT_EQ(normaliseDate("06/15/51", today), "06/15/2051");
  EXPECT_EQ(normaliseDate("06/15/52", today), "06/15/1952");
  EXPECT_EQ(normaliseDate("06/15/00", today), "06/15/2000");
  EXPECT_EQ(normaliseDate("        ", today), "        ");
  EXPECT_EQ(normaliseDate("06/15/1990", today), "06/15/1990");
}

TEST(ReadDateConstant, TakesTenOrEightCharacters) {
  // Constants as the formula compiler stores them, one after another.
  const std::string constants = "10'12/31/1999''01/02/90'";
  // Positions count from 1 and point at the opening quote: the number 10 fills places 1 and 2, the
  // first date's quotes stand at 3 and 14, and the second date opens at 15.
  EXPECT_EQ(readDateConstant(constants, 3), "12/31/1999");
  EXPECT_EQ(readDateConstant(constants, 15), "01/02/90");
  EXPECT_EQ(readDateConstant("'01/02", 1), "01/02");  // damaged: no closing quote
}

TEST(LaterEarlier, CompareAsYearMonthDayAndKeepTheRunningDateOnATie) {
  EXPECT_EQ(laterDate("12/31/1991", "03/15/1992"), "03/15/1992");
  EXPECT_EQ(earlierDate("12/31/1991", "03/15/1992"), "12/31/1991");
  // Both arguments are the same day, so the separator shows which one came back: it must be the
  // first.
  EXPECT_EQ(laterDate("03/15/1992", "03-15-1992"), "03/15/1992");
  EXPECT_EQ(earlierDate("03/15/1992", "03-15-1992"), "03/15/1992");
}

TEST(DateErrorMessage, TextsOfEveryCode) {
  EXPECT_EQ(dateErrorMessage({kSecondDateValueError, "  /  /    "}),
            "124-DATE VALUE ERROR   /  /    ");
  EXPECT_EQ(dateErrorMessage({kDateNumberOperation, {}}),
            "125-OPERATION ON DATE AND NUMBER OTHER THAN +,- ");
  EXPECT_EQ(dateErrorMessage({kTwoDateOperation, {}}), "126-OPERATION ON TWO DATES OTHER THAN - ");
  EXPECT_EQ(dateErrorMessage({kDateOutsideLimits, {}}),
            "127-COMPUTED DATE OUTSIDE LIMITS OF 1800-2200");
}

}  // namespace
}  // namespace lister
