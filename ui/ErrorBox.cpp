#include "ErrorBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace zorq::ui {

void MessageErrorBox::Show(const QString& message) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                  QMessageBox::Ok, QApplication::activeWindow());
  // The path and the reason can be copied into a note for whoever sets the workstation up.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

}  // namespace zorq::ui
