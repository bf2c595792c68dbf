/*
 * Cuts moments and steady-clock differences down to whole seconds and splits both into hours,
 * minutes and seconds through one shared helper.
 */
#include "ReportCalendar.h"

namespace zorq {

namespace {

ClockTime ToClockTime(std::chrono::seconds length) {
  // Hours are not wrapped at 24: 90061 seconds give 25 hours, 1 minute, 1 second.
  const auto hours = std::chrono::floor<std::chrono::hours>(length);
  const auto minutes = std::chrono::floor<std::chrono::minutes>(length - hours);
  const auto seconds = length - hours - minutes;
  return ClockTime{hours.count(), static_cast<int>(minutes.count()),
                   static_cast<int>(seconds.count())};
}

}  // namespace

std::chrono::year_month_day DateOf(Moment moment) {
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(moment)};
}

ClockTime TimeOf(Moment moment) {
  // Flooring, unlike truncating, finds the midnight before the moment even for dates before 1970.
  const auto sinceMidnight = moment - std::chrono::floor<std::chrono::days>(moment);
  return ToClockTime(std::chrono::floor<std::chrono::seconds>(sinceMidnight));
}

ClockTime Elapsed(SteadyMoment start, SteadyMoment finish) {
  if (finish <= start) return ClockTime{};
  return ToClockTime(std::chrono::floor<std::chrono::seconds>(finish - start));
}

}  // namespace zorq
