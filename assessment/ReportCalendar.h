#pragma once
// The clock and the date and time formats that the results report is written with. The window
// passes the system's formats and clock; tests pass fixed ones.

#include <chrono>
#include <cstdint>
#include <string>

namespace zorq {

// A local date and time of day, to the millisecond.
using Moment = std::chrono::local_time<std::chrono::milliseconds>;
// A reading of a clock that never jumps: neither setting the system time nor a daylight-saving
// change moves it, so the difference of two readings is the time that truly passed.
using SteadyMoment = std::chrono::steady_clock::time_point;
// A moment in UTC, to the millisecond.
using UtcMoment = std::chrono::sys_time<std::chrono::milliseconds>;

// Hours, minutes and seconds of a time of day or of an elapsed time. For a time of day Hours is
// 0 to 23; an elapsed time of a day or more has Hours above 23, so that its true length is kept.
struct ClockTime {
  std::int64_t Hours = 0;
  int Minutes = 0;
  int Seconds = 0;

  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

class ReportCalendar {
 public:
  virtual ~ReportCalendar() = default;
  // The current local moment, for the date and the times of day.
  virtual Moment Now() const = 0;
  // The current reading of the clock that never jumps, for the elapsed time.
  virtual SteadyMoment SteadyNow() const = 0;
  // The current moment in UTC, read beside Now() at the start: an assessment resumed after the
  // program stopped measures the time that passed meanwhile from it.
  virtual UtcMoment UtcNow() const = 0;
  // `date` in the short date format, as Windows-1251 text.
  virtual std::string ShortDate(std::chrono::year_month_day date) const = 0;
  // `time` in the long time format, as Windows-1251 text.
  virtual std::string LongTime(const ClockTime& time) const = 0;
};

// The calendar date of a moment.
std::chrono::year_month_day DateOf(Moment moment);
// The time of day of a moment, to the second.
ClockTime TimeOf(Moment moment);
// The length from `start` to `finish`, to the whole second; zero when no time passed.
ClockTime Elapsed(SteadyMoment start, SteadyMoment finish);

}  // namespace zorq
