#pragma once
// The application's error box: a message with the stop icon, captioned with the application
// title. The window reports through this interface, so that tests can record the messages
// instead of meeting a modal box.

#include <QString>

class QWidget;

namespace zorq::ui {

class ErrorBox {
 public:
  virtual ~ErrorBox() = default;
  // Shows `message` and returns once the user has read it.
  virtual void Show(const QString& message) = 0;
};

// The real box, modal over the active window.
class MessageErrorBox final : public ErrorBox {
 public:
  void Show(const QString& message) override;
};

}  // namespace zorq::ui
