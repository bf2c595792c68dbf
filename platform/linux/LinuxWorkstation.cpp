// The workstation on Linux: Qt Multimedia plays the embedded sounds (from the sound module,
// loaded once the window is on screen), the X keyboard extension switches the layout group, the
// main window is shown full screen over the desktop's panels (they come back by themselves when
// the window goes, even after a crash), and the window offers its own system menu.

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QUrl>

#include <string>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "Resource.h"
#include "SoundQueue.h"
#include "SystemWorkstation.h"

namespace zorq::platform {
namespace {

// The layout list ("us,ru") the X server was configured with, from the root window's rules
// property; empty when it is not there.
std::string ConfiguredLayouts(Display* display) {
  const Atom rulesAtom = XInternAtom(display, "_XKB_RULES_NAMES", True);
  if (rulesAtom == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), rulesAtom, 0, 1024,
                                        False, XA_STRING, &type, &format, &count, &remaining, &data);
  std::string layouts;
  if (status == Success && data != nullptr && format == 8) {
    // Rules, model, layouts, variants, options, each ended by a zero byte.
    const std::string_view all(reinterpret_cast<const char*>(data), count);
    std::size_t start = 0;
    for (int field = 0; field < 2 && start != std::string_view::npos; ++field) {
      start = all.find('\0', start);
      if (start != std::string_view::npos) ++start;
    }
    if (start != std::string_view::npos && start <= all.size()) {
      const std::string_view rest = all.substr(start);
      layouts = std::string(rest.substr(0, rest.find('\0')));
    }
  }
  if (data != nullptr) XFree(data);
  return layouts;
}

class LinuxWorkstation final : public Workstation {
 public:
  void PlayWave(std::string_view resourceName) override {
    const QUrl source = resources::ResourceUrl(resourceName);
    if (!source.isEmpty()) sounds_.Play(source);
  }

  void ActivateKeyboardLayout(std::string_view layoutId) override {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr) return;
    const int group = KeyboardGroupOf(ConfiguredLayouts(display), XkbLayoutOf(layoutId));
    if (group < 0) return;
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group));
    XFlush(display);
  }

  bool AppendSystemMenuEntry(NativeWindow, unsigned, std::string_view) override { return false; }

  std::optional<unsigned> SystemCommandOf(const void*) const override { return std::nullopt; }

  void HideTaskbar() override {}
  void ShowTaskbar() override {}
  bool ShowsMainWindowFullScreen() const override { return true; }

  void MoveCursorTo(std::uint16_t x, std::uint16_t y) override {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    QCursor::setPos(screen, origin + QPoint(x, y));
  }

 private:
  SoundQueue sounds_;
};

}  // namespace

std::unique_ptr<Workstation> MakeWorkstation() { return std::make_unique<LinuxWorkstation>(); }

std::optional<std::string> MissingDisplay() {
  // A platform chosen on purpose (offscreen, vnc ...) needs no display.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return std::nullopt;
  if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    return std::nullopt;
  }
  return "ZORQ.Pair needs a graphical display, and none is set (DISPLAY and WAYLAND_DISPLAY are "
         "empty): start it from a desktop session.";
}

}  // namespace zorq::platform
