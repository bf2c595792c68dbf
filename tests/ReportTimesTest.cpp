// The report's date and times read in the forms the workstations' locales write them.
#include <gtest/gtest.h>

#include "Cp1251.h"
#include "ReportReader.h"
#include "ReportTimes.h"

namespace zorq::analysis {
namespace {

using test::Cp1251;

// Each row goes through ReadClockTime, and the expected figure is the seconds since midnight. For
// "9:05:07 PM" that is (9 + 12) * 3600 + 5 * 60 + 7 = 75907, while hour 12 counts as 0 before
// noon, so "12:00:01 AM" is 1.
TEST(ReportTimes, TimesInTwelveAndTwentyFourHourForms) {
  const struct {
    const char* Text;  // UTF-8, converted to the report's Windows-1251
    // Empty where the text must be refused, such as an hour of 13 or 0 beside a half-day mark, or
    // a time without seconds.
    std::optional<std::int64_t> Seconds;
    // Compared only for times that read; in the refused rows its value has no effect.
    bool TwelveHour;
  } cases[] = {
      {"09:05:07", 32707, false},     {"9:05:07", 32707, false},      {"0:00:01", 1, false},
      {"23:59:59", 86399, false},     {"9.05.07", 32707, false},      {"12:00:01 AM", 1, true},
      {"12:00:01 PM", 43201, true},   {"9:05:07 PM", 75907, true},    {"09:05:07 am", 32707, true},
      {"9:05:07 a.m.", 32707, true},  {"9:05:07 p. m.", 75907, true}, {"PM 9:05:07", 75907, true},
      {"9:05:07 ДП", 32707, true},    {"9:05:07 ПП", 75907, true},    {"12:30:00 пп", 45000, true},
      {"24:00:00", std::nullopt, false}, {"13:00:00 PM", std::nullopt, true}, {"0:10:00 AM", std::nullopt, true},
      {"9:60:00", std::nullopt, false},  {"9:05", std::nullopt, false},        {"9:05:07 ZZ", std::nullopt, false},
      {"9:05:07:01", std::nullopt, false}, {"", std::nullopt, false},          {"9:05:07 +03", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto time = ReadClockTime(Cp1251(c.Text));
    // An assertion, because the lines below dereference both optionals: a mismatch ends the test
    // here, and the rows after it are not tried.
    ASSERT_EQ(time.has_value(), c.Seconds.has_value());
    if (!time) continue;
    EXPECT_EQ(time->Seconds, *c.Seconds);
    EXPECT_EQ(time->TwelveHour, c.TwelveHour);
  }
  // An elapsed time may run past a day in 24-hour form; a time of day may not.
  EXPECT_EQ(ReadClockTime("27:00:00", true)->Seconds, 97200);
  // 27 * 3600 = 97200 is accepted above only through the second argument; left at its default, the
  // same text is refused.
  EXPECT_FALSE(ReadClockTime("27:00:00"));
}

// The flag decides only where both orders are possible: "1/4/2027" is 4 January with it and 1
// April without, while "13/1/2027" is 13 January even with it. A year of two digits lands in this
// century, 27 as 2027, and one of three digits is refused.
TEST(ReportTimes, ShortDatesOfTheCommonLocales) {
  const struct {
    const char* Text;
    bool MonthFirst;
    // Empty where no such day exists: 29 February passes in 2028, a leap year, and fails in 2027.
    std::optional<CalendarDate> Date;
  } cases[] = {
      {"04.01.2027", false, CalendarDate{2027, 1, 4}},  // ru, de
      {"4.1.27", false, CalendarDate{2027, 1, 4}},
      {"04-01-2027", false, CalendarDate{2027, 1, 4}},  // nl
      {"2027-01-04", false, CalendarDate{2027, 1, 4}},  // sv, ISO
      {"2027/1/4", true, CalendarDate{2027, 1, 4}},      // ja, zh
      {"1/4/2027", true, CalendarDate{2027, 1, 4}},      // en-US
      {"1/4/2027", false, CalendarDate{2027, 4, 1}},     // en-GB, fr
      {"04/01/2027", false, CalendarDate{2027, 1, 4}},
      {"13/1/2027", true, CalendarDate{2027, 1, 13}},    // a day over 12 is the day, whatever the clock
      {"1/13/2027", false, CalendarDate{2027, 1, 13}},
      {"4 Jan 2027", false, CalendarDate{2027, 1, 4}},
      {"04-Jan-27", false, CalendarDate{2027, 1, 4}},
      {"Jan 4, 2027", true, CalendarDate{2027, 1, 4}},
      {"4 янв. 2027 г.", false, CalendarDate{2027, 1, 4}},
      {"4 мая 2027", false, CalendarDate{2027, 5, 4}},
      {"4 марта 2027", false, CalendarDate{2027, 3, 4}},
      {"29.02.2028", false, CalendarDate{2028, 2, 29}},
      {"29.02.2027", false, std::nullopt},
      {"31/4/2027", false, std::nullopt},
      {"13/13/2027", false, std::nullopt},
      {"04.01", false, std::nullopt},
      {"04.01.2027 10:00", false, std::nullopt},
      {"4 Foo 2027", false, std::nullopt},
      {"04.01.202", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The optionals are compared whole, so two empty ones match, and a failed row does not stop
    // the rest.
    EXPECT_EQ(ReadDate(Cp1251(c.Text), c.MonthFirst), c.Date);
  }
}

// A report's moments: the date read month first when the times are in 12-hour form, and the ISO
// forms with the finish on the next day past midnight.
TEST(ReportTimes, AReportsMomentsInIso8601) {
  const struct {
    const char *Date, *Start, *Finish, *Elapsed;
    // An empty string means the part cannot be given: an unreadable date empties the date, start
    // and finish but leaves the elapsed time, and an unreadable elapsed time empties only itself.
    const char *IsoDate, *IsoStart, *IsoFinish, *IsoElapsed;
  } cases[] = {
      {"04.01.2027", "9:05:07", "9:17:41", "0:12:34", "2027-01-04", "2027-01-04T09:05:07", "2027-01-04T09:17:41",
       "PT0H12M34S"},
      {"1/4/2027", "9:05:07 PM", "9:17:41 PM", "12:12:34 AM", "2027-01-04", "2027-01-04T21:05:07",
       "2027-01-04T21:17:41", "PT0H12M34S"},
      {"1/4/2027", "21:05:07", "21:17:41", "0:12:34", "2027-04-01", "2027-04-01T21:05:07", "2027-04-01T21:17:41",
       "PT0H12M34S"},
      {"31.12.2026", "23:50:00", "00:10:00", "00:20:00", "2026-12-31", "2026-12-31T23:50:00", "2027-01-01T00:10:00",
       "PT0H20M0S"},
      {"31.12.2026", "23:50:00", "00:10:00", "?", "2026-12-31", "2026-12-31T23:50:00", "2027-01-01T00:10:00", ""},
      {"?", "23:50:00", "00:10:00", "00:20:00", "", "", "", "PT0H20M0S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Date) + " " + c.Start);
    ReportFields fields;
    fields.Date = c.Date;
    fields.Start.Time = c.Start;
    fields.Finish.Time = c.Finish;
    fields.Elapsed.Time = c.Elapsed;
    // No month order is passed in; it follows from the times. "1/4/2027" becomes 2027-01-04 beside
    // "9:05:07 PM" and 2027-04-01 beside "21:05:07".
    const ReportMoments moments = MomentsOf(fields);
    EXPECT_EQ(IsoDate(moments), c.IsoDate);
    EXPECT_EQ(IsoStart(moments), c.IsoStart);
    // A finish of 00:10:00 after a start of 23:50:00 moves to the next day, here into the next
    // year too, even when the elapsed time is "?".
    EXPECT_EQ(IsoFinish(moments), c.IsoFinish);
    EXPECT_EQ(IsoElapsed(moments), c.IsoElapsed);
  }
}

}  // namespace
}  // namespace zorq::analysis
