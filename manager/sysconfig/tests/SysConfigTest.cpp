// The system configuration editors over a real database of a temporary root: the four adapters'
// lists, first rows and change scripts, the servers' till list and authority limit, the currencies'
// numbering and rate filter, the attendance days, and the system settings' rules.
#include <filesystem>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/sysconfig/clsAttendance.h"
#include "manager/sysconfig/clsCfgSys.h"
#include "manager/sysconfig/clsForex.h"
#include "manager/sysconfig/clsServers.h"
#include "manager/sysconfig/tests/CfgSysShown.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Opens the server, currency, attendance and system settings editors by tool and row key, works
// their controls, and checks the rows, scripts and message boxes that result. Needed rows are
// inserted with Exec before Open, and a limited user logs in before the server editor is opened.
// In the forms' command row 0 is New, 1 is Update and 3 is Restore. Answers and numbers for
// prompts are queued in prompter before the command that asks for them. When another row is
// opened, the form is fetched anew from the frame's current adapter.
class SysConfigTest : public FrameSessionTest {
 protected:
  // The export test registers a chooser that lives in its own test body; the registration is
  // cleared before the base class ends the session.
  void TearDown() override {
    SetChoosers(nullptr);
    FrameSessionTest::TearDown();
  }
  // A user whose profile may view, edit, add and delete servers up to the given authority.
  void LoginWithLimit(int limit) {
    Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('lim', '', 'Limited')");
    // IParam1 carries the authority limit; the four permits are all granted, so a refusal in the
    // test can come only from the limit.
    Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3, Permit4, IParam1) "
         "VALUES ('Limited', 'Servers', 1, 1, 1, 1, " + std::to_string(limit) + ")");
    // A failed ASSERT leaves this helper but not the calling test, so the test would run on with
    // the former user.
    ASSERT_TRUE(db->LoginDo0("lim", ""));
  }
  // Names come in the list's column order, so a comparison checks the order too. Without a list
  // the result is empty.
  std::vector<std::string> ListColumns() {
    std::vector<std::string> out;
    if (!grid.list) return out;
    for (int i = 0; i < grid.list->FieldCount(); ++i) out.push_back(grid.list->Fields(i).Name);
    return out;
  }
};

// -- the family

TEST_F(SysConfigTest, EachAdapterListsItsRowsAfterMakingSureOfTheFirst) {
  // The three tables are emptied so that a first row found later must have been made by opening
  // the adapter.
  Exec("DELETE FROM Servers");
  Exec("DELETE FROM CfgSys");
  Exec("DELETE FROM Forex");
  struct Case {
    const char* tool;
    const char* className;
    std::vector<std::string> columns;
    const char* firstRow;
    const char* category;
  } cases[] = {
      {"ID_Servers", "clsServers", {"SrvNo", "Name", "Auth", "Drawer", "TrainingMode"}, "SELECT Name FROM Servers WHERE SrvNo=1", "Servers"},
      {"ID_Attendance", "clsAttendance", {"Numb", "Enable", "AutoStart", "Print", "Keep for"}, "SELECT Numb FROM CfgSys WHERE Numb=1",
       "System Configuration"},
      {"ID_Currency", "clsForex", {"ForexNo", "Description", "Symbol", "DP", "toPound", "EntryNoDP", "fromBase"},
       "SELECT COUNT(*) FROM Forex", "Currency"},
      {"ID_CfgSys", "clsCfgSys", {}, "SELECT COUNT(*) FROM CfgSys", "System Configuration"},
  };
  // Attendance and the system settings share the CfgSys table. Attendance opens first and makes
  // the row, so the single row counted below also shows that the second adapter adds no duplicate.
  for (const Case& c : cases) {
    frame->ToolDo(c.tool);
    ASSERT_NE(frame->Current(), nullptr) << c.tool;
    EXPECT_EQ(frame->Current()->ClassName(), c.className);
    EXPECT_EQ(frame->Current()->PermitCategory(), c.category);
    // The system settings case gives no columns, which means that its list is not compared.
    if (!c.columns.empty()) {
      EXPECT_EQ(ListColumns(), c.columns) << c.tool;
    }
  }
  // Server 1 and the system row were made with their column defaults; no currency was.
  EXPECT_EQ(Q("SELECT Name FROM Servers WHERE SrvNo=1"), "ServerName");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgSys"), "1");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Forex"), "0");
  // Both reached the tills' scripts: the server as a record entry, the system row as SQL text.
  EXPECT_NE(Script("QuilServers.SQL").find("Servers"), std::string::npos) << Script("QuilServers.SQL");
  const std::string sys = Script("QuilCfgSys.SQL");
  // The DELETE and the INSERT are looked for separately, so these checks do not fix their order.
  EXPECT_NE(sys.find("DELETE FROM CfgSys WHERE Numb=1\r\n--->GO\r\n"), std::string::npos) << sys;
  EXPECT_NE(sys.find("INSERT CfgSys\r\n"), std::string::npos) << sys;
  // Opening the currencies made no row, so there is nothing to send to the tills.
  EXPECT_EQ(Script("QuilForex.SQL"), "");
}

TEST_F(SysConfigTest, ChangesReachTheirScriptsOneEntryEach) {
  Exec("INSERT INTO Servers (SrvNo, Name) VALUES (3, 'Ann')");
  Exec("INSERT INTO Forex (ForexNo, Description) VALUES (2, 'Euro')");
  // A live folder made by the first script is its owner's alone (the scripts carry the PINs).
  std::filesystem::remove_all(root.Path("UPDSQL/NOW"));
  auto& servers = Open<clsServers>("ID_Servers", "3");
  servers.Server().txtName.UserText("Anna");
  servers.Server().CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM Servers WHERE SrvNo=3"), "Anna");
  const std::string s = Script("QuilServers.SQL");
  EXPECT_NE(s.find("'Anna'"), std::string::npos) << s;
  // The first and last positions being equal means that the separator does not occur twice, so the
  // change was written as a single entry.
  EXPECT_EQ(s.find("--->GO"), s.rfind("--->GO")) << "one entry";
  // The mask drops special bits such as set-group-ID, which a parent folder may pass on, and
  // leaves the plain permissions to compare with owner-only access.
  EXPECT_EQ(std::filesystem::status(root.Path("UPDSQL/NOW")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  auto& forex = Open<clsForex>("ID_Currency", "2");
  forex.Forex().txtSymbol.UserText("EUR");
  forex.Forex().CommandClick(1);
  const std::string f = Script("QuilForex.SQL");
  EXPECT_NE(f.find("'EUR'"), std::string::npos) << f;
  EXPECT_EQ(f.find("--->GO"), f.rfind("--->GO"));
  auto& attendance = Open<clsAttendance>("ID_Attendance", "1");
  // Attendance edits columns of the system row, so its change goes to the system settings' script,
  // with the changed column alone in the UPDATE.
  attendance.Attendance().chkEnable.UserClick(1);
  attendance.Attendance().CommandClick(1);
  const std::string a = Script("QuilCfgSys.SQL");
  EXPECT_NE(a.find("UPDATE CfgSys SET\r\n[AttendanceEnable]=1\r\n WHERE Numb=1\r\n--->GO\r\n"), std::string::npos) << a;
}

// -- servers

TEST_F(SysConfigTest, ServerTillsAreStoredAndScriptedAsUntickedTills) {
  Exec("INSERT INTO Servers (SrvNo, Name) VALUES (7, 'Bob')");
  // The till numbers leave a gap, so an entry's place (0, 1, 2) cannot be mistaken for its number
  // (2, 3, 5).
  for (int t : {2, 3, 5}) Exec("INSERT INTO CfgTills (TillNo, Name) VALUES (" + std::to_string(t) + ", 'Till " + std::to_string(t) + "')");
  auto& servers = Open<clsServers>("ID_Servers", "7");
  frmServerForm& f = servers.Server();
  // The number is padded to five digits, so server 7 becomes 00007 and each server has a field
  // name of its own.
  EXPECT_EQ(f.TillsFieldName(), "ServerTills00007");
  ASSERT_EQ(f.lvServerTills.entries.size(), 3u);
  EXPECT_EQ(f.lvServerTills.entries[2].key, "T5");
  EXPECT_EQ(f.lvServerTills.entries[2].columns, (std::vector<std::string>{"5", "Till 5"}));
  EXPECT_FALSE(f.TillsChanged());
  // An unchanged list writes nothing.
  f.CommandClick(1);
  EXPECT_EQ(Script("QuilSysValues.SQL"), "");
  f.lvServerTills.UserTick(f.lvServerTills.FindEntry("T2"), false);
  // FindEntry accepts the key "T5" as well as the text of the first column, "5"; both ways lead to
  // the same entry.
  f.lvServerTills.UserTick(f.lvServerTills.FindEntry("5"), false);   // by its first column
  EXPECT_TRUE(f.TillsChanged());
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='ServerTills00007'"), "2");
  // The sum identifies the two rows: 2 + 5 = 7, while 2 + 3 would give 5 and 3 + 5 would give 8.
  EXPECT_EQ(Q("SELECT SUM(FieldIndex) FROM SysValues WHERE FieldName='ServerTills00007'"), "7");
  // After the save the stored rows match the ticks again, so a further Update or close has nothing
  // to do for the list.
  EXPECT_FALSE(f.TillsChanged());
  const std::string script = Script("QuilSysValues.SQL");
  EXPECT_EQ(script.rfind("-->NOTMASTER\r\n-->TIMESTAMP: ", 0), 0u) << script;
  EXPECT_NE(script.find("\r\nDELETE FROM [SysValues] WHERE [FieldName] = 'ServerTills00007'\r\n--->GO\r\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("INSERT SysValues"), std::string::npos) << script;
  // All ticked again: the rows go, none is added.
  f.cmdSetAllTills.UserPress();
  // Rows stand for forbidden tills, so a fully ticked list is stored as no rows at all.
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='ServerTills00007'"), "0");
  // Another server's rows untick its list when shown.
  Exec("INSERT INTO Servers (SrvNo, Name) VALUES (8, 'Cy')");
  // The row is put in directly, without the form, to check the reading side alone: till 3 must be
  // unticked and till 2 ticked.
  Exec("INSERT INTO SysValues (FieldName, FieldIndex) VALUES ('ServerTills00008', 3)");
  Open<clsServers>("ID_Servers", "8");
  frmServerForm& g = static_cast<clsServers*>(frame->Current())->Server();
  EXPECT_FALSE(g.lvServerTills.entries[g.lvServerTills.FindEntry("T3")].ticked);
  EXPECT_TRUE(g.lvServerTills.entries[g.lvServerTills.FindEntry("T2")].ticked);
}

TEST_F(SysConfigTest, ServerCloseQuestionOfTheTillList) {
  Exec("INSERT INTO Servers (SrvNo, Name) VALUES (4, 'Dee')");
  // With one till in the table, entry 0 in the loop below is that till.
  Exec("INSERT INTO CfgTills (TillNo, Name) VALUES (6, 'Bar')");
  struct Case { int answer; bool closes; const char* rows; } cases[] = {
      {IDCANCEL, false, "0"}, {IDNO, true, "0"}, {IDYES, true, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Without rows each pass starts from a fully ticked list, so unticking the till is a change
    // whatever the pass before stored.
    Exec("DELETE FROM SysValues WHERE FieldName='ServerTills00004'");
    auto& servers = Open<clsServers>("ID_Servers", "4");
    frmServerForm& f = servers.Server();
    // Changes the row as well as the list, to show that the list's answer settles the closing
    // without a second question.
    f.txtName.UserText("Changed");
    f.lvServerTills.UserTick(0, false);
    prompter.boxes.clear();
    prompter.answers = {c.answer};
    EXPECT_EQ(f.Unload(), c.closes) << c.answer;
    // The list's question alone: the row's own change is not asked about.
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
    EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='ServerTills00004'"), c.rows) << c.answer;
    // The name stays "Dee" even after Yes: that answer stores the till list, not the server's own
    // fields.
    EXPECT_EQ(Q("SELECT Name FROM Servers WHERE SrvNo=4"), "Dee");
    // Whatever stays pending goes when the table closes.
    prompter.answers = {IDNO, IDNO, IDNO};
    frame->CloseCurrentTable();
  }
}

TEST_F(SysConfigTest, ServersAboveTheUsersAuthorityAreNotChanged) {
  // With a limit of 3, server 5 is already above it (5) and server 6 is below it (2). This covers
  // both reasons for a refusal: the stored authority and the new one.
  Exec("INSERT INTO Servers (SrvNo, Name, Auth) VALUES (5, 'High', 5)");
  Exec("INSERT INTO Servers (SrvNo, Name, Auth) VALUES (6, 'Low', 2)");
  LoginWithLimit(3);
  // The notice and a disabled Update on a server above the limit.
  auto& servers = Open<clsServers>("ID_Servers", "5");
  frmServerForm& f = servers.Server();
  EXPECT_TRUE(f.labAuthMsg.visible);
  EXPECT_EQ(f.labAuthMsg.text, "Editing disallowed. Authority level too high.");
  EXPECT_FALSE(f.cmdCommands[1]->enabled);
  // Raising a lower server above the limit: Update refuses with the limit.
  Open<clsServers>("ID_Servers", "6");
  frmServerForm& g = static_cast<clsServers*>(frame->Current())->Server();
  EXPECT_FALSE(g.labAuthMsg.visible);
  // Makes sure that Update is available; on a disabled button the refusal below would not prove
  // that the limit was checked.
  ASSERT_TRUE(g.cmdCommands[1]->enabled);
  g.txtAuth.UserText("4");
  prompter.boxes.clear();
  g.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You may not set authority level\r\n higher than 3"});
  EXPECT_EQ(Q("SELECT Auth FROM Servers WHERE SrvNo=6"), "2");
  // The limit itself is allowed: 4 was refused above, 3 is stored.
  g.txtAuth.UserText("3");
  g.CommandClick(1);
  EXPECT_EQ(Q("SELECT Auth FROM Servers WHERE SrvNo=6"), "3");
  // Taken after the last accepted change. The refused ones that follow must leave the script
  // exactly as it is here.
  const std::string before = Script("QuilServers.SQL");
  // The grid and Restore pass through the adapter, which refuses a row above the limit too.
  prompter.boxes.clear();
  // Column 1 is the name. Even this change is refused, because the server's stored authority of 5
  // is above the limit.
  EXPECT_FALSE(frame->GridUpdateCell(0, frame->FindRowByKey(0, "5"), 1, Variant::FromText("Renamed")));
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You may not set authority level\r\n higher than 3"});
  // Column 2 is the authority. Server 6 is within the limit with its stored 3, so here it is the
  // new value 8 that is refused.
  EXPECT_FALSE(frame->GridUpdateCell(0, frame->FindRowByKey(0, "6"), 2, Variant::FromI4(8)));
  EXPECT_EQ(Q("SELECT Name FROM Servers WHERE SrvNo=5"), "High");
  // Restore of a server above the limit is refused as well.
  Open<clsServers>("ID_Servers", "5");
  frmServerForm& h = static_cast<clsServers*>(frame->Current())->Server();
  h.txtName.UserText("Other");
  prompter.boxes.clear();
  // Restore is tried with a typed name pending, and the refusal must neither store that name nor
  // add to the script.
  h.CommandClick(3);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You may not set authority level\r\n higher than 3"});
  EXPECT_EQ(Q("SELECT Name FROM Servers WHERE SrvNo=5"), "High");
  EXPECT_EQ(Script("QuilServers.SQL"), before);
}

TEST_F(SysConfigTest, ServerFormListsAndOptions) {
  Exec("INSERT INTO Macros (MacNo, Description) VALUES (12, 'Open bar')");
  // Logon macro 44 does not exist, while 12 does. The form has to cope with a stored number that
  // its list cannot show.
  Exec("INSERT INTO Servers (SrvNo, Name, Drawer, LogonMacro, OpenTableMode, FlipView) VALUES (9, 'Eve', 2, 44, 0, 1)");
  auto& servers = Open<clsServers>("ID_Servers", "9");
  frmServerForm& f = servers.Server();
  EXPECT_EQ(f.dcDrawer.text, "Two");
  ASSERT_EQ(f.dcLogonMacro.list->Count(), 2);
  EXPECT_EQ(f.dcLogonMacro.list->Text(0), "- None -");
  EXPECT_EQ(f.dcLogonMacro.list->Text(1), "12  Open bar");
  EXPECT_EQ(f.dcLogonMacro.text, "") << "no macro 44: an empty box";
  // The box is empty but still carries the code 44, which is why the Update further down stores it
  // again instead of clearing it.
  EXPECT_EQ(f.dcLogonMacro.code.AsI4(), 44);
  // The two option pairs map differently: OpenTableMode 0 selects option 1, whereas FlipView 1
  // selects option 1.
  EXPECT_EQ(f.optOpenTableMode[1]->value, 1) << "0 shows select and order";
  EXPECT_EQ(f.optFlipView[1]->value, 1);
  // Clicking the first option of each pair therefore stores opposite values, 1 for OpenTableMode
  // and 0 for FlipView.
  f.optOpenTableMode[0]->UserClick(1);
  f.optFlipView[0]->UserClick(1);
  EXPECT_EQ(f.optOpenTableMode[1]->value, 0);
  // The row was inserted without an authority. One step up ends at 1, so it started from 0.
  f.txtAuth.UserStep(+1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT OpenTableMode FROM Servers WHERE SrvNo=9"), "1");
  EXPECT_EQ(Q("SELECT FlipView FROM Servers WHERE SrvNo=9"), "0");
  EXPECT_EQ(Q("SELECT Auth FROM Servers WHERE SrvNo=9"), "1");
  EXPECT_EQ(Q("SELECT LogonMacro FROM Servers WHERE SrvNo=9"), "44");
  // New with a taken number names the server; nothing changes.
  prompter.numbers = {9};
  prompter.boxes.clear();
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Server 9 already exists\rEve"});
  EXPECT_EQ(f.SrvNo(), 9);
}

// -- currencies

TEST_F(SysConfigTest, CurrencyNumbersAndTheRateFilter) {
  Exec("DELETE FROM Forex");
  auto& forex = Open<clsForex>("ID_Currency", "");
  // Imitates the grid's new row: AfterInsert finds the number's place through the keys and writes
  // its proposal into the value beside it.
  GridRow row;
  row.keys = {"ForexNo", "Description"};
  row.values.resize(2);
  forex.AfterInsert(&row);
  // With an empty table the proposal is 999, not 1.
  EXPECT_EQ(row.values[0].AsI4(), 999);
  Exec("INSERT INTO Forex (ForexNo, Description, toPound) VALUES (1, 'Euro', 0.25)");
  Exec("INSERT INTO Forex (ForexNo, Description, toPound) VALUES (4, 'Dollar', 1500)");
  forex.AfterInsert(&row);
  // The highest number is 4, so 5 is proposed; the free numbers 2 and 3 are not filled.
  EXPECT_EQ(row.values[0].AsI4(), 5);
  // The rate column (the list's fifth) shows four decimals; other cells and no cell stay as they are.
  ASSERT_EQ(grid.DataFilter(), &forex);
  // Columns count from 0, so 4 is the list's fifth, toPound. Text that reads as a number is
  // formatted like one ("1.5" becomes "1.5000"), and text that does not stays as it is.
  struct Case { int column; Variant in; std::string shown; } cases[] = {
      {4, Variant::FromR8(0.25), "0.2500"}, {4, Variant::FromR8(1500), "1500.0000"}, {4, Variant::FromText("1.5"), "1.5000"},
      {4, Variant::FromText("abc"), "abc"}, {3, Variant::FromI4(2), "2"}, {1, Variant::FromText("Euro"), "Euro"}};
  for (const Case& c : cases) {
    GridCell cell;
    cell.column = c.column;
    cell.value = c.in;
    EXPECT_EQ(grid.FilterShown(cell).AsText(), c.shown) << c.column;
    GridCell typed = cell;
    // Formatting applies to display only. If typed values were formatted as well, the row could
    // receive a rounded rate.
    EXPECT_EQ(grid.FilterTyped(typed, Variant()).AsText(), c.in.AsText()) << "typed values pass unchanged";
  }
  Variant v = Variant::FromR8(2);
  // Without a cell the column is unknown, so the value must be left alone: 2 stays "2" and does
  // not become "2.0000".
  forex.AfterGetValue(nullptr, v);
  EXPECT_EQ(v.AsText(), "2");
  // The next adapter opens without it.
  frame->ToolDo("ID_Servers");
  // The filter is the currency adapter itself, so the grid has to let go of it when another
  // adapter takes over.
  EXPECT_EQ(grid.DataFilter(), nullptr);
}

TEST_F(SysConfigTest, NewCurrencyTakesTheColumnDefaults) {
  Exec("DELETE FROM Forex");
  auto& forex = Open<clsForex>("ID_Currency", "");
  frmForexForm& f = forex.Forex();
  prompter.numbers = {3};
  f.CommandClick(0);
  EXPECT_EQ(prompter.numberCaptions, std::vector<std::string>{"Enter Currency Number (3)"});
  // The defaults appear as soon as New has its number, before an Update has been made.
  EXPECT_EQ(f.txtDescription.text, "Forex");
  EXPECT_EQ(f.txtSymbol.text, "?");
  EXPECT_EQ(f.txtDP.text, "2");
  EXPECT_EQ(f.chkEntryNoDP.value, 0);
  // The decimal places step between 0 and 6 and reach the row at once.
  for (int i = 0; i < 8; ++i) f.txtDP.UserStep(+1);
  // Starting at 2, eight steps up would reach 10 but stop at 6; eight steps down from there would
  // go to -2 but stop at 0.
  EXPECT_EQ(f.txtDP.text, "6");
  for (int i = 0; i < 8; ++i) f.txtDP.UserStep(-1);
  EXPECT_EQ(f.txtDP.text, "0");
  f.txtToPound.UserText("1500");
  f.CommandClick(1);
  // The row has 0, the last value stepped to, and not the column default of 2.
  EXPECT_EQ(Q("SELECT DP FROM Forex WHERE ForexNo=3"), "0");
  EXPECT_EQ(Q("SELECT toPound FROM Forex WHERE ForexNo=3"), "1500");
  EXPECT_NE(Script("QuilForex.SQL").find("INSERT Forex"), std::string::npos) << Script("QuilForex.SQL");
  // Number 3 now belongs to the currency just made. Its description was left at the default, so
  // the box names it "Forex".
  prompter.numbers = {3};
  prompter.boxes.clear();
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Currency 3 already exists\rForex"});
}

// -- attendance

TEST_F(SysConfigTest, AttendanceKeepsThirtyToThreeHundredSixtySixDays) {
  auto& attendance = Open<clsAttendance>("ID_Attendance", "1");
  frmAttendanceForm& f = attendance.Attendance();
  // Attendance is a view of the system row, so its form does not offer New.
  EXPECT_FALSE(f.cmdCommands[0]->enabled);
  EXPECT_FALSE(f.cmdCommands[2]->enabled);
  // Both limits are tested from either side: 30 and 366 are accepted, 29 and 367 are refused. An
  // empty box is refused like a number out of range.
  struct Case { const char* days; bool kept; } cases[] = {{"30", true}, {"366", true}, {"29", false}, {"367", false}, {"", false}};
  for (const Case& c : cases) {
    prompter.boxes.clear();
    f.txtAttendanceKeepFor.UserText(c.days);
    f.CommandClick(1);
    if (c.kept) {
      EXPECT_TRUE(prompter.boxes.empty()) << c.days;
      EXPECT_EQ(Q("SELECT AttendanceKeepFor FROM CfgSys WHERE Numb=1"), c.days);
    } else {
      EXPECT_EQ(prompter.boxes, std::vector<std::string>{"'Keep data for' must be between 30 and 366 days"}) << c.days;
      // A refused value stays in the box to be corrected; it is not replaced by the stored one.
      EXPECT_EQ(f.txtAttendanceKeepFor.text, c.days) << "the row stays as typed";
    }
  }
  // The three refused values came after 366, so finding it here shows that none of them reached
  // the row.
  EXPECT_EQ(Q("SELECT AttendanceKeepFor FROM CfgSys WHERE Numb=1"), "366");
  // Coming back to the window sets up the buttons again, and that must not turn New on for this
  // form.
  f.Activated();
  EXPECT_FALSE(f.cmdCommands[0]->enabled);
}

TEST_F(SysConfigTest, SystemRowOtherThanOneOpensDisabled) {
  EnsureSystemRow();
  ado::Recordset first, two;
  first.Open("SELECT * FROM CfgSys WHERE Numb=1", *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  // No row 2 exists, so the recordset opens empty. It needs a keyset cursor and optimistic locking
  // because the row is added through it.
  two.Open("SELECT * FROM CfgSys WHERE Numb=2", *Module1().SharedConnection, ado::adOpenKeyset, ado::adLockOptimistic);
  two.AddNew();
  // Copies every column from row 1, so the new row is complete. That includes the key, which is
  // why Numb is set to 2 afterwards and before Update.
  for (int i = 0; i < first.FieldCount(); ++i) two.Put(i, first.Get(i));
  two.Put("Numb", Variant::FromI4(2));
  two.Update();
  auto& attendance = Open<clsAttendance>("ID_Attendance", "2");
  EXPECT_FALSE(attendance.Attendance().chkEnable.enabled);
  EXPECT_FALSE(attendance.Attendance().txtAttendanceKeepFor.enabled);
  auto& sys = Open<clsCfgSys>("ID_CfgSys", "2");
  EXPECT_FALSE(sys.CfgSys().C("txtShortName").enabled);
  EXPECT_FALSE(sys.CfgSys().C("chkCRFloat").enabled) << "the cash-report rules do not enable a disabled row";
  // Opening row 1 again shows that the disabling belongs to the row and does not carry over to the
  // next window.
  auto& one = Open<clsCfgSys>("ID_CfgSys", "1");
  EXPECT_TRUE(one.CfgSys().C("txtShortName").enabled);
}

// -- the system settings window

class CfgSysTest : public CfgSysShown<SysConfigTest> {};

TEST_F(CfgSysTest, ValidateSettingsInOrder) {
  frmCfgSysForm& f = Show();
  std::vector<std::string> focused;
  // Records where the form sends the focus, so the test can tell a check that moves it from one
  // that just shows a box.
  f.focus = [&](const std::string& name) { focused.push_back(name); };
  f.C("txtShortName").UserText("");
  // Two boxes are empty, but one message and one focus move are expected: the checks stop at the
  // first failure.
  f.C("txtTblMax").UserText("");
  EXPECT_FALSE(f.ValidateSettings());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Field may not be empty"});
  EXPECT_EQ(focused, std::vector<std::string>{"txtShortName"});
  f.C("txtShortName").UserText("Site");
  f.C("txtTblMax").UserText("50");
  // The highest till is lowest + count - 1: 252 + 4 - 1 = 255 is allowed, 253 + 4 - 1 = 256 is
  // not. The last case breaks both rules and gets the expiry message, so that rule is checked
  // first.
  struct Case { const char* low; const char* tills; const char* expiry; const char* box; } cases[] = {
      {"252", "4", "99", ""}, {"253", "4", "99", "Highest allowed till number is 255"},
      {"1", "4", "100", "Transaction History expiry must be less than 100 days"},
      {"253", "4", "100", "Transaction History expiry must be less than 100 days"}};
  for (const Case& c : cases) {
    prompter.boxes.clear();
    f.C("txtTillLow").UserText(c.low);
    f.C("txtTills").UserText(c.tills);
    f.C("txtTranHistExpiry").UserText(c.expiry);
    EXPECT_EQ(f.ValidateSettings(), std::string(c.box).empty()) << c.low;
    EXPECT_EQ(prompter.boxes, std::string(c.box).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
  }
  EXPECT_EQ(focused.size(), 1u) << "only an empty box takes the focus";
  // The highest till from the lowest and the count, an empty box counting 0.
  f.C("txtTills").UserText("");
  f.C("txtTillLow").UserText("5");
  // The empty count is taken as 0, so the result is 5 + 0 - 1 = 4, one below the lowest till.
  EXPECT_EQ(f.C("txtTillHigh").text, "4");
  EXPECT_FALSE(f.C("txtTillHigh").enabled);
  // Update saves nothing while a check fails.
  f.C("txtTills").UserText("4");
  f.C("txtTillLow").UserText("253");
  // The box holds 253 with 4 tills, which fails the check. The stored lowest till stays at 1 until
  // 252 is entered and saved below.
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT TillLow FROM CfgSys WHERE Numb=1"), "1");
  f.C("txtTillLow").UserText("252");
  f.C("txtTranHistExpiry").UserText("99");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT TillLow FROM CfgSys WHERE Numb=1"), "252");
  EXPECT_NE(Script("QuilCfgSys.SQL").find("[TillLow]=252"), std::string::npos) << Script("QuilCfgSys.SQL");
}

TEST_F(CfgSysTest, FiveLineNameKeepsItsRules) {
  frmCfgSysForm& f = Show("Name1='First', Name2='Second'");
  BoundControl& name = f.C("txtSysName");
  // Five name columns are joined by four line breaks, so empty columns still give their empty
  // lines.
  EXPECT_EQ(name.text, "First\r\nSecond\r\n\r\n\r\n");
  const std::string forty(40, 'x');
  // Exactly 40 characters, the longest line that is accepted; the loop below adds one more.
  const std::string five = forty + "\r\nb\r\nc\r\nd\r\ne";
  name.caret = 3;
  name.UserText(five);
  EXPECT_EQ(name.text, five);
  // A 41st character on a line, or a sixth line, puts back the last accepted text and the caret.
  for (const std::string& refused : {forty + "y\r\nb\r\nc\r\nd\r\ne", five + "\r\n"}) {
    // The caret is set before the refused text arrives, since that is the position the form has to
    // return to.
    name.caret = 12;
    name.UserText(refused);
    EXPECT_EQ(name.text, five);
    EXPECT_EQ(name.caret, 12);
  }
  // 500 lies beyond the accepted text. Restoring it unchanged would put the caret outside the box,
  // so it is limited to the text's length.
  name.caret = 500;
  name.UserText(five + "\r\nf");
  EXPECT_EQ(name.caret, static_cast<int>(five.size())) << "a caret past the end goes to the end";
  name.UserText("Only");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name1 FROM CfgSys WHERE Numb=1"), "Only");
  // The typed text has one line, so the columns of the missing lines are emptied. "Second" must
  // not survive from the earlier name.
  EXPECT_EQ(Q("SELECT Name2 FROM CfgSys WHERE Numb=1"), "");
  EXPECT_EQ(Q("SELECT Name5 FROM CfgSys WHERE Numb=1"), "");
}

TEST_F(CfgSysTest, AllMastersAndTheDataMaster) {
  // Master 0 stands for all tills being masters. A lowest till of 3 makes it visible which number
  // replaces "All" when the tick is removed.
  frmCfgSysForm& f = Show("Master=0, TillLow=3, DataMasterTill=0");
  BoundControl& master = f.C("txtMaster");
  EXPECT_EQ(f.C("chkIAmMaster").value, 1);
  EXPECT_EQ(master.text, "All");
  EXPECT_FALSE(master.enabled);
  f.C("chkIAmMaster").UserClick(0);
  EXPECT_EQ(master.text, "3") << "Master 0 shows the lowest till";
  EXPECT_TRUE(master.enabled);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Master FROM CfgSys WHERE Numb=1"), "3");
  f.C("chkIAmMaster").UserClick(1);
  // Ticking again stores 0, not the word "All" that the box shows.
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Master FROM CfgSys WHERE Numb=1"), "0");
  EXPECT_EQ(master.text, "All");
  EXPECT_EQ(f.C("chkIAmMaster").value, 1);
  // The data master box and its tick follow each other.
  BoundControl& data = f.C("txtDataMasterTill");
  EXPECT_EQ(f.C("chkDataMasterEnable").value, 0);
  EXPECT_FALSE(data.enabled);
  f.C("chkDataMasterEnable").UserClick(1);
  EXPECT_TRUE(data.enabled);
  data.UserText("7");
  EXPECT_EQ(f.C("chkDataMasterEnable").value, 1);
  f.C("chkDataMasterEnable").UserClick(0);
  // Removing the tick also resets the number, so that a till number does not remain behind a
  // switched-off option.
  EXPECT_EQ(data.text, "0");
  EXPECT_FALSE(data.enabled);
  // The box was disabled by the untick and is enabled directly so that it can be typed into. The
  // tick is off at this point, yet the 9 typed next is stored.
  data.enabled = true;
  data.UserText("9");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT DataMasterTill FROM CfgSys WHERE Numb=1"), "9");
}

TEST_F(CfgSysTest, DepositProductLookUp) {
  // Type 30 is accepted as a deposit product; the product of type 0 is shown by name but brings a
  // warning.
  Exec("INSERT INTO Products (PLU, Description, ProdType) VALUES (70, 'Deposit', 30)");
  Exec("INSERT INTO Products (PLU, Description, ProdType) VALUES (71, 'Cola', 0)");
  frmCfgSysForm& f = Show();
  struct Case { const char* plu; const char* label; bool warned; } cases[] = {
      {"70", "Deposit", false}, {"71", "Cola", true}, {"72", "???", false}, {"7x';--", "???", false}, {"", "", false}};
  for (const Case& c : cases) {
    prompter.boxes.clear();
    // The box takes digits only from the keys; text set otherwise is looked up all the same.
    f.C("txtBookingDepositPLU").text = c.plu;
    // The look-up runs on leaving the box, so the label is compared after that step.
    f.C("txtBookingDepositPLU").UserLeave();
    EXPECT_EQ(f.C("labBookingDepositPLU").text, c.label) << c.plu;
    EXPECT_EQ(prompter.boxes.size(), c.warned ? 1u : 0u) << c.plu;
  }
}

TEST_F(CfgSysTest, BitBoxesChangeOnlyTheirBits) {
  // A box's index is not its bit: box 10 stands for 131072 and box 11 for 65536. Ticking box 7 of
  // the end-of-day report adds 128 to 32768, giving 32896, and unticking consolidation box 0 turns
  // 7 into 6.
  struct Case { const char* column; int32_t before; const char* box; int index; int tick; int32_t after; } cases[] = {
      {"SysFlags", 1 | 4 | 32 | 512 | 1024 | 32768 | 262144, "chkFileExport", 0, 1, 1 | 4 | 8 | 32 | 512 | 1024 | 32768 | 262144},
      {"SysFlags", 0xFFFFF, "chkFileExport", 10, 0, 0xFFFFF & ~131072},
      {"SysFlags", 0, "chkFileExport", 11, 1, 65536},
      {"RepFlags", 0, "chkPerReport", 4, 1, 32768},
      {"RepFlags", 32768, "chkEODReport", 7, 1, 32896},
      {"RepFlags", 2 | 256, "chkEODReport", 2, 0, 256},
      {"AggBillConsolidation", 8, "chkAggBillConsolidation", 1, 1, 10},
      {"AggBillConsolidation", 7, "chkAggBillConsolidation", 0, 0, 6},
  };
  for (const Case& c : cases) {
    // Bill type 3 is an itemized one, which the consolidation boxes need in order to be enabled.
    frmCfgSysForm& f = Show(std::string(c.column) + "=" + std::to_string(c.before) + ", AggBillType=3");
    BoundControl& box = f.C(c.box, c.index);
    // The box must start in the opposite state, otherwise the click would change nothing and the
    // case would prove nothing.
    EXPECT_EQ(box.value, 1 - c.tick) << c.box << c.index;
    box.UserClick(c.tick);
    f.CommandClick(1);
    EXPECT_EQ(Q(std::string("SELECT ") + c.column + " FROM CfgSys WHERE Numb=1"), std::to_string(c.after)) << c.box << c.index;
    // Closes the window so that the next pass binds its boxes to the newly prepared row.
    frame->CloseCurrentTable();
  }
}

TEST_F(CfgSysTest, CashReportSectionsEnableTheirDetails) {
  // The drawer breakdown is off while the gratuity is on, so the two rules disagree about
  // chkCRgratSplit. The one that runs later decides.
  frmCfgSysForm& f = Show("CRDrawer=0, CRgrat=1, CRFloat=1");
  EXPECT_FALSE(f.C("chkCRgrat").enabled) << "the drawer breakdown is off";
  EXPECT_TRUE(f.C("chkCRgratSplit").enabled) << "the gratuity's rule ran last";
  EXPECT_FALSE(f.C("chkCRTender").visible);
  EXPECT_FALSE(f.C("chkCRTender").enabled);
  // The steps build on each other. In the last one the drawer is ticked while the gratuity is
  // still unticked: chkCRgratSplit follows the drawer and is enabled, whereas chkCRGrat0skip
  // follows the gratuity and stays disabled.
  struct Step { const char* box; int tick; std::vector<std::pair<const char*, bool>> enabled; } steps[] = {
      {"chkCRDrawer", 1, {{"chkCRFloat", true}, {"chkCRgrat", true}, {"chkCRgratSplit", true}, {"chkCRFloat0Skip", true}}},
      {"chkCRgrat", 0, {{"chkCRGrat0skip", false}, {"chkCRgratSplit", false}, {"chkCRFloat", true}}},
      {"chkCRDrawer", 0, {{"chkCRFloat", false}, {"chkCRsurp", false}, {"chkCRFloat0Skip", true}, {"chkCRGrat0skip", false}}},
      {"chkCRDrawer", 1, {{"chkCRgratSplit", true}, {"chkCRGrat0skip", false}}},
  };
  for (const Step& s : steps) {
    f.C(s.box).UserClick(s.tick);
    for (const auto& [box, on] : s.enabled) EXPECT_EQ(f.C(box).enabled, on) << s.box << s.tick << " " << box;
  }
  // The bill type enables the consolidation boxes without changing their ticks.
  frame->CloseCurrentTable();
  // Consolidation 5 is 4 + 1, so box 0 is ticked. Bill type 2 disables it but has to leave the
  // stored tick alone.
  frmCfgSysForm& g = Show("AggBillType=2, AggBillConsolidation=5");
  EXPECT_FALSE(g.C("chkAggBillConsolidation", 0).enabled);
  EXPECT_EQ(g.C("chkAggBillConsolidation", 0).value, 1);
}

TEST_F(CfgSysTest, ExportTabsBoundWhenOpenedWithTheirChoosersAndHints) {
  struct FixedChooser : Choosers {
    std::deque<std::string> answers;
    std::vector<std::string> starts;
    // Notes the starting folder even when the answer is a cancel. An empty answer overwrites
    // chosen but returns false, so the form has to go by the return value and not by the text.
    bool ChooseFolder(const std::string&, const std::string& start, std::string& chosen) override {
      starts.push_back(start);
      if (answers.empty()) return false;
      chosen = answers.front();
      answers.pop_front();
      return !chosen.empty();
    }
  } chooser;
  SetChoosers(&chooser);
  frmCfgSysForm& f = Show("ExpoPath='C:\\EXP', ExpoMulticon=5, PLUEditExport=1, ExportFixedUseFtp=0");
  EXPECT_EQ(f.C("txtExpoPath", 0).text, "") << "bound only when its tab opens";
  // Opening the page binds its controls; before that the path box is empty although the row holds
  // a path.
  f.ShowPage(2);
  EXPECT_EQ(f.C("txtExpoPath", 0).text, "C:\\EXP");
  EXPECT_EQ(f.C("optExpoMulticon", 1).value, 1) << "any non-zero value is Multiple generation";
  chooser.answers = {"D:\\OUT", ""};
  f.C("cmdExpoPathFolder", 0).UserPress();
  f.C("cmdExpoPathFolder", 0).UserPress();   // cancelled: the path stays
  // The second dialog starts from the folder picked in the first, so the box's current text is
  // used, not the stored path.
  EXPECT_EQ(chooser.starts, (std::vector<std::string>{"C:\\EXP", "D:\\OUT"}));
  EXPECT_EQ(f.C("txtExpoPath", 0).text, "D:\\OUT");
  // The stored 5 was shown as option 1. Choosing option 0 writes 0 to the row.
  f.C("optExpoMulticon", 0).UserClick(1);
  f.ShowPage(3);
  // Each hint follows its own setting: the product export is on in this row, the customer export
  // is not.
  EXPECT_TRUE(f.C("labPLUEditExport").visible);
  EXPECT_FALSE(f.C("labRTCustomersExport").visible);
  f.C("chkExportFixedUseFtp").UserClick(1);
  EXPECT_FALSE(f.C("labPLUEditExport").visible) << "use FTP hides both hints";
  // One Update also saves the page that is no longer in front, so leaving page 2 does not lose its
  // path.
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT ExpoPath FROM CfgSys WHERE Numb=1"), "D:\\OUT");
  EXPECT_EQ(Q("SELECT ExpoMulticon FROM CfgSys WHERE Numb=1"), "0");
  // The import locations' hint names both tokens.
  EXPECT_NE(f.C("labImportExHint").tip.find("${COMP}"), std::string::npos);
  EXPECT_NE(f.C("labImportExHint").tip.find("${POS}"), std::string::npos);
  EXPECT_NE(f.C("labPriceBandsHint").tip.find("PROD13.CSV"), std::string::npos);
}

}  // namespace
}  // namespace brenlo::manager::test
