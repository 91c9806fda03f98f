// Button actions: the default texts of every kind, with and without their rows, and the action
// picker's tree, its modes, the current action found in it and the answers of OK and Cancel.
#include "manager/lists/ListActions.h"

#include "manager/lists/ListPicker.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// Checks DefaultItemText and the ListPicker against a few rows that SetUp puts into the session's
// database. A picker test first writes the button into the shared PickerItem(), because Load reads
// the current action from it, then clicks nodes and ends with OK or Cancel. The answer is read
// back from bOK and PickerItem(). Node keys carry the action, so KEY:21:1003 is type 21 with value
// 1003; KEZ:21:1003 is the same product below its department.
class ListActionsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The tests compare whole child lists, so a row left over here would add a node and fail them.
    for (const char* t : {"PayMeths", "PLUModifiers", "Macros", "Products"}) Exec(std::string("DELETE FROM ") + t);
    Exec("DELETE FROM ListHdrs WHERE ListNo<>0");
    Exec("DELETE FROM Depts WHERE DptNo<>0");
    Exec("DELETE FROM SysValues WHERE FieldName='Category'");
    // Function 42 is renamed, 43 is removed to test the answers without a row, and 48 is put in
    // anew under a known name.
    Exec("UPDATE Functions SET [Name]='List paging' WHERE FuncNo=42");
    Exec("DELETE FROM Functions WHERE FuncNo IN (43, 48)");
    Exec("INSERT INTO Functions (FuncNo, Name) VALUES (48, 'Tip')");
    Exec("INSERT INTO PayMeths (PymNo, Name) VALUES (3, 'Visa')");
    Exec("INSERT INTO PLUModifiers (ModNo, Name) VALUES (2, 'Large')");
    Exec("INSERT INTO Macros (MacNo, Description, MacText) VALUES (5, 'Happy', 'K12'), (6, '', 'K13')");
    // Location decides the branch: L puts list 14 below ListArea and F3 puts list 15 below
    // FuncArea3, while ListArea2 stays empty.
    Exec("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (14, 'Wines', 5, 6, 1, 'L'), "
         "(15, 'Bottom', 1, 8, 1, 'F3')");
    Exec("INSERT INTO Depts (DptNo, Name) VALUES (4, 'Beer')");
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 2, 'Drinks'), ('Category', 3, '  '), "
         "('Category', 120, 'Far')");
    // ProdCat is one less than the category's index. Lager must appear nowhere: its ProdCat 2
    // means category 3, whose name is blank, and its department 0 gets no node.
    Exec("INSERT INTO Products (PLU, Description, ProdCat, Dept, ProdType) VALUES (1003, 'Pint of Stout', 1, 4, 0), "
         "(1004, 'Deposit', 1, 4, 90), (123456789012345, 'Long code', 1, 4, 0), (1005, 'Lager', 2, 0, 0)");
  }
};

// A type with a row gives the row's name; without one, most types give a fallback ending in the
// number, as function 43 gives "\rFunction\r43". The "\r" separates the lines on the key.
TEST_F(ListActionsTest, DescriptionsOfEveryKind) {
  const struct {
    int type;
    int64_t value;
    const char* text;
  } cases[] = {
      {0, 0, ""},
      {1, 42, "List paging\r"},
      {1, 43, "\rFunction\r43"},
      {2, 3, "Visa"},
      {2, 9, "Payment\rMethod\r9"},
      {3, -1, "Full product"},
      {3, 2, "Large"},
      {3, 8, "Modifier\r8"},
      {6, 0, "PREV"}, {6, 2, "PREV"}, {6, 1, "NEXT"}, {6, 3, "NEXT"}, {6, 4, "EXIT"}, {6, 5, "ENTER"},
      {6, 7, "PAGE"}, {6, 6, "???"}, {6, -3, "???"},
      {7, 1, "? 7"},
      {10, 0, "Obsolete"},
      {12, 14, "Wines"},
      {12, 99, "List\r99"},
      {13, 12, "Preset\rServer\r12"},
      {20, 5, "Happy"},
      {20, 4, "MAC 4"},
      {21, 1003, "Pint of Stout"},
      {21, 77, "PLU\r77"},
      {255, 0, "? 255"},
  };
  for (const auto& c : cases) {
    ListButton b;
    // A text is set beforehand so that the case 0, 0 proves it is cleared and not just left empty.
    b.ItemText = "typed";
    b.FuncType = static_cast<uint8_t>(c.type);
    b.FuncValue = c.value;
    DefaultItemText(b);
    EXPECT_EQ(b.ItemText, c.text) << c.type << " " << c.value;
    EXPECT_EQ(b.FuncType, c.type) << "only the text changes";
  }
}

// The look-up's exception reaches the caller, and by then the text must be untouched, so it may
// only be assigned after the read has succeeded.
TEST_F(ListActionsTest, AFailingLookUpLeavesTheText) {
  Exec("DROP TABLE Macros");
  ListButton b;
  b.ItemText = "typed";
  b.FuncType = kActionMacro;
  b.FuncValue = 5;
  EXPECT_ANY_THROW(DefaultItemText(b));
  EXPECT_EQ(b.ItemText, "typed");
}

// The texts of a node's children, "|" between them.
std::string Children(const ListPicker& p, const std::string& key) {
  const PickerNode* n = p.Find(key);
  // "(none)" keeps a missing node apart from a node without children, which gives "".
  if (!n) return "(none)";
  std::string out;
  for (const PickerNode& c : n->children) out += (out.empty() ? "" : "|") + c.key + "=" + c.text;
  return out;
}

std::string TopKeys(const ListPicker& p) {
  std::string out;
  for (const PickerNode& n : p.tree) out += (out.empty() ? "" : " ") + n.key;
  return out;
}

TEST_F(ListActionsTest, ThePickersTreeOfEveryAction) {
  PickerItem() = ListButton{};
  ListPicker p;
  p.Load();
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(TopKeys(p), "KEY:0:0 Products ProductsDept Functions Modifiers ServerPresets Payments Lists Macros Control");
  EXPECT_EQ(Children(p, "Products"), "Cat2=Drinks") << "blank names and indexes above 99 are left out";
  EXPECT_EQ(Children(p, "Cat2"), "KEY:21:1003=1003 Pint of Stout") << "ProdCat 1 for category 2; no type 90, no long PLU";
  EXPECT_EQ(Children(p, "ProductsDept"), "Dept4=4 Beer");
  // The product stands in both branches, and keys must be unique in the whole tree, hence the
  // prefix KEZ here.
  EXPECT_EQ(Children(p, "Dept4"), "KEZ:21:1003=1003 Pint of Stout");
  // The full product has value -1 and a node without a row in PLUModifiers; its text shows "-" for
  // the number.
  EXPECT_EQ(Children(p, "Modifiers"), "KEY:3:-1=- Full product|KEY:3:2=2 Large");
  EXPECT_EQ(Children(p, "Payments"), "KEY:2:3=3 Visa");
  EXPECT_EQ(Children(p, "ListArea"), "KEY:12:0=0 -- No List --|KEY:12:14=14 Wines");
  EXPECT_EQ(Children(p, "FuncArea3"), "KEY:12:15=15 Bottom");
  EXPECT_EQ(Children(p, "ListArea2"), "");
  EXPECT_EQ(Children(p, "Macros"), "KEY:20:5=5: Happy K12|KEY:20:6=6: Untitled K13");
  EXPECT_EQ(Children(p, "Control"), "KEY:6:4=Exit list|KEY:6:5=Enter list|KEY:6:7=Go to page");
  ASSERT_NE(p.Find("ServerPresets"), nullptr);
  EXPECT_EQ(p.Find("ServerPresets")->children.size(), 50u);
  EXPECT_EQ(p.Find("KEY:13:50")->text, "Server preset 50");
  // The functions a button may carry.
  for (int f : {9, 10, 16, 18, 33, 35, 37, 40, 41, 42, 47, 60, 69, 100, 103, 113, 114, 200})
    EXPECT_EQ(p.Find("KEY:1:" + std::to_string(f)), nullptr) << f;
  // An assertion, because the next line would dereference a null pointer if the node were missing.
  ASSERT_NE(p.Find("KEY:1:48"), nullptr);
  EXPECT_EQ(p.Find("KEY:1:48")->text, "48 Tip");
  EXPECT_EQ(p.Find("KEY:1:43"), nullptr) << "no row, no node";
  EXPECT_EQ(p.currentKey, "KEY:0:0") << "the empty action of an empty button is found";
  EXPECT_TRUE(p.Find("KEY:0:0")->bold);
}

TEST_F(ListActionsTest, ModesOfThePicker) {
  PickerItem() = ListButton{};
  PickerItem().FuncType = kActionProduct;
  PickerItem().FuncValue = 1003;
  ListPicker only;
  only.bPLUsOnly = true;
  // bAllPlus brings in the long PLU, but the product of type 90 stays out. bPLUsOnly cuts the
  // roots down to the empty action and the two product branches.
  only.bAllPlus = true;
  only.Load();
  EXPECT_EQ(TopKeys(only), "KEY:0:0 Products ProductsDept");
  EXPECT_EQ(Children(only, "Cat2"), "KEY:21:1003=1003 Pint of Stout|KEY:21:123456789012345=123456789012345 Long code");
  EXPECT_EQ(only.currentKey, "") << "nothing preselected";
  EXPECT_FALSE(only.Find("KEY:21:1003")->bold);
  // A second node with an existing key stops the building with one box; what was added stays.
  Exec("INSERT INTO PLUModifiers (ModNo, Name) VALUES (-1, 'Whole')");
  // The row -1 would take KEY:3:-1, which the full product already has. Building ends inside
  // Modifiers, so Payments and the later roots are missing, and product 1003 is not preselected
  // although its node exists.
  ListPicker twice;
  twice.Load();
  EXPECT_EQ(twice.error, "Key is not unique in collection");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Key is not unique in collection"});
  EXPECT_EQ(TopKeys(twice), "KEY:0:0 Products ProductsDept Functions Modifiers");
  EXPECT_EQ(twice.currentKey, "");
}

TEST_F(ListActionsTest, AnswersOfOkAndCancel) {
  // Resets the shared button before each case, so an answer accepted in one case cannot leak into
  // the next.
  auto open = [](int type, int64_t value) {
    PickerItem() = ListButton{};
    PickerItem().FuncType = static_cast<uint8_t>(type);
    PickerItem().FuncValue = value;
    PickerItem().ItemText = "Kept";
    auto p = std::make_unique<ListPicker>();
    p->Load();
    return p;
  };
  // Where ok is false, newType and newValue repeat the old action: a refused OK must not write to
  // the button.
  const struct {
    int type;
    int64_t value;
    const char* click;   // nullptr: OK without a click
    bool ok;
    int newType;
    int64_t newValue;
  } cases[] = {
      {21, 1003, nullptr, true, 21, 1003},      // the current action confirmed
      {21, 77, nullptr, false, 21, 77},         // not in the tree, nothing clicked
      {1, 42, "Cat2", false, 1, 42},            // a group node
      {1, 42, "Lists", false, 1, 42},
      {1, 42, "KEY:0:0", true, 0, 0},
      {1, 42, "KEY:3:-1", true, 3, -1},
      {0, 0, "KEZ:21:1003", true, 21, 1003},
      {0, 0, "KEY:12:14", true, 12, 14},
      {0, 0, "", false, 0, 0},                  // a click on no node clears the key
  };
  for (const auto& c : cases) {
    auto p = open(c.type, c.value);
    // Tests the pointer and not the text, so "" is still a click, one that hits no node.
    if (c.click) p->Click(c.click);
    p->OK();
    EXPECT_EQ(p->bOK, c.ok) << c.type << ":" << c.value << " " << (c.click ? c.click : "-");
    EXPECT_EQ(PickerItem().FuncType, c.newType) << (c.click ? c.click : "-");
    EXPECT_EQ(PickerItem().FuncValue, c.newValue) << (c.click ? c.click : "-");
    EXPECT_EQ(PickerItem().ItemText, "Kept") << "the picker changes the action only";
  }
  auto p = open(0, 0);
  p->Click("KEY:20:5");
  // The label shows the path to the clicked node, with the root's text and a backslash in front.
  EXPECT_EQ(p->labItemKey, "Macros\\5: Happy K12");
  p->Cancel();
  EXPECT_FALSE(p->bOK);
  EXPECT_EQ(PickerItem().FuncType, 0);
}

TEST_F(ListActionsTest, ProductsByIsKeptPerUser) {
  PickerItem() = ListButton{};
  PickerItem().FuncType = kActionProduct;
  PickerItem().FuncValue = 1003;
  ListPicker first;
  first.Load();
  EXPECT_TRUE(first.ProdByAnalysis) << "by analysis when the setting is missing";
  EXPECT_EQ(first.currentKey, "KEY:21:1003");
  // Opening a product branch is what switches the mode, and even Cancel stores it: "D" for
  // departments, "A" for analysis.
  first.Expand("ProductsDept");
  EXPECT_FALSE(first.ProdByAnalysis);
  first.Cancel();
  EXPECT_EQ(GetSetting("Settings", "ProductsBy", ""), "D");
  ListPicker second;
  second.Load();
  EXPECT_FALSE(second.ProdByAnalysis);
  EXPECT_EQ(second.currentKey, "KEZ:21:1003") << "found in the department tree";
  EXPECT_TRUE(second.Find("KEZ:21:1003")->bold);
  EXPECT_FALSE(second.Find("KEY:21:1003")->bold);
  second.Expand("Products");
  // Opening a branch without products after "Products" must leave the mode alone, so "A" is stored
  // below.
  second.Expand("Functions");
  second.OK();
  EXPECT_TRUE(second.bOK);
  EXPECT_EQ(GetSetting("Settings", "ProductsBy", ""), "A");
}

}  // namespace
}  // namespace brenlo::manager::test
