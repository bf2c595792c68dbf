#include "SystemCalendar.h"

#include <QDateTime>

#include <vector>

#include "Cp1251Text.h"

namespace zorq::ui {
namespace {

// Splits a Qt date-time format into fields and quoted literals, and calls `onField` with each
// run of one field letter (outside quotes) and `onText` with everything else as it stands.
template <typename Field, typename Text>
void WalkFormat(const QString& format, Field onField, Text onText) {
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format[i];
    if (c == u'\'') {
      const qsizetype end = format.indexOf(u'\'', i + 1);
      const qsizetype stop = end < 0 ? format.size() : end + 1;
      onText(format.mid(i, stop - i));
      i = stop;
    } else if (c.isLetter()) {
      qsizetype j = i;
      while (j < format.size() && format[j] == c) ++j;
      onField(c, j - i, format.mid(i, j - i));
      i = j;
    } else {
      onText(QString(c));
      ++i;
    }
  }
}

}  // namespace

QString WithoutTimeZone(const QString& format) {
  // The format's pieces, the zone fields marked; a bracket or parenthesis around nothing but a
  // zone goes with it, as in "HH:mm:ss (t)".
  struct Piece {
    QString Text;
    bool Zone = false;
  };
  std::vector<Piece> pieces;
  WalkFormat(
      format, [&](QChar letter, qsizetype, const QString& run) { pieces.push_back({run, letter == u't'}); },
      [&](const QString& text) { pieces.push_back({text, false}); });
  auto blank = [](const Piece& piece) { return piece.Zone || piece.Text.trimmed().isEmpty(); };
  for (std::size_t open = 0; open < pieces.size(); ++open) {
    const QString& text = pieces[open].Text;
    if (text != u"(" && text != u"[") continue;
    const QString close = text == u"(" ? QStringLiteral(")") : QStringLiteral("]");
    std::size_t k = open + 1;
    bool zone = false;
    for (; k < pieces.size() && blank(pieces[k]); ++k) zone = zone || pieces[k].Zone;
    if (zone && k < pieces.size() && pieces[k].Text == close) {
      for (std::size_t j = open; j <= k; ++j) pieces[j] = {QString(), true};
    }
  }
  QString result;
  for (const Piece& piece : pieces) {
    if (!piece.Zone) result += piece.Text;
  }
  return result.simplified();
}

SystemCalendar::SystemCalendar(const QLocale& locale)
    : locale_(locale), timeFormat_(WithoutTimeZone(locale.timeFormat(QLocale::LongFormat))) {}

Moment SystemCalendar::Now() const {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  using namespace std::chrono;
  const local_days day{year{date.year()} / month{static_cast<unsigned>(date.month())} /
                       std::chrono::day{static_cast<unsigned>(date.day())}};
  return day + hours{time.hour()} + minutes{time.minute()} + seconds{time.second()} +
         milliseconds{time.msec()};
}

SteadyMoment SystemCalendar::SteadyNow() const { return std::chrono::steady_clock::now(); }

UtcMoment SystemCalendar::UtcNow() const {
  return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

std::string SystemCalendar::ShortDate(std::chrono::year_month_day date) const {
  const QDate day(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())));
  return ToCp1251(locale_.toString(day, QLocale::ShortFormat));
}

std::string SystemCalendar::LongTime(const ClockTime& time) const {
  // An elapsed time of a day or more keeps its hours: the hour field is written with the full
  // number and the rest of the format with the time of day.
  const int hourOfDay = static_cast<int>(time.Hours % 24);
  QString format;
  WalkFormat(
      timeFormat_,
      [&](QChar letter, qsizetype length, const QString& run) {
        if ((letter == u'h' || letter == u'H') && time.Hours > 23) {
          QString hours = QString::number(time.Hours);
          if (length >= 2 && hours.size() < 2) hours.prepend(u'0');
          format += u'\'' + hours + u'\'';
        } else {
          format += run;
        }
      },
      [&](const QString& text) { format += text; });
  return ToCp1251(locale_.toString(QTime(hourOfDay, time.Minutes, time.Seconds), format));
}

}  // namespace zorq::ui
