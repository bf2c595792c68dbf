// The workstation on Linux: Qt Multimedia plays the embedded sounds (from the sound module,
// loaded once the window is on screen), the X keyboard extension switches the layout group (and
// a watcher process switches it back when the program has gone), the main window is shown full
// screen over the desktop's panels (they come back by themselves when the window goes, even
// after a crash), and the window offers its own system menu.

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QUrl>

#include <csignal>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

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

// This process's end of the connection to the keyboard watcher; -1 when there is none. The
// watcher is told the group that was locked before the program's first switch, and takes the
// connection's end, which comes when this process is gone, however it went, as the sign to lock
// that group again. A socket pair rather than a pipe: a watcher that is gone must not bring
// this process a SIGPIPE.
int keyboardWatcher = -1;
bool watcherTold = false;

// The watcher's whole life, in the child process: a copy of the program made before any thread,
// which touches nothing of it and leaves by _exit.
[[noreturn]] void WatchKeyboard(int connection) {
  ::prctl(PR_SET_NAME, "zorq-keyboard");
  // A terminal's Ctrl+C or a closed terminal ends the program; the watcher still has work then.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, SIG_IGN);
  // Holds none of the program's files open, nor the pipes of whoever reads its output.
  const int nothing = ::open("/dev/null", O_RDWR);
  for (const int stream : {0, 1, 2}) {
    if (nothing >= 0) ::dup2(nothing, stream);
  }
  if (connection > 3) ::close_range(3, static_cast<unsigned>(connection) - 1, 0);
  ::close_range(static_cast<unsigned>(connection) + 1, ~0U, 0);
  int group = -1;
  unsigned char told = 0;
  while (true) {
    const ssize_t got = ::recv(connection, &told, 1, 0);
    if (got == 1) {
      group = told;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (group < 0) ::_exit(0);
  // A session that has ended takes the display with it: nothing to put back then.
  XSetIOErrorHandler([](Display*) -> int { ::_exit(0); });
  XSetErrorHandler([](Display*, XErrorEvent*) -> int { return 0; });
  if (Display* display = XOpenDisplay(nullptr)) {
    XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(group));
    XSync(display, False);
    XCloseDisplay(display);
  }
  ::_exit(0);
}

// Tells the watcher, once, the group locked now, before the program's first switch.
void TellWatcher(Display* display) {
  if (keyboardWatcher < 0 || watcherTold) return;
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return;
  const unsigned char group = state.locked_group;
  watcherTold = ::send(keyboardWatcher, &group, 1, MSG_NOSIGNAL) == 1;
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
    TellWatcher(display);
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

void KeepKeyboardLayoutForExit() {
  // Only an X session locks a group for everyone.
  if (keyboardWatcher >= 0 || qEnvironmentVariableIsEmpty("DISPLAY")) return;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  const pid_t watcher = ::fork();
  if (watcher == 0) {
    ::close(ends[1]);
    WatchKeyboard(ends[0]);
  }
  ::close(ends[0]);
  if (watcher < 0) {
    ::close(ends[1]);
    return;
  }
  keyboardWatcher = ends[1];
}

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
