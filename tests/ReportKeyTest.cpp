#include <gtest/gtest.h>

#include "Cp1251.h"
#include "ReportKey.h"

namespace zorq {
namespace {

TEST(ReportKey, IsSixteenBytesOfTheBuildSetting) {
  EXPECT_EQ(ReportKey().size(), 16u);
#ifdef ZORQ_TEST_DEFAULT_REPORT_KEY
  EXPECT_EQ(ReportKey(), test::Cp1251("Пара-Key#2026ОК!"));
#endif
}

}  // namespace
}  // namespace zorq
