// The no-sale and the drawer sequence: the event file of the queue, the drawer opened, and a
// sequence that advances once per pending mark.
#include <filesystem>

#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillVars.h"
#include "till/payments/tests/PaymentTestSupport.h"

using namespace paytest;
using NoSale = PaymentTest;

TEST_F(NoSale, OpensTheDrawerAndQueuesItsEventLine) {
  brenlo::opdb::SessionEventClockSet([] { return 1704465000LL; });
  ASSERT_EQ(1, DoNoSale(7, 1));
  brenlo::opdb::SessionEventClockSet(nullptr);
  EXPECT_EQ(1, CallCount("OpenDrawer(0)"));
  EXPECT_EQ(1, CallCount("OpenDrawerAndWait(0)"));
  EXPECT_EQ(1, CallCount("CashRspPostNoSale"));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root_->Path("DATA/QLocal")))
    names.push_back(e.path().filename().string());
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ(0u, names[0].find("T003X65981268")) << names[0];
  EXPECT_EQ(".TEV", names[0].substr(names[0].size() - 4));
  EXPECT_EQ("NOSALE 7 1\r\n", root_->Read("DATA/QLocal/" + names[0]));
}

TEST_F(NoSale, DrawerSequenceAdvancesOncePerPendingMark) {
  CTillVars vars;
  DrawerSeqNext(3);
  EXPECT_EQ(1, vars.Value("DrawerSeqNo", 1));
  DrawerSeqNext(3);
  EXPECT_EQ(1, vars.Value("DrawerSeqNo", 1));
  ASSERT_EQ(1, vars.SetValue("DrawerSeqNoPend", 1, 1));
  DrawerSeqNext(3);
  EXPECT_EQ(2, vars.Value("DrawerSeqNo", 1));
  EXPECT_EQ(0, vars.Value("DrawerSeqNoPend", 1));
}

TEST_F(NoSale, AReasonIsAskedWhenTheTillWantsOne) {
  Sql("UPDATE CfgTills SET ReasonNoSale=1 WHERE TillNo=3");
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, sValue, iValue) VALUES ('REASON.NOSALES', 2, 'Change for float', 0)");
  static int postedReason = -1;
  static std::string postedText;
  PaymentHooksGet().cashRspPostNoSale = [](int, int reason, const char* text) {
    postedReason = reason;
    postedText = text;
    return 1;
  };
  brenlo::screen::testing::Fake().Touch("PICKER.X", 0);   // cancelled: no drawer, nothing posted
  EXPECT_EQ(0, DoNoSale(7, 1));
  EXPECT_EQ(0, CallCount("OpenDrawer(0)"));
  brenlo::screen::testing::Fake().Touch("PICKER.SEL", 0);
  ASSERT_EQ(1, DoNoSale(7, 1));
  EXPECT_EQ(2, postedReason);
  EXPECT_EQ("Change for float", postedText);
  EXPECT_EQ(1, CallCount("OpenDrawer(0)"));
}
