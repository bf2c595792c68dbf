#include <gtest/gtest.h>

#include "Cp1251.h"
#include "ReportKey.h"

namespace zorq {
namespace {

// The setting travels from configure into the program as its Windows-1251 bytes.
TEST(ReportKey, DevelopmentDefaultReachesTheProgramAsWindows1251) {
#ifdef ZORQ_TEST_DEFAULT_REPORT_KEY
  const ReportKeyBytes key = ReportKey();
  EXPECT_EQ(key.View(), test::Cp1251("Пара-Key#2026ОК!"));
#else
  GTEST_SKIP() << "this build sets its own report key";
#endif
}

}  // namespace
}  // namespace zorq
