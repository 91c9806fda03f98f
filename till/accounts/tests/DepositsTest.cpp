// Account postings before the account link exists: nothing is posted, and nothing says it was; the
// deposits VAT mode setting.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/accounts/AccountPostings.h"
#include "till/accounts/Deposits.h"
#include "till/base/Settings.h"
#include "till/base/Log.h"

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Deposits, AccountPostingsAreNotReportedMadeAndSayOnceWhy) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/LOG"));
  LogOpen();
  EXPECT_FALSE(CustomerPostCharge(12, 2500, 0x03000001));
  EXPECT_FALSE(RoomPostCharge(101, 900, 0x03000002));
  EXPECT_FALSE(CustomerPostCharge(12, 100, 0x03000003));
  LogClose();
  EXPECT_EQ(Count(root.Read("DATA/LOG/CURRENT.TXT"), "customer and room accounts not available"), 1);
}

TEST(Deposits, DepositVatModeIsTheSetting) {
  brenlo::paths::TempRoot root;
  root.Write("Till.INI", "[KWNET]\r\n");
  SetTillSettingsPath(root.Path("Till.INI"));
  EXPECT_EQ(0, DepositVatMode());
  root.Write("Till.INI", "[KWNET]\r\nDEPOSITVATMODE=1\r\n");
  SetTillSettingsPath(root.Path("Till.INI"));
  EXPECT_EQ(1, DepositVatMode());
  SetTillSettingsPath("");
}

}  // namespace
