/*
 * Sells products by key event, by typed number and by marks on a product list, then checks what
 * reached the current transaction. A test sets up products, quantity, modifier or till settings,
 * raises the key or touches cells, and reads the last item or the item count back. Answers to
 * message boxes are queued on the fake screen before the call that raises the box, because that
 * call takes them while it runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Text.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/base/Config.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/KeyList.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

class SelectionTest : public SaleTest {
 protected:
  // A product key pressed outside any list: the proxy list sells it.
  void ProductKey(long long plu) {
    // An ASSERT here leaves only this helper, so a refused event fails the test but the checks
    // after the call still run.
    InputEvent e;
    e.code = EventCode(kClassProduct, 0);
    EventSetNumber(e, plu);
    ASSERT_TRUE(SaleKeyCommand(e));
  }
  // Gives 0 when there is no item, so a comparison fails cleanly instead of reading through a null
  // pointer.
  uint64_t LastPlu() {
    const item5_def* it = Tran().GetLastItem();
    return it ? it->PluID : 0;
  }
};

TEST_F(SelectionTest, ModifiersChooseTheProductOfTheFamily) {
  // First the modifier takes the place of the last digit: key 1234 sells 1230 with none chosen and
  // 1235 with 5. Under MODIFIERMODE=0 it is added instead, 1234 + 5 = 1239.
  for (unsigned long long plu : {1230ull, 1235ull, 1239ull}) Product(plu, 100);
  ModifierSelect(-1);
  ProductKey(1234);
  EXPECT_EQ(LastPlu(), 1230u);
  EXPECT_EQ(ModifierSelected(), 0);
  ModifierSelect(5);
  ProductKey(1234);
  EXPECT_EQ(LastPlu(), 1235u);
  Settings("MODIFIERMODE=0\r\n");
  ModifierSelect(5);
  ProductKey(1234);
  EXPECT_EQ(LastPlu(), 1239u);
}

TEST_F(SelectionTest, TypedPluKeySellsTheTypedProduct) {
  NumPad().SetText("1234");
  ASSERT_TRUE(SaleKeyCommand(InputEvent{259, 0, 0, 0}));
  EXPECT_EQ(LastPlu(), 1234u);
  EXPECT_EQ(Tran().GetLastItem()->Quantity, 1.0f);
  // The number must be used up: a product key would take what is left on the pad as its quantity.
  EXPECT_TRUE(NumPad().text.empty());
}

TEST_F(SelectionTest, UnknownProductIsReported) {
  fake().Touch("MSGBOX.BUTS", 1);
  ProductKey(987654);
  EXPECT_EQ(Message(), "PLU 987654 not found");
  EXPECT_FALSE(TranIsOpen());
}

TEST_F(SelectionTest, SelMaxThreeCompletesOnTheThirdMark) {
  // At most 3 marks on 4 products numbered from 4001. TouchCell gives 1 only when the mark
  // completes the selection; cell 1 is marked and unmarked, so cells 0, 2 and 3 sell 4001, 4003
  // and 4004.
  CYQList2* list = ProductList(60, 3, 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TouchCell(0), 0);
  EXPECT_EQ(list->TouchCell(1), 0);
  EXPECT_EQ(list->TouchCell(1), 0);   // unmarked again
  EXPECT_EQ(list->TouchCell(2), 0);
  EXPECT_EQ(list->TouchCell(3), 1);
  int next = -1;
  EXPECT_EQ(list->CompleteSelection(&next), 1);
  EXPECT_EQ(next, 0);
  ASSERT_EQ(Tran().ItemCount(), 3);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 4001u);
  EXPECT_EQ(Tran().GetItem(1)->PluID, 4003u);
  EXPECT_EQ(Tran().GetItem(2)->PluID, 4004u);
  EXPECT_FALSE(list->SelectionPending());
}

TEST_F(SelectionTest, MarkPassingSelMaxIsRefused) {
  CYQList2* list = ProductList(61, 3, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TouchCell(0), 0);
  // A mark counts with its quantity: 1 already marked + 3 passes the limit of 3, while 1 + 2 just
  // reaches it and completes the list.
  g_TradingQuantity = 3;
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(list->TouchCell(1), 0);
  EXPECT_EQ(Message(), "Maximum quantity is 3");
  g_TradingQuantity = 2;
  EXPECT_EQ(list->TouchCell(1), 1);   // exactly 3
}

TEST_F(SelectionTest, RefusedProductsOfTheDispatcher) {
  Product(3001, 500, 1, 30);   // deposit
  Product(3002, 200);
  Exec("UPDATE [Products] SET [AutoQuantity]=1 WHERE [PLU]=3002");
  struct Case {
    const char* name;
    long long plu;
    double quantity;
    const char* message;
  };
  const Case cases[] = {
      {"eleven deposits", 3001, 11, "Maximum quantity for deposits is 10"},
      {"automatic quantity without covers", 3002, 1, "Covers must be set for this product!"},
  };
  for (const Case& c : cases) {
    g_TradingQuantity = c.quantity;
    fake().Touch("MSGBOX.BUTS", 1);
    ProductKey(c.plu);
    EXPECT_EQ(Message(), c.message) << c.name;
    // A refusal must come before a transaction is opened, or an empty one would be left behind.
    EXPECT_FALSE(TranIsOpen()) << c.name;
  }
  // With covers set the same product sells once per cover: 4 x 200 = 800.
  SaleValuesGet().tillCovers = 4;
  ProductKey(3002);
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(Tran().GetLastItem()->Quantity, 4.0f);
  EXPECT_EQ(Tran().GetLastItem()->Amount, 800);
}

TEST_F(SelectionTest, QuantityTypedBeforeTheKeyIsSold) {
  NumPad().SetText("2");
  ProductKey(1234);
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 2.0f);
  EXPECT_EQ(Tran().GetItem(0)->Amount, 500);
}

// The PLU key with no number typed asks for the product by its description (the pick list lists
// from the first description after a pause); nothing is sold when the pick is cancelled or the till
// does not search by text.
TEST_F(SelectionTest, PluKeyWithoutANumberFindsTheProductByItsDescription) {
  // The pick list and the on-screen keyboard of the dialogs on the in-memory screen.
  DialogPanelsAdd();
  TouchApi().KWTKBCreate = [](const char*) { return 1; };
  TouchApi().KWTKBClose = [](const char*) { return 1; };
  TouchApi().KWTKBLock = [](const char*) { return 1; };
  // The new description is meant to sort first, so touching row 0 of the pick list finds this
  // product.
  Exec("UPDATE [Products] SET [Description]='AAA First Lager' WHERE [PLU]=1234");
  InputEvent plu;
  plu.code = 259;
  // Queued ahead of the key, since SaleKeyCommand runs the whole pick before it returns.
  PostInputEvent(kCodeTimeout, 0, 0, 0);
  fake().Touch("PRODPICK.K", 0);
  ASSERT_TRUE(SaleKeyCommand(plu));
  EXPECT_EQ(LastPlu(), 1234u);
  EXPECT_EQ(Tran().ItemCount(), 1);
  // 27 is Escape, which cancels the pick; the count stays at 1.
  fake().Key(27);
  ASSERT_TRUE(SaleKeyCommand(plu));
  EXPECT_EQ(Tran().ItemCount(), 1);
  Exec("UPDATE [CfgTills] SET [PLUText]=0 WHERE [TillNo]=1");
  // The row is changed in the database, so the till's cached settings are loaded again before the
  // key.
  CfgTillCacheLoad(1);
  ASSERT_TRUE(SaleKeyCommand(plu));
  EXPECT_EQ(Tran().ItemCount(), 1);
  EXPECT_FALSE(fake().Visible("PRODPICK"));
}

// A condiment starts condiment mode on its list: the condiments taken there after the first priced one
// are components at no price. Once the list is done the mode ends and products are priced again.
TEST_F(SelectionTest, CondimentModeEndsWithItsList) {
  CYQList2* list = ProductList(62, 0, 2);
  ASSERT_NE(list, nullptr);
  Exec("UPDATE [Products] SET [ProdType]=20 WHERE [PLU] IN (4001, 4002)");
  EXPECT_EQ(list->TouchCell(0), 0);
  EXPECT_EQ(list->TouchCell(1), 0);
  // With a maximum of 0 neither mark completes the list, so the selection is ended explicitly.
  list->SelectionDone();
  int next = -1;
  EXPECT_EQ(list->CompleteSelection(&next), 1);
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().GetItem(0)->Amount, 100);
  EXPECT_EQ(Tran().GetItem(1)->Amount, 0);
  EXPECT_NE(Tran().GetItem(1)->LineFlags & itemflags::kCondiment, 0);
  EXPECT_FALSE(SaleValuesGet().condimentChain);
  // A chain left on would make this sale a component at no price; 250 shows it is priced normally.
  ProductKey(1234);
  EXPECT_EQ(Tran().GetLastItem()->PluID, 1234u);
  EXPECT_EQ(Tran().GetLastItem()->Amount, 250);
}

}  // namespace
