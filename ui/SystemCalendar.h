#pragma once
// The system's clock and its regional date and time formats, for the results report.

#include "ReportCalendar.h"

#include <QLocale>
#include <QString>

namespace zorq::ui {

class SystemCalendar final : public ReportCalendar {
 public:
  // The formats of `locale`: its short date format and its long time format without any time
  // zone part, since neither a time of day nor an elapsed time carries a zone.
  explicit SystemCalendar(const QLocale& locale = QLocale::system());

  Moment Now() const override;
  // std::chrono::steady_clock, which no setting of the system time moves.
  SteadyMoment SteadyNow() const override;
  // std::chrono::system_clock.
  UtcMoment UtcNow() const override;
  std::string ShortDate(std::chrono::year_month_day date) const override;
  std::string LongTime(const ClockTime& time) const override;

 private:
  QLocale locale_;
  QString timeFormat_;
};

// `format` without its time-zone fields ("t" ... "tttt") and the spaces they leave behind.
QString WithoutTimeZone(const QString& format);

}  // namespace zorq::ui
