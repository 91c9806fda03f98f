// Whether the till posts to the back office: the system setting, cleared without the back-office
// feature, and each change of the answer logged once.
#include <gtest/gtest.h>

#include "till/base/Globals.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

class PostingFlagTest : public saletest::SaleTest {
 protected:
  void TearDown() override {
    g_FeatureWord = saved_;
    CGlobalStatus::SetUsePexonBOS(false);
    CGlobalStatus::UsePexonBOS();
    saletest::SaleTest::TearDown();
  }
  uint32_t saved_ = g_FeatureWord;
};

TEST_F(PostingFlagTest, TheSettingAndTheFeatureWordDecide) {
  struct Case {
    int column;
    uint32_t feature;
    bool on;
    const char* line;   // logged when the answer changed, else null
  } cases[] = {
      {1, 0x10, true, "CGlobalStatus::UsePexonBOS enable: ON (-1  1)"},
      {1, 0x10, true, nullptr},
      {1, 0x00, false, "CGlobalStatus::UsePexonBOS enable: OFF (0  1)"},   // "NOBOS"
      {0, 0x10, false, nullptr},
      {1, 0x10, true, "CGlobalStatus::UsePexonBOS enable: ON (-1  1)"},
  };
  // From a known answer (off) on: each later change is logged once.
  CGlobalStatus::SetUsePexonBOS(true);
  CGlobalStatus::UsePexonBOS();
  CGlobalStatus::SetUsePexonBOS(false);
  CGlobalStatus::UsePexonBOS();
  int ons = LogCount("CGlobalStatus::UsePexonBOS enable: ON (-1  1)");
  int offs = LogCount("CGlobalStatus::UsePexonBOS enable: OFF (0  1)");
  for (const Case& c : cases) {
    SysSetting("UsePexonBOS", c.column);
    g_FeatureWord = c.feature;
    CGlobalStatus::LoadPostingFlag();
    EXPECT_EQ(CGlobalStatus::UsePexonBOS(), c.on) << c.column << " " << c.feature;
    if (c.line && c.on) ++ons;
    if (c.line && !c.on) ++offs;
    EXPECT_EQ(LogCount("CGlobalStatus::UsePexonBOS enable: ON (-1  1)"), ons);
    EXPECT_EQ(LogCount("CGlobalStatus::UsePexonBOS enable: OFF (0  1)"), offs);
  }
}

}  // namespace
