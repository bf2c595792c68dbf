#pragma once
// Test calendar: hands out the given moments in order and writes dates as dd.MM.yyyy and times
// as H:mm:ss, the Russian system formats.

#include <cstdio>
#include <deque>
#include <stdexcept>

#include "ReportCalendar.h"

namespace zorq::test {

inline Moment At(int year, unsigned month, unsigned day, int hour, int minute, int second,
                 int millisecond = 0) {
  using namespace std::chrono;
  const local_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  return date + hours{hour} + minutes{minute} + seconds{second} + milliseconds{millisecond};
}

class FixedCalendar : public ReportCalendar {
 public:
  explicit FixedCalendar(std::deque<Moment> moments) : moments_(std::move(moments)) {}

  Moment Now() const override {
    if (moments_.empty()) throw std::logic_error("the test calendar has no moment left");
    const Moment now = moments_.front();
    moments_.pop_front();
    return now;
  }

  std::string ShortDate(std::chrono::year_month_day date) const override {
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", unsigned(date.day()), unsigned(date.month()),
                  int(date.year()));
    return text;
  }

  std::string LongTime(const ClockTime& time) const override {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(time.Hours),
                  time.Minutes, time.Seconds);
    return text;
  }

 private:
  mutable std::deque<Moment> moments_;
};

}  // namespace zorq::test
