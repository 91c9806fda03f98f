// The small catalogue editors (till functions, restaurant tables, paid-in and paid-out texts, PLU
// modifiers, key macros and the macro reference) on the frame, over a real database of a temporary
// root, their change scripts read back.
#include "manager/catalogue/clsFunctions.h"
#include "manager/catalogue/clsMacros.h"
#include "manager/catalogue/clsModifier.h"
#include "manager/catalogue/clsPaidIO.h"
#include "manager/catalogue/clsTables.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// Takes each small editor through the same round: open it on a key, edit through the form's
// controls, press a command by its index, then compare the table, the prompter's boxes and the
// editor's own change script. Columns and Keys read the list behind the grid, to show which rows
// and columns an editor offers. Answers to the prompter's questions and requests for a number must
// be queued before the command that asks for them.
class SmallEditorsTest : public FrameSessionTest {
 protected:
  // The grid's column names, in order.
  std::vector<std::string> Columns() {
    std::vector<std::string> out;
    // With no list in the grid the result is empty, so a check for a column fails without a null
    // pointer being followed.
    if (!grid.list) return out;
    for (int i = 0; i < grid.list->FieldCount(); ++i) out.push_back(grid.list->Fields(i).Name);
    return out;
  }
  // Walks the grid's own list, not a copy, and leaves it at its end. Code that needs a current row
  // afterwards must move to one first.
  std::vector<std::string> Keys(const std::string& column) {
    std::vector<std::string> out;
    if (!grid.list) return out;
    for (grid.list->MoveFirst(); !grid.list->IsEOF(); grid.list->MoveNext()) out.push_back(grid.list->Get(column).AsText());
    return out;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

// Trading functions have numbers below 200 and alone offer Audit and Log; those from 200 up are
// for management. The set of functions is fixed, so New, Delete and an insert in the grid are all
// refused, and saving a change is the command left.
TEST_F(SmallEditorsTest, FunctionListsSplitAt200AndTheWindowChangesOnlyTheControls) {
  struct Case {
    const char* tool;
    const char* shown;     // a function listed
    const char* notShown;  // one of the other list
    bool auditLog;
  } cases[] = {{"ID_FunctionsTrading", "199", "200", true}, {"ID_FunctionsManagement", "9000", "199", false}};
  Exec("UPDATE Functions SET Auth=9 WHERE FuncNo=12");
  // The two rows on either side of the limit are made again so that they are sure to exist. A
  // split one number too high or too low would put one of them in the wrong list.
  Exec("DELETE FROM Functions WHERE FuncNo IN (199, 200)");
  Exec("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (199, 'Last Trading', 0)");
  Exec("INSERT INTO Functions (FuncNo, Name, Auth) VALUES (200, 'First Management', 0)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    const std::string key = c.auditLog ? "12" : "9000";
    clsFunctions& fn = Open<clsFunctions>(c.tool, key);
    const std::vector<std::string> numbers = Keys("FuncNo");
    EXPECT_TRUE(Has(numbers, c.shown));
    EXPECT_FALSE(Has(numbers, c.notShown));
    EXPECT_EQ(Has(Columns(), "Audit") && Has(Columns(), "Log"), c.auditLog);
    frmFunctionForm& f = fn.Function();
    EXPECT_EQ(f.sFuncType, c.auditLog ? "T" : "M");
    EXPECT_FALSE(f.cmdCommands[0]->enabled);
    EXPECT_FALSE(f.cmdCommands[2]->enabled);
    EXPECT_TRUE(f.cmdCommands[1]->enabled);
    EXPECT_EQ(f.chkAudit.enabled, c.auditLog);
    EXPECT_EQ(f.chkLog.enabled, c.auditLog);
    EXPECT_FALSE(f.txtName.visible);
    // New and Delete do nothing even when clicked through the command.
    const std::string before = Q("SELECT COUNT(*) FROM Functions");
    f.RunCommand("new");
    f.RunCommand("delete");
    EXPECT_EQ(Q("SELECT COUNT(*) FROM Functions"), before);
    prompter.boxes.clear();
    // The handler answers through this argument: 0 goes in, and 1 coming back calls off the
    // insert.
    int cancel = 0;
    fn.BeforeInsert(cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You cannot insert a new Function"});
  }
  // The level: the up-down stops at 9 and 0, each step is in the record at once.
  clsFunctions& fn = Open<clsFunctions>("ID_FunctionsTrading", "12");
  frmFunctionForm& f = fn.Function();
  EXPECT_EQ(f.txtAuth.text, "9");
  f.UpDown1.UserArrow(1);
  EXPECT_EQ(f.txtAuth.text, "9");
  // Twelve steps down from 9 are three more than needed, so the level must hold at 0 and not
  // become negative.
  for (int i = 0; i < 12; ++i) f.UpDown1.UserArrow(-1);
  EXPECT_EQ(f.txtAuth.text, "0");
  f.UpDown1.UserArrow(1);
  EXPECT_EQ(f.Row()->Get("Auth").AsI4(), 1);
  f.chkAudit.UserClick(1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Auth FROM Functions WHERE FuncNo=12"), "1");
  // A ticked box is stored as -1.
  EXPECT_EQ(Q("SELECT Audit FROM Functions WHERE FuncNo=12"), "-1");
  const std::string script = Script("QuilFunctions.SQL");
  EXPECT_NE(script.find(" WHERE FuncNo=12\r\n--->GO\r\n"), std::string::npos) << script;
  // The type is compared with regard to case: a lower-case t gets the management query, not the
  // trading one.
  EXPECT_EQ(clsFunctions::ListQuery("t"), clsFunctions::ListQuery("M"));
  EXPECT_EQ(clsFunctions::ListQuery("T"),
            "SELECT FuncNo, Name, Auth, Password, Audit, Log FROM Functions WHERE FuncNo < 200 ORDER BY FuncNo");
}

// The list is never shown empty: opening it without any tables adds table 1 with the default name.
// That is why Open can ask for key 1 right after all rows were deleted, and why the last table may
// be deleted.
TEST_F(SmallEditorsTest, TablesAddedByTheirNumberWithTheDefaultsAndTheLastOneDeleted) {
  Exec("DELETE FROM Tables");
  clsTables& tables = Open<clsTables>("ID_TablesEdit", "1");
  EXPECT_EQ(Q("SELECT Name FROM Tables WHERE TblNo=1"), "TableName");
  EXPECT_NE(Script("QuilTables.SQL").find("TblNo"), std::string::npos) << "the first row reaches the tills too";
  frmTableForm& f = tables.Table();
  EXPECT_EQ(f.chkStatusAutoEnable.frame, " Automatic Status Changes ");
  prompter.boxes.clear();
  // New asks for the number first. 1 is taken, so the box names the table that has it and the form
  // stays on the current one.
  prompter.numbers = {1};
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Table 1 already exists\rTableName"});
  EXPECT_EQ(tables.TabOp(), "update");
  prompter.numbers = {12};
  f.CommandClick(0);
  EXPECT_EQ(tables.TabOp(), "new");
  EXPECT_EQ(f.labTblNo.text, "12");
  EXPECT_EQ(f.txtName.text, "TableName");
  EXPECT_EQ(f.txtLimit.text, "0");
  EXPECT_EQ(f.chkAccount.value, 0);
  EXPECT_EQ(f.chkLimitEnable.value, 0);
  EXPECT_EQ(f.chkStatusAutoEnable.value, 1);
  EXPECT_EQ(f.chkStatusAutoPaidToUnused.value, 1);
  f.txtName.UserText("Window");
  // The limit takes four characters, so the fifth digit is cut off and 1234 is what the save
  // stores.
  f.txtLimit.UserText("12345");
  EXPECT_EQ(f.txtLimit.text, "1234");
  f.chkLimitEnable.UserClick(1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM Tables WHERE TblNo=12"), "Window");
  EXPECT_EQ(Q("SELECT Limit FROM Tables WHERE TblNo=12"), "1234");
  EXPECT_NE(Script("QuilTables.SQL").find(" INSERT Tables"), std::string::npos);
  // The last table may go; the list adds table 1 again.
  Exec("DELETE FROM Tables WHERE TblNo<>12");
  clsTables& again = Open<clsTables>("ID_TablesEdit", "12");
  prompter.boxes.clear();
  prompter.answers = {IDYES};
  again.Table().CommandClick(2);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Tables"), "0");
  // Running the tool again fills the list anew, and this is the step that adds table 1 back.
  frame->ToolDo("ID_TablesEdit");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Tables WHERE TblNo=1"), "1");
}

// Both lists are rows of SysValues told apart by FieldName, and their numbers repeat: each runs
// from 1 to 20. A row is therefore identified by name and number together, as in the key
// PAIDIO.IN,3, and the script's condition needs both.
TEST_F(SmallEditorsTest, PaidTextsListTheirOwnRowsAndScriptByNameAndNumber) {
  struct Case {
    const char* tool;
    const char* name;
    const char* caption;
  } cases[] = {{"ID_PaidIn", "PAIDIO.IN", "Paid In Texts"}, {"ID_PaidOut", "PAIDIO.OUT", "Paid Out Texts"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    clsPaidIO& paid = Open<clsPaidIO>(c.tool, std::string(c.name) + ",3");
    EXPECT_EQ(Keys("FieldName"), std::vector<std::string>(20, c.name));
    EXPECT_EQ(Keys("FieldIndex").front(), "1");
    EXPECT_EQ(Keys("FieldIndex").back(), "20");
    frmPaidioForm& f = paid.Paidio();
    EXPECT_EQ(f.Caption, c.caption);
    EXPECT_EQ(f.labNo.text, "3");
    EXPECT_FALSE(f.cmdCommands[0]->enabled);
    EXPECT_FALSE(f.cmdCommands[2]->enabled);
    f.txtText.UserText(std::string(45, 'x'));
    // The box holds 40 characters, so 45 typed ones are cut to that length.
    EXPECT_EQ(f.txtText.text.size(), 40u);
    f.txtText.UserText("Float");
    f.CommandClick(1);
    EXPECT_EQ(Q(std::string("SELECT sValue FROM SysValues WHERE FieldName='") + c.name + "' AND FieldIndex=3"), "Float");
    const std::string script = Script("QuilSysValues.SQL");
    EXPECT_NE(script.find(std::string("FieldName='") + c.name + "' AND FieldIndex=3"), std::string::npos) << script;
    prompter.boxes.clear();
    int cancel = 0;
    paid.BeforeInsert(cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You cannot insert a new Paid in/out number"});
  }
  // A row of another name is not written, and the list's parameter cannot widen its query.
  clsPaidIO& paid = Open<clsPaidIO>("ID_PaidIn", "PAIDIO.IN,4");
  ado::Recordset rs;
  // Opened with optimistic locking so that a field can be changed in the recordset while the
  // change is still pending. That is the state the handler is meant to judge.
  rs.Open("SELECT * FROM SysValues WHERE FieldName='PAIDIO.IN' AND FieldIndex=4", *Module1().SharedConnection,
          ado::adOpenStatic, ado::adLockOptimistic);
  rs.Put("FieldName", ado::Variant::FromText("PAIDIO.XX"));
  prompter.boxes.clear();
  int status = ado::adStatusOK;
  // The handler is called directly, as ADO would before an update. It refuses by changing the
  // status from OK to Cancel.
  paid.WillChangeRecord(ado::adRsnUpdate, 1, status, rs);
  EXPECT_EQ(status, ado::adStatusCancel);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"FieldName must be PAIDIO.IN or PAIDIO.OUT"});
  // Drops the pending name, so the row in the table keeps PAIDIO.IN.
  rs.CancelUpdate();
  // Each apostrophe in the parameter is doubled, so the whole text stays one literal and the query
  // looks for a name that reads exactly like it.
  EXPECT_EQ(clsPaidIO::ListQuery("PAIDIO.IN' OR '1'='1"),
            "SELECT FieldName, FieldIndex, sValue as [Text]  FROM SysValues WHERE FieldName='PAIDIO.IN'' OR ''1''=''1' "
            "ORDER BY FieldName, FieldIndex");
}

TEST_F(SmallEditorsTest, ModifierStepsAndChecksItsMultiplier) {
  Exec("DELETE FROM PLUModifiers");
  clsModifier& mods = Open<clsModifier>("ID_PLUModifiers", "1");
  EXPECT_EQ(Q("SELECT Name FROM PLUModifiers WHERE ModNo=1"), "Modifier");
  frmModifierForm& f = mods.Modifier();
  EXPECT_EQ(f.txtMult.text, "1.00");
  struct Step {
    const char* from;
    int delta;
    const char* to;
  } steps[] = {{"1.00", 1, "1.05"}, {"0.05", -1, "0.05"}, {"0.04", -1, "0.04"}, {"", 1, "0.05"}, {"x", 1, "0.05"}};
  // The multiplier must stay above 0, so unlike a price it cannot step from 0.05 down to 0: 0.05
  // and 0.04 stay as they are. An empty or unreadable text counts as 0 and steps up to 0.05.
  for (const Step& s : steps) {
    f.txtMult.UserText(s.from);
    f.updMult.UserArrow(s.delta);
    EXPECT_EQ(f.txtMult.text, s.to) << s.from << " " << s.delta;
  }
  // Text that is no number is refused like a zero, and the table is read after each attempt to
  // show that the old multiplier of 1 is still there.
  for (const char* bad : {"0", "0.00", "", "abc"}) {
    prompter.boxes.clear();
    f.txtMult.UserText(bad);
    f.CommandClick(1);
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Invalid multiplier value\r\nMust be greater than 0"}) << bad;
    EXPECT_EQ(Q("SELECT Mult FROM PLUModifiers WHERE ModNo=1"), "1") << bad;
  }
  f.txtMult.UserText("0.5");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Mult FROM PLUModifiers WHERE ModNo=1"), "0.5");
  prompter.boxes.clear();
  prompter.numbers = {1};
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Modifier 1 already exists\rModifier"});
  // Any free number may be chosen; 2 is skipped here without complaint.
  prompter.numbers = {3};
  f.CommandClick(0);
  EXPECT_EQ(f.labModNo.text, "3");
  EXPECT_EQ(f.txtName.text, "Modifier");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Mult FROM PLUModifiers WHERE ModNo=3"), "1");
  // Restore right after a delete stores the modifier again.
  clsModifier& one = Open<clsModifier>("ID_PLUModifiers", "1");
  prompter.answers = {IDYES};
  one.Modifier().CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM PLUModifiers WHERE ModNo=1"), "0");
  // The restored row has the multiplier 0.5 that was saved earlier, not the default of 1, so it
  // comes from the deleted record.
  one.Modifier().CommandClick(3);
  EXPECT_EQ(Q("SELECT Mult FROM PLUModifiers WHERE ModNo=1"), "0.5");
  const std::string script = Script("QuilPLUModifiers.SQL");
  EXPECT_NE(script.find("DELETE FROM PLUModifiers WHERE ModNo=1"), std::string::npos) << script;
}

TEST_F(SmallEditorsTest, MacrosAddedByNumberAndTheReferenceListsFilledByTab) {
  Exec("DELETE FROM Macros");
  clsMacros& macros = Open<clsMacros>("ID_Macros", "1");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Macros WHERE MacNo=1"), "1");
  frmMacroForm& f = macros.Macro();
  f.txtDescription.UserText("Tea round");
  // The macro text is limited to 100 characters, and the 20 beyond that are cut off.
  f.txtMacText.UserText(std::string(120, 'F'));
  EXPECT_EQ(f.txtMacText.text.size(), 100u);
  f.txtMacText.UserText("F3 1001 XE");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT MacText FROM Macros WHERE MacNo=1"), "F3 1001 XE");
  prompter.boxes.clear();
  prompter.numbers = {1};
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Macro 1 already exists\rTea round"});
  prompter.numbers = {9999};
  f.CommandClick(0);
  EXPECT_EQ(f.labMacNo.text, "9999");
  EXPECT_EQ(f.txtMacText.text, "");
  // Drops the new macro 9999 before the grid row is tried.
  f.CommandClick(4);
  GridRow row;
  row.keys = {"MacNo", "MacText", "Description"};
  row.values.resize(3);
  macros.AfterInsert(&row);
  EXPECT_EQ(row.Cell("MacNo").AsI4(), 1);

  // The reference: made by Help..., its lists filled when their tab is chosen.
  EXPECT_EQ(f.Help(), nullptr);
  f.cmdHelp.UserPress();
  ASSERT_NE(f.Help(), nullptr);
  frmMacHelpForm& help = *f.Help();
  EXPECT_EQ(help.labHelp[0]->text, "Fn Function");
  EXPECT_EQ(help.labHelp[13]->text, "XN  NO");
  EXPECT_TRUE(help.dlFunc.entries.empty());
  // Function 48 is added after the reference was created and before its tab is shown. Finding it
  // in the list proves that the list is read when the tab is chosen.
  Exec("DELETE FROM Functions WHERE FuncNo=48");
  Exec("INSERT INTO Functions (FuncNo, Name) VALUES (48, 'Lookup')");
  help.ShowPage(1);
  std::vector<std::string> lines;
  for (const auto& e : help.dlFunc.entries) lines.push_back(e.columns[0]);
  EXPECT_TRUE(Has(lines, "48   Lookup"));
  // The key of an entry is its function number. Besides those from 200 up, the list leaves out 9,
  // 35, 16 to 33 and 60 to 69.
  for (const auto& e : help.dlFunc.entries) {
    const int n = std::stoi(e.key);
    EXPECT_TRUE(n < 200 && n != 9 && n != 35 && !(n >= 16 && n <= 33) && !(n >= 60 && n <= 69)) << n;
  }
  help.ShowPage(2);
  ASSERT_EQ(help.dlControl.entries.size(), 19u);
  EXPECT_EQ(help.dlControl.entries.front().columns[0], "1  Next Page");
  EXPECT_EQ(help.dlControl.entries.back().columns[0], "80 Recalculate MixMatch");
  // The reference is placed half the macro form's height down.
  EXPECT_EQ(help.placeTop, f.height / 2);
}

}  // namespace
}  // namespace brenlo::manager::test
