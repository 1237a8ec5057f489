// Dates as values: reading date texts, day numbers, moving a date by days, the days between
// two dates, the later or earlier of two dates, and the errors these can give.
//
// A date text is month, separator, day, separator, four-digit year ("03/15/1992",
// "12-24-1990"); an 8-character text has a two-digit year read through the century window;
// a text beginning "MM" stands for today.  Days are counted from 1800 to 2200; in that count
// every fourth year from 1800 on is a leap year, 1800, 1900, 2100 and 2200 included, so
// stored day differences across those years stay what the data files have always shown.
#pragma once

#include <string>
#include <string_view>

namespace lister {

// dateErrorCode values; kNoDateError means success.
enum DateErrorCode : int {
  kNoDateError = 0,
  kDateValueError = 1,        // the (first) date is no valid date
  kSecondDateValueError = 2,  // the second date of a difference is no valid date
  kDateNumberOperation = 3,   // an operator other than + or - between a date and a number
  kTwoDateOperation = 4,      // an operator other than - between two dates
  kDateOutsideLimits = 5,     // the date lies outside 1800..2200
};

struct DateError {
  int code = kNoDateError;
  std::string dateText;  // the date that failed, named by the messages of codes 1 and 2

  explicit operator bool() const { return code != kNoDateError; }
};

// The message row text of a date error, e.g. "124-DATE VALUE ERROR 13/01/1990".
std::string dateErrorMessage(const DateError& error);

// Days of a common year before month m, m = 1..13 (monthStart(13) = 365).
int monthStart(int month);

// Today for a text beginning "MM" (today is given as "MM-DD-YYYY"), the century window for an
// 8-character text that is not all blanks ("52".."99" -> 19xx, "00".."51" -> 20xx), any other
// text unchanged.
std::string normaliseDate(std::string_view text, std::string_view today);

// The date of the constant whose opening quote is at position start (1-based) of constants:
// the 10 characters after the quote when the closing quote lies more than 10 further on,
// otherwise the 8 after it.
std::string readDateConstant(std::string_view constants, int start);

struct DayNumber {
  long value = 0;
  DateError error;
};
// Error 5 for a year before 1800, error 1 for a month outside 1..12 or a day outside the month.
DayNumber dateToDayNumber(std::string_view text);

struct DateResult {
  std::string date;  // 10 characters when there is no error
  DateError error;
};
// Error 5 when the day lies outside 1800..2200.
DateResult dayNumberToDate(long n, char separator);

// The normalised date moved by +days (operator 1) or -days (operator 2), keeping its own
// separator; a fractional count is rounded to whole days.  Operators 3..7 give error 3.
DateResult shiftDate(std::string_view date, int op, double days);

struct DayDifference {
  long days = 0;
  DateError error;
};
// Days from b to a (a - b) for operator 2; any other operator gives error 4.
DayDifference dateDifference(std::string_view a, std::string_view b, int op);

// The later / earlier of the running date and another, compared as year, month, day; the
// running date wins a tie.  No range or validity check.
std::string laterDate(std::string_view running, std::string_view other);
std::string earlierDate(std::string_view running, std::string_view other);

}  // namespace lister
