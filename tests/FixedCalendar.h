#pragma once
// Test calendar: hands out the given moments in order and writes dates as dd.MM.yyyy and times
// as H:mm:ss, the Russian system formats. Its steady clock follows the moments unless separate
// readings are given, as when the local clock jumps while the steady one runs on; so does its
// UTC clock, the local moments taken as UTC, unless readings of its own are given. Each clock
// hands out its readings in order, independently of the others.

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
  explicit FixedCalendar(std::deque<Moment> moments) : moments_(std::move(moments)) {
    for (const Moment moment : moments_) steady_.push_back(SteadyMoment(moment.time_since_epoch()));
    UtcFromMoments();
  }
  // `steady` holds the steady clock's readings, handed out in order, as lengths from any origin.
  FixedCalendar(std::deque<Moment> moments, const std::deque<std::chrono::milliseconds>& steady)
      : moments_(std::move(moments)) {
    for (const auto reading : steady) steady_.push_back(SteadyMoment(reading));
    UtcFromMoments();
  }
  // `utc` holds the UTC clock's readings, as for a run that goes on after a restart.
  FixedCalendar(std::deque<Moment> moments, const std::deque<std::chrono::milliseconds>& steady,
                std::deque<UtcMoment> utc)
      : moments_(std::move(moments)), utc_(std::move(utc)) {
    for (const auto reading : steady) steady_.push_back(SteadyMoment(reading));
  }

  Moment Now() const override {
    if (moments_.empty()) throw std::logic_error("the test calendar has no moment left");
    const Moment now = moments_.front();
    moments_.pop_front();
    return now;
  }

  SteadyMoment SteadyNow() const override {
    if (steady_.empty()) throw std::logic_error("the test calendar has no steady reading left");
    const SteadyMoment now = steady_.front();
    steady_.pop_front();
    return now;
  }

  UtcMoment UtcNow() const override {
    if (utc_.empty()) throw std::logic_error("the test calendar has no UTC reading left");
    const UtcMoment now = utc_.front();
    utc_.pop_front();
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
  void UtcFromMoments() {
    for (const Moment moment : moments_) utc_.push_back(UtcMoment(moment.time_since_epoch()));
  }

  mutable std::deque<Moment> moments_;
  mutable std::deque<SteadyMoment> steady_;
  mutable std::deque<UtcMoment> utc_;
};

}  // namespace zorq::test
