#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/PLUEdit.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/EanLookup.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"
#include "till/trading/KeyList.h"

using tradingtest::SaleTest;

namespace {

class DialogCommandsTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::trading::DialogInstall();
    Modes() = TradingModes{};
    PLUEdit() = PLUEditState{};
    KWTouch().ValueClear();
    Exec("UPDATE SysValues SET sValue='Petty cash' WHERE FieldName='PAIDIO.OUT' AND FieldIndex=3");
  }
  void TearDown() override {
    DialogHooksGet() = DialogHooks{};
    Modes() = TradingModes{};
    PLUEdit() = PLUEditState{};
    KWTouch().ValueClear();
    SaleTest::TearDown();
  }
  // The panels of the PLU learn and edit dialog, the pick list and the text entry on the in-memory
  // screen, with its keyboard functions.
  void DialogPanels() {
    fake().AddPanel("PLULEARN", {0, 0, 800, 300},
                    {{"TITLE", 1}, {"PLU", 1}, {"DPTNAME", 1}, {"DPTTOG", 2}, {"VATTOG", 2}, {"PBTOG", 2},
                     {"LABPRCBAND", 1}, {"PROMPT", 1}, {"MSG", 1}, {"BUTS", 3}, {"PLUDESC", 1}, {"DPTNO", 1},
                     {"VATBAND", 1}, {"PRICE", 1}});
    fake().AddPanel("PRODPICK", {0, 0, 600, 300}, {{"K", 5}, {"SCROLL", 2}});
    fake().AddPanel("ALPHAKB", {0, 400, 1024, 700}, {{"", 40}});
    fake().AddPanel("ALPHAIN", {0, 360, 1024, 400}, {{"LINE", 1}});
    ScreenTouch& t = TouchApi();
    t.KWTKBCreate = [](const char*) { return 1; };
    t.KWTKBClose = [](const char*) { return 1; };
    t.KWTKBLock = [](const char*) { return 1; };
  }
  void ProductKey(long long plu) {
    InputEvent e;
    e.code = EventCode(kClassProduct, 0);
    EventSetNumber(e, plu);
    ASSERT_TRUE(SaleKeyCommand(e));
  }
};

TEST_F(DialogCommandsTest, PaidInOutRefusals) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* text;
    const char* message;
  } cases[] = {
      {"refund mode", [] { SaleValuesGet().refundMode = 3; }, "0", "Not permitted in refund mode"},
      {"a sale is open", [this] { ASSERT_EQ(Sell(1234), 0); }, "0", "Paid In/Out must be a new Transaction"},
      {"one macro value", [] { KWTouch().ValuePush(250, 0); }, "0", "Paid in/out: invalid macro call"},
      {"three macro values",
       [] {
         for (int i = 0; i < 3; ++i) KWTouch().ValuePush(1, 0);
       },
       "0", "Paid in/out: invalid macro call"},
      {"no kind", [] {}, "2", "Paid in/out: invalid prefix"},
  };
  for (const Case& c : cases) {
    SaleValuesReset();
    CurrentTranReset();
    KWTouch().ValueClear();
    c.arrange();
    EXPECT_EQ(PaidInOutCommand(c.text), 0) << c.name;
    EXPECT_EQ(Message(), c.message) << c.name;
  }
}

// A key macro's reason and amount: a paid-out transaction with the reason's item, which then holds the
// trading screen to the commands a paid in/out transaction allows.
TEST_F(DialogCommandsTest, MacroValuesPostTheReasonIntoAPaidOutTransaction) {
  KWTouch().ValuePush(250, 0);   // amount
  KWTouch().ValuePush(3, 0);     // reason, taken first
  ASSERT_EQ(PaidInOutCommand("0"), 1);
  ASSERT_TRUE(TranIsOpen());
  EXPECT_TRUE(Tran().head.StateFlags & trnflags::kPaidInOut);
  const item5_def* it = Tran().GetLastItem();
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->PluID, 100000000030003ull);
  EXPECT_EQ(it->Amount, -250);
  EXPECT_EQ(PaidInOutCommand("0"), 0);
  EXPECT_EQ(Message(), "Paid In/Out: first complete current transaction!");
}

TEST_F(DialogCommandsTest, PluEditModeFollowsTheDialogsSwitch) {
  Exec("UPDATE CfgTills SET PLUEditMode=0 WHERE TillNo=1");
  fake().Touch("MSGBOX.BUTS", 1);   // OK of "PLU Edit Mode is disabled"
  EXPECT_EQ(PluEditModeCommand(), 0);
  EXPECT_FALSE(Modes().pluEdit);
  Exec("UPDATE CfgTills SET PLUEditMode=1 WHERE TillNo=1");
  EXPECT_EQ(PluEditModeCommand(), 1);
  EXPECT_TRUE(Modes().pluEdit);
  // The mode's gate turns Cancel into the PLU Edit key, which asks before leaving (Yes).
  InputEvent cancel{kCodeCancel, 0, 0, 0};
  EXPECT_EQ(PluEditModeGate(cancel), 1);
  EXPECT_EQ(cancel.code, 393);
  fake().Touch("MSGBOX.BUTS", 0);   // Yes
  EXPECT_EQ(PluEditModeCommand(), 1);
  EXPECT_EQ(Message(), "Exit PLU Edit mode?");
  EXPECT_FALSE(Modes().pluEdit);
}

// A product key of an unknown PLU goes to the learn dialog when learning is on; without learning it is
// reported unknown.
TEST_F(DialogCommandsTest, UnknownPluIsOfferedToTheLearnDialog) {
  DialogPanels();
  Exec("UPDATE CfgTills SET PLULearningMode=1 WHERE TillNo=1");
  fake().Touch("PLULEARN.BUTS", 0);   // Close
  ProductKey(999);
  EXPECT_EQ(fake().Text("PLULEARN.PLU", 0), "999");
  EXPECT_NE(fake().Text("PLULEARN.TITLE", 0).find("PLU Learn Mode"), std::string::npos);
  // Close asked "Save Changes?" and the first answer saved the learnt product; nothing is sold.
  CProduct learnt;
  EXPECT_TRUE(learnt.Equ(999));
  EXPECT_NE(Message(), "PLU 999 not found");
  EXPECT_FALSE(TranIsOpen());

  Exec("UPDATE CfgTills SET PLULearningMode=0 WHERE TillNo=1");
  ProductKey(998);
  EXPECT_EQ(fake().Text("PLULEARN.PLU", 0), "999");
  EXPECT_EQ(Message(), "PLU 998 not found");
}

// An unknown scanned code goes to the learn dialog when learning is on: a learn given up beeps and
// says nothing more; a product learnt from it is taken.
TEST_F(DialogCommandsTest, UnknownScannedCodeIsOfferedToTheLearnDialog) {
  DialogPanels();
  Exec("UPDATE CfgTills SET PLULearningMode=1 WHERE TillNo=1");
  uint64_t plu = 0;
  int32_t price = 0;
  CProduct product;
  fake().Touch("PLULEARN.BUTS", 0);   // Close
  fake().Touch("MSGBOX.BUTS", 2);     // "Save Changes?": No
  EXPECT_FALSE(EanLookup("5099999000024", plu, price));
  EXPECT_EQ(fake().Text("PLULEARN.PLU", 0), "5099999000024");
  EXPECT_EQ(Message(), "Save Changes?");
  EXPECT_FALSE(product.Equ(5099999000024));

  fake().Touch("PLULEARN.BUTS", 0);   // Close: "Save Changes?" is answered with its first button, Yes
  EXPECT_TRUE(EanLookup("5099999000017", plu, price));
  EXPECT_EQ(plu, 5099999000017u);
  EXPECT_EQ(fake().Text("PLULEARN.PLU", 0), "5099999000017");
  EXPECT_TRUE(product.Equ(5099999000017));
}

// In PLU edit mode a product key opens the editor on its product instead of selling it; a key without
// a number asks for the product on the pick list first.
TEST_F(DialogCommandsTest, ProductKeysInPluEditModeOpenTheEditor) {
  DialogPanels();
  Exec("UPDATE CfgTills SET PLUEditMode=1 WHERE TillNo=1");
  ASSERT_EQ(PluEditModeCommand(), 1);
  fake().Touch("PLULEARN.BUTS", 0);   // Close, nothing changed
  ProductKey(1234);
  EXPECT_EQ(PLUEdit().plu, 1234u);
  EXPECT_EQ(PLUEdit().mode, 2);
  EXPECT_FALSE(TranIsOpen());

  PostInputEvent(kCodeTimeout, 0, 0, 0);   // a pause lists from the first description
  fake().Touch("PRODPICK.K", 0);
  fake().Touch("PLULEARN.BUTS", 0);
  ProductKey(0);
  EXPECT_NE(PLUEdit().plu, 1234u);
  EXPECT_NE(PLUEdit().plu, 0u);
  EXPECT_EQ(PLUEdit().mode, 2);
  EXPECT_FALSE(TranIsOpen());
}

// In PLU edit mode a key list's touch opens the editor at once, whatever the list's SelMax; the number
// goes through the modifier as a sale's would, an unknown number opens the editor on a new product, and
// the product's follow-on list comes next. Nothing is sold.
TEST_F(DialogCommandsTest, KeyListTouchesInPluEditModeEditAtOnce) {
  DialogPanels();
  Exec("UPDATE CfgTills SET PLUEditMode=1 WHERE TillNo=1");
  ASSERT_EQ(PluEditModeCommand(), 1);
  CYQList2* list = ProductList(80, 3, 3);
  Product(1235, 100);
  Exec("UPDATE [Products] SET [ListMenu]=81 WHERE [PLU]=4001");
  Exec("UPDATE [ListItems] SET [FuncValue]=1234 WHERE [ListNo]=80 AND [ItemNo]=2");
  Exec("UPDATE [ListItems] SET [FuncValue]=987654 WHERE [ListNo]=80 AND [ItemNo]=3");
  CYQList2::InvalidateList(80);
  list = CYQList2::Get(80, nullptr, 1);
  ASSERT_NE(list, nullptr);
  struct Case {
    int cell;
    int modifier;
    uint64_t edited;
    int next;
    int done;
  } cases[] = {
      {0, 0, 4001, 81, 0},
      {1, 5, 1235, 0, 1},
      {2, 0, 987654, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edited);
    if (c.modifier) ModifierSelect(c.modifier);
    PLUEdit().plu = 0;
    fake().Touch("PLULEARN.BUTS", 0);   // Close
    fake().Touch("MSGBOX.BUTS", 1);     // "Save Changes?" of a new product: No
    EXPECT_EQ(list->TouchCell(c.cell), 1);
    int next = -1;
    EXPECT_EQ(list->CompleteSelection(&next), c.done);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(PLUEdit().plu, c.edited);
    EXPECT_EQ(ModifierSelected(), 0);
    EXPECT_FALSE(TranIsOpen());
    EXPECT_NE(Message(), "PLU 987654 not found");
    list->ResetSelection();
    SelectionChainEnd();
    fake().events.clear();
  }
}

}  // namespace
