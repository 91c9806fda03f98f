// The transfer forms opened from the main window's menu and driven from outside through quil8drive.
#include <string>

#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace brenlo::manager::test {
namespace {

// Each test scripts whole sessions as lists of commands for RunDriver, then checks both the
// printed text and the files left under the install root. The runs of one test share that root, so
// what an earlier run stored, such as the master till or a server name, is the starting state of
// the next. Within a run the order of commands matters: a form has to be opened by its tool before
// its controls can be typed into or clicked.
class TransferDriveWindows : public ManagerTest {
 protected:
  // Only the end of the line is anchored, so a match may begin in the middle of a printed line.
  // The text may also span lines: "connect 1\n1" needs a line that is exactly 1, and a count of 10
  // would not match.
  bool Has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }
};

TEST_F(TransferDriveWindows, RemoteCommandsReachTheCommandFolder) {
  const std::string r = root.Root();
  // Makes till 1 the master, which is why the later master commands land in TILL001.TXT.
  std::string out = RunDriver(r, {"connect", "sql INSERT INTO CfgSys (Numb, Vatr, Master) VALUES (1, '', 1)"});
  ASSERT_TRUE(Has(out, "sql 1 rows")) << out;
  // The answer is queued before the click that raises the question. Till 7 is padded to three
  // digits, giving TILL007.TXT.
  out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_OpenSession", "click frmRemoteControl optTerm[2]",
                      "type frmRemoteControl txtTillNo 7", "answer Yes", "click frmRemoteControl cmdExecute"});
  EXPECT_TRUE(Has(out, "Box: Confirm Open session")) << out;
  EXPECT_EQ(root.Read("DATA/REMIN/TILL007.TXT"), "OPEN\r\n") << out;
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("DATA/REMIN/RCEX1.TMP")));
  // Start of day goes to the master alone: the options and the till number are locked.
  out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_SOD", "controls frmRemoteControl",
                      "click frmRemoteControl optTerm[1]", "answer Yes", "click frmRemoteControl cmdExecute"});
  EXPECT_TRUE(Has(out, "txtTillNo TextBox \"1\" disabled")) << out;
  EXPECT_TRUE(Has(out, "click optTerm[1]: disabled")) << out;
  // The caption's line break is printed as a backslash and an n, so the whole control stays on one
  // output line.
  EXPECT_TRUE(Has(out, "sspWhat SSPanel \" Start of Day\\n Using system: Local\"")) << out;
  EXPECT_EQ(root.Read("DATA/REMIN/TILL001.TXT"), "SOD\r\n") << out;
  // Cancel on the question writes nothing; the master target gets the master's own file.
  out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_CloseSession", "click frmRemoteControl optTerm[0]",
                      "answer No", "click frmRemoteControl cmdExecute", "click frmRemoteControl cmdExecute"});
  // The single queued No goes to the first click, and the second click carries the command out.
  // The exact comparison also shows that CLOSE replaced the SOD written by the run before instead
  // of following it.
  EXPECT_EQ(root.Read("DATA/REMIN/TILL001.TXT"), "CLOSE\r\n") << out;
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("DATA/REMIN/RCEX1.TMP")));
}

TEST_F(TransferDriveWindows, ServersConnectToAnotherSystemAndKeepTheNames) {
  // A second install tree that plays the other machine; the --share argument below ties the name
  // SYS2 to it.
  brenlo::paths::TempRoot other;
  ASSERT_TRUE(other.Write("SSParameters.TXT", "SSVersion=2014,SSInstance=2\r\n"));
  const std::string r = root.Root();
  const std::string share = "SYS2=" + other.Root();
  // The first forms shows that the servers form opened, and the second lists what is left after
  // OK.
  std::string out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_DBServer", "forms",
                                  "type frmBrenloServers txtServerName SYS2", "click frmBrenloServers cmdOK", "forms"});
  // Without the share the name is unknown: refused, still stored.
  EXPECT_TRUE(Has(out, "form frmBrenloServers \"Pexon POS Servers\"")) << out;
  EXPECT_TRUE(Has(out, "Box: Server path \\\\SYS2\\Tpro\\* is not accessible")) << out;
  // The controls are listed before anything is typed, so the SYS2 entry can only come from the
  // name stored by the previous run.
  out = RunDriver(r, {"--share", share, "frame", "connect", "login ko", "tool ID_DBServer", "controls frmBrenloServers",
                      "type frmBrenloServers txtServerName SYS2", "click frmBrenloServers cmdOK", "forms",
                      "sql INSERT INTO Depts (DptNo, Name) VALUES (77, 'On SYS2')"});
  EXPECT_TRUE(Has(out, "lstServers ListBox 1 entries \"SYS2\"")) << out;
  EXPECT_TRUE(Has(out, "cmdShowAll Button \"Show all\" disabled")) << out;
  EXPECT_TRUE(Has(out, "ServerSet SYS2")) << out;
  EXPECT_TRUE(Has(out, "Box: You are now connected to SYS2")) << out;
  // Here forms runs only after OK, so a line for this form would mean it had stayed open.
  EXPECT_FALSE(Has(out, "form frmBrenloServers \"Pexon POS Servers\"")) << out;
  EXPECT_TRUE(brenlo::paths::FileExists(other.Path("SQLDATA/BRENLODB81.db"))) << out;
  // The session's statements went to the other system's database, not to this one's.
  brenlo::paths::SetInstallRoot(r);
  out = RunDriver(r, {"--share", share, "connect SYS2", "sql SELECT COUNT(*) FROM Depts WHERE Name='On SYS2'"});
  EXPECT_TRUE(Has(out, "connect 1\n1")) << out;
  // The same count on this system must be 0, which proves that the insert did not reach both
  // databases.
  out = RunDriver(r, {"connect", "sql SELECT COUNT(*) FROM Depts WHERE Name='On SYS2'"});
  EXPECT_TRUE(Has(out, "connect 1\n0")) << out;
  const std::string ini = root.Read("config/Brenlo/Brenlo.ini");
  EXPECT_NE(ini.find("ServersMRU0=SYS2"), std::string::npos) << ini;
  out = RunDriver(r, {"frame", "connect", "login ko", "tool ID_DBServer", "type frmBrenloServers txtServerName NOPC",
                      "click frmBrenloServers cmdOK", "tool ID_DBServer", "controls frmBrenloServers"});
  EXPECT_TRUE(Has(out, "Box: Server path \\\\NOPC\\Tpro\\* is not accessible")) << out;
  // SYS2 was entered in two runs but is listed once, and the refused NOPC follows it.
  EXPECT_TRUE(Has(out, "lstServers ListBox 2 entries \"SYS2\" \"NOPC\"")) << out;
}

TEST_F(TransferDriveWindows, DeferredChangesGoToTheDatedFolder) {
  const std::string r = root.Root();
  // The date in 2027 is refused and the wizard stays on its date page, so the second date is typed
  // without choosing optWhen[2] again. The add comes after Finish, in the same session, so that it
  // falls under the new destination.
  std::string out = RunDriver(
      r, {"frame", "connect", "login ko", "tool ID_DBPendingPrepare", "click frmDeferredPrepare optWDBfrom[1]",
          "click frmDeferredPrepare cmdNext", "click frmDeferredPrepare optWhen[2]", "type frmDeferredPrepare dtpWhen 2027-11-13",
          "click frmDeferredPrepare cmdNext", "controls frmDeferredPrepare", "type frmDeferredPrepare dtpWhen 2026-11-13",
          "click frmDeferredPrepare cmdNext", "controls frmDeferredPrepare", "click frmDeferredPrepare cmdFinish",
          "sql SELECT FieldIndex, sValue FROM BRENLODBWRK..SysValues WHERE FieldName='DBWorkDate' ORDER BY FieldIndex",
          "add Depts 50 Name=Fifty"});
  EXPECT_TRUE(Has(out, "Box: Illegal future date")) << out;
  EXPECT_TRUE(Has(out, "labSource Label \"Local System: Current Live Database. Apply changes on 13/11/2026.\"")) << out;
  // Index 0 holds 12/11/2026 and index 1 the chosen day, both written day first.
  EXPECT_TRUE(Has(out, "0|12/11/2026\n1|13/11/2026")) << out;
  EXPECT_TRUE(Has(out, "add Depts 50 done")) << out;
  // The folder is named after the chosen day as year, month, day: 13/11/2026 becomes 20261113.
  const std::string script = root.Read("UPDSQL/20261113/QuilDepts.SQL");
  EXPECT_NE(script.find("Fifty"), std::string::npos) << out;
  // The change must not also be queued in the folder for immediate changes.
  EXPECT_EQ(root.Read("UPDSQL/NOW/QuilDepts.SQL"), "");
}

}  // namespace
}  // namespace brenlo::manager::test
