/*
 * Answers date and time questions from a value fixed beforehand or, without one, from the host's
 * local time, read anew at each call. The date and the time are fixed independently, and dateText
 * goes through today, so a fixed date shows there too.
 */
#include "platform/clock.h"

#include <fmt/format.h>

#include <ctime>

namespace lister {

namespace {

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; parseDate tests the month before it calls
// this.
int monthLength(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

Date Clock::today() const {
  if (today_) return *today_;
  std::tm tm = localNow();
  return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void Clock::setToday(Date date) { today_ = date; }

std::string Clock::timeOfDay() const {
  if (time_) return *time_;
  std::tm tm = localNow();
  return fmt::format("{:02}:{:02}:{:02}", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void Clock::setTimeOfDay(std::string hhmmss) { time_ = std::move(hhmmss); }

std::string Clock::dateText() const {
  Date d = today();
  return fmt::format("{:02}-{:02}-{:04}", d.month, d.day, d.year);
}

std::optional<Date> parseDate(std::string_view text) {
  if (text.size() != 10 || text[2] != text[5] || (text[2] != '/' && text[2] != '-'))
    return std::nullopt;
  // A character that is not a digit gives -1, which the range tests below refuse along with zero.
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  Date d{number(6, 4), number(0, 2), number(3, 2)};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > monthLength(d.year, d.month))
    return std::nullopt;
  return d;
}

}  // namespace lister
