#pragma once
// The assessment most window tests walk: a roster of three, code "E-17" and name typed at the
// gate, started at 10:00:00 on 22.12.2026.

#include <QApplication>
#include <QLineEdit>
#include <QStringList>

#include <string>

#include "Cp1251.h"
#include "WindowDriving.h"
#include "WindowRig.h"

namespace zorq::test {

inline const QStringList ThreeNames = {QStringLiteral("Кто работает эффективнее?"), QStringLiteral("Андреева А.А."),
                                       QStringLiteral("Белов Б.Б."), QStringLiteral("Васильева В.В.")};

// Rig with the three-name roster, through the gate, code and name typed and the first pair on
// screen.
inline void StartThreeNameAssessment(WindowRig& rig) {
  WriteRoster(rig.folder.path(), ThreeNames);
  QVERIFY(ShowAndActivate(*rig.form));
  PassGate(rig);
  QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditExpertCode);
  Type("E-17");
  Press(Qt::Key_Return);
  QTRY_COMPARE(QApplication::focusWidget(), rig.form->EditExpertName);
  Type(QStringLiteral("Иванов И.И."));
  Press(Qt::Key_Return);
  QCOMPARE(rig.form->Tag(), int(AssessmentState::Comparing));
}

// The report of the assessment StartThreeNameAssessment starts, finished at `finish` after
// `elapsed` with the choice digits `digits`.
inline std::string ThreeNameReport(const char* finish, const char* elapsed, const char* digits) {
  return Cp1251(std::string("22.12.2026\r\nE-17\r\nИванов И.И.\r\nВремя начала теста\r\n10:00:00\r\n"
                            "Время окончания парных сравнений\r\n") +
                finish + "\r\nВремя выполнения парных сравнений\r\n" + elapsed +
                "\r\n3\r\n3\r\nАндреева А.А.\r\nБелов Б.Б.\r\nВасильева В.В.\r\n" + digits);
}

}  // namespace zorq::test
