// The system configuration windows driven as a user drives them (quil8drive on the real main window,
// offscreen): a server's till list ticked on its tab, the system settings' folder chooser answered,
// and the currencies' rate shown through the grid's filter.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

bool HasLine(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

class SysConfigWindows : public ManagerTest {};

TEST_F(SysConfigWindows, ServerTillUntickedOnItsTabReachesTheScript) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Servers (SrvNo,Name,Password) VALUES (3,'Ann',4321)",
      "sql INSERT INTO CfgTills (TillNo,Name) VALUES (4,'Patio')", "sql INSERT INTO CfgTills (TillNo,Name) VALUES (5,'Bar')",
      "tool ID_Servers", "select 3", "type frmServer SSTab1 Restrictions", "check frmServer lvServerTills T4 0",
      "check frmServer lvServerTills 9 0", "controls frmServer", "list frmServer dcDrawer", "list frmServer txtName",
      "type frmServer txtName Anna",
      "click frmServer cmdCommands[1]", "grid", "script QuilServers.SQL", "sql SELECT SrvNo, Password FROM Servers WHERE SrvNo=3",
      "sql SELECT FieldName, FieldIndex FROM SysValues WHERE FieldName LIKE 'ServerTills%'", "script QuilSysValues.SQL"});
  EXPECT_TRUE(HasLine(out, "check lvServerTills T4 0")) << out;
  EXPECT_TRUE(HasLine(out, "check lvServerTills: no entry 9")) << out;
  EXPECT_NE(out.find("\nNone\nOne\nTwo\nlist txtName: not a list\n"), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "lvServerTills ListView 2 entries T4 [ ] \"4|Patio\" T5 [x] \"5|Bar\"")) << out;
  // The PIN shows by its length only.
  EXPECT_TRUE(HasLine(out, "txtPassword TextBox (4 characters) hidden")) << out;
  EXPECT_EQ(out.find("4321"), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "3|****")) << out;
  EXPECT_NE(out.find("[Password]=****"), std::string::npos) << out;
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilServers.SQL").find("[Password]=4321"), std::string::npos)
      << "the tills compare the PIN: the script keeps it";
  EXPECT_TRUE(HasLine(out, "band 0 columns Server|Name|Authority|Drawer|TrainingMode")) << out;
  EXPECT_TRUE(HasLine(out, "ServerTills00003|4")) << out;
  EXPECT_TRUE(HasLine(out, "-->NOTMASTER\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "-->TIMESTAMP: 12/11/2026 16:35\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "DELETE FROM [SysValues] WHERE [FieldName] = 'ServerTills00003'\\r\\n")) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilSysValues.SQL");
  EXPECT_NE(script.find("'ServerTills00003'\r\n--->GO\r\n INSERT SysValues\r\n"), std::string::npos) << script;
  EXPECT_EQ(script.substr(script.size() - 8), "--->GO\r\n");
}

TEST_F(SysConfigWindows, ExportFolderChosenAndRateShownToFourDecimals) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_CfgSys", "select 1", "type frmCfgSys SSTab1 File Export/Import",
      "type frmCfgSys sstabExport Export Paths && Options", "type frmCfgSys SSTab1 Reports",
      "type frmCfgSys sstabReports 3", "controls frmCfgSys", "choose /data/export", "click frmCfgSys cmdExpoPathFolder[0]", "click frmCfgSys cmdExpoPathFolder[1]",
      "type frmCfgSys txtShortName Site", "click frmCfgSys cmdCommands[1]",
      "sql SELECT ExpoPath, ExpoPathBak FROM CfgSys WHERE Numb=1",
      "sql INSERT INTO Forex (ForexNo,Description,toPound) VALUES (2,'Euro',0.25)", "tool ID_Currency", "grid"});
  // The two tabs with a strip of their own show its tabs; the folder buttons sit on "Export Paths && Options".
  EXPECT_TRUE(HasLine(out, "type sstabExport \"Export Paths && Options\"")) << out;
  EXPECT_TRUE(HasLine(out, "type sstabReports \"3\"")) << out;
  EXPECT_TRUE(HasLine(out, "chkCRVAT CheckBox 1")) << out;   // shown: its tab is open
  EXPECT_TRUE(HasLine(out, "chkReportReasons CheckBox 0 hidden")) << out;
  EXPECT_TRUE(HasLine(out, "Folder: Select destination folder -> /data/export")) << out;
  EXPECT_TRUE(HasLine(out, "Folder: Select destination folder -> cancel")) << out;
  EXPECT_TRUE(HasLine(out, "/data/export|")) << out;
  EXPECT_TRUE(HasLine(out, "band 0 columns No.|Description|Symbol|DP|Rate|Entry without point|fromBase")) << out;
  EXPECT_NE(out.find("band 0 row 2|Euro|?   |2|0.2500|0|0"), std::string::npos) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
