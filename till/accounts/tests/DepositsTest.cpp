// The deposits VAT mode setting.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/accounts/Deposits.h"
#include "till/base/Settings.h"

namespace {

TEST(Deposits, DepositVatModeIsTheSetting) {
  brenlo::paths::TempRoot root;
  root.Write("Till.INI", "[KWNET]\r\n");
  SetTillSettingsPath(root.Path("Till.INI"));
  EXPECT_EQ(0, DepositVatMode());
  root.Write("Till.INI", "[KWNET]\r\nDEPOSITVATMODE=1\r\n");
  // The path is set again after each rewrite and before the mode is read. A section without the
  // key gives 0, and DEPOSITVATMODE=1 gives 1.
  SetTillSettingsPath(root.Path("Till.INI"));
  EXPECT_EQ(1, DepositVatMode());
  SetTillSettingsPath("");
}

}  // namespace
