// The products' editor: new products from the defaults row, the checks before a save, the printer
// image operation, the neighbour after a delete, the follow-on rule, the price permission, the grid's
// automatic numbers and the hover texts, over a real database of a temporary root.
#include "manager/catalogue/clsProducts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Drives the product editor through the frame as a user would. Each test opens a product from the
// grid, types into the form's controls or presses them, and checks the results in up to three
// places: the database row, the boxes the prompter raised and the product change script. SetUp
// leaves three products, 1001 to 1003, and the expected neighbours and counts rest on them. The
// prompter's list of boxes keeps growing, so a test clears it just before the step whose boxes it
// compares as a whole.
class ProductEditorTest : public FrameSessionTest {
 protected:
  // The base SetUp runs first because Exec needs its database. The prices are inserted without
  // trailing zeros so that the form's two decimals can be told from the stored value: 1.5 is shown
  // as 1.50. Columns not named here take the table's defaults.
  void SetUp() override {
    FrameSessionTest::SetUp();
    Exec("DELETE FROM Products");
    for (const char* row : {"1001, 'Cola', 1.5", "1002, 'Tonic', 2", "1003, 'Soda', 2.5"})
      Exec(std::string("INSERT INTO Products (PLU, Description, Price1) VALUES (") + row + ")");
  }
  // Returns one value as text. An Empty variant becomes (none) and a database NULL becomes NULL,
  // so neither can be mistaken for an empty string in a comparison.
  std::string Q(const std::string& sql) {
    const Variant v = Module1().SharedConnection->Sql().QueryValue(sql);
    return v.IsEmpty() ? "(none)" : v.IsNull() ? "NULL" : v.AsText();
  }
  // Finds the row by its key, not by its position, so the tests do not depend on the grid's order.
  // The reference is to the frame's current table, so fetch a new one after CloseCurrentTable.
  clsProducts& Open(const std::string& plu) {
    frame->ToolDo("ID_Products");
    auto* p = dynamic_cast<clsProducts*>(frame->Current());
    EXPECT_NE(p, nullptr);
    grid.selectedBand = 0;
    grid.selectedBookmark = frame->FindRowByKey(0, plu);
    frame->OpenSelectedRow();
    return *p;
  }
  // Entries are appended to this file, so tests search it, compare its tail, or compare it before
  // and after a step that must write nothing.
  std::string Script() { return File("UPDSQL/NOW/QuilPROD.SQL"); }
  // The argument holds further column names, a bar, then their values; both halves start with a
  // comma and must match in number. For example ", Permit2, Permit3|, 1, 1" gives the columns
  // Permit1, Permit2, Permit3 and the values 1, 1, 1. Permit1 is granted in any case.
  void LoginWithProductRights(const std::string& permits) {
    Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')");
    Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1" + permits.substr(0, permits.find('|')) +
         ") VALUES ('Clerk', 'Products', 1" + permits.substr(permits.find('|') + 1) + ")");
    // ASSERT_TRUE can stand here because the helper returns void. On failure it ends the helper,
    // not the test that called it.
    ASSERT_TRUE(db->LoginDo0("clerk", ""));
  }
};

// The defaults for new products are kept as a row of Products under one reserved number. Set
// writes the shown values there, New copies them but leaves the PLU empty, and Reset deletes the
// row. The next New makes the row again from the column defaults, so the count goes from 0 back to
// 1.
TEST_F(ProductEditorTest, DefaultsSavedUsedAndCleared) {
  clsProducts& p = Open("1001");
  frmProductForm& f = p.Product();
  ASSERT_EQ(f.txtDescription.text, "Cola");
  // Prices show two decimals; a shown product is unchanged by them (showing another asks nothing).
  EXPECT_EQ(f.txtPrice[1]->text, "1.50");
  EXPECT_EQ(f.txtPrice[2]->text, "0.00");
  // Leaving the box does not reformat what was typed: 2.5 stays 2.5. The two decimals come only
  // from showing a stored value.
  f.txtPrice[3]->UserText("2.5");
  f.txtPrice[3]->UserLeave();
  EXPECT_EQ(f.txtPrice[3]->text, "2.5");
  // Typing back the value that was shown makes the product unchanged again, so opening the row
  // must not ask about saving.
  f.txtPrice[3]->UserText("0.00");
  prompter.boxes.clear();
  frame->OpenSelectedRow();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{});
  f.cmdSetDefault.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Set these values as default for new products");
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=199999999999999"), "Cola");
  // The tests press the command buttons by index: 0 starts a new product, 1 saves, 2 deletes, 3
  // restores after a delete and 4 drops what was entered.
  f.CommandClick(0);
  EXPECT_EQ(p.TabOp(), "new");
  EXPECT_EQ(f.txtDescription.text, "Cola");
  EXPECT_EQ(f.txtPrice[1]->text, "1.50");
  EXPECT_EQ(f.txtPLU.text, "");
  EXPECT_TRUE(f.txtPLU.enabled);
  f.CommandClick(4);
  f.cmdResetDefault.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Clear default values for new products");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Products WHERE PLU=199999999999999"), "0");
  f.CommandClick(0);
  EXPECT_EQ(f.txtDescription.text, "Description") << "the table's column defaults again";
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Products WHERE PLU=199999999999999"), "1");
  EXPECT_EQ(Script().find("199999999999999"), std::string::npos) << "the defaults row is never scripted";
}

// A taken number is refused with the form still in its new state, so the entry is not lost. The
// later save under 2002 stores the description typed before the refusal.
TEST_F(ProductEditorTest, NewProductChecksItsPluAndPrices) {
  clsProducts& p = Open("1001");
  frmProductForm& f = p.Product();
  f.CommandClick(0);
  f.txtPLU.UserText("1002");
  f.txtDescription.UserText("Again");
  prompter.boxes.clear();
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Product 1002 already exists"});
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=1002"), "Tonic");
  EXPECT_EQ(p.TabOp(), "new");
  // The delayed check after leaving the box says the same.
  prompter.boxes.clear();
  // Leaving the box only starts the timer; the check runs when the timer fires. Calling Fire runs
  // it at once, without a wait in the test.
  f.txtPLU.UserLeave();
  ASSERT_TRUE(f.Timer1.enabled);
  EXPECT_EQ(f.Timer1.interval, 200);
  f.Timer1.Fire();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Product 1002 already exists"});
  // A free number; a price of letters is saved as 0.
  f.txtPLU.UserText("2002");
  f.txtPrice[2]->UserText("abc");
  f.txtPrice[3]->UserText("3.25");
  prompter.boxes.clear();
  f.CommandClick(1);
  // The message is built only when the check fails, which is when boxes holds an entry, so front()
  // is not called on an empty vector.
  EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes.front();
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=2002"), "Again");
  EXPECT_EQ(Q("SELECT Price2 FROM Products WHERE PLU=2002"), "0");
  EXPECT_EQ(Q("SELECT Price3 FROM Products WHERE PLU=2002"), "3.25");
  // The number can be typed only while the product is new. After the save it identifies the row,
  // and its box is locked.
  EXPECT_FALSE(f.txtPLU.enabled);
  EXPECT_NE(Script().find(" INSERT Products\r\n"), std::string::npos);
}

// With the image box at 0, a save must also remove the image held by the tills. The script
// therefore gets two statements: the entry with the edited columns, then one that sets KPImage to
// NULL.
TEST_F(ProductEditorTest, UpdateWithoutAnImageIsOperationFiveAndClearsTheTillsImage) {
  clsProducts& p = Open("1002");
  frmProductForm& f = p.Product();
  EXPECT_EQ(f.chkImagePrint.value, 0);
  f.txtDescription.UserText("Tonic Water");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=1002"), "Tonic Water");
  const std::string script = Script();
  const std::string expected = " UPDATE Products SET [KPImage]=NULL WHERE PLU=1002\r\n--->GO\r\n";
  EXPECT_NE(script.find(" UPDATE Products\r\n SET [Description]='Tonic Water'"), std::string::npos) << script;
  // This must stop the test: size() is unsigned, so with a shorter script the subtraction below
  // would wrap round to a huge position and substr would throw.
  ASSERT_GE(script.size(), expected.size());
  EXPECT_EQ(script.substr(script.size() - expected.size()), expected) << script;
}

// 1001 is the first row and can only go forward; 1003 is the last and can only go back, so both
// lead to 1002. Restoring the product at the end of each case gives the next one all three rows
// again.
TEST_F(ProductEditorTest, DeleteGoesToTheNeighbourAndRestoreBringsItBack) {
  struct Case { const char* deleted; const char* neighbour; } cases[] = {{"1001", "1002"}, {"1003", "1002"}};
  for (const Case& c : cases) {
    clsProducts& p = Open(c.deleted);
    frmProductForm& f = p.Product();
    prompter.answers = {IDYES};
    f.CommandClick(2);
    EXPECT_EQ(f.NeighbourPlu, c.neighbour) << c.deleted;
    EXPECT_EQ(Q(std::string("SELECT COUNT(*) FROM Products WHERE PLU=") + c.deleted), "0");
    // The line end after the number keeps the search from matching a longer PLU that starts with
    // the same digits.
    EXPECT_NE(Script().find(std::string("DELETE FROM Products WHERE PLU=") + c.deleted + "\r\n--->GO\r\n"), std::string::npos);
    f.CommandClick(3);
    EXPECT_EQ(Q(std::string("SELECT COUNT(*) FROM Products WHERE PLU=") + c.deleted), "1");
    frame->CloseCurrentTable();
  }
  // Delete while entering a new product only drops the new row.
  clsProducts& p = Open("1002");
  p.Product().CommandClick(0);
  prompter.boxes.clear();
  // The dropped row was never stored, so there is no delete to pass on and the script must stay
  // exactly the same.
  const std::string before = Script();
  p.Product().CommandClick(2);
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(p.TabOp(), "update");
  EXPECT_EQ(Script(), before);
}

// The code in ProdCat is one less than the category's FieldIndex. Index 0 is therefore code -1,
// the follow-on category, and index 2, Food, is code 1. Picking entry 1 of the two-entry list
// stores 1 and frees the printers at once, before any save.
TEST_F(ProductEditorTest, FollowOnCategoryDisablesTheDispensePrinters) {
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', 0, 0, 0, 'Follow on')");
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', 2, 0, 0, 'Food')");
  Exec("UPDATE Products SET ProdCat=-1 WHERE PLU=1001");
  clsProducts& p = Open("1001");
  frmProductForm& f = p.Product();
  EXPECT_EQ(f.dcCategory.text, "Follow on");
  EXPECT_TRUE(f.labDspFollowOn.visible);
  for (BoundControl* c : f.sscDsp) EXPECT_FALSE(c->enabled);
  for (BoundControl* c : f.ssoDsp) EXPECT_FALSE(c->enabled);
  f.dcCategory.UserPick(1);
  EXPECT_EQ(f.Row()->Get("ProdCat").AsI4(), 1);
  EXPECT_FALSE(f.labDspFollowOn.visible);
  for (BoundControl* c : f.sscDsp) EXPECT_TRUE(c->enabled);
  for (BoundControl* c : f.ssoDsp) EXPECT_TRUE(c->enabled);
}

TEST_F(ProductEditorTest, TabsSetTheirCommandsHintsAndFocus) {
  clsProducts& p = Open("1001");
  frmProductForm& f = p.Product();
  std::vector<std::string> focused;
  // The form names the control it wants focused through this hook. The list is cleared for each
  // page, so it holds that page's requests alone; an empty name in the cases means no request.
  f.focus = [&](const std::string& name) { focused.push_back(name); };
  // One digit for each button in index order, so 10000 means that only New is enabled.
  auto commands = [&] {
    std::string on;
    for (BoundControl* b : f.cmdCommands) on += b->enabled ? '1' : '0';
    return on;
  };
  ASSERT_EQ(commands(), "11111");
  // Pages from 0: Prices 1, More 2, Links 5, Barcodes 6, Other Products 7.
  const struct { int page; const char* key; const char* commands; const char* focus; bool hints; } cases[] = {
      {7, "OtherProducts", "10000", "txtSearch", false}, {1, "Prices", "11111", "txtPrice", false},
      {2, "More", "11111", "dcListCond", false}, {5, "PLULink", "11111", "", true}, {6, "Barcodes", "11111", "", false}};
  for (const auto& c : cases) {
    focused.clear();
    // Other Products comes first in the cases, so the step to Prices also proves that the four
    // disabled commands are enabled again.
    f.ShowPage(c.page);
    EXPECT_EQ(f.currentTab, c.key);
    EXPECT_EQ(commands(), c.commands) << c.key;
    EXPECT_EQ(focused, c.focus[0] ? std::vector<std::string>{c.focus} : std::vector<std::string>{}) << c.key;
    EXPECT_EQ(f.Picture1.tip.empty(), !c.hints) << c.key;
    EXPECT_EQ(f.Picture2.tip.empty(), !c.hints) << c.key;
  }
  EXPECT_TRUE(p.IsBarcodeTab());
  // The priority printer is one choice among its options.
  f.ssoDsp[3]->UserClick(1);
  // DspPriority holds a single number, so choosing 5 after 3 must also clear option 3.
  f.ssoDsp[5]->UserClick(1);
  EXPECT_EQ(f.Row()->Get("DspPriority").AsI4(), 5);
  for (int n = 0; n < 10; ++n) EXPECT_EQ(f.ssoDsp[n]->value, n == 5 ? 1 : 0) << n;
  EXPECT_EQ(f.ssoDsp[5]->kind, ControlKind::Option);
}

// The right to prices and the right to the other fields are independent. Permit2 and Permit3
// without Permit5 open the description and lock the prices; Permit5 alone does the reverse.
TEST_F(ProductEditorTest, PricesFollowOperationFiveAlone) {
  struct Case { const char* permits; bool prices, others; } cases[] = {
      {", Permit2, Permit3|, 1, 1", false, true}, {", Permit5|, 1", true, false}};
  for (const Case& c : cases) {
    // Both cases insert the same user and profile names, so those of the case before must go
    // first.
    Exec("USE BRENLOQUIL DELETE FROM Users WHERE UserName='clerk'");
    Exec("USE BRENLOQUIL DELETE FROM UserProfiles WHERE ProfileName='Clerk'");
    LoginWithProductRights(c.permits);
    clsProducts& p = Open("1001");
    frmProductForm& f = p.Product();
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(f.txtPrice[n]->enabled, c.prices) << c.permits;
    EXPECT_EQ(f.txtDescription.enabled, c.others) << c.permits;
    frame->CloseCurrentTable();
  }
  // With the edit right but not operation 5, a price changed in the grid is refused with one warning.
  Exec("USE BRENLOQUIL DELETE FROM Users WHERE UserName='clerk'");
  Exec("USE BRENLOQUIL DELETE FROM UserProfiles WHERE ProfileName='Clerk'");
  LoginWithProductRights(", Permit2|, 1");
  frame->ToolDo("ID_Products");
  const std::string before = Script();
  prompter.boxes.clear();
  // A refused edit must leave no trace: the stored price stays 1.5 and the script does not grow.
  // The description of the same row is then accepted, which shows that the right is judged by
  // column.
  EXPECT_FALSE(frame->GridUpdateCell(0, frame->FindRowByKey(0, "1001"), frame->ColumnOfKey(0, "Price 1"), Variant::FromText("9")));
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"});
  EXPECT_EQ(Q("SELECT Price1 FROM Products WHERE PLU=1001"), "1.5");
  EXPECT_EQ(Script(), before);
  EXPECT_TRUE(frame->GridUpdateCell(0, frame->FindRowByKey(0, "1001"), frame->ColumnOfKey(0, "Description"), Variant::FromText("Cola Zero")));
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=1001"), "Cola Zero");
}

// A row added in the grid takes the number kept in NextAutoPLU, which then moves on by 10. Two
// rows get 50000 and 50010 and leave 50020 for the next.
TEST_F(ProductEditorTest, GridRowsTakeTheAutomaticNumbers) {
  frame->ToolDo("ID_Products");
  auto& p = dynamic_cast<clsProducts&>(*frame->Current());
  for (const char* expected : {"50000", "50010"}) {
    GridRow row;
    row.keys = {"PLU", "Description"};
    // Keys and values run in parallel, so there must be one value for each key before a cell is
    // used.
    row.values.resize(2);
    p.AfterInsert(&row);
    EXPECT_EQ(row.Cell("PLU").AsText(), expected);
  }
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='NextAutoPLU'"), "50020");
}

TEST_F(ProductEditorTest, TheNextAutomaticNumberShowsInItsBoxWithTheRows) {
  clsProducts& p = Open("1001");
  frmProductForm& f = p.Product();
  EXPECT_EQ(f.txtNextPlu.text, "50000") << "a new database's first number";
  GridRow row;
  row.keys = {"PLU", "Description"};
  row.values.resize(2);
  p.AfterInsert(&row);
  EXPECT_EQ(row.Cell("PLU").AsText(), "50000");
  // The box shows the number the next row will get, not the last one given: after 50000 was handed
  // out, opening a row shows 50010.
  frame->OpenSelectedRow();
  EXPECT_EQ(f.txtNextPlu.text, "50010");
  // The next list reads the number as it is then.
  frame->ToolDo("ID_ClearAll");
  Exec("UPDATE SysValues SET iValue=60000 WHERE FieldName='NextAutoPLU'");
  EXPECT_EQ(Open("1002").Product().txtNextPlu.text, "60000");
}

TEST_F(ProductEditorTest, HoverTextsBindTheirValues) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (7, 0, 'Mixers')");
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', 1, 0, 0, ' Wet ')");
  clsProducts p;
  struct Case { const char* key; Variant value; bool answer; const char* text; } cases[] = {
      {"Dept", Variant::FromI4(7), true, "Mixers"},      {"Dept", Variant::FromI4(8), true, "???"},
      {"Dept", Variant::FromText("7 OR 1=1"), true, "???"}, {"Cat", Variant::FromI4(0), true, "Wet"},
      {"ListMenu", Variant::FromI4(0), true, "No list"},  {"ListMenu", Variant::FromI4(55), true, "???"},
      {"Discount", Variant::FromI4(0), true, "not discountable"}, {"Description", Variant::FromText("x"), false, "???"}};
  for (const Case& c : cases) {
    GridCell cell;
    cell.key = c.key;
    cell.value = c.value;
    std::string text;
    EXPECT_EQ(p.ListShowXtra(&cell, text), c.answer) << c.key;
    EXPECT_EQ(text, c.text) << c.key;
  }
}

}  // namespace
}  // namespace brenlo::manager::test
