// Rules of the workstation layer that every implementation shares.

#include <cmath>

#include "SystemWorkstation.h"

namespace zorq::platform {

std::int32_t AbsoluteMouseCoordinate(std::uint16_t pixel, int screenExtent) {
  if (screenExtent <= 0) return 0;
  // The floating-point 65535.0 keeps the fraction that integer division would lose. For pixel 960
  // of 1920, 34.1328125 * 960 = 32767.5, which lround takes to 32768.
  return static_cast<std::int32_t>(std::lround(65535.0 / screenExtent * pixel));
}

std::optional<ScreenRect> WorkAreaBesideTaskbar(const ScreenRect& screen, const ScreenRect& taskbar) {
  const bool acrossWidth = taskbar.left <= screen.left && taskbar.right >= screen.right;
  const bool acrossHeight = taskbar.top <= screen.top && taskbar.bottom >= screen.bottom;
  ScreenRect area = screen;
  // The strict comparisons demand that some of the screen stays free, so a taskbar covering all of
  // it matches no branch.
  if (acrossWidth && taskbar.top <= screen.top && taskbar.bottom > screen.top && taskbar.bottom < screen.bottom) {
    area.top = taskbar.bottom;
  } else if (acrossWidth && taskbar.bottom >= screen.bottom && taskbar.top < screen.bottom && taskbar.top > screen.top) {
    // On a 1920x1080 screen, a taskbar from top 1040 to bottom 1080 gives a work area ending at
    // 1040.
    area.bottom = taskbar.top;
  } else if (acrossHeight && taskbar.left <= screen.left && taskbar.right > screen.left && taskbar.right < screen.right) {
    area.left = taskbar.right;
  } else if (acrossHeight && taskbar.right >= screen.right && taskbar.left < screen.right && taskbar.left > screen.left) {
    area.right = taskbar.left;
  } else {
    return std::nullopt;
  }
  return area;
}

std::string_view XkbLayoutOf(std::string_view layoutId) {
  if (layoutId == UsEnglishLayout) return "us";
  if (layoutId == RussianLayout) return "ru";
  return {};
}

int KeyboardGroupOf(std::string_view layoutList, std::string_view layout) {
  // XkbLayoutOf gives an empty name for an unknown layout, which would otherwise match a blank
  // entry in the list.
  if (layout.empty()) return -1;
  int group = 0;
  while (true) {
    const std::size_t comma = layoutList.find(',');
    std::string_view entry = layoutList.substr(0, comma);
    // Cut before trimming, so that a space ahead of the parenthesis goes too. In "de,us(intl),ru"
    // the second entry becomes "us", group 1.
    entry = entry.substr(0, entry.find('('));
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry == layout) return group;
    if (comma == std::string_view::npos) return -1;
    layoutList.remove_prefix(comma + 1);
    // Blank entries are counted as well, which keeps later groups at their position in the list.
    ++group;
  }
}

}  // namespace zorq::platform
