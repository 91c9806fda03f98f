// The billboard editor in its window, driven through quil8drive (offscreen): a layout chosen and a
// content label dropped on one of its areas, saved with Update, and the change script read back.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class BillboardWindows : public ManagerTest {};

TEST_F(BillboardWindows, LayoutChosenAndContentDroppedReachTheBillboardScript) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO CfgTills (TillNo) VALUES (2)", "tool ID_Billboard", "select 2",
      "click frmBillboard optTR[1]", "drop frmBillboard sscTR22 6", "drop frmBillboard sscTR21 6",
      "click frmBillboard cmdCommands[1]",
      "sql SELECT BBTradingLayout, BBTradingContentArea2, BBPaymentLayout FROM CfgTills WHERE TillNo=2",
      "script QuilBillboard.SQL"});
  auto has = [&](const std::string& line) { return out.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("drop sscTR22 6 done")) << out;
  EXPECT_TRUE(has("drop sscTR21: takes no drops")) << out;
  EXPECT_TRUE(has("4|6|3")) << out;
  EXPECT_TRUE(has("[BBTradingLayout]=4,[BBTradingContentArea2]=6,[BBPaymentLayout]=3\\r\\n")) << out;
  EXPECT_EQ(root.Read("UPDSQL/NOW/QuilCfgTill.SQL"), "");
}

}  // namespace
}  // namespace brenlo::manager::test
