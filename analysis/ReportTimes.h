#pragma once
// The date and the three times of a report read back in whatever form the workstation's locale
// wrote them: times in 12- or 24-hour form, with or without leading zeros, with the day-part words
// of the common locales (AM/PM, a.m./p.m., Russian ДП/ПП) before or after; dates in the short
// forms of the common locales (dd.MM.yyyy, d.M.yy, d-M-yyyy, M/d/yyyy, d/M/yyyy, yyyy-MM-dd,
// yyyy/M/d, "4 Jan 2027", "04-Jan-27", "Jan 4, 2027", "4 янв. 2027"). Plain C++ over the
// report's Windows-1251 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorq::analysis {

struct ReportFields;

struct CalendarDate {
  int Year = 0, Month = 0, Day = 0;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct ClockTime {
  std::int64_t Seconds = 0;  // from midnight, or the length of an elapsed time
  bool TwelveHour = false;   // written with a day-part word
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// A time of day, or with `anyHours` a length written as a time (24-hour form: hours beyond 23
// allowed). Hours, minutes and seconds in that order, apart by ":" or "."; in 12-hour form
// "12" is the hour after midnight or after noon.
std::optional<ClockTime> ReadClockTime(std::string_view text, bool anyHours = false);

// A short date. Day and month in figures apart by "/" in either order: a figure over 12 is the
// day; where both could be the month, `monthFirst` says which comes first. Figures apart by "."
// or "-" are day, month, year; a four-figure first one is the year (year, month, day). A year
// of two figures is of this century.
std::optional<CalendarDate> ReadDate(std::string_view text, bool monthFirst);

// A report's moments as read: each missing when its text has no form read here.
struct ReportMoments {
  std::optional<CalendarDate> Date;
  std::optional<std::int64_t> Start, Finish;  // seconds from midnight
  std::optional<std::int64_t> Elapsed;        // seconds
};

// The moments of a report. Its date is read month first when its times are written in 12-hour
// form (the locales that write a 12-hour clock write the month first: en-US), else day first
// (en-GB, fr, de, ru and the others that write a 24-hour clock).
ReportMoments MomentsOf(const ReportFields& fields);

// ISO 8601: "2027-01-04", "2027-01-04T09:05:00" and "PT1H2M3S"; empty when a part is missing.
// The finish is on the start's day, or on a later one when the elapsed time reaches past midnight.
std::string IsoDate(const ReportMoments& moments);
std::string IsoStart(const ReportMoments& moments);
std::string IsoFinish(const ReportMoments& moments);
std::string IsoElapsed(const ReportMoments& moments);

}  // namespace zorq::analysis
