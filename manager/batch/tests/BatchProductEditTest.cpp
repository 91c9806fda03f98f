// The product fast-edit wizard: the target's checks and question, the walks forwards and back over a
// selection, a range and a stepped range, the field tree and the remembered choice, the entry page's
// rows, the price up-downs, and the saves of Next and Back with their change script.
#include <algorithm>

#include "manager/batch/frmBatchProductsEdit.h"
#include "manager/batch/tests/BatchSupport.h"
#include "manager/shell/core/UserSettings.h"

namespace brenlo::manager::test {
namespace {

using Strings = std::vector<std::string>;

class BatchProductEditTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    Exec("INSERT INTO Depts (DptNo, Name) VALUES (1, 'Drinks'), (3, 'Bakery')");
  }
  void Products(const std::vector<int>& plus) {
    for (int p : plus)
      Exec("INSERT INTO Products (PLU, Description, Dept, Price1) VALUES (" + std::to_string(p) + ", 'P" + std::to_string(p) +
           "', 1, 1)");
  }
  frmBatchProductsEditForm* Open() {
    frame->ToolDo("ID_Batch");
    frame->ToolDo("ID_BatchProductsEdit");
    auto* a = dynamic_cast<clsBatchProductsEdit*>(frame->Current());
    if (!a) return nullptr;
    return &static_cast<frmBatchProductsEditForm&>(a->Form());
  }
  // Page 1's target: 0 the selection, 1 all in the range, 2 every step of the range.
  static void Target(frmBatchProductsEditForm& f, int kind, const std::string& lower = {}, const std::string& upper = {},
                     const std::string& step = {}) {
    f.optTarget[kind == 0 ? 0 : 1]->UserClick(1);
    if (kind == 0) return;
    f.txtRange[0]->UserText(lower);
    f.txtRange[1]->UserText(upper);
    f.optRange[kind == 2 ? 1 : 0]->UserClick(1);
    if (kind == 2) f.txtStep.UserText(step);
  }
  static void Tick(frmBatchProductsEditForm& f, const std::string& key, bool on = true) {
    f.tvwFields.UserTickNode(f.tvwFields.FindNode(key), on);
  }
  // The product shown and what Next and Finish allow: "1000 next" or "1020 finish".
  static std::string Shown(frmBatchProductsEditForm& f) {
    return f.txtPLU.text + (f.cmdNext.enabled ? " next" : "") + (f.cmdFinish.enabled ? " finish" : "");
  }
  Strings RowCaptions(frmBatchProductsEditForm& f) {
    Strings out;
    for (const auto& r : f.rows) out.push_back(r.label->text);
    return out;
  }
};

TEST_F(BatchProductEditTest, TheTargetIsCheckedAndCountedBeforeTheEntryPage) {
  Products({1000, 1020, 1025});
  frmBatchProductsEditForm& f = *Open();
  EXPECT_EQ(f.labPrompt.text, "Select which products you wish to edit");
  EXPECT_FALSE(f.cmdBack.enabled);
  EXPECT_FALSE(f.txtRange[0]->enabled) << "Selection is chosen at first";
  struct Case {
    int kind;
    std::string lower, upper, step, box;
  } cases[] = {
      {0, "", "", "", "No rows in the grid have been selected"},
      {1, "", "1020", "", "Lower range is not set"},
      {1, "1000", "", "", "Upper range is not set"},
      {2, "1000", "1020", "", "Step size is not set"},
      {2, "1000", "1020", "0", "Invalid step size"},
      {1, "1020", "1000", "", "Invalid range"},
      {1, "2000", "2100", "", "No products are have been selected"},
      {2, "1000", "1020", "10", "2 items will be modified\r\nContinue?"},
      {2, "1005", "1025", "10", "1 item will be modified\r\nContinue?"},
      {1, "1000", "1025", "", "3 items will be modified\r\nContinue?"},
      {1, "1020", "1020", "", "1 item will be modified\r\nContinue?"},
  };
  f.Next();
  EXPECT_EQ(f.iPage, 2);
  EXPECT_EQ(f.labPrompt.text, "Select which fields you wish to edit (max 10)");
  for (const Case& c : cases) {
    f.Back();
    ASSERT_EQ(f.iPage, 1);
    Target(f, c.kind, c.lower, c.upper, c.step);
    f.Next();
    prompter.boxes.clear();
    prompter.answers = {IDNO};
    f.Next();
    EXPECT_EQ(prompter.boxes, Strings{c.box}) << c.lower << "-" << c.upper << " by " << c.step;
    EXPECT_EQ(f.iPage, 2);
  }
}

TEST_F(BatchProductEditTest, TheThreeWalksGoForwardsAndBack) {
  Products({5, 7, 10, 1000, 1010, 1020, 1015});
  struct Case {
    int kind;
    std::string lower, upper, step;
    std::vector<std::string> selected;
    Strings walk;
  } cases[] = {
      {0, "", "", "", {"1010", "5", "1000"}, {"5 next", "1000 next", "1010 finish", "1000 next", "5 next", "1000 next"}},
      {1, "5", "10", "", {}, {"5 next", "7 next", "10 finish", "7 next", "5 next", "7 next"}},
      {2, "1000", "1020", "10", {}, {"1000 next", "1010 next", "1020 finish", "1010 next", "1000 next", "1010 next"}},
  };
  for (const Case& c : cases) {
    frmBatchProductsEditForm& f = *Open();
    SelectRows(c.selected);
    Target(f, c.kind, c.lower, c.upper, c.step);
    f.Next();
    Tick(f, "Dept");
    f.Next();
    Strings walk = {Shown(f)};
    f.Next();
    walk.push_back(Shown(f));
    f.Next();
    walk.push_back(Shown(f));
    f.Back();
    walk.push_back(Shown(f));
    f.Back();
    walk.push_back(Shown(f));
    f.Next();
    walk.push_back(Shown(f));
    EXPECT_EQ(walk, c.walk) << c.kind;
    // Back past the first product returns to the fields; Next starts the walk again.
    f.Back();
    f.Back();
    EXPECT_EQ(f.iPage, 2);
    f.Next();
    EXPECT_EQ(Shown(f), c.walk[0]);
    frame->ToolDo("ID_ClearAll");
  }
}

TEST_F(BatchProductEditTest, TheFieldTreeAndTheRememberedChoice) {
  frmBatchProductsEditForm& f = *Open();
  const BoundControl& t = f.tvwFields;
  for (const char* none : {"PLU", "FreeText", "V$SoldOut"}) EXPECT_LT(t.FindNode(none), 0) << none;
  const std::pair<const char*, const char*> nodes[] = {{"Price10", "Price 10"}, {"PriceType", "Price type"},
                                                       {"ListQual", "Qualifier list"}, {"Dsp3", "KP 3"},
                                                       {"DspPriority", "DspPriority"}, {"Dept", "Department"}};
  for (const auto& [key, text] : nodes) {
    const int i = t.FindNode(key);
    ASSERT_GE(i, 0) << key;
    EXPECT_EQ(t.nodes[static_cast<size_t>(i)].text, text);
  }
  EXPECT_EQ(t.nodes[static_cast<size_t>(t.nodes[static_cast<size_t>(t.FindNode("DspPriority"))].parent)].key, "General");
  EXPECT_EQ(f.FieldCountText(), "0 fields selected");
  Tick(f, "Dept");
  EXPECT_EQ(f.FieldCountText(), "1 field selected");
  Tick(f, "Prices");
  EXPECT_EQ(f.FieldCountText(), "11 fields selected") << "a group's tick reaches its ten prices; groups do not count";
  Tick(f, "Prices", false);
  Tick(f, "Dsp3");
  Tick(f, "Price1");
  f.FinishOrCancel(false);
  EXPECT_EQ(GetSetting("Settings", "Fields"), "Price1,Dept,Dsp3") << "in the order the nodes were added";
  EXPECT_EQ(frame->Current(), nullptr) << "closing the wizard clears the main window";
  SaveSetting("Settings", "Fields", "Price1,NoSuchColumn,Dept");
  frmBatchProductsEditForm& g = *Open();
  g.Next();
  EXPECT_TRUE(g.tvwFields.NodeTicked("Price1"));
  EXPECT_FALSE(g.tvwFields.NodeTicked("Dept")) << "restoring stops at the first unknown key";
  EXPECT_EQ(g.labFields.text, "1 field selected");
}

TEST_F(BatchProductEditTest, TheEntryPageShowsTenRowsAtMostInColumnOrder) {
  Products({1000});
  frmBatchProductsEditForm& f = *Open();
  Target(f, 1, "1000", "1000");
  f.Next();
  for (const char* k : {"Dsp3", "Dept", "Price1", "Price7", "DspPriority"}) Tick(f, k);
  f.Next();
  EXPECT_EQ(RowCaptions(f), (Strings{"Price 1:", "Dept.:", "KP 3:"}));
  EXPECT_EQ(f.rows[0].spinner, f.spnPrice[1]);
  EXPECT_TRUE(f.spnPrice[1]->visible);
  EXPECT_FALSE(f.spnPrice[2]->visible);
  EXPECT_FALSE(f.txtDescription.enabled) << "the description is editable only when ticked";
  EXPECT_EQ(f.txtDescription.text, "P1000");
  EXPECT_EQ(f.dcVAT.list->Count(), 6);
  EXPECT_EQ(f.dcMMBucket.list->Code(0).AsText(), " ") << "the blank stores a blank";
  EXPECT_EQ(f.dcListCond.list->Text(0), "None");
  // Twelve fields with an editor: the first ten in column order.
  f.Back();
  f.Back();
  for (const char* k : {"Description", "Price2", "Price3", "Price4", "VAT", "ProdType", "ProdCat", "ListMenu", "ListQual",
                        "ListExtra", "Discount", "MMOffer"})
    Tick(f, k);
  f.Next();
  f.Next();
  EXPECT_EQ(RowCaptions(f), (Strings{"Price 1:", "Price 2:", "Price 3:", "Price 4:", "Dept.:", "VAT:", "Product type:",
                                     "Category:", "Menu list:", "Qualifier list:"}));
  EXPECT_TRUE(f.txtDescription.enabled);
}

TEST_F(BatchProductEditTest, NextSavesAChangedProductOnceAndScriptsItByItsPlu) {
  Products({1000, 1020, 1030});
  frmBatchProductsEditForm& f = *Open();
  Target(f, 2, "1000", "1030", "10");
  f.Next();
  Tick(f, "Dept");
  Tick(f, "Price1");
  f.Next();
  ASSERT_EQ(f.txtPLU.text, "1000");
  f.dcDept.UserPick(f.dcDept.list->Find(ado::Variant::FromI4(3)));
  f.Next();
  EXPECT_EQ(Q("SELECT Dept FROM Products WHERE PLU=1000"), "3");
  std::string script = Script("QuilPROD.SQL");
  const Strings lines = Lines("QuilPROD.SQL");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " WHERE PLU=1000"), 1) << script;
  EXPECT_EQ(frame->Current()->TabOp(), "update");
  // Nothing changed: no save, no entry.
  ASSERT_EQ(f.txtPLU.text, "1020");
  f.Next();
  EXPECT_EQ(Script("QuilPROD.SQL"), script);
  // A price that is no number is stored as 0.
  ASSERT_EQ(f.txtPLU.text, "1030");
  f.Back();
  ASSERT_EQ(f.txtPLU.text, "1020");
  f.txtPrice[1]->UserText("abc");
  f.Next();
  EXPECT_EQ(Q("SELECT Price1 FROM Products WHERE PLU=1020"), "0");
  EXPECT_NE(Script("QuilPROD.SQL").find(" WHERE PLU=1020"), std::string::npos);
  // Back saves a change too, without the prices' boxes.
  f.dcDept.UserPick(f.dcDept.list->Find(ado::Variant::FromI4(3)));
  f.Back();
  EXPECT_EQ(Q("SELECT Dept FROM Products WHERE PLU=1030"), "3");
  // Finish keeps the last product's change; Cancel drops it.
  f.Next();
  ASSERT_EQ(f.txtPLU.text, "1030");
  f.spnPrice[1]->UserArrow(1);
  f.FinishOrCancel(true);
  EXPECT_EQ(Q("SELECT Price1 FROM Products WHERE PLU=1030"), "1.05");
  frmBatchProductsEditForm& g = *Open();
  Target(g, 1, "1030", "1030");
  g.Next();
  g.Next();
  g.spnPrice[1]->UserArrow(1);
  g.FinishOrCancel(false);
  EXPECT_EQ(Q("SELECT Price1 FROM Products WHERE PLU=1030"), "1.05");
}

TEST_F(BatchProductEditTest, APriceStepsWithinItsBounds) {
  Products({1000});
  frmBatchProductsEditForm& f = *Open();
  const std::pair<std::string, std::string> up[] = {{"1.00", "1.05"}, {"9999.90", "9999.95"}, {"9999.95", "9999.95"}, {"x", "0.05"}};
  for (const auto& [from, to] : up) {
    f.txtPrice[2]->text = from;
    f.spnPrice[2]->UserArrow(1);
    EXPECT_EQ(f.txtPrice[2]->text, to) << from;
  }
  const std::pair<std::string, std::string> down[] = {{"0.00", "0.00"}, {"0.05", "0.00"}, {"2.5", "2.45"}};
  for (const auto& [from, to] : down) {
    f.txtPrice[2]->text = from;
    f.spnPrice[2]->UserArrow(-1);
    EXPECT_EQ(f.txtPrice[2]->text, to) << from;
  }
}

TEST_F(BatchProductEditTest, PermitsRefusedShowNothingOrKeepTheProduct) {
  Products({1000, 1010});
  LoginClerk("Products", "Permit1, Permit2, Permit3");
  EXPECT_TRUE(Open()->tvwFields.nodes.empty()) << "without the batch permit the wizard is not opened";
  EXPECT_EQ(prompter.boxes, Strings{"You are not authorized\rfor this operation"});
  Exec("USE BRENLOQUIL UPDATE UserProfiles SET Permit6=1, Permit2=0 WHERE ProfileName='Clerk'");
  ASSERT_TRUE(db->LoginDo0("clerk", ""));
  frmBatchProductsEditForm& f = *Open();
  Target(f, 1, "1000", "1010");
  f.Next();
  Tick(f, "Dept");
  f.Next();
  f.dcDept.UserPick(f.dcDept.list->Find(ado::Variant::FromI4(3)));
  prompter.boxes.clear();
  f.Next();
  ASSERT_EQ(prompter.boxes.size(), 2u);
  EXPECT_EQ(prompter.boxes[1].rfind("Next error \r\n", 0), 0u) << prompter.boxes[1];
  EXPECT_EQ(f.txtPLU.text, "1000") << "the product stays shown with its edits";
  EXPECT_EQ(f.dcDept.text, "Bakery");
  EXPECT_EQ(Q("SELECT Dept FROM Products WHERE PLU=1000"), "1");
  EXPECT_EQ(Script("QuilPROD.SQL"), "");
}

}  // namespace
}  // namespace brenlo::manager::test
