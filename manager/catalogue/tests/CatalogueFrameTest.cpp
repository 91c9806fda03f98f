// The catalogue editors' frame (value lists, the binder, the commands by tag, the save question) and
// the departments' and groups' editors on it, over a real database of a temporary root.
#include "manager/catalogue/clsDepts.h"
#include "manager/catalogue/clsGroups.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Drives the catalogue editors as a user would and checks what reaches the boxes, the database,
// the message boxes and the change script. Most tests insert rows by SQL, open an editor on a key,
// type into its controls and click commands by index: 0 new, 1 update, 2 delete, 3 restore, 4
// cancel. The prompter takes its answers before the step that asks and records each box shown, so
// a test clears that record first when it compares the messages of one step.
class CatalogueTest : public FrameSessionTest {
 protected:
};

// -- value lists and the binder

TEST_F(CatalogueTest, ValueListsFixedQueryAndFirstRow) {
  // Two groups with a one-digit and a two-digit number, so that the order and the padding further
  // down can be told apart.
  Exec("INSERT INTO Groups (GrpNo, Name) VALUES (4, 'Wine')");
  Exec("INSERT INTO Groups (GrpNo, Name) VALUES (12, 'Food')");
  auto fixed = ValueList::Fixed("TicketsMode", "TicketsModeName", 40, {{0, "No"}, {1, "at finalization"}});
  ASSERT_EQ(fixed->Count(), 2);
  EXPECT_EQ(fixed->Text(1), "at finalization");
  // The code is an integer and the value looked for is text: the search goes by value, not by
  // type. An unknown code gives -1.
  EXPECT_EQ(fixed->Find(Variant::FromText("1")), 1);
  EXPECT_EQ(fixed->Find(Variant::FromI4(7)), -1);
  auto query = ValueList::Query("SELECT GrpNo, [Name] FROM Groups WHERE GrpNo>0 ORDER BY GrpNo", "GrpNo", "Name");
  ASSERT_EQ(query->Count(), 2);
  EXPECT_EQ(query->Text(0), "Wine");
  auto none = ValueList::FirstRowThenQuery("SELECT GrpNo, [Name] FROM Groups WHERE GrpNo>0 ORDER BY GrpNo", "GrpNo", "Name", 0,
                                           "None");
  // The fixed row comes first and moves the query's rows down by one, so group 12, at index 1 in
  // the plain query, is at index 2 here.
  ASSERT_EQ(none->Count(), 3);
  EXPECT_EQ(none->Text(0), "None");
  EXPECT_EQ(none->Code(2).AsI4(), 12);
  // The group list of the department window: the number in two characters, then the name.
  auto groups = ValueList::Query(
      "SELECT GrpNo, (CAST (GrpNo AS CHAR(2)) + [Name]) AS GroupID FROM Groups WHERE GrpNo>0 ORDER BY GrpNo", "GrpNo",
      "GroupID");
  ASSERT_EQ(groups->Count(), 2);
  // CHAR(2) turns 4 into "4 " while 12 fills both characters, which is why only the first text has
  // a blank before the name.
  EXPECT_EQ(groups->Text(0), "4 Wine");
  EXPECT_EQ(groups->Text(1), "12Food");
}

// A code missing from the list must survive being shown. If the combo dropped the 9 along with its
// text, merely opening a row could lose the stored value.
TEST_F(CatalogueTest, ComboShowsEmptyForAnUnknownCodeAndKeepsItUntilPicked) {
  BoundControl combo(ControlKind::Combo, "dcX", "");
  combo.SetList(ValueList::Fixed("C", "T", 10, {{1, "one"}, {2, "two"}}));
  int changes = 0;
  combo.onChange = [&] { ++changes; };
  combo.SetCode(Variant::FromI4(9));
  EXPECT_EQ(combo.text, "");
  EXPECT_EQ(combo.code.AsI4(), 9);
  EXPECT_EQ(combo.ListIndex(), -1);
  combo.SetCode(Variant::FromI4(2));
  EXPECT_EQ(combo.text, "two");
  combo.UserPick(0);
  EXPECT_EQ(combo.code.AsI4(), 1);
  // The three changes are SetCode(9), SetCode(2) and the pick. The unknown code counts too,
  // although it shows no text.
  EXPECT_EQ(changes, 3);   // code set by code raises the change event as the pick does
}

// Pins down when each kind of control writes to the row. Checks and combos write as they are
// clicked, while a text box holds its text until Flush, so code that reads the row before a flush
// still sees the old text.
TEST_F(CatalogueTest, BinderWritesChecksAndCombosAtOnceAndTextWhenFlushed) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name, QtyDP, TicketsMode) VALUES (5, 0, 'Soda', 1, 0)");
  ado::DataControl dc;
  dc.RecordSource = "SELECT * FROM Depts WHERE DptNo=5";
  dc.Refresh(Module1().SharedConnection.get());
  Binder b(dc);
  BoundControl check(ControlKind::Check, "chkQtyDP", ""), text(ControlKind::Text, "txtName", ""),
      combo(ControlKind::Combo, "dcTicketsMode", "");
  combo.list = ValueList::Fixed("TicketsMode", "N", 40, {{0, "No"}, {1, "at finalization"}});
  b.Bind(check, "QtyDP");
  b.Bind(text, "Name");
  b.Bind(combo, "TicketsMode");
  // A BIT reads back -1 and counts as ticked.
  EXPECT_EQ(check.value, 1);
  EXPECT_EQ(text.text, "Soda");
  EXPECT_EQ(combo.text, "No");
  ado::Recordset& rs = *dc.Recordset();
  // Binding fills the controls from the row without marking the row as changed; otherwise every
  // row opened would ask to be saved.
  EXPECT_FALSE(RecordChanged(rs));
  text.UserText("Cola");
  EXPECT_FALSE(RecordChanged(rs)) << "typed text stays in the box until the row is saved or left";
  check.UserClick(0);
  EXPECT_TRUE(RecordChanged(rs));
  EXPECT_EQ(rs.Get("QtyDP").AsI4(), 0);
  combo.UserPick(1);
  EXPECT_EQ(rs.Get("TicketsMode").AsI4(), 1);
  // Only now does "Cola" reach the recordset; the database gets it with Update further down.
  b.Flush();
  EXPECT_EQ(rs.Get("Name").AsText(), "Cola");
  // Grey (2) stores as ticked in a BIT.
  check.UserClick(2);
  rs.Update();
  // A ticked BIT reads as -1, so comparing with 1 would fail here.
  EXPECT_EQ(Q("SELECT QtyDP FROM Depts WHERE DptNo=5"), "-1");
  EXPECT_EQ(Q("SELECT TicketsMode FROM Depts WHERE DptNo=5"), "1");
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=5"), "Cola");
}

// -- commands by tag and the save question

TEST_F(CatalogueTest, CommandsByTagAndCancelOfANewRow) {
  // Commands are chosen by the button's tag, held in tip, not by its position. The second half
  // checks that New opens the number box and Cancel locks it again.
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  frmDeptForm& f = depts.Dept();
  ASSERT_EQ(f.txtName.text, "Beer");
  EXPECT_EQ(depts.TabOp(), "update");
  EXPECT_FALSE(f.dcDptNo.enabled);
  // Another tag does nothing.
  f.cmdCommands[1]->tip = "save";
  // The text typed here stays in the box after the click that does nothing, so the next click,
  // with the tag put back, saves "Ale" without typing it again.
  f.txtName.UserText("Ale");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), "Beer");
  f.cmdCommands[1]->tip = "update";
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), "Ale");
  EXPECT_EQ(depts.TabOp(), "update");
  // New, then Cancel: the row the data control reads again, last command "update".
  f.CommandClick(0);
  EXPECT_EQ(depts.TabOp(), "new");
  EXPECT_TRUE(f.dcDptNo.enabled);
  EXPECT_EQ(f.txtName.text, "DeptName");
  EXPECT_EQ(f.dcTicketsMode.text, "") << "tickets mode -1 shows no entry";
  f.CommandClick(4);
  EXPECT_EQ(depts.TabOp(), "update");
  EXPECT_FALSE(f.dcDptNo.enabled);
  EXPECT_EQ(f.txtName.text, "Ale");
  // Beer and one row the new database already holds; the cancelled row was never stored.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "2");
  const std::string script = Script("QuilDepts.SQL");
  EXPECT_NE(script.find("[Name]='Ale'"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE DptNo=4\r\n--->GO\r\n"), std::string::npos) << script;
}

// Runs the three answers to the save question. Yes stores "Stout" and moves on to Wine, No drops
// it and moves on, Cancel stays on the edited row with nothing stored.
TEST_F(CatalogueTest, SaveQuestionOnShowingAnotherRowAndOnClose) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (6, 0, 'Wine')");
  struct Case { int answer; bool stays; const char* name4; } cases[] = {
      {IDYES, false, "Stout"}, {IDNO, false, "Beer"}, {IDCANCEL, true, "Beer"}};
  for (const Case& c : cases) {
    // The Yes case stored "Stout", so each round starts by putting the name back.
    Exec("UPDATE Depts SET Name='Beer' WHERE DptNo=4");
    clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
    frmDeptForm& f = depts.Dept();
    f.txtName.UserText("Stout");
    prompter.boxes.clear();
    prompter.answers = {c.answer};
    grid.selectedBookmark = frame->FindRowByKey(0, "6");
    frame->OpenSelectedRow();
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"}) << c.answer;
    // The low four bits of a message box style say which buttons it has; the mask drops the icon
    // and default button bits.
    EXPECT_EQ(prompter.styles.back() & 0xF, static_cast<unsigned>(MB_YESNOCANCEL));
    EXPECT_EQ(f.txtName.text, c.stays ? "Stout" : "Wine") << c.answer;
    EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), c.name4) << c.answer;
    // Close: Cancel keeps the form; while the table closes there is no Cancel.
    if (c.stays) {
      // The form still holds the unsaved "Stout" from the cancelled move, so closing asks again,
      // and Cancel keeps both the form and its adapter.
      prompter.answers = {IDCANCEL};
      EXPECT_FALSE(f.Unload());
      EXPECT_EQ(frame->Current(), &depts);
      prompter.boxes.clear();
      prompter.answers = {IDNO};
      // Closing the whole table cannot be called off, so the same question now offers only Yes and
      // No.
      frame->CloseCurrentTable();
      EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
      EXPECT_EQ(prompter.styles.back() & 0xF, static_cast<unsigned>(MB_YESNO));
      EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), "Beer");
    }
  }
}

// A tick goes straight into the row, so no text is waiting in a box when the form closes. The
// question must therefore also look at the row's own changes.
TEST_F(CatalogueTest, AWriteThroughMakesCloseAskAndCloseClearsTheMainWindow) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name, ValNeg) VALUES (4, 0, 'Beer', 0)");
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  depts.Dept().chkValNeg.UserClick(1);
  prompter.boxes.clear();
  prompter.answers = {IDYES};
  ASSERT_TRUE(depts.Dept().Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(Q("SELECT ValNeg FROM Depts WHERE DptNo=4"), "-1");
  EXPECT_EQ(frame->Current(), nullptr) << "the main window is cleared after the form unloaded";
}

// Restore must bring the deleted row back and also tell the tills, which have been told to delete
// it.
TEST_F(CatalogueTest, RestoreAfterDeleteScriptsANewRow) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  frmDeptForm& f = depts.Dept();
  prompter.answers = {IDYES};
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts WHERE DptNo=4"), "0");
  EXPECT_EQ(depts.TabOp(), "delete");
  f.CommandClick(3);
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), "Beer");
  const std::string script = Script("QuilDepts.SQL");
  const size_t del = script.find("DELETE FROM Depts WHERE DptNo=4\r\n--->GO\r\n");
  const size_t ins = script.find(" INSERT Depts\r\n");
  EXPECT_NE(del, std::string::npos) << script;
  EXPECT_NE(ins, std::string::npos) << script;
  // The order matters: a script run with the INSERT before the DELETE would end without the
  // department.
  EXPECT_LT(del, ins);
}

// Checks the permit at both levels: the controls are disabled for this user, and the command
// itself refuses as well.
TEST_F(CatalogueTest, ARefusedPermitWarnsOnceAndLeavesRowAndScript) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('viewer', '', 'Viewer')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1) VALUES ('Viewer', 'Departments', 1)");
  ASSERT_TRUE(db->LoginDo0("viewer", ""));
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  frmDeptForm& f = depts.Dept();
  // Taken after opening and before the click, so the comparison at the end covers the refused
  // update alone.
  const std::string before = Script("QuilDepts.SQL");
  // The permits disable the commands; a click that still comes is refused by the permit check.
  EXPECT_FALSE(f.cmdCommands[1]->enabled);
  EXPECT_FALSE(f.txtName.enabled);
  // Puts the controls back on so that the click gets as far as the permit check.
  f.EnableEditControls(true);
  prompter.boxes.clear();
  f.txtName.UserText("Ale");
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"});
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), "Beer");
  EXPECT_EQ(Script("QuilDepts.SQL"), before);
}

// The row is saved even when its script cannot be written. The user gets one warning naming the
// file, and the change is not taken back.
TEST_F(CatalogueTest, AScriptThatCannotBeWrittenWarnsAndTheChangeStands) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  // A folder where the script file should be.
  root.Write("UPDSQL/NOW/QuilDepts.SQL/.keep", "");
  prompter.boxes.clear();
  depts.Dept().txtName.UserText("Ale");
  depts.Dept().CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), "Ale");
  ASSERT_EQ(prompter.boxes.size(), 1u);
  // rfind with position 0 finds the text only at the very start, so this tests the beginning of
  // the message; the rest may vary with the system's error.
  EXPECT_EQ(prompter.boxes[0].rfind("Change script could not be written: ", 0), 0u) << prompter.boxes[0];
  EXPECT_NE(prompter.boxes[0].find("QuilDepts.SQL"), std::string::npos);
}

// -- departments

TEST_F(CatalogueTest, DepartmentsFirstRowIsScriptedAndDepartmentZeroIsNotListed) {
  // An empty table gets department 1 when its list opens, and that row is scripted like any other.
  Exec("DELETE FROM Depts");
  frame->ToolDo("ID_Departments");
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=1"), "DeptName");
  const std::string script = Script("QuilDepts.SQL");
  // The script tests for the row before inserting it, so a till that already has department 1 does
  // not get a second INSERT.
  EXPECT_NE(script.find(" IF EXISTS (SELECT [DptNo] FROM Depts WHERE [DptNo]=1)"), std::string::npos) << script;
  EXPECT_NE(script.find(" ELSE\r\n INSERT Depts"), std::string::npos) << script;
  // A table holding only department 0 gets nothing added and lists nothing.
  frame->CloseCurrentTable();
  Exec("DELETE FROM Depts");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (0, 0, 'Unassigned')");
  frame->ToolDo("ID_Departments");
  // Department 0 alone is enough for the table not to count as empty, yet the list leaves it out,
  // so the grid shows no rows.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "1");
  EXPECT_EQ(grid.list->RecordCount(), 0);
}

// The free numbers run from 1 to 999 without those in use: 999 less the three inserted here gives
// 996, starting 3, 4, 6, 7.
TEST_F(CatalogueTest, DepartmentNumbersFreeRangeAndTaken) {
  Exec("DELETE FROM Depts WHERE DptNo>0");
  for (int n : {1, 2, 5}) Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (" + std::to_string(n) + ", 3, 'D')");
  Exec("UPDATE Depts SET Name='Fruit' WHERE DptNo=5");
  const std::vector<int32_t> free = frmDeptForm::FreeNumbers();
  ASSERT_EQ(free.size(), 996u);
  EXPECT_EQ((std::vector<int32_t>(free.begin(), free.begin() + 4)), (std::vector<int32_t>{3, 4, 6, 7}));
  EXPECT_EQ(free.back(), 999);
  clsDepts& depts = Open<clsDepts>("ID_Departments", "1");
  frmDeptForm& f = depts.Dept();
  f.CommandClick(0);
  // Each step builds on the one before: 1000 is out of range, so box and row fall back to the 12
  // accepted just before it.
  struct Step { const char* typed; const char* box; const char* stored; } steps[] = {
      {"12", "12", "12"}, {"1000", "12", "12"}, {"998", "998", "998"}};
  for (const Step& s : steps) {
    f.dcDptNo.UserText(s.typed);
    EXPECT_EQ(f.dcDptNo.text, s.box) << s.typed;
    EXPECT_EQ(f.Row()->Get("DptNo").AsText(), s.stored) << s.typed;
  }
  // A taken number: the message names the department, nothing is saved, the row stays new.
  f.dcDptNo.UserText("5");
  prompter.boxes.clear();
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Department 5 already exists\rFruit\rGroup 3"});
  EXPECT_EQ(depts.TabOp(), "new");
  // Departments 1, 2 and 5 and the one row that the delete at the start spared; the refused number
  // added nothing.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "4");
  f.dcDptNo.UserText("7");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=7"), "DeptName");
  EXPECT_EQ(depts.TabOp(), "update");
  EXPECT_FALSE(f.dcDptNo.enabled);
  EXPECT_NE(Script("QuilDepts.SQL").find(" INSERT Depts"), std::string::npos);
}

// The grid writes a department as the window would, or writes nothing and says why.
TEST_F(CatalogueTest, DepartmentGridRefusesRowsItCannotWriteAndWritesNothing) {
  // Both tables are emptied so that group 3 is the only group a department may use; group 0 exists
  // but is refused like a missing one.
  Exec("DELETE FROM Depts DELETE FROM Groups");
  Exec("INSERT INTO Groups (GrpNo, Name) VALUES (0, 'Unassigned') INSERT INTO Groups (GrpNo, Name) VALUES (3, 'Wet')");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (1, 3, 'Beer')");
  frame->ToolDo("ID_Departments");
  const std::string before = Script("QuilDepts.SQL");
  // Puts the whole table into one text, such as "1:3:Beer", so a single comparison shows an added,
  // a lost or a changed row.
  const auto rows = [&] { return Q("SELECT GROUP_CONCAT(DptNo || ':' || GrpNo || ':' || Name, ' ') FROM Depts"); };
  const struct {
    const char* group;   // typed into the new row ("" not typed)
    const char* name;
    const char* box;     // "" written
  } added[] = {
      {"99", "Wine", "Group 99 does not exist\rNothing was written"},
      {"0", "Wine", "Group 0 does not exist\rNothing was written"},
      {"3", "", "Enter the department's name\rNothing was written"},   // left to "DeptName"
      {"3", "  ", "Enter the department's name\rNothing was written"},
  };
  for (const auto& c : added) {
    SCOPED_TRACE(std::string(c.group) + "/" + c.name);
    prompter.boxes.clear();
    ASSERT_TRUE(frame->GridSetNewCell(0, frame->ColumnOfKey(0, "GrpNo"), Variant::FromText(c.group)));
    // An empty name in the table above means the cell is not touched at all, which is a different
    // case from the typed blanks in the last entry.
    if (*c.name) {
      ASSERT_TRUE(frame->GridSetNewCell(0, frame->ColumnOfKey(0, "Name"), Variant::FromText(c.name)));
    }
    EXPECT_FALSE(frame->GridCommitInsert(0));
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(rows(), "1:3:Beer");
    // The refused row stays open in the grid; without this the next case would start with its
    // cells already filled.
    frame->GridCancelInsert(0);
  }
  const long beer = frame->FindRowByKey(0, "1");
  const struct {
    const char* key;
    const char* value;
    const char* box;
  } changed[] = {
      {"GrpNo", "77", "Group 77 does not exist\rNothing was written"},
      {"Name", "", "A department needs a name\rNothing was written"},
  };
  for (const auto& c : changed) {
    prompter.boxes.clear();
    // Changing an existing cell is refused in the same way, but there is no open row to cancel
    // afterwards.
    EXPECT_FALSE(frame->GridUpdateCell(0, beer, frame->ColumnOfKey(0, c.key), Variant::FromText(c.value))) << c.key;
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(rows(), "1:3:Beer");
  }
  EXPECT_EQ(Script("QuilDepts.SQL"), before) << "nothing refused reaches the tills";
  // Rows the window would write are written.
  ASSERT_TRUE(frame->GridSetNewCell(0, frame->ColumnOfKey(0, "Name"), Variant::FromText("Wine")));
  ASSERT_TRUE(frame->GridCommitInsert(0));
  ASSERT_TRUE(frame->GridUpdateCell(0, frame->FindRowByKey(0, "1"), frame->ColumnOfKey(0, "Name"), Variant::FromText("Ale")));
  // Only the name was typed for the new row: it was given number 2 and group 3 by itself.
  EXPECT_EQ(rows(), "1:3:Ale 2:3:Wine");
}

// Department 0 counts as a record although the list does not show it. With it present department 4
// may go; when 4 is the only row the delete is refused.
TEST_F(CatalogueTest, DepartmentLastRecordRuleCountsDepartmentZero) {
  Exec("DELETE FROM Depts");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (0, 0, 'Unassigned')");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  prompter.answers = {IDYES};
  depts.Dept().CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "1");
  frame->CloseCurrentTable();
  Exec("DELETE FROM Depts");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  clsDepts& again = Open<clsDepts>("ID_Departments", "4");
  prompter.boxes.clear();
  again.Dept().CommandClick(2);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You may not delete the last record"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts"), "1");
}

// The look-up waits for a timer after typing. The test fires it by hand, so nothing depends on
// real time.
TEST_F(CatalogueTest, SpecimenLookUpBindsItsNumberAndRefusesText) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name, SpecimenLearnPLU) VALUES (4, 0, 'Beer', 0)");
  Exec("INSERT INTO Products (PLU, Description) VALUES (4711, 'Pils')");
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  frmDeptForm& f = depts.Dept();
  EXPECT_FALSE(f.Timer1.enabled) << "specimen 0 starts no look-up";
  // "1 OR 1=1" has to be treated as a value: joined into the query text it would match Pils. The
  // twenty-digit number is too big for 64 bits and must end as "not found", not as an error.
  struct Case { const char* typed; const char* label; int32_t colour; } cases[] = {
      {"4711", "Pils", 0}, {"4712", "not found", 255}, {"1 OR 1=1", "not found", 255}, {"99999999999999999999", "not found", 255}};
  for (const Case& c : cases) {
    f.txtSpecimenLearnPLU.UserText(c.typed);
    ASSERT_TRUE(f.Timer1.enabled) << c.typed;
    EXPECT_EQ(f.Timer1.interval, 500);
    f.Timer1.Fire();
    // The timer runs once for each change of the text; left on, it would repeat the look-up every
    // half second.
    EXPECT_FALSE(f.Timer1.enabled);
    EXPECT_EQ(f.labSpecimenLearnPLU.text, c.label) << c.typed;
    EXPECT_EQ(f.labSpecimenLearnPLU.foreColor, c.colour) << c.typed;
  }
  // A text that is no number is refused on Update, naming the box; nothing is saved.
  f.txtSpecimenLearnPLU.UserText("12a");
  f.txtName.UserText("Ale");
  prompter.boxes.clear();
  f.CommandClick(1);
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_NE(prompter.boxes[0].find("Specimen PLU/EAN in learn mode:"), std::string::npos);
  // The name was valid, but one bad box stops the whole update, so "Ale" is not stored either.
  EXPECT_EQ(Q("SELECT Name FROM Depts WHERE DptNo=4"), "Beer");
  // Emptied, the box shows 0 and the label is cleared.
  f.txtSpecimenLearnPLU.UserText("");
  EXPECT_EQ(f.txtSpecimenLearnPLU.text, "0");
  EXPECT_EQ(f.labSpecimenLearnPLU.text, "");
}

// A new row that nobody has touched is dropped without the save question, and nothing is stored.
// The count leaves out department 0, which is there from the start.
TEST_F(CatalogueTest, ClosingANewDepartmentWithoutNumberAsksNothing) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 0, 'Beer')");
  clsDepts& depts = Open<clsDepts>("ID_Departments", "4");
  depts.Dept().CommandClick(0);
  prompter.boxes.clear();
  EXPECT_TRUE(depts.Dept().Unload());
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Depts WHERE DptNo>0"), "1");
}

// -- groups

TEST_F(CatalogueTest, GroupNewNumberTakenAndFree) {
  // A group's number is asked before the new row is started, unlike a department's, which is
  // chosen in the form afterwards.
  Exec("INSERT INTO Groups (GrpNo, Name) VALUES (7, 'Bakery')");
  clsGroups& groups = Open<clsGroups>("ID_Groups", "7");
  frmGroupForm& f = groups.Group();
  prompter.numbers = {7};
  f.CommandClick(0);
  EXPECT_EQ(prompter.numberCaptions, std::vector<std::string>{"Enter Group Number (2)"});
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Group 7 already exists\rBakery"});
  // The taken number stops New before it begins: the last command is unchanged and Bakery is still
  // on show.
  EXPECT_EQ(groups.TabOp(), "update");
  EXPECT_EQ(f.txtName.text, "Bakery");
  f.CommandClick(0);   // cancelled: nothing
  EXPECT_EQ(groups.TabOp(), "update");
  prompter.numbers = {12};
  f.CommandClick(0);
  EXPECT_EQ(groups.TabOp(), "new");
  EXPECT_EQ(f.txtName.text, "GroupName");
  EXPECT_EQ(f.labGrpNo.text, "12");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM Groups WHERE GrpNo=12"), "GroupName");
  // This differs from the departments' editor, where the last command is back at "update" after a
  // new row is saved.
  EXPECT_EQ(groups.TabOp(), "new") << "update leaves the last command";
  EXPECT_NE(Script("QuilGroups.SQL").find(" INSERT Groups"), std::string::npos);
}

// A group cannot go while a department refers to it, and the refusal comes before any question.
// Moving department 5 to group 0 frees group 3.
TEST_F(CatalogueTest, GroupDeleteRefusedWhileADepartmentUsesIt) {
  Exec("INSERT INTO Groups (GrpNo, Name) VALUES (3, 'Bar')");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (5, 3, 'Beer')");
  clsGroups& groups = Open<clsGroups>("ID_Groups", "3");
  prompter.boxes.clear();
  groups.Group().CommandClick(2);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You must first delete all departments belonging to this group"});
  EXPECT_EQ(prompter.styles.back(), static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Groups WHERE GrpNo=3"), "1");
  Exec("UPDATE Depts SET GrpNo=0 WHERE DptNo=5");
  prompter.boxes.clear();
  groups.Group().CommandClick(2);
  // Now only the usual confirmation appears. No answer was queued for it, and the prompter's
  // default lets the delete go through.
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Groups WHERE GrpNo=3"), "0");
  EXPECT_NE(Script("QuilGroups.SQL").find("DELETE FROM Groups WHERE GrpNo=3\r\n--->GO\r\n"), std::string::npos);
  EXPECT_FALSE(groups.Group().GroupDelCheck(0));
}

// Calls the adapter directly on rows made by hand, with no window open. Keys and values are
// matched by position, so values is sized to the two keys first.
TEST_F(CatalogueTest, GroupGridRowOfAnEmptyTable) {
  Exec("DELETE FROM Groups");
  clsGroups groups;
  GridRow row;
  row.keys = {"GrpNo", "Name"};
  row.values.resize(2);
  groups.AfterInsert(&row);
  EXPECT_EQ(row.Cell("GrpNo").AsI4(), 1);
  EXPECT_EQ(row.Cell("Name").AsText(), "Automatic entry");
  Exec("INSERT INTO Groups (GrpNo, Name) VALUES (0, 'Unassigned')");
  GridRow other;
  other.keys = {"GrpNo", "Name"};
  other.values.resize(2);
  groups.AfterInsert(&other);
  // Group 0 alone already makes the table not empty, so the number is left for the user and no
  // automatic 1 is filled in.
  EXPECT_TRUE(other.Cell("GrpNo").IsEmpty());
}

}  // namespace
}  // namespace brenlo::manager::test
