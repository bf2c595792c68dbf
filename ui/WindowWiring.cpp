/*
 * Links two existing windows through Qt signals; a second call would run each slot twice.
 */
#include "WindowWiring.h"

#include "About.h"
#include "ZORQPairEvalUnit.h"

namespace zorq::ui {

void ConnectWindows(TForm1& form1, TAboutBox& aboutBox) {
  QObject::connect(&form1, &TForm1::aboutRequested, &aboutBox, &TAboutBox::Open);
  QObject::connect(&aboutBox, &TAboutBox::confirmed, &form1, &TForm1::AboutBoxConfirmed);
  // A close the operator refuses never emits this.
  QObject::connect(&form1, &TForm1::closed, &aboutBox, &QWidget::hide);
}

}  // namespace zorq::ui
