// The till list driven through quil8drive on the real main window (offscreen): its captions and a
// printer cell shown and typed through the grid's filter, and the change script read back.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class CfgTillWindows : public ManagerTest {};

TEST_F(CfgTillWindows, GridCaptionsAndPrinterCellsThroughTheDriver) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO CfgTills (TillNo) VALUES (2)", "tool ID_CfgTill",
      "cell 2 PrRct", "setcell 2 PrRct Till 1", "cell 2 PrRct", "grid", "script QuilCfgTill.SQL"});
  auto has = [&](const std::string& line) { return out.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("cell \"--\"")) << out;
  EXPECT_TRUE(has("cell \"Till 1\"")) << out;
  EXPECT_NE(out.find("band 0 columns Till|Name|Receipt line 1|..line 2|..line 3|..line 4|..line 5|Bill line 1|"),
            std::string::npos) << out;
  EXPECT_NE(out.find("|Mode|Prt Receipt|..slip|..audit|..report|..kitchen 1|..2|"), std::string::npos) << out;
  EXPECT_TRUE(has("[PrRct]='01RECEIPT'\\r\\n")) << out;
  EXPECT_TRUE(has(" WHERE TillNo=2\\r\\n")) << out;
  EXPECT_EQ(root.Read("UPDSQL/NOW/QuilCfgTills.SQL"), "");
}

}  // namespace
}  // namespace brenlo::manager::test
