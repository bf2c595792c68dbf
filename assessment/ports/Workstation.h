#pragma once
// The workstation around the program: sounds, keyboard layout, the window's system menu, the
// taskbar and the mouse pointer. The window reaches these only through this interface; each
// operating system has its own implementation, and tests pass a recording one. This header
// needs nothing but the standard library, so that every implementation can include it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorq::platform {

// Keyboard layout identifiers of the program: US English at start, Russian from the roster
// load on.
inline constexpr std::string_view UsEnglishLayout = "00000409";
inline constexpr std::string_view RussianLayout = "00000419";

// A native window: a window handle on Windows, an X11 window id on X11, 0 for none.
using NativeWindow = std::uintptr_t;

class Workstation {
 public:
  virtual ~Workstation() = default;

  // Starts playing the embedded wave sound `resourceName` (matched without regard to case) and
  // returns at once. Without a sound device nothing is heard and nothing is reported.
  virtual void PlayWave(std::string_view resourceName) = 0;

  // Makes `layoutId` (UsEnglishLayout, RussianLayout) the typing layout, where the workstation
  // has that layout; otherwise nothing changes.
  virtual void ActivateKeyboardLayout(std::string_view layoutId) = 0;

  // Appends a separator and the entry `text` (Windows-1251), both with `command`, to the end of
  // the window's own system menu. Returns false where windows have no such menu; the window
  // then offers a menu of its own.
  virtual bool AppendSystemMenuEntry(NativeWindow window, unsigned command,
                                     std::string_view text) = 0;

  // The command number when `nativeMessage` (a native event as the toolkit hands it over) is a
  // system-menu command, otherwise nothing.
  virtual std::optional<unsigned> SystemCommandOf(const void* nativeMessage) const = 0;

  // Hides the taskbar while the program runs, and shows it again.
  virtual void HideTaskbar() = 0;
  virtual void ShowTaskbar() = 0;

  // True where the main window is to be shown full screen, covering the desktop's panels, as
  // the stand-in for a hidden taskbar; false where it is shown maximized.
  virtual bool ShowsMainWindowFullScreen() const = 0;

  // Moves the mouse pointer to the screen pixel (x, y) of the primary screen.
  virtual void MoveCursorTo(std::uint16_t x, std::uint16_t y) = 0;
};

}  // namespace zorq::platform
