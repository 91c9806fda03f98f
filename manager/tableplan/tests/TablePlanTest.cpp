// The table plan editors over a real database of a temporary root: table areas with their
// table-number tests, macro list and kitchen printers; group areas, rooms and allergens; first rows,
// "already exists" boxes, New and Delete per form and permit, keys beyond 16 bits, refusals.
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/tableplan/clsAllergies.h"
#include "manager/tableplan/clsRooms.h"
#include "manager/tableplan/clsTableAreas.h"
#include "manager/tableplan/clsTableGroupAreas.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Shares one helper for restricted users. Its tests mostly run a table of cases through several
// editors, which works because their forms have the same command buttons: 0 New, 1 Update, 2
// Delete, 3 Restore and 4 Cancel.
class TablePlanTest : public FrameSessionTest {
 protected:
  // A user whose profile holds the given permits (view, edit, add, delete) in one category.
  void LoginWith(const std::string& category, int edit, int add, int del) {
    // Permit1, the right to view, is fixed at 1 so that the editor can still be opened; the three
    // arguments fill Permit2 to Permit4. Call this before Open, because the form sets its buttons
    // from the user logged in at that time.
    Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('part', '', 'Part')");
    Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3, Permit4) "
         "VALUES ('Part', '" + category + "', 1, " + std::to_string(edit) + ", " + std::to_string(add) + ", " +
         std::to_string(del) + ")");
    // A failed assertion leaves only this helper, not the test that called it, so the test would
    // go on under the earlier login.
    ASSERT_TRUE(db->LoginDo0("part", ""));
  }
};

// -- the four thin editors together

TEST_F(TablePlanTest, FirstRowsAreAddedWithoutAScriptAndAllergenZeroIsNotListed) {
  // The three tables are emptied so that opening each tool has to supply its first row. Allergies
  // keeps its rows and gains a code 0, which the list must leave out.
  Exec("DELETE FROM TableAreas");
  Exec("DELETE FROM TableGroupAreas");
  Exec("DELETE FROM Rooms");
  Exec("INSERT INTO Allergies (AllergyCode, Description) VALUES (0, 'None')");
  // One editor per entry: the tool that opens it, the class and permit category expected, the
  // query for its first row and its script file.
  struct Case {
    const char* tool;
    const char* className;
    const char* category;
    const char* firstRow;
    const char* script;
  } cases[] = {
      {"ID_TableAreas", "clsTableAreas", "Tables", "SELECT AreaName || '|' || TblnoLo || '|' || TblnoHi FROM TableAreas",
       "QuilTableAreas.SQL"},
      {"ID_TableGroupAreas", "clsTableGroupAreas", "Tables",
       "SELECT AreaName || '|' || AreaEnable || '|' || TblnoLo || '|' || TblnoHi FROM TableGroupAreas",
       "QuilTableGroupAreas.SQL"},
      {"ID_Rooms", "clsRooms", "Rooms", "SELECT RoomNo || '|' || Description FROM Rooms", "QuilRooms.SQL"},
  };
  // Matched to cases by position. A new case needs an entry here at the same place and a higher
  // loop limit.
  const char* expected[] = {"Table Area|0|0", "Table Group Area|0|1|60", "1|"};
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    frame->ToolDo(c.tool);
    ASSERT_NE(frame->Current(), nullptr) << c.tool;
    EXPECT_EQ(frame->Current()->ClassName(), c.className);
    EXPECT_EQ(frame->Current()->PermitCategory(), c.category);
    EXPECT_EQ(Q(c.firstRow), expected[i]) << c.tool;
    // The row is already in the table at this point, yet no script exists: the first row is
    // written on opening without being scripted.
    EXPECT_EQ(Script(c.script), "") << c.tool;
  }
  frame->ToolDo("ID_Allergies");
  ASSERT_NE(grid.list, nullptr);
  std::vector<std::string> codes;
  // Collects the first column, the allergy code, from the list behind the grid. Code 0 is in the
  // table but only 1 may be found.
  for (grid.list->MoveFirst(); !grid.list->IsEOF(); grid.list->MoveNext()) codes.push_back(grid.list->Get(0).AsText());
  EXPECT_EQ(codes, std::vector<std::string>{"1"});
  EXPECT_EQ(frame->Current()->PermitCategory(), "Products");
}

TEST_F(TablePlanTest, NewAsksItsNumberAndATakenOneIsNamedInABox) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (7, 'Garden')");
  Exec("INSERT INTO Allergies (AllergyCode, Description) VALUES (3, 'Gluten')");
  Exec("UPDATE TableAreas SET AreaName='Bar' WHERE AreaID=1");
  // The taken number is also the key of the row being edited, and each free number uses all the
  // digits that the caption allows: 12 of two, 1234 of four, 44 of two. The box text gives the
  // number and, after a carriage return, the name of the row that holds it.
  struct Case {
    const char* tool;
    const char* key;
    const char* caption;   // with its digits
    int16_t taken, free;
    const char* box;
    const char* table;
    const char* column;
  } cases[] = {
      {"ID_TableAreas", "1", "Enter Area Number (1-99) (2)", 1, 12, "Area 1 already exists\rBar", "TableAreas", "AreaID"},
      {"ID_Rooms", "7", "Enter Room Number (4)", 7, 1234, "Room 7 already exists\rGarden", "Rooms", "RoomNo"},
      {"ID_Allergies", "3", "Enter Allergy code (2)", 3, 44, "Allergy 3 already exists\rGluten", "Allergies", "AllergyCode"},
  };
  for (const Case& c : cases) {
    // The cast to the common adapter lets one loop drive three different forms. It gives null if
    // the tool opened something else, which the next line catches.
    auto* adapter = dynamic_cast<clsCatalogueAdapter*>(OpenTool(c.tool, c.key));
    ASSERT_NE(adapter, nullptr) << c.tool;
    DetailForm& f = adapter->Form();
    prompter.boxes.clear();
    prompter.numberCaptions.clear();
    // Numbers are queued before the click, because New asks its question while CommandClick is
    // running.
    prompter.numbers = {c.taken};
    f.CommandClick(0);
    EXPECT_EQ(prompter.numberCaptions, std::vector<std::string>{c.caption});
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{c.box});
    // A taken number must leave the form on the existing row and not in the state of a new one.
    EXPECT_EQ(adapter->TabOp(), "update") << "no row was started";
    // A free number starts the row with the table's defaults; Cancel drops it.
    prompter.numbers = {c.free};
    f.CommandClick(0);
    EXPECT_EQ(adapter->TabOp(), "new");
    ASSERT_NE(f.Row(), nullptr);
    // The typed number goes into the key column of the new row at once, before anything is saved.
    EXPECT_EQ(f.Row()->Get(c.column).AsI4(), c.free);
    f.CommandClick(4);
    // After Cancel the table must hold no row with that number.
    EXPECT_EQ(Q(std::string("SELECT COUNT(*) FROM ") + c.table + " WHERE " + c.column + "=" + std::to_string(c.free)),
              "0");
    // Nothing typed (or Cancel) starts nothing.
    prompter.numbers.clear();
    // With the queue empty the question gets no number. The form then stays on its existing row,
    // as it does for a taken number.
    f.CommandClick(0);
    EXPECT_EQ(adapter->TabOp(), "update") << c.tool;
  }
}

// -- table areas

TEST_F(TablePlanTest, UpdateTestsTheTableNumbersBeforeSaving) {
  clsTableAreas& areas = Open<clsTableAreas>("ID_TableAreas", "1");
  frmTableAreasForm& f = areas.Areas();
  // The cases cover each limit from both sides: 0 and -3 fail as 'from', 6 to 5 is upside down,
  // and 5 to 5 is the smallest valid range. A null number and 40000, which is more than a signed
  // 16-bit integer holds (32767), get the general message instead of a comparison.
  struct Case {
    Variant lo, hi;
    const char* box;   // nullptr: saved
  } cases[] = {
      {Variant::FromI4(0), Variant::FromI4(5), "Table number 'from' must be greater than 0"},
      {Variant::FromI4(-3), Variant::FromI4(5), "Table number 'from' must be greater than 0"},
      {Variant::FromI4(6), Variant::FromI4(5), "Table number 'to' must be greater than or same as 'from'"},
      {Variant::Null(), Variant::FromI4(5), "Invalid table numbers"},
      {Variant::FromI4(5), Variant::FromI4(40000), "Invalid table numbers"},
      {Variant::FromI4(5), Variant::FromI4(5), nullptr},
      {Variant::FromI4(10), Variant::FromI4(9999), nullptr},
  };
  for (const Case& c : cases) {
    prompter.boxes.clear();
    prompter.styles.clear();
    // The script file grows from case to case, so a refusal is recognised by unchanged text and a
    // save by changed text. Testing for an empty file would work only until the first save.
    const std::string before = Script("QuilTableAreas.SQL");
    // The values are put straight into the row, which allows a null as well. ShowRow then brings
    // the boxes into line with the row before Update runs its tests.
    f.Row()->Put("TblnoLo", c.lo);
    f.Row()->Put("TblnoHi", c.hi);
    f.binder.ShowRow();
    f.CommandClick(1);
    if (c.box) {
      EXPECT_EQ(prompter.boxes, std::vector<std::string>{c.box});
      ASSERT_EQ(prompter.styles.size(), 1u);
      // Exactly one box may appear, so a range that breaks one rule is not reported again by the
      // next.
      EXPECT_EQ(prompter.styles[0], static_cast<unsigned>(MB_OKCANCEL | MB_ICONEXCLAMATION));
      EXPECT_EQ(Script("QuilTableAreas.SQL"), before) << "nothing saved";
      // Cancel drops the refused numbers so that the next case starts from the stored row.
      f.CommandClick(4);
    } else {
      // The text after the check is evaluated only when the check fails, that is when there is a
      // first box to print.
      EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0];
      EXPECT_EQ(Q("SELECT TblnoLo || '-' || TblnoHi FROM TableAreas WHERE AreaID=1"),
                std::to_string(c.lo.AsI4()) + "-" + std::to_string(c.hi.AsI4()));
      EXPECT_NE(Script("QuilTableAreas.SQL"), before);
    }
  }
}

TEST_F(TablePlanTest, TheMacroListAndTheKitchenPrintersWriteIntoTheRecord) {
  Exec("INSERT INTO Macros (MacNo, Description) VALUES (7, 'Open')");
  Exec("INSERT INTO Macros (MacNo, Description) VALUES (12, 'Seat')");
  Exec("UPDATE TableAreas SET TblnoLo=1, TblnoHi=20 WHERE AreaID=1");
  clsTableAreas& areas = Open<clsTableAreas>("ID_TableAreas", "1");
  frmTableAreasForm& f = areas.Areas();
  ASSERT_NE(f.dcTableOpenMacro.list, nullptr);
  const ValueList& macros = *f.dcTableOpenMacro.list;
  ASSERT_GE(macros.Count(), 3);
  // The list begins with an entry of code 0 that is not in the Macros table; picking it is how a
  // macro is taken away again.
  EXPECT_EQ(macros.Text(0), "- None -");
  EXPECT_EQ(macros.Code(0).AsI4(), 0);
  // Find returns the position that belongs to code 12. The two differ, and UserPick below needs
  // the position.
  const int seat = macros.Find(Variant::FromI4(12));
  ASSERT_GT(seat, 0);
  EXPECT_EQ(macros.Text(seat), "12  Seat");
  EXPECT_LT(macros.Find(Variant::FromI4(7)), seat) << "the query's order";
  // Each printer's box is its own column.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.chkKPEnable[i]->caption, std::to_string(i + 1) + ":");
  f.dcTableOpenMacro.UserPick(seat);
  EXPECT_EQ(f.Row()->Get("TableOpenMacro").AsI4(), 12) << "at once";
  // The boxes count from 0 and the columns from 1, so box 2 clears KPEnable3. KPEnable2 is read
  // back as well to show that its neighbour keeps its 1.
  f.chkKPEnable[2]->UserClick(0);
  f.chkSuppressCovers.UserClick(1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT TableOpenMacro || '|' || KPEnable2 || '|' || KPEnable3 || '|' || SuppressCovers FROM TableAreas "
              "WHERE AreaID=1"),
            "12|1|0|1");
  // Position 0 is "- None -", so the saved macro number becomes 0 and not null.
  f.dcTableOpenMacro.UserPick(0);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT TableOpenMacro FROM TableAreas WHERE AreaID=1"), "0");
}

// -- New and Delete

TEST_F(TablePlanTest, GroupAreasNeitherAddNorDeleteInTheForm) {
  // Group areas can be changed but not added or deleted here. The disabled buttons are tested
  // first, then the commands behind them.
  clsTableGroupAreas& areas = Open<clsTableGroupAreas>("ID_TableGroupAreas", "2");
  frmTableGroupAreasForm& f = areas.Areas();
  EXPECT_FALSE(f.cmdCommands[0]->enabled);
  EXPECT_FALSE(f.cmdCommands[2]->enabled);
  EXPECT_TRUE(f.cmdCommands[1]->enabled);
  const std::string rows = Q("SELECT COUNT(*) FROM TableGroupAreas");
  // Enabled by hand, they still change nothing.
  f.EnableEditControls(true);
  // A number is made ready for a question that must never come: the empty caption list below shows
  // that New stopped before asking.
  prompter.numbers = {9};
  f.CommandClick(0);
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TableGroupAreas"), rows);
  EXPECT_TRUE(prompter.numberCaptions.empty());
  EXPECT_EQ(Script("QuilTableGroupAreas.SQL"), "");
  // No value is tested: a range upside down is saved as it stands.
  f.chkAreaEnable.UserClick(1);
  f.txtTblnoLo.UserText("50");
  f.txtTblnoHi.UserText("3");
  f.CommandClick(1);
  // The range 50 to 3 is stored, whereas the table area form refuses a 'to' below its 'from'.
  EXPECT_EQ(Q("SELECT AreaEnable || '|' || TblnoLo || '|' || TblnoHi FROM TableGroupAreas WHERE AreaID=2"), "1|50|3");
  const std::string script = Script("QuilTableGroupAreas.SQL");
  EXPECT_NE(script.find("TableGroupAreas"), std::string::npos) << script;
}

// Takes rooms and allergens through a refused delete, a confirmed delete and a Restore, checking
// table and script after the two deletes.
TEST_F(TablePlanTest, DeleteFollowsThePermitsAndRestorePutsTheRowBack) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (4, 'Attic')");
  Exec("INSERT INTO Allergies (AllergyCode, Description) VALUES (6, 'Milk')");
  struct Case {
    const char* tool;
    const char* key;
    const char* script;
    const char* deleted;
    const char* count;
    const char* text;
  } cases[] = {
      {"ID_Rooms", "4", "QuilRooms.SQL", "DELETE FROM Rooms WHERE [RoomNo]=4\r\n--->GO\r\n",
       "SELECT COUNT(*) FROM Rooms WHERE RoomNo=4", "SELECT Description FROM Rooms WHERE RoomNo=4"},
      {"ID_Allergies", "6", "QuilAllergies.SQL", "DELETE FROM Allergies WHERE [AllergyCode]=6\r\n--->GO\r\n",
       "SELECT COUNT(*) FROM Allergies WHERE AllergyCode=6", "SELECT Description FROM Allergies WHERE AllergyCode=6"},
  };
  for (const Case& c : cases) {
    auto* adapter = dynamic_cast<clsCatalogueAdapter*>(OpenTool(c.tool, c.key));
    ASSERT_NE(adapter, nullptr);
    DetailForm& f = adapter->Form();
    EXPECT_TRUE(f.cmdCommands[0]->enabled && f.cmdCommands[2]->enabled) << "a full user adds and deletes";
    // The answer is queued before the click, since the confirmation is asked inside the command.
    // No has to leave both the row and the script untouched.
    prompter.answers = {IDNO};
    f.CommandClick(2);
    EXPECT_EQ(Q(c.count), "1") << "No at Confirm delete";
    EXPECT_EQ(Script(c.script), "");
    prompter.answers = {IDYES};
    f.CommandClick(2);
    EXPECT_EQ(Q(c.count), "0");
    // The expected text includes the separator line, so the delete must be a finished statement of
    // its own in the script.
    EXPECT_NE(Script(c.script).find(c.deleted), std::string::npos) << Script(c.script);
    // The form keeps the deleted row's values after the delete, and Restore writes them back. Here
    // "(none)" stands for a query that finds no row.
    f.CommandClick(3);
    EXPECT_NE(Q(c.text), "(none)") << c.tool << ": Restore writes the kept row again";
  }
}

TEST_F(TablePlanTest, ARefusedPermitLeavesRowAndScriptAndDisablesTheCommands) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (4, 'Attic')");
  // The user may view rooms but has no right to edit, add or delete, so the three buttons for
  // those actions must be disabled as soon as the form opens.
  LoginWith("Rooms", 0, 0, 0);
  clsRooms& rooms = Open<clsRooms>("ID_Rooms", "4");
  frmRoomsForm& f = rooms.Rooms();
  for (int i : {0, 1, 2}) EXPECT_FALSE(f.cmdCommands[i]->enabled) << i;
  // With the controls enabled by hand, Update and Delete run into the permit test themselves. The
  // queued Yes makes sure that a delete which got as far as its question would go through and be
  // noticed.
  f.EnableEditControls(true);
  prompter.boxes.clear();
  f.txtDescription.UserText("Cellar");
  f.CommandClick(1);
  prompter.answers = {IDYES};
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT Description FROM Rooms WHERE RoomNo=4"), "Attic");
  EXPECT_EQ(Script("QuilRooms.SQL"), "");
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes[0], "You are not authorized\rfor this operation");
}

TEST_F(TablePlanTest, RowsBeyondSixteenBitsOpenByTheirOwnKey) {
  // A key cut to 16 bits would turn 70001 into 70001 - 65536 = 4465. That room exists under
  // another name, so the mistake would show the wrong row and not merely an empty form.
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (70001, 'Annexe')");
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (4465, 'Wrong')");   // 70001 cut to 16 bits
  Exec("INSERT INTO Allergies (AllergyCode, Description) VALUES (99999, 'Lupin')");
  clsRooms& rooms = Open<clsRooms>("ID_Rooms", "70001");
  EXPECT_EQ(rooms.Rooms().txtDescription.text, "Annexe");
  EXPECT_EQ(rooms.Rooms().labRoomNo.text, "70001");
  clsAllergies& allergies = Open<clsAllergies>("ID_Allergies", "99999");
  EXPECT_EQ(allergies.Allergies().txtDescription.text, "Lupin");
  // Code 99999 is an ordinary row: a new allergen's defaults neither copy nor delete it.
  prompter.numbers = {8};
  allergies.Allergies().CommandClick(0);
  // The new allergen 8 must start with an empty description; "Lupin" here would mean that row
  // 99999 had been used as a source of defaults.
  EXPECT_EQ(allergies.Allergies().Row()->Get("Description").AsText(), "");
  // The new row is saved before the check, so that the whole way from New to Update is shown to
  // leave row 99999 alone.
  allergies.Allergies().CommandClick(1);
  EXPECT_EQ(Q("SELECT Description FROM Allergies WHERE AllergyCode=99999"), "Lupin");
}

TEST_F(TablePlanTest, ARoomAddedInTheGridStartsAsRoomOne) {
  clsRooms& rooms = Open<clsRooms>("ID_Rooms", "");
  GridRow row;
  row.keys = {"RoomNo", "Description"};
  row.values = {Variant(), Variant()};
  // A row added in the grid asks no number: AfterInsert fills the empty key cell with 1, which the
  // user can then change.
  rooms.AfterInsert(&row);
  EXPECT_EQ(row.Cell("RoomNo").AsI4(), 1);
}

}  // namespace
}  // namespace brenlo::manager::test
