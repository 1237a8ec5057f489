/*
 * Turns date texts into day numbers and back, and builds shifting and differences on that pair. A
 * date is taken apart by fixed positions: month at 1, day at 4, year at 7. shiftDate converts to a
 * number, adds and converts back, while dateDifference subtracts two numbers. Errors travel as
 * values beside the result, and the first check that fails decides the code. laterDate and
 * earlierDate compare texts without converting them.
 */
#include "evaluate/date_arithmetic.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "platform/basic_num.h"

namespace lister {

namespace {

// The 13th entry makes December's length a plain difference too: 365 - 334 = 31.
constexpr std::array<int, 13> kMonthStart = {0,   31,  59,  90,  120, 151, 181,
                                             212, 243, 273, 304, 334, 365};

// The last year a day number may fall in, counted from 1800.
constexpr long kLastYear = 400;

// Characters from..from+count-1 (1-based) of text; what lies beyond its end is missing.
std::string_view mid(std::string_view text, size_t from, size_t count) {
  // substr throws for a start past the end, so that case is answered here; from must be at least
  // 1.
  if (from > text.size()) return {};
  return text.substr(from - 1, count);
}

std::string_view right(std::string_view text, size_t count) {
  return count >= text.size() ? text : text.substr(text.size() - count);
}

// Overwrites characters from.. of text with part, never growing the text.
void overwrite(std::string& text, size_t from, std::string_view part) {
  for (size_t i = 0; i < part.size() && from - 1 + i < text.size(); ++i)
    text[from - 1 + i] = part[i];
}

// Plain division truncates toward zero; this rounds down, so year 1800 gives floorDiv(-1, 4) = -1.
long floorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// y counts from 1800, so 1900 is y = 100 and a leap year.
bool isLeapYear(long y) { return y % 4 == 0; }

// Month and day "00" count as the first: a month below "01" makes the date January 1 of its
// year, a day below "01" the first of its month.
void firstForMissingParts(std::string& date) {
  // The comparison is by character, so a blank month or day counts as missing just as "00" does.
  if (mid(date, 1, 2) < "01") {
    overwrite(date, 1, "01");
    overwrite(date, 4, "01");
  } else if (mid(date, 4, 2) < "01") {
    overwrite(date, 4, "01");
  }
}

// Year + month + day, the order in which dates compare.
std::string calendarKey(std::string_view date) {
  // Month-first texts don't sort by time: "12/31/1990" is above "01/01/1991" as text, but 19901231
  // is below 19910101.
  std::string key(mid(date, 7, 4));
  key += mid(date, 1, 2);
  key += mid(date, 4, 2);
  return key;
}

DateError valueError(int code, std::string_view date) { return {code, std::string(date)}; }

}  // namespace

std::string dateErrorMessage(const DateError& error) {
  switch (error.code) {
    case kDateValueError:
    case kSecondDateValueError:
      return "124-DATE VALUE ERROR " + error.dateText;
    case kDateNumberOperation:
      return "125-OPERATION ON DATE AND NUMBER OTHER THAN +,- ";
    case kTwoDateOperation:
      return "126-OPERATION ON TWO DATES OTHER THAN - ";
    case kDateOutsideLimits:
      return "127-COMPUTED DATE OUTSIDE LIMITS OF 1800-2200";
    default:
      return {};
  }
}

int monthStart(int month) { return kMonthStart.at(static_cast<size_t>(month - 1)); }

std::string normaliseDate(std::string_view text, std::string_view today) {
  if (text.substr(0, 2) == "MM") return std::string(today);
  if (text.size() == 8 && text.find_first_not_of(' ') != std::string_view::npos) {
    std::string full(text.substr(0, 6));
    // Compared as text: "03/15/52" becomes "03/15/1952" and "03/15/51" becomes "03/15/2051".
    full += text.substr(6) > "51" ? "19" : "20";
    full += text.substr(6);
    return full;
  }
  return std::string(text);
}

std::string readDateConstant(std::string_view constants, int start) {
  if (start < 1) return {};
  // The 1-based position of the quote is also the 0-based index of the character after it. With
  // the quote at 1, ten characters put the closing quote at index 11, and 11 + 1 - 1 = 11 selects
  // the long form.
  const size_t open = static_cast<size_t>(start);
  const size_t close = constants.find('\'', open);  // 0-based index = 1-based position - 1
  const bool longForm = close != std::string_view::npos && close + 1 - open > 10;
  return std::string(mid(constants, open + 1, longForm ? 10 : 8));
}

DayNumber dateToDayNumber(std::string_view text) {
  const double yearValue = std::floor(basicVal(mid(text, 7, 4)) - 1800);
  // Written as a negated test so that NaN fails too; the upper bound keeps the cast to long in
  // range. Years after 2200 still convert here.
  if (!(yearValue >= 0) || yearValue > 1e6) return {0, {kDateOutsideLimits, {}}};
  const long y = static_cast<long>(yearValue);
  const double m = basicVal(mid(text, 1, 2));
  if (!(m >= 1 && m <= 12)) return {0, valueError(kDateValueError, text)};
  const int month = static_cast<int>(m);
  const bool leap = isLeapYear(y);
  const int monthLength = monthStart(month + 1) - monthStart(month) + (leap && month == 2 ? 1 : 0);
  const double d = basicVal(mid(text, 4, 2));
  if (!(d >= 1 && d <= monthLength)) return {0, valueError(kDateValueError, text)};
  const long day = static_cast<long>(d);
  // Whole years, leap days of earlier years, days before the month, then the day. 03/15/1992 is
  // 365 * 192 + 47 + 59 + 15 + 1 = 70202, and 01/01/1800 is 0.
  return {365 * y + floorDiv(y - 1, 4) + monthStart(month) + day + (leap && month > 2 ? 1 : 0), {}};
}

DateResult dayNumberToDate(long n, char separator) {
  long y = floorDiv(n, 365);
  long r = n - 365 * y;
  long l = floorDiv(y - 1, 4);
  // Dividing by 365 ignores leap days and can land one year too far. Day 730 gives y = 2 and r =
  // 0, so it steps back to day 365 of 1801. One step is enough, as there are at most about 100
  // leap days in range.
  if (l >= r) {
    y -= 1;
    r += 365;
    l = floorDiv(y - 1, 4);
  }
  if (y < 0 || y > kLastYear) return {{}, {kDateOutsideLimits, {}}};
  r -= l;  // the day of the year, 1..366
  int month = 0;
  long day = 0;
  // The month table knows common years only, so February 29 is handled apart and later days move
  // down by one before the lookup.
  if (isLeapYear(y) && r == 60) {
    month = 2;
    day = 29;
  } else {
    if (isLeapYear(y) && r > 60) r -= 1;
    month = 12;
    while (month > 1 && monthStart(month) >= r) --month;
    day = r - monthStart(month);
  }
  return {fmt::format("{:02}{}{:02}{}{:04}", month, separator, day, separator, 1800 + y), {}};
}

DateResult shiftDate(std::string_view date, int op, double days) {
  const std::string_view year = right(date, 4);
  if (year < "1800" || year > "2200") return {{}, {kDateOutsideLimits, {}}};
  std::string text(date);
  firstForMissingParts(text);
  double d = 0;
  if (op == 1) {
    d = days;
  } else if (op == 2) {
    d = -days;
  } else {
    return {{}, {kDateNumberOperation, {}}};
  }
  const DayNumber start = dateToDayNumber(text);
  // The error names the date as it was given, not the copy with its missing parts filled in.
  if (start.error) return {{}, valueError(start.error.code, date)};
  // Past a few hundred thousand days every result lies outside the limits anyway.
  const double moved = static_cast<double>(start.value) + std::nearbyint(d);
  // The negated test also turns away NaN, which must not reach the cast to long.
  if (!(std::fabs(moved) < 1e7)) return {{}, {kDateOutsideLimits, {}}};
  return dayNumberToDate(static_cast<long>(moved), text.size() >= 3 ? text[2] : '/');
}

DayDifference dateDifference(std::string_view a, std::string_view b, int op) {
  if (right(a, 4) < "1800") return {0, valueError(kDateValueError, a)};
  if (right(b, 4) < "1800") return {0, valueError(kSecondDateValueError, b)};
  std::string first(a), second(b);
  firstForMissingParts(first);
  firstForMissingParts(second);
  // Checked after the years, so a year before 1800 is reported ahead of a wrong operator.
  if (op != 2) return {0, {kTwoDateOperation, {}}};
  const DayNumber na = dateToDayNumber(first);
  if (na.error) return {0, valueError(na.error.code, a)};
  const DayNumber nb = dateToDayNumber(second);
  if (nb.error) return {0, valueError(nb.error.code, b)};
  return {na.value - nb.value, {}};
}

std::string laterDate(std::string_view running, std::string_view other) {
  return std::string(calendarKey(running) >= calendarKey(other) ? running : other);
}

std::string earlierDate(std::string_view running, std::string_view other) {
  return std::string(calendarKey(running) <= calendarKey(other) ? running : other);
}

}  // namespace lister
