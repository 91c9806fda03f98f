// The one-time conversions of the operational database run once and move the drawer variables up.
#include <gtest/gtest.h>

#include <string>

#include "till/opdb/TillUpgrade.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;

TEST_F(OpdbTest, TheTillDatabaseUpgradeRunsOnceAndMovesTheDrawerVariablesUp) {
  CTillVars vars;
  ASSERT_EQ(vars.Set("DrawerEmptied", 0, 5, "first"), 1);
  ASSERT_EQ(vars.Set("DrawerEmptied", 1, 6, "second"), 1);
  UpgradeTillDatabase();
  EXPECT_EQ(vars.Value("DB2Updated", 0), 1);
  EXPECT_EQ(vars.Value("DB2Updated", 1), 1);
  std::string text;
  int32_t value = 0;
  EXPECT_EQ(vars.GetText("DrawerEmptied", 0, text, value), 0);   // moved to index 1
  ASSERT_EQ(vars.GetText("DrawerEmptied", 1, text, value), 1);
  EXPECT_EQ(text, "first");
  ASSERT_EQ(vars.GetText("DrawerEmptied", 2, text, value), 1);
  EXPECT_EQ(text, "second");

  ASSERT_EQ(vars.Set("DrawerEmptied", 0, 9, "later"), 1);
  UpgradeTillDatabase();   // done once: nothing moves again
  ASSERT_EQ(vars.GetText("DrawerEmptied", 0, text, value), 1);
  EXPECT_EQ(text, "later");
}

}  // namespace
