// quil8drive on the real main window offscreen: a user made through the user editor's controls, the
// driver's view of the grid and the forms, passwords shown by length only.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

bool Has(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

// The driver's settings go below the test's root (ManagerTest points the settings file there).
class Quil8DriveWindows : public ManagerTest {};

TEST_F(Quil8DriveWindows, UserMadeThroughTheFormsControls) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "exec " + DemoSql(), "tool ID_Users", "forms",
      "type frmUser txtUserName Other", "click frmUser cmdCommands[0]",
      "type frmUser txtUserName Anna Maria", "type frmUser txtPassword[0] secret12345",
      "type frmUser txtPassword[1] secret1234", "type frmUser dcUserProfile administrator",
      "type frmUser dcUserProfile Nobody", "controls frmUser", "click frmUser cmdCommands[1]", "grid",
      "check frmUser cmdCommands[1] 1", "click frmUser txtUserName", "click frmMissing cmdOK", "close",
      "tool ID_ToolsScanner", "check frmToolsScanner chkEnable 0", "type frmToolsScanner txtPort 3",
      "click frmToolsScanner cmdOK", "wait 0.1", "forms"});
  EXPECT_TRUE(Has(out, "form frmUser \"Users\"")) << out;
  // The selected user "ko" cannot be renamed; the new user's name is typed key by key and its
  // passwords keep ten characters each, shown only as a length.
  EXPECT_TRUE(Has(out, "type txtUserName: disabled")) << out;
  EXPECT_TRUE(Has(out, "type txtUserName \"Anna Maria\"")) << out;
  EXPECT_TRUE(Has(out, "type txtPassword[0] (10 characters)")) << out;
  EXPECT_TRUE(Has(out, "type dcUserProfile \"Administrator\"")) << out;
  EXPECT_TRUE(Has(out, "type dcUserProfile: no entry \"Nobody\"")) << out;
  EXPECT_TRUE(Has(out, "cmdCommands[1] RibbonButton \"&Update\"")) << out;
  EXPECT_EQ(out.find("secret"), std::string::npos) << out;
  EXPECT_TRUE(Has(out, "band 0 columns User name|Profile name")) << out;
  EXPECT_TRUE(Has(out, "band 0 row Anna Maria|Administrator")) << out;
  EXPECT_TRUE(Has(out, "check cmdCommands[1]: not a check box")) << out;
  EXPECT_TRUE(Has(out, "click txtUserName: not a button")) << out;
  EXPECT_TRUE(Has(out, "no form frmMissing")) << out;
  EXPECT_TRUE(Has(out, "close done current none")) << out;
  EXPECT_TRUE(Has(out, "check chkEnable 0")) << out;
  EXPECT_TRUE(Has(out, "click cmdOK done")) << out;
  EXPECT_EQ(out.rfind("form frmToolsScanner"), out.find("form frmToolsScanner")) << out;
  // The dialog saved both settings: a new run shows them.
  const std::string again = RunDriver(root.Root(), {"frame", "tool ID_ToolsScanner", "controls frmToolsScanner"});
  EXPECT_TRUE(Has(again, "chkEnable CheckBox 0")) << again;
  EXPECT_TRUE(Has(again, "txtPort TextBox \"3\"")) << again;
}

// The grid walked by keys: a row selected by its key, a cell changed, a department added through the
// add row and one deleted (after a No), each change in the departments' change script for the tills.
TEST_F(Quil8DriveWindows, GridWalkByKeys) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "exec " + DemoSql(), "tool ID_Departments", "select 3", "select 77",
      "setcell 3 Name Spirits and Liqueurs", "addrow Name=Cellar",
      // The add row opened a new department in its window: showing another row asks to save it.
      "answer No", "select 2", "answer No", "delrow 2", "delrow 2",
      "select #1", "grid", "delrow child 1"});
  EXPECT_TRUE(Has(out, "select 3 row 3")) << out;   // department 0 is not listed
  EXPECT_TRUE(Has(out, "select: no row 77")) << out;
  EXPECT_TRUE(Has(out, "setcell Name \"Spirits and Liqueurs\"")) << out;
  EXPECT_TRUE(Has(out, "addrow done, 11 rows")) << out;
  EXPECT_TRUE(Has(out, "delrow: the row stays")) << out;
  EXPECT_TRUE(Has(out, "delrow done, 10 rows")) << out;
  EXPECT_TRUE(Has(out, "band 0 row 11|1|Cellar|0|0|0|0|0|-1|")) << out;
  EXPECT_TRUE(Has(out, "band 0 add |||||||||")) << out;
  EXPECT_TRUE(Has(out, "delrow: no row 1")) << out;   // no second band here
  const std::string script = root.Read("UPDSQL/NOW/QuilDepts.SQL");
  EXPECT_NE(script.find("Spirits and Liqueurs"), std::string::npos) << script;
  EXPECT_NE(script.find("DELETE FROM Depts WHERE DptNo=2"), std::string::npos) << script;
  EXPECT_NE(script.find("Cellar"), std::string::npos) << script;
}

}  // namespace
}  // namespace brenlo::manager::test
