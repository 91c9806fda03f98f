// The table plan editors driven through quil8drive on the real main window (offscreen): a table area's
// number and table-number checks, an analysis-category rule chosen on its tab and scripted once, the
// customer numbers of both modes, a room added and deleted in the grid, and a colour picked.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// Runs the manager through a list of text commands and judges it by its printed output. Nothing is
// kept in memory between two runs in one test; they share only the temporary root, so the second
// run sees what the first one stored.
class TablePlanWindows : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // Writing an empty file creates the folder, which therefore exists before the driver starts.
    root.Write("UPDSQL/NOW/.keep", "");
  }
  // Each run begins with the window, the connection and a login, so tests pass only the steps that
  // follow. Output comes in the order of the commands, which lets tests compare positions to prove
  // what happened first.
  std::string Run(const std::vector<std::string>& commands) {
    std::vector<std::string> all = {"frame", "connect", "login ko"};
    all.insert(all.end(), commands.begin(), commands.end());
    return RunDriver(root.Root(), all);
  }
  static size_t Count(const std::string& out, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each hit, so every place where the text begins is
    // counted.
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(TablePlanWindows, ATableAreaIsNumberedCheckedAndScriptedOnce) {
  // An "enter" command supplies the number for the New click after it: 1 is taken and 2 is free.
  // The first Update is refused because the new area still has table numbers 0 and 0; after 10 and
  // 10 are typed, the second one saves.
  const std::string out = Run({"sql DELETE FROM TableAreas", "tool ID_TableAreas",
                               "sql SELECT AreaID, AreaName, TblnoLo, TblnoHi FROM TableAreas", "enter 1",
                               "click frmTableAreas cmdCommands[0]", "enter 2", "click frmTableAreas cmdCommands[0]",
                               "click frmTableAreas cmdCommands[1]", "script QuilTableAreas.SQL",
                               "type frmTableAreas txtTblnoLo 10", "type frmTableAreas txtTblnoHi 10",
                               "click frmTableAreas cmdCommands[1]", "script QuilTableAreas.SQL"});
  // The line breaks around the text tie it to a whole output line, so the same words inside the
  // echo of a command do not count.
  const size_t first = out.find("\n1|Table Area|0|0\n");
  const size_t taken = out.find("\nBox: Area 1 already exists\\rTable Area\n");
  const size_t from = out.find("\nBox: Table number 'from' must be greater than 0\n");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(taken, std::string::npos) << out;
  ASSERT_NE(from, std::string::npos) << out;
  EXPECT_LT(first, taken);
  EXPECT_LT(taken, from);
  // Searching from the refusal onwards shows that the script was still missing after it, and not
  // just at the start of the run.
  EXPECT_NE(out.find("script QuilTableAreas.SQL: none", from), std::string::npos) << out;
  EXPECT_EQ(Count(out, " INSERT TableAreas"), 1u) << out;
  // The driver prints the script's line ends as visible characters and then breaks the line, hence
  // the doubled backslashes beside a real line break.
  EXPECT_NE(out.find(" VALUES (2, 'Table Area', 10, 10, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0)\\r\\n\n--->GO\\r\\n"),
            std::string::npos) << out;
}

// Yes to the save question as the manager closes goes through Update's checks: the refused area stays
// unwritten and unscripted.
TEST_F(TablePlanWindows, TheCloseQuestionSavesNoAreaTheChecksRefuse) {
  // No command closes the window. The run ends with area 2 still pending, and the save question
  // appears while the manager shuts down.
  const std::string out = Run({"sql DELETE FROM TableAreas", "tool ID_TableAreas", "enter 2",
                               "click frmTableAreas cmdCommands[0]", "click frmTableAreas cmdCommands[1]"});
  const size_t refused = out.find("\nBox: Table number 'from' must be greater than 0\n");
  ASSERT_NE(refused, std::string::npos) << out;
  EXPECT_NE(out.find("\nBox: Save changes?\n", refused), std::string::npos) << out;
  // A second run reads the root left by the first: area 1, added on opening, is the only row, and
  // the refused area 2 has left no script.
  const std::string after = Run({"sql SELECT AreaID FROM TableAreas", "script QuilTableAreas.SQL"});
  EXPECT_NE(after.find("\n1\nscript QuilTableAreas.SQL: none"), std::string::npos) << after;
}

TEST_F(TablePlanWindows, AnAnalysisRuleChosenOnItsTabIsScriptedOnce) {
  // The script is shown after each of two Updates. The level is chosen after the row is clicked,
  // since the choice applies to the selected row.
  std::vector<std::string> commands;
  for (const char* n : {"2", "4", "5"})
    commands.push_back(std::string("sql UPDATE SysValues SET sValue='Cat ") + n +
                       "' WHERE FieldName='Category' AND FieldIndex=" + n);
  for (const char* c :
       {"tool ID_TableStatusLevels", "select 5", "type frmTableStatusLevels2015 SSActiveTabs1 Auto level switch 2",
        "clickitem frmTableStatusLevels2015 lvAutoAnalysis A2", "type frmTableStatusLevels2015 cbAutoAnalysis 1 Ordered",
        "click frmTableStatusLevels2015 cmdCommands[1]", "script QuilSysValues2.SQL",
        "click frmTableStatusLevels2015 cmdCommands[1]", "script QuilSysValues2.SQL"})
    commands.push_back(c);
  const std::string out = Run(commands);
  // The section contains a complete timestamp, so this comparison depends on the driver running
  // with a fixed clock.
  const std::string section =
      "-->NOTMASTER\\r\\n\n-->TIMESTAMP: 12/11/2026 16:35\\r\\n\n"
      "UPDATE [SysValues] SET [iValue]=1 WHERE [FieldName]='TableStatusAutoAnalysis' AND [FieldIndex]=2\\r\\n\n--->GO\\r\\n\n";
  const size_t at = out.find(section);
  ASSERT_NE(at, std::string::npos) << out;
  // The second Update adds nothing: the script shows the same one section again.
  EXPECT_NE(out.find(section, at + section.size()), std::string::npos) << out;
  // One statement shown twice gives two hits. Had the second Update written again, the second
  // listing alone would hold two and the count would be three.
  EXPECT_EQ(Count(out, "UPDATE [SysValues]"), 2u) << out;
}

TEST_F(TablePlanWindows, CustomerNumbersOfBothModes) {
  // The mode is changed by SQL and then followed by a new connection and login, so that the
  // customer form opens under the new setting. Mode 1 works on Customers2, where the user types
  // the ID: first it is left empty, then 57 is typed, which is taken.
  const std::string user = Run({"tool ID_CfgSys", "sql UPDATE CfgSys SET CustomersMode=1", "connect", "login ko",
                                "sql INSERT INTO Customers2 (ID, LastName) VALUES (57, 'Jones')", "tool ID_Customers",
                                "click frmCustomer cmdCommands[0]", "click frmCustomer cmdCommands[1]",
                                "type frmCustomer txtID 57", "click frmCustomer cmdCommands[1]"});
  const size_t missing = user.find("\nBox: Customer ID not entered\n");
  ASSERT_NE(missing, std::string::npos) << user;
  EXPECT_NE(user.find("\nBox: Customer 57 already exists\n", missing), std::string::npos) << user;
  // The same root, back in mode 0.
  const std::string automatic =
      Run({"sql UPDATE CfgSys SET CustomersMode=0", "connect", "login ko",
           "sql SET IDENTITY_INSERT Customers ON INSERT INTO Customers (ID, LastName) VALUES (57, 'Brown') "
           "SET IDENTITY_INSERT Customers OFF",
           "tool ID_Customers", "delrow 57", "click frmCustomer cmdCommands[0]", "type frmCustomer txtLastName Smith",
           "click frmCustomer cmdCommands[1]", "sql SELECT ID FROM Customers WHERE LastName='Smith'",
           "script QuilCustomers.SQL"});
  // In mode 0 the database gives out the number. Row 57 is deleted before Smith is added, yet
  // Smith gets 58, because an identity column does not hand out a deleted number again.
  EXPECT_NE(automatic.find("\n58\n"), std::string::npos) << automatic;
  EXPECT_NE(automatic.find("DELETE FROM Customers WHERE [ID]=57\\r\\n\n--->GO\\r\\n\n"), std::string::npos) << automatic;
  // The script switches IDENTITY_INSERT on because SQL Server otherwise refuses an explicit value
  // for an identity column; this lets it carry the number 58 itself.
  EXPECT_NE(automatic.find(" SET IDENTITY_INSERT Customers ON\\r\\n\n INSERT Customers\\r\\n"), std::string::npos)
      << automatic;
  EXPECT_NE(automatic.find(" VALUES (58, 'Smith'"), std::string::npos) << automatic;
}

TEST_F(TablePlanWindows, ARoomAddedInItsFormAndDeletedInTheGrid) {
  const std::string out = Run({"tool ID_Rooms", "enter 12", "click frmRooms cmdCommands[0]",
                               "type frmRooms txtDescription Sea view", "click frmRooms cmdCommands[1]", "delrow 12",
                               "script QuilRooms.SQL"});
  // The delete is looked for only after the insert: a script with the two in reverse order would
  // leave room 12 in place wherever it is run.
  const size_t added = out.find(" VALUES (12, 'Sea view')\\r\\n\n--->GO\\r\\n\n");
  ASSERT_NE(added, std::string::npos) << out;
  EXPECT_NE(out.find("DELETE FROM Rooms WHERE [RoomNo]=12\\r\\n\n--->GO\\r\\n\n", added), std::string::npos) << out;
}

TEST_F(TablePlanWindows, TheColourPickerIsAnsweredBySwatch) {
  // Each "swatch" command answers the colour button pressed after it. The first answer is 0 and
  // keeps the foreground; the second picks 23 for the background.
  const std::string out = Run({"tool ID_TableStatusLevels", "select 7", "swatch 0",
                               "click frmTableStatusLevels2015 sscColourFore", "swatch 23",
                               "click frmTableStatusLevels2015 sscColourBack", "click frmTableStatusLevels2015 cmdCommands[1]",
                               "sql SELECT ColourFore, ColourBack FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=7"});
  // The printed line shows the number that the picker opened with and then the answer: 1 -> 0
  // leaves 1, and 15 -> 23 replaces 15. Update therefore stores 1 and 23.
  EXPECT_NE(out.find("Colour: Pick foreground (text) colour (1) -> 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Colour: Pick background (button face) colour (15) -> 23\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1|23\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
