// The adapters' base object: pending changes, permissions and the change scripts of both paths.
#include "manager/catalogue/clsDepts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/ado/DataControl.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/tillconfig/clsCfgTill.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Edits rows through a data control and compares the change scripts that result, byte for byte
// where the whole text matters. Bind makes an adapter the current table and routes the control's
// events to it; a test then changes the row through Rs() and reads the script below the test root
// with File. Both ways of writing are covered, the library's entries with clsDepts and the built
// SQL text with clsCfgTill and a small local adapter. The expected time stamps rely on the
// fixture's fixed clock.
class ChangeScriptTest : public SessionTest {
 protected:
  // A data control on one row whose events go to the adapter, as the main window routes them.
  void Bind(clsDBTable& adapter, const std::string& source) {
    // CheckChange refuses adding, updating and deleting when there is no current table.
    SetCurrentTable(&adapter);
    dc = std::make_unique<ado::DataControl>();
    dc->RecordSource = source;
    // The adapter is held by reference and is a local of the test, while dc belongs to the fixture
    // and lives longer, so no row may be edited once the test body has ended. The result is
    // dropped: a refusal reaches the control through status.
    dc->OnWillChangeRecord = [&adapter](int reason, long count, int& status, ado::Recordset& rs) {
      adapter.WillChangeRecord(reason, count, status, rs);
    };
    dc->OnRecordChangeComplete = [&adapter](int reason, long count, const brenlo::sql::SqlError* e, int& status,
                                            ado::Recordset& rs) { adapter.RecordChangeComplete(reason, count, e, status, rs); };
    // Refreshed last, with the handlers already in place.
    dc->Refresh(Module1().SharedConnection.get());
  }
  ado::Recordset& Rs() { return *dc->Recordset(); }
  std::unique_ptr<ado::DataControl> dc;
};

TEST(clsDBTableKeys, IndicesOutsideZeroToThreeAreRejected) {
  clsDBTable t;
  // 3 is the last valid index; 4 and -1 are the nearest ones outside, tried on two accessors that
  // share one check.
  t.KeyValue(3) = 7;
  EXPECT_EQ(t.KeyValue(3), 7);
  EXPECT_THROW(t.KeyValue(4), std::out_of_range);
  EXPECT_THROW(t.KeyText(-1), std::out_of_range);
}

TEST_F(ChangeScriptTest, ChangeOpSequences) {
  clsDepts depts;
  SetCurrentTable(&depts);
  clsDBTable& h = depts.Helper();
  ado::Recordset rs;
  // The steps build on each other, as changeOp_ carries over from row to row. The first update
  // finds the initial 999 and is not scripted. The last one finds the -1 left by the delete, which
  // is neither new nor changed, so it gives false and leaves -1.
  struct Step { int reason; int32_t changeOp; bool result; } steps[] = {
      {ado::adRsnUpdate, 999, false},    // an update without a change before: not scripted
      {ado::adRsnFirstChange, 0, false}, {ado::adRsnUpdate, 0, true},
      {ado::adRsnAddNew, 1, false},      {ado::adRsnUpdate, 1, true},
      {ado::adRsnUndoUpdate, 999, false}, {ado::adRsnDelete, -1, true}, {ado::adRsnUpdate, -1, false},
  };
  for (auto& s : steps) {
    int status = ado::adStatusOK;
    // The recordset is empty and unopened, which is enough because this path decides from the
    // reason alone.
    EXPECT_EQ(h.WillChangeRecord(s.reason, 1, status, rs), s.result) << s.reason;
    EXPECT_EQ(h.ChangeOp(), s.changeOp) << s.reason;
  }
  // A status that arrives cancelled returns before the delete question is reached.
  int cancelled = ado::adStatusCancel;
  EXPECT_FALSE(h.WillChangeRecord(ado::adRsnDelete, 1, cancelled, rs));
  // "Confirm delete" answered No cancels; NoDeleteConfirm skips the question once.
  prompter.boxes.clear();
  prompter.answers = {IDNO};
  int status = ado::adStatusOK;
  EXPECT_FALSE(h.WillChangeRecord(ado::adRsnDelete, 1, status, rs));
  EXPECT_EQ(status, ado::adStatusCancel);
  h.NoDeleteConfirm = true;
  status = ado::adStatusOK;
  EXPECT_TRUE(h.WillChangeRecord(ado::adRsnDelete, 1, status, rs));
  EXPECT_FALSE(h.NoDeleteConfirm);
  // Only the refused delete asked; the second one, under NoDeleteConfirm, added no box.
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete"});
}

TEST_F(ChangeScriptTest, RefusedPermissionCancelsWithOneWarning) {
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('viewer', '', 'Viewer')");
  // The profile is given Permit1 alone, while adding a row asks for operation 3.
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1) VALUES ('Viewer', 'Departments', 1)");
  ASSERT_TRUE(db->LoginDo0("viewer", ""));
  clsDepts depts;
  Bind(depts, "SELECT * FROM Depts WHERE DptNo=77");
  // The handler sets status to cancel, and the recordset turns that into an exception.
  EXPECT_THROW(Rs().AddNew(), brenlo::sql::SqlError);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"});
  // The refused row must not remain half added.
  EXPECT_EQ(Rs().EditMode(), ado::adEditNone);
  EXPECT_EQ(File("UPDSQL/NOW/QuilDepts.SQL"), "");
}

TEST_F(ChangeScriptTest, FieldSqlTextForms) {
  // Currency counts ten-thousandths, so 12500 is 1.2500. The date 46368.5 is 46368 days after 30
  // December 1899, which is 12 December 2026, and the half is noon. Trailing blanks are cut before
  // quoting, and both characters of a line break are left out.
  struct Case { int type; Variant v; std::string text; } cases[] = {
      {ado::adVarChar, Variant::FromText("O'Brien  "), "'O''Brien'"},
      {ado::adChar, Variant::FromText("ab  "), "'ab'"},
      {ado::adBoolean, Variant::FromBool(true), "1"},
      {ado::adBoolean, Variant::FromBool(false), "0"},
      {ado::adInteger, Variant::Null(), "NULL"},
      {ado::adInteger, Variant::FromI4(-12), "-12"},
      {ado::adCurrency, Variant::FromCurrency(12500), "1.2500"},
      {ado::adDouble, Variant::FromR8(2.5), "2.5"},
      {ado::adDBTimeStamp, Variant::FromDate(46368.5), "'20261212 12:00:00'"},
      {ado::adLongVarBinary, Variant::FromBytes({1, 2}), ""},
      {ado::adVarChar, Variant::FromText("two\r\nlines"), "'twolines'"},
  };
  for (auto& c : cases) {
    ado::Field f;
    f.Type = c.type;
    f.Value = c.v;
    EXPECT_EQ(clsDBTable::FieldSqlText(f), c.text) << c.text;
  }
}

TEST_F(ChangeScriptTest, LibraryPathScriptsLiveAndWork) {
  clsDepts depts;
  // Row 50 does not exist yet, so the control starts without a current row and AddNew creates it.
  Bind(depts, "SELECT * FROM Depts WHERE DptNo=50");
  Rs().AddNew();
  FillColumnDefaults("Depts", "DptNo", Rs());
  Rs().Put("DptNo", Variant::FromI4(50));
  Rs().Put("Name", Variant::FromText("Fifty"));
  Rs().Update();
  // The row is no longer new, so this update is scripted as a change and not as a second insert.
  Rs().Put("Name", Variant::FromText("Fifty's"));
  Rs().Update();
  Rs().Delete();
  const std::string live = File("UPDSQL/NOW/QuilDepts.SQL");
  // rfind with position 0 can match only at the start, so this tests how the file begins.
  EXPECT_EQ(live.rfind("-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n", 0), 0u) << live;
  EXPECT_NE(live.find("'Fifty''s'"), std::string::npos) << live;
  EXPECT_NE(live.find("-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nDELETE FROM Depts WHERE DptNo=50\r\n--->GO\r\n"),
            std::string::npos)
      << live;
  EXPECT_EQ(depts.Helper().ChangeOp(), 999);
  // Destination 0 writes nothing; destination 3 on the work database writes no NOTMASTER line.
  db->ScriptDestSet(0);
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (1, 'One')");
  Bind(depts, "SELECT * FROM Depts WHERE DptNo=1");
  Rs().Put("Name", Variant::FromText("Zero dest"));
  Rs().Update();
  // The pending change is dropped even though nothing was written.
  EXPECT_EQ(depts.Helper().ChangeOp(), 999);
  // The copy sets the destination to 0 itself, so ScriptDestSet(3, ...) has to come after it. Row
  // 1, stored above, must arrive in the work database with the dump, since the next edit needs it.
  ASSERT_TRUE(db->WorkMakeNewCopy());
  EXPECT_EQ(db->Name(), "BRENLODBWRK");
  db->ScriptDestSet(3, {2026, 12, 24});
  Bind(depts, "SELECT * FROM Depts WHERE DptNo=1");
  Rs().Put("Name", Variant::FromText("Work"));
  Rs().Update();
  const std::string dated = File("UPDSQL/20261224/QuilDepts.SQL");
  // Starting directly with the time stamp shows that the "-->NOTMASTER" line is absent.
  EXPECT_EQ(dated.rfind("-->TIMESTAMP: 12/11/2026 16:35\r\n", 0), 0u) << dated;
  EXPECT_NE(dated.find("'Work'"), std::string::npos);
  // The work database's change must leave the live script as it was.
  EXPECT_EQ(File("UPDSQL/NOW/QuilDepts.SQL"), live);
}

TEST_F(ChangeScriptTest, SqlTextPathScriptsOnlyChangedColumnsWithNulls) {
  Exec("INSERT INTO CfgTills (TillNo) VALUES (3)");
  clsCfgTill till;
  Bind(till, "SELECT * FROM CfgTills WHERE TillNo=3");
  Rs().Put("OrderOnlyTill", Variant::FromI4(1));
  Rs().Put("LoggedOffWindow", Variant::FromI4(2));
  // Both columns go into one statement, since the text is built once for each update and not for
  // each Put.
  Rs().Update();
  Rs().Put("LoggedOffWindow", Variant::FromI4(2));   // no change: nothing built
  Rs().Update();
  Rs().Delete();
  // The whole file is compared, so an extra block from the update without a change would show up
  // here.
  EXPECT_EQ(File("UPDSQL/NOW/QuilCfgTill.SQL"),
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nUPDATE CfgTills SET\r\n"
            "[OrderOnlyTill]=1,[LoggedOffWindow]=2\r\n WHERE TillNo=3\r\n--->GO\r\n"
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nDELETE FROM CfgTills WHERE TillNo=3\r\n--->GO\r\n");
}

TEST_F(ChangeScriptTest, SqlTextPathInsertWrapsAndScriptsNullChanges) {
  Exec("CREATE TABLE Wide (K INT NOT NULL PRIMARY KEY, LongColumnNameNumberOne VARCHAR(20) NULL, "
       "LongColumnNameNumberTwo VARCHAR(20) NULL, LongColumnNameNumberThree VARCHAR(20) NULL, Pic IMAGE NULL)");
  // A minimal adapter for the SQL text path: it builds the statement before the change and writes
  // it afterwards. It keeps the base IsAllowed, which answers true, so no permission is needed.
  class clsWide : public clsDBTable {
   public:
    clsDBTable h;
    bool WillChangeRecord(int r, long c, int& s, ado::Recordset& rs) override {
      h.ScriptFile = "C:\\Tpro\\UPDSQL\\NOW\\QuilWide.SQL";
      // The empty second key leaves a WHERE with K alone.
      h.BuildChangeSql(r, c, s, rs, "Wide", "K", "");
      return false;
    }
    bool RecordChangeComplete(int r, long c, const brenlo::sql::SqlError* e, int& s, ado::Recordset& rs) override {
      return h.WriteChangeSql(r, c, e, s, rs);
    }
  } wide;
  Bind(wide, "SELECT * FROM Wide WHERE K=1");
  Rs().AddNew();
  Rs().Put("K", Variant::FromI4(1));
  Rs().Put("LongColumnNameNumberOne", Variant::FromText("a"));
  Rs().Put("LongColumnNameNumberTwo", Variant::FromText("b"));
  Rs().Put("LongColumnNameNumberThree", Variant::FromText("c"));
  Rs().Put("Pic", Variant::FromBytes(std::vector<uint8_t>(10, 1)));
  Rs().Update();
  // A value replaced by NULL has to be scripted as a change.
  Rs().Put("LongColumnNameNumberTwo", Variant::Null());
  Rs().Update();
  Rs().Put("Pic", Variant::FromBytes(std::vector<uint8_t>(10, 2)));   // only a long binary: nothing
  Rs().Update();
  // The column list stays on one line by a hair: with "INSERT Wide", its line break and the
  // bracket, buf holds exactly 70 characters before the last name, and only more than 70 starts a
  // new line. Pic appears in neither statement.
  EXPECT_EQ(File("UPDSQL/NOW/QuilWide.SQL"),
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n"
            "INSERT Wide\r\n([K],[LongColumnNameNumberOne],[LongColumnNameNumberTwo],[LongColumnNameNumberThree])\r\n"
            "VALUES (1,'a','b','c')\r\n--->GO\r\n"
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nUPDATE Wide SET\r\n[LongColumnNameNumberTwo]=NULL\r\n"
            " WHERE K=1\r\n--->GO\r\n");
}

TEST_F(ChangeScriptTest, ScriptFileThatCannotBeOpenedKeepsTheChangeAndLogsIt) {
  Exec("INSERT INTO CfgTills (TillNo) VALUES (4)");
  db->ScriptDestSet(3, {2026, 12, 25});
  // The dated folder was made by ScriptDestSet while it could still be written to. It exists, so
  // EnsureScriptFolder leaves its mode alone and the script file cannot be created in it.
  chmod(root.Path("UPDSQL/20261225").c_str(), 0555);
  clsCfgTill till;
  Bind(till, "SELECT * FROM CfgTills WHERE TillNo=4");
  Rs().Put("OrderOnlyTill", Variant::FromI4(1));
  Rs().Update();
  // Gives the write permission back, so that the folder can be cleaned up.
  chmod(root.Path("UPDSQL/20261225").c_str(), 0755);
  // The row was stored before the script was tried, and the failure does not take it back.
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT OrderOnlyTill FROM CfgTills WHERE TillNo=4").AsBool(), true);
  // Root is not held back by the folder's mode, so the script would be written and no failure
  // logged; the log is checked for other users only.
  if (geteuid() != 0) { EXPECT_NE(File("DATA/LOG/QUIL8.TXT").find("QuilCfgTill.SQL"), std::string::npos); }
}

}  // namespace
}  // namespace brenlo::manager::test
