// Today's date and the time of day: the system clock unless a fixed value was set (the
// --today option, tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lister {

struct Date {
  int year = 1980, month = 1, day = 1;
  bool operator==(const Date&) const = default;
};

class Clock {
 public:
  Date today() const;
  void setToday(Date date);
  // "HH:MM:SS".
  std::string timeOfDay() const;
  void setTimeOfDay(std::string hhmmss);
  // The system date as DOS gives it: "MM-DD-YYYY".
  std::string dateText() const;

 private:
  std::optional<Date> today_;
  std::optional<std::string> time_;
};

// "MM/DD/YYYY" (or with "-") to a date, checking month and day ranges; nullopt otherwise.
std::optional<Date> parseDate(std::string_view mmddyyyy);

}  // namespace lister
