#pragma once
// Driving the windows as the operator and the expert do: keys where the user's key goes, typed
// text, right clicks, the About box's gate; and the files the program reads and writes.

#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QTest>

#include <string>

#include "About.h"
#include "Files.h"
#include "PathText.h"
#include "ReportKey.h"
#include "UnitPC1.h"
#include "ZORQPairEvalUnit.h"

namespace zorq::test {

// Presses `key` where the user's key goes: the focused control, else the active window.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  QVERIFY(target != nullptr);
  QTest::keyClick(target, key, modifiers);
}

// Types `text` into the focused control, one key per character, Cyrillic as well.
inline void Type(const QString& text) {
  QWidget* target = QApplication::focusWidget();
  QVERIFY(target != nullptr);
  for (const QChar c : text) {
    const auto key = Qt::Key(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
  }
}

// A right click at `position` of `widget`, as the platform reports it.
inline void RightClick(QWidget* widget, QPoint position) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, position, widget->mapToGlobal(position));
  QApplication::sendEvent(widget, &event);
}

inline bool ShowAndActivate(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// Activates the window again once a box over it has closed, as the window manager does.
inline void Reactivate(QWidget& window) {
  window.activateWindow();
  QTRY_VERIFY(window.isActiveWindow());
}

// Opens the About box through the system-menu command and confirms it with OK.
inline void PassGate(ui::TForm1& form, ui::TAboutBox& about) {
  form.WMSysCommand(ui::AboutCommand);
  QVERIFY(about.isVisible());
  QTest::mouseClick(about.OKButton, Qt::LeftButton);
  QVERIFY(!about.isVisible());
}

template <typename Rig>
void PassGate(Rig& rig) {
  PassGate(*rig.form, *rig.about);
}

inline void WriteFile(const QString& path, const QByteArray& content) {
  QVERIFY(WriteFile(ui::TextToPath(path), std::string_view(content.constData(), static_cast<std::size_t>(content.size()))));
}

// The letters of `report` enciphered with the build's key.
inline std::string LettersOf(const std::string& report) {
  const ReportKeyBytes key = ReportKey();
  UnitPC1 cipher;
  return cipher.Crypt(key.View(), report);
}

}  // namespace zorq::test
