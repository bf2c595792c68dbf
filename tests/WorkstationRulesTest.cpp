#include <gtest/gtest.h>

#include "SystemWorkstation.h"

namespace zorq::platform {
namespace {

// A pixel maps to 65535 * pixel / extent, rounded to the nearest whole number; a zero extent gives
// 0.
TEST(AbsoluteMouseCoordinate, SpansTheScreenFromZeroTo65535) {
  const struct {
    std::uint16_t pixel;
    int extent;
    std::int32_t expected;
  } cases[] = {
      {0, 1024, 0},        // the corner the program moves the pointer to
      {1024, 1024, 65535},  // the far edge
      {1023, 1024, 65471},  // 65535 / 1024 * 1023 = 65470.99...
      {384, 768, 32768},    // 32767.5 rounds up
      {100, 1366, 4798},    // 4797.58...
      {5, 0, 0},            // no screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AbsoluteMouseCoordinate(c.pixel, c.extent), c.expected) << c.pixel << " of " << c.extent;
  }
}

// Groups count from 0 and a layout must match a whole entry, so "rus" is not "ru"; a variant in
// brackets or a space after the comma does not matter.
TEST(KeyboardGroupOf, FindsTheLayoutInTheConfiguredList) {
  const struct {
    const char* list;
    const char* layout;
    int group;
  } cases[] = {
      {"us,ru", "us", 0},
      {"us,ru", "ru", 1},
      {"de,us(intl),ru", "us", 1},
      {"de, ru", "ru", 1},
      {"us", "ru", -1},
      {"rus,us", "ru", -1},
      {"", "us", -1},
      {"us,ru", "", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyboardGroupOf(c.list, c.layout), c.group) << c.list << " / " << c.layout;
}

TEST(WorkAreaBesideTaskbar, LeavesTheScreenWithoutTheTaskbarsBand) {
  const ScreenRect screen{0, 0, 1280, 1024};
  const struct {
    const char* where;
    ScreenRect taskbar;
    std::optional<ScreenRect> area;
  } cases[] = {
      {"bottom", {0, 1004, 1280, 1024}, ScreenRect{0, 0, 1280, 1004}},
      {"bottom, frame past the screen", {-2, 982, 1282, 1026}, ScreenRect{0, 0, 1280, 982}},
      {"top", {0, 0, 1280, 30}, ScreenRect{0, 30, 1280, 1024}},
      {"left", {0, 0, 62, 1024}, ScreenRect{62, 0, 1280, 1024}},
      {"right", {1218, 0, 1280, 1024}, ScreenRect{0, 0, 1218, 1024}},
      {"short of the screen's width", {100, 1004, 1180, 1024}, std::nullopt},
      {"in the middle", {0, 500, 1280, 530}, std::nullopt},
      {"off the screen", {0, 1024, 1280, 1054}, std::nullopt},
      {"over the whole screen", {0, 0, 1280, 1024}, std::nullopt},
      {"no size", {0, 0, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkAreaBesideTaskbar(screen, c.taskbar), c.area) << c.where;
}

TEST(XkbLayoutOf, NamesTheProgramsTwoLayouts) {
  EXPECT_EQ(XkbLayoutOf(UsEnglishLayout), "us");
  EXPECT_EQ(XkbLayoutOf(RussianLayout), "ru");
  // An unknown layout gives an empty name, for which KeyboardGroupOf returns -1.
  EXPECT_EQ(XkbLayoutOf("00000407"), "");
}

}  // namespace
}  // namespace zorq::platform
