// The second part of the till settings editor driven through quil8drive on the real main window
// (offscreen): a proxy till's controls, then "set all" saved into one script block; the key filters of
// the number and address boxes.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class CfgTill2Windows : public ManagerTest {};

TEST_F(CfgTill2Windows, ProxyTillControlsAndSetAllReachTheTillScript) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO CfgTills (TillNo, ProxyTill) VALUES (2, 1)", "tool ID_CfgTill2",
      "select 2", "controls frmCfgTill2", "click frmCfgTill2 cmdPrintVoidAll", "click frmCfgTill2 cmdCommands[1]",
      "script QuilCfgTill.SQL"});
  auto line = [&](const std::string& start) {
    const size_t at = out.find("\n" + start);
    return at == std::string::npos ? std::string() : out.substr(at + 1, out.find('\n', at + 1) - at - 1);
  };
  EXPECT_NE(line("dcDrawers ").find(" disabled"), std::string::npos) << out;
  EXPECT_NE(line("chkReason[0] ").find(" disabled"), std::string::npos) << out;
  EXPECT_NE(line("txtDrawerWarnTime "), "") << out;
  EXPECT_EQ(line("txtDrawerWarnTime ").find(" disabled"), std::string::npos) << out;
  EXPECT_NE(out.find("UPDATE CfgTills SET\\r\\n\n[PrintVoidTrx]=1,[PrintVoidAfter]=1,[PrintVoidBefore]=1\\r\\n\n WHERE TillNo=2\\r\\n\n"),
            std::string::npos) << out;
}

TEST_F(CfgTill2Windows, NumberBoxesTakeDigitsAndTheAddressFullStops) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO CfgTills (TillNo) VALUES (2)", "tool ID_CfgTill2", "select 2",
      "type frmCfgTill2 txtDrawerWarnTime 3x5", "type frmCfgTill2 txtEFTTerminalIPA 10.a0.0.7",
      "type frmCfgTill2 txtBeepPitch 25q00", "click frmCfgTill2 cmdCommands[1]",
      "sql SELECT DrawerWarnTime, EFTTerminalIPA, BeepPitch FROM CfgTills WHERE TillNo=2"});
  EXPECT_NE(out.find("\n35|10.0.0.7|2500\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
