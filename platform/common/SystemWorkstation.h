#pragma once
// The workstation of the system the program is built for (LinuxWorkstation.cpp,
// WindowsWorkstation.cpp), and the rules both implementations share (WorkstationRules.cpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Workstation.h"

namespace zorq::platform {

// The workstation of the system the program was built for.
std::unique_ptr<Workstation> MakeWorkstation();

// Where a layout switched for the program stays switched for the whole desktop session (an X
// keyboard group), puts the layout in force before the program's first switch back when the
// process ends, however it ends: a normal close, a crash, a signal, even SIGKILL. A small
// watcher process, started here, waits for this process to go and then switches back. To be
// called once at the start, before any thread is made (before the toolkit starts). Nothing
// where there is no such session-wide layout.
void KeepKeyboardLayoutForExit();

// Why the program cannot open a window here (no display to show it on), as one line for the
// terminal; nothing when a window can be opened.
std::optional<std::string> MissingDisplay();

// An absolute mouse coordinate, 0 to 65535 across the screen, for the screen pixel `pixel` of a
// screen `screenExtent` pixels wide (or high): 65535 / extent * pixel, rounded to the nearest
// whole number. 0 for a screen without extent.
std::int32_t AbsoluteMouseCoordinate(std::uint16_t pixel, int screenExtent);

// A rectangle of screen pixels, right and bottom exclusive, as Windows gives them.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The work area a taskbar at `taskbar` keeps free of maximized windows on `screen`: the screen
// without the taskbar's band at the edge it stands on. Nothing when the taskbar spans no edge of
// the screen, and so keeps no part of it.
std::optional<ScreenRect> WorkAreaBesideTaskbar(const ScreenRect& screen, const ScreenRect& taskbar);

// The X keyboard layout name ("us", "ru") of a layout identifier; empty when unknown.
std::string_view XkbLayoutOf(std::string_view layoutId);

// The 0-based group of `layout` in a comma-separated X keyboard layout list such as "us,ru" or
// "de,us(intl),ru"; a variant in parentheses is ignored. -1 when the list lacks the layout.
int KeyboardGroupOf(std::string_view layoutList, std::string_view layout);

}  // namespace zorq::platform
