/*
 * Checks DesignScaleFactor against a table of screens, each row giving the system's factor, the
 * usable width and height in pixels and the factor expected back.
 */
#include <gtest/gtest.h>

#include "DesignScale.h"

namespace zorq {
namespace {

// The expected values imply a design of 1024 x 768. The system's own factor stands when it fits,
// fractions included; otherwise only whole factors are expected, down to 1 even where that does
// not fit. So 1.5 on 1920 x 1040 needs 1152 rows and gives 1.0, not 1.25.
TEST(DesignScaleFactor, IsTheLargestFactorNotAboveTheSystemsAtWhichTheDesignFits) {
  const struct {
    const char* screen;
    double system;
    int width;
    int height;
    double expected;
  } cases[] = {
      {"1920 x 1080 at 100 %", 1.0, 1920, 1040, 1.0},
      {"1920 x 1080 at 125 %: 1280 x 960 fits", 1.25, 1920, 1040, 1.25},
      {"1920 x 1080 at 150 %: 1152 rows do not fit", 1.5, 1920, 1040, 1.0},
      {"1920 x 1080 at 200 %", 2.0, 1920, 1040, 1.0},
      {"2560 x 1440 at 175 %", 1.75, 2560, 1400, 1.75},
      {"2560 x 1440 at 200 %: 1536 rows do not fit", 2.0, 2560, 1400, 1.0},
      {"3840 x 2160 at 150 %: the system's own", 1.5, 3840, 2120, 1.5},
      {"3840 x 2160 at 200 %", 2.0, 3840, 2120, 2.0},
      {"3840 x 2160 at 300 %: 2304 rows do not fit", 3.0, 3840, 2120, 2.0},
      {"3840 x 2160 at 275 %: 2112 rows fit", 2.75, 3840, 2120, 2.75},
      {"3840 x 2160 at 350 %: neither 2688 nor 2304 rows fit", 3.5, 3840, 2120, 2.0},
      {"3840 x 2160 at 300 %, taskbar at the side", 3.0, 3780, 2160, 2.0},
      {"exactly the design at 200 %", 2.0, 2048, 1536, 2.0},
      {"one row short of the design at 200 %", 2.0, 2048, 1535, 1.0},
      {"one column short of the design at 150 %", 1.5, 1535, 1152, 1.0},
      {"a screen smaller than the design", 1.5, 1024, 600, 1.0},
      {"a system factor below 1 is kept", 0.75, 1024, 740, 0.75},
      {"no factor reported", 0.0, 1920, 1040, 1.0},
  };
  for (const auto& c : cases) {
    // A mismatch does not stop the loop, so the label tells which rows failed.
    EXPECT_DOUBLE_EQ(DesignScaleFactor(c.system, c.width, c.height), c.expected) << c.screen;
  }
}

}  // namespace
}  // namespace zorq
