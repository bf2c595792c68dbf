#pragma once
// An error box that keeps the messages instead of showing a modal box.

#include <QString>
#include <QStringList>

#include "ErrorBox.h"

namespace zorq::test {

class RecordingErrorBox final : public ui::ErrorBox {
 public:
  void Show(const QString& message) override { Messages.append(message); }
  QStringList Messages;
};

}  // namespace zorq::test
