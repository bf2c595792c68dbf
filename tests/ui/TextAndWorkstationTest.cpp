// The window side's texts and clock, and the Linux workstation on the offscreen platform.

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "Cp1251.h"
#include "Cp1251Text.h"
#include "SystemCalendar.h"
#include "SystemWorkstation.h"
#include "WindowTestClass.h"

using zorq::ClockTime;
using zorq::ui::SystemCalendar;

// Checks the text conversion to and from CP1251, the trimming of time zones from time formats, the
// calendar's date and time strings, and the Linux workstation. Each slot ending in _data fills a
// table, and Qt Test runs the slot of the same name once per row, which fetches its values by
// column name. The two workstation tests share one process-wide state, the modules mapped into the
// process: the sound test needs the sound module still unloaded when it starts, so nothing run
// before it in the same process may load it.
class TextAndWorkstationTest : public QObject {
  Q_OBJECT

 private slots:
  void cp1251RoundTripsEveryByte();
  void cp1251HoldsOnlyItsCharacters_data();
  void cp1251HoldsOnlyItsCharacters();
  void timeFormatsDropTheZone_data();
  void timeFormatsDropTheZone();
  void longTimeKeepsHoursBeyondADay_data();
  void longTimeKeepsHoursBeyondADay();
  void shortDateIsTheLocalesAndNowIsToday();
  void linuxWorkstationMovesThePointerAndStaysQuietWithoutX();
  void soundsWaitForAWindowOnScreen();
};

namespace {

// True once the sound module, and Qt Multimedia with it, is mapped into this process.
bool SoundModuleLoaded() {
  // A maps file that cannot be opened counts as not loaded.
  QFile maps("/proc/self/maps");
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libzorq_sound");
}

}  // namespace

void TextAndWorkstationTest::cp1251RoundTripsEveryByte() {
  std::string all;
  // The counter is an int because an eight-bit one would wrap before reaching 256. Zero is left
  // out, so the round trip covers bytes 1 to 255, including 0x98, to which CP1251 assigns no
  // character.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  QCOMPARE(zorq::ui::ToCp1251(zorq::ui::FromCp1251(all)), all);
  // A round trip alone would also pass with a wrong but reversible table, so known text is
  // compared as well.
  QCOMPARE(zorq::ui::FromCp1251(zorq::test::Cp1251("Иванов И.И. №5")), QString::fromUtf8("Иванов И.И. №5"));
}

void TextAndWorkstationTest::cp1251HoldsOnlyItsCharacters_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("held");
  QTest::newRow("Latin and Cyrillic") << QString::fromUtf8("E-17 Ёлкин Ж.") << true;
  QTest::newRow("euro sign and quotes") << QString::fromUtf8("€ «»") << true;
  QTest::newRow("empty") << QString() << true;
  QTest::newRow("CJK") << QString::fromUtf8("中") << false;
  QTest::newRow("Latin with accent") << QString::fromUtf8("é") << false;
  // Outside the basic plane, so the QString holds it as two surrogate code units, and neither may
  // pass as a CP1251 character.
  QTest::newRow("emoji") << QString::fromUtf8("🙂") << false;
}

void TextAndWorkstationTest::cp1251HoldsOnlyItsCharacters() {
  QFETCH(QString, text);
  QFETCH(bool, held);
  QCOMPARE(zorq::ui::Cp1251CanHold(text), held);
}

void TextAndWorkstationTest::timeFormatsDropTheZone_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expected");
  QTest::newRow("Russian") << "HH:mm:ss t" << "HH:mm:ss";
  QTest::newRow("US") << "h:mm:ss AP t" << "h:mm:ss AP";
  QTest::newRow("zone first, long") << "tttt HH:mm:ss" << "HH:mm:ss";
  // The quotes enclose only the h. The t after the closing quote is a zone field and goes, while
  // the quoted h and the space before mm stay.
  QTest::newRow("quoted t stays") << "HH'h't mm" << "HH'h' mm";
  QTest::newRow("no zone") << "H:mm:ss" << "H:mm:ss";
  QTest::newRow("zone in parentheses") << "HH:mm:ss (t)" << "HH:mm:ss";
  QTest::newRow("long zone in brackets") << "HH:mm:ss [ tttt ]" << "HH:mm:ss";
  // Only the t goes here, since AP shares the parentheses; the space before it is kept, which
  // leaves "(AP )".
  QTest::newRow("parentheses with more than the zone stay") << "h:mm:ss (AP t)" << "h:mm:ss (AP )";
  QTest::newRow("parentheses without a zone stay") << "H:mm:ss ()" << "H:mm:ss ()";
}

void TextAndWorkstationTest::timeFormatsDropTheZone() {
  QFETCH(QString, format);
  QFETCH(QString, expected);
  QCOMPARE(zorq::ui::WithoutTimeZone(format), expected);
}

void TextAndWorkstationTest::longTimeKeepsHoursBeyondADay_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<int>("hours");
  QTest::addColumn<int>("minutes");
  QTest::addColumn<int>("seconds");
  QTest::addColumn<QString>("expected");
  QTest::newRow("ru time of day") << "ru_RU" << 9 << 5 << 7 << "09:05:07";
  // QTime accepts hours 0 to 23 only, so 24 is the first value that cannot be formatted as a time
  // of day.
  QTest::newRow("ru elapsed of exactly a day") << "ru_RU" << 24 << 0 << 0 << "24:00:00";
  QTest::newRow("ru elapsed over a day") << "ru_RU" << 25 << 30 << 5 << "25:30:05";
  QTest::newRow("ru elapsed of days") << "ru_RU" << 100 << 0 << 0 << "100:00:00";
  QTest::newRow("US afternoon") << "en_US" << 13 << 30 << 5 << "1:30:05 PM";
}

void TextAndWorkstationTest::longTimeKeepsHoursBeyondADay() {
  QFETCH(QString, locale);
  QFETCH(int, hours);
  QFETCH(int, minutes);
  QFETCH(int, seconds);
  QFETCH(QString, expected);
  // The locale is given explicitly, so the result does not depend on the machine's settings.
  const SystemCalendar calendar{QLocale(locale)};
  const std::string text = calendar.LongTime(ClockTime{hours, minutes, seconds});
  // Qt may put a narrow no-break space before AM/PM; compare with plain spaces.
  QCOMPARE(zorq::ui::FromCp1251(text).replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' '), expected);
}

void TextAndWorkstationTest::shortDateIsTheLocalesAndNowIsToday() {
  const SystemCalendar calendar{QLocale("ru_RU")};
  using namespace std::chrono;
  // The expected text is asked of QLocale rather than written out, because locale data can differ
  // between Qt versions.
  QCOMPARE(QString::fromStdString(calendar.ShortDate(year{2026} / December / day{22})),
           QLocale("ru_RU").toString(QDate(2026, 12, 22), QLocale::ShortFormat));
  const auto today = zorq::DateOf(calendar.Now());
  const QDate now = QDate::currentDate();
  QCOMPARE(int(today.year()), now.year());
  QCOMPARE(int(unsigned(today.month())), now.month());
}

void TextAndWorkstationTest::linuxWorkstationMovesThePointerAndStaysQuietWithoutX() {
  const auto workstation = zorq::platform::MakeWorkstation();
  // Starts the pointer away from the corner, so that finding it there afterwards proves the move.
  QCursor::setPos(QGuiApplication::primaryScreen(), QPoint(300, 200));
  workstation->MoveCursorTo(0, 0);
  QCOMPARE(QCursor::pos(QGuiApplication::primaryScreen()),
           QGuiApplication::primaryScreen()->geometry().topLeft());
  // Without an X server there is no layout to switch and no menu of the system's own.
  workstation->ActivateKeyboardLayout(zorq::platform::RussianLayout);
  workstation->PlayWave("no such sound");
  QVERIFY(!workstation->AppendSystemMenuEntry(0, 1025, "x"));
  QVERIFY(workstation->ShowsMainWindowFullScreen());
}

void TextAndWorkstationTest::soundsWaitForAWindowOnScreen() {
  // Without this check, a module loaded earlier would make the later checks say nothing about this
  // window.
  QVERIFY2(!SoundModuleLoaded(), "an earlier test loaded the sound module");
  const auto workstation = zorq::platform::MakeWorkstation();
  // Asked for while the window is being made: nothing is loaded until the window is on screen.
  workstation->PlayWave("ID_start");
  QWidget window;
  window.resize(200, 100);
  // Runs the event loop for a while, so a load that was merely deferred would show up in the next
  // check.
  QTest::qWait(50);
  QVERIFY(!SoundModuleLoaded());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // PlayWave is not called again, so the request made before the window existed has to bring the
  // module in. The check polls for up to two seconds because the load may follow the exposure with
  // a delay.
  QTRY_VERIFY_WITH_TIMEOUT(SoundModuleLoaded(), 2000);
}

ZORQ_WINDOW_TEST_CLASS(TextAndWorkstationTest)

#include "TextAndWorkstationTest.moc"
