// Changing a sold line from its key list: the touched line of a dummy product is replaced and followed
// by the products taken next; a touched follow-on line or condiment component is re-priced.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/text/Text.h"
#include "till/screen/InputEvent.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemReplace.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/trading/Dispatcher.h"

using tradingtest::SaleTest;

namespace {

class ItemReplaceTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    ItemReplaceEnd();
  }
  void TearDown() override {
    ItemReplaceEnd();
    SaleTest::TearDown();
  }
  // A key of the list touched and its selection completed.
  static int Take(CYQList2* list, int cell) {
    EXPECT_EQ(list->TouchCell(cell), 1);
    int next = 0;
    return list->CompleteSelection(&next);
  }
  static InputEvent LineTouch(int line) { return InputEvent{EventCode(kClassItemList, line), 1, 0, line}; }
  static void SetSourceList(item5_def& it, int list) { brenlo::le::Put<uint32_t>(it.Rsv64.data(), static_cast<uint32_t>(list)); }
};

TEST_F(ItemReplaceTest, WhichLinesATouchReplaces) {
  using namespace itemflags;
  struct Case {
    const char* name;
    std::function<void(item5_def&)> arrange;
    int line;
    int result;
    int follow, reprice;
    const char* message;
  } cases[] = {
      {"dummy sold from a list", [](item5_def& it) { it.ItemFlags |= salebits::kDummyFromList; }, 1, 1, 1, 0, nullptr},
      {"follow-on line", [](item5_def& it) { it.ItemFlags |= kSecondary; }, 1, 1, 0, 1, nullptr},
      {"condiment component", [](item5_def& it) { it.LineFlags |= kCondiment; }, 1, 1, 0, 1, nullptr},
      {"plain line", [](item5_def&) {}, 1, 0, 0, 0, nullptr},
      {"void dummy", [](item5_def& it) { it.ItemFlags |= salebits::kDummyFromList; it.LineFlags |= kVoid; }, 1, 0, 0, 0, nullptr},
      {"tied follow-on", [](item5_def& it) { it.ItemFlags |= kSecondary; it.PluFlags |= kTiedLine; }, 1, 0, 0, 0, nullptr},
      {"hidden follow-on", [](item5_def& it) { it.ItemFlags |= kSecondary; it.PluFlags |= salebits::kTraitHidden; }, 1, 0, 0, 0, nullptr},
      {"printed follow-on", [](item5_def& it) { it.ItemFlags |= kSecondary; it.DspDone |= 1u << 3; }, 1, 0, 0, 0,
       "You cannot replace an item\nthat has been printed"},
      {"promoted follow-on", [](item5_def& it) { it.ItemFlags |= kSecondary; it.Promotion = 4; }, 1, 0, 0, 0, nullptr},
      {"no source list", [](item5_def& it) { it.ItemFlags |= kSecondary; SetSourceList(it, 0); }, 1, 0, 0, 0, nullptr},
      {"line beyond the sale", [](item5_def& it) { it.ItemFlags |= kSecondary; }, 2, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentTranReset();
    ItemReplaceEnd();
    ASSERT_EQ(Sell(1234), 0);
    item5_def& it = *Tran().GetItem(0);
    SetSourceList(it, 70);
    c.arrange(it);
    fake().Touch("MSGBOX.BUTS", 1);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    InputEvent e = LineTouch(c.line);
    EXPECT_EQ(ItemReplaceSelect(e), c.result);
    EXPECT_EQ(ItemReplace().followLine, c.follow);
    EXPECT_EQ(ItemReplace().repriceLine, c.reprice);
    EXPECT_EQ(Message(), c.message ? c.message : "");
    if (c.result) {
      EXPECT_EQ(e.code, EventCode(kClassList, 70));
      EXPECT_EQ(e.value, 70);
    } else {
      EXPECT_EQ(e.code, EventCode(kClassItemList, c.line));
    }
    fake().events.clear();
  }
}

// The dummy line is replaced by the first product taken from its list, at the band in force, and the
// next product follows it; the old line is kept for error correction. Back on the trading list the
// follow ends.
TEST_F(ItemReplaceTest, DummyLineIsReplacedAndFollowed) {
  CYQList2* list = ProductList(71, 1, 3);
  ASSERT_NE(list, nullptr);
  Exec("UPDATE [Products] SET [ProdType]=40 WHERE [PLU]=4001");
  Exec("UPDATE [Products] SET [Price2]=3.50 WHERE [PLU]=4003");
  ASSERT_EQ(Take(list, 0), 1);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Tran().ItemCount(), 2);
  ASSERT_TRUE(Tran().GetItem(0)->ItemFlags & salebits::kDummyFromList);

  InputEvent touch = LineTouch(1);
  ASSERT_EQ(ItemReplaceSelect(touch), 1);
  EXPECT_EQ(touch.value, 71);
  ItemReplaceShowSelection();
  EXPECT_TRUE(fake().ItemList("ITEMLIST1").rows[1].selected);

  g_TradingQuantity = 2;
  EXPECT_EQ(Take(list, 1), 1);
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 4002u);
  EXPECT_EQ(Tran().GetItem(0)->Quantity, 2.0f);
  EXPECT_EQ(Tran().GetItem(0)->Amount, 400);
  EXPECT_EQ(ItemReplaceCopy().PluID, 4001u);
  Tran().head.PriceBand = 2;
  EXPECT_EQ(Take(list, 2), 1);
  ASSERT_EQ(Tran().ItemCount(), 3);
  EXPECT_EQ(Tran().GetItem(1)->PluID, 4003u);
  EXPECT_EQ(Tran().GetItem(1)->Price, 350);
  EXPECT_EQ(Tran().GetItem(2)->PluID, 1234u);
  EXPECT_EQ(Tran().head.TotValue, 400 + 350 + 250);
  EXPECT_EQ(ItemReplaceCopy().PluID, 4001u);   // the line as it was before the first product

  ListSelectionReset();   // no key list is current: the trading list again
  EXPECT_EQ(ItemReplace().followLine, 0);
  EXPECT_FALSE(fake().ItemList("ITEMLIST1").rows[1].selected);
  EXPECT_EQ(fake().ItemList("ITEMLIST1").selectionMode, 1);
  EXPECT_EQ(Take(list, 0), 1);
  EXPECT_EQ(Tran().ItemCount(), 4);   // sold as a new line
}

// A chain of follow-on lists and the modifier-follow state last while a list chosen from is current;
// back on the list the chain started from, or on the trading list, both end.
TEST_F(ItemReplaceTest, TheRunningSelectionEndsBackOnItsListOrTheTradingList) {
  ASSERT_NE(ProductList(73, 1, 2), nullptr);
  Exec("INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[SelMax],[Location]) "
       "VALUES (74, 'Sides', 2, 3, 1, 1, 'L')");
  Exec("UPDATE [Products] SET [ListMenu]=74 WHERE [PLU]=4001");
  ASSERT_EQ(Sell(1234), 0);
  struct Case {
    const char* name;
    bool backToStart;   // else every list is left: the trading list
  } cases[] = {{"back on the list it started from", true}, {"back on the trading list", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(MenuLists().SelectByNo(73), 1);
    CYQList2* start = MenuLists().GetCurrent();
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->TouchCell(0), 1);
    int next = 0;
    start->CompleteSelection(&next);
    ASSERT_EQ(next, 74);
    ASSERT_TRUE(SelectionChainRunning());
    ItemReplace().followLine = 1;
    ASSERT_EQ(MenuLists().SelectByNo(74), 1);
    ListSelectionReset();   // the follow-on list is being chosen from
    EXPECT_TRUE(SelectionChainRunning());
    EXPECT_EQ(ItemReplace().followLine, 1);
    MenuLists().Back(1);
    if (!c.backToStart) MenuLists().BackToTop();
    ListSelectionReset();
    EXPECT_FALSE(SelectionChainRunning());
    EXPECT_EQ(ItemReplace().followLine, 0);
    EXPECT_EQ(fake().ItemList("ITEMLIST1").selectionMode, 1);
    start->ResetSelection();
    MenuLists().BackToTop();
  }
}

// A follow-on line takes the product touched next: its number, department and group, and the price of
// its band unless it was priced by hand for a product without a price; nothing else is sold.
TEST_F(ItemReplaceTest, FollowOnLineIsRepriced) {
  CYQList2* list = ProductList(72, 1, 3);
  ASSERT_NE(list, nullptr);
  Exec("UPDATE [Products] SET [Dept]=2 WHERE [PLU]=4002");
  Exec("UPDATE [Products] SET [PriceType]=0 WHERE [PLU]=4003");   // no price of its own
  struct Case {
    int cell;
    bool byHand;
    uint64_t plu;
    int32_t price;
    int dept;
  } cases[] = {
      {1, false, 4002, 200, 2},
      {1, true, 4002, 200, 2},
      {0, false, 4001, 100, 1},
      {2, true, 4003, 250, 1},   // the price typed for the line stays
      {2, false, 4003, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plu);
    CurrentTranReset();
    ASSERT_EQ(Sell(1234, 2), 0);
    item5_def& it = *Tran().GetItem(0);
    it.ItemFlags |= itemflags::kSecondary;
    if (c.byHand) it.ItemFlags |= itemflags::kPriceByHand;
    SetSourceList(it, 72);
    InputEvent touch = LineTouch(1);
    ASSERT_EQ(ItemReplaceSelect(touch), 1);
    ItemReplaceShowSelection();
    EXPECT_TRUE(fake().ItemList("ITEMLIST1").rows[1].selected);
    EXPECT_EQ(Take(list, c.cell), 1);
    ItemReplaceShowSelection();
    EXPECT_FALSE(fake().ItemList("ITEMLIST1").rows[1].selected);
    ASSERT_EQ(Tran().ItemCount(), 1);
    EXPECT_EQ(Tran().GetItem(0)->PluID, c.plu);
    EXPECT_EQ(Tran().GetItem(0)->dptno, c.dept);
    EXPECT_EQ(Tran().GetItem(0)->Price, c.price);
    EXPECT_EQ(Tran().GetItem(0)->Amount, 2 * c.price);
    EXPECT_EQ(Tran().head.TotValue, 2 * c.price);
    EXPECT_EQ(ItemReplaceCopy().PluID, 1234u);
    EXPECT_EQ(ItemReplace().repriceLine, 0);
  }
}

// A line chosen for re-pricing whose sale has gone meanwhile: the product taken next is sold as usual.
TEST_F(ItemReplaceTest, StateWhoseLineHasGoneSellsAsUsual) {
  CYQList2* list = ProductList(73, 1, 2);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Sell(1234), 0);
  item5_def& it = *Tran().GetItem(0);
  it.ItemFlags |= itemflags::kSecondary;
  SetSourceList(it, 73);
  InputEvent touch = LineTouch(1);
  ASSERT_EQ(ItemReplaceSelect(touch), 1);
  CurrentTranReset();
  EXPECT_EQ(Take(list, 1), 1);
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 4002u);
  EXPECT_EQ(Tran().GetItem(0)->Amount, 200);
  EXPECT_EQ(ItemReplace().repriceLine, 0);
}

}  // namespace
