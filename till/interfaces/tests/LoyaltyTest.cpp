// The loyalty link's services for the consolidation: the eligible spend of a staff card, where the log
// goes and whether that path is local, and the connection file name.
#include "till/interfaces/Loyalty.h"

#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class Loyalty : public SaleTest {};

TEST_F(Loyalty, EligibleSpendLeavesOutWhatDoesNotCount) {
  CTransaction t(0);
  t.SetNoSave(1);
  t.SetTrnNo((3u << 24) | 1);
  ASSERT_TRUE(t.Begin(0));
  auto line = [&](int32_t amount, auto change) {
    item5_def it;
    it.PluID = 2002;
    it.Amount = it.Price = amount;
    it.Quantity = 1;
    change(it);
    ASSERT_TRUE(t.AppendItem(it));
  };
  line(1000, [](item5_def&) {});
  line(2000, [](item5_def& it) { it.LineFlags |= itemflags::kVoid; });
  line(300, [](item5_def& it) { it.PluFlags |= itemflags::kNotDiscountable; });
  line(-100, [](item5_def& it) { it.Promotion = 2; });
  line(-50, [](item5_def& it) { it.LineFlags |= 2u << itemflags::kDifferKindShift; });
  line(400, [](item5_def& it) { it.ItemFlags |= itemflags::kOfferLine; });
  line(250, [](item5_def& it) { it.LineFlags |= itemflags::kMixMatch; });
  line(700, [](item5_def& it) { it.PluFlags |= itemflags::kReceivedOnAccount; });
  line(150, [](item5_def& it) {   // repriced: the amount before repricing counts
    it.PluFlags |= itemflags::kMMRepriced;
    it.MMSavedAmount = 600;
  });
  EXPECT_EQ(1600, LoyaltyEligibleSpend(t));
  t.head.StateFlags |= trnflags::kVoid;
  EXPECT_EQ(0, LoyaltyEligibleSpend(t));
}

TEST_F(Loyalty, LogFolderAndLocalPaths) {
  SysSetting("LoyUseFtp", 0);
  Sql("UPDATE CfgSys SET LoyLogPath='' WHERE Numb=1");
  EXPECT_EQ(brenlo::paths::InstallRoot() + "\\DATA\\LOG", LoyaltyLogFolder());
  Sql("UPDATE CfgSys SET LoyLogPath='D:\\Loyalty\\Logs' WHERE Numb=1");
  EXPECT_EQ("D:\\Loyalty\\Logs", LoyaltyLogFolder());
  struct Case {
    const char* path;
    bool local;
  } cases[] = {{"", true},          {"\\Tpro\\Log", true}, {"\\\\SERVER\\Log", false}, {"c:\\Log", true},
               {"D:\\Log", true},   {"e:\\Log", false},   {"Log", false},
               {"/srv/tpro/DATA/LOG", true}};
  for (const Case& c : cases) EXPECT_EQ(c.local, IsLocalLoyaltyPath(c.path)) << c.path;
  SysSetting("LoyUseFtp", 1);
  EXPECT_EQ(brenlo::paths::InstallRoot() + "\\Work\\Loyalty\\Log", LoyaltyLogFolder());
  EXPECT_FALSE(IsLocalLoyaltyPath(""));
  EXPECT_FALSE(IsLocalLoyaltyPath("C:\\Log"));
}

TEST_F(Loyalty, ConnectionFileNameIsKeptAfterTheFirstCall) {
  WriteSettings("LOYCONWITHSITE=1\r\n");
  SysSetting("Numb", 1);
  const std::string first = CYQLoyalty::ConFileName();
  EXPECT_EQ("LOYALTY001.CON", first);
  WriteSettings("");
  EXPECT_EQ(first, CYQLoyalty::ConFileName());
}

}  // namespace
