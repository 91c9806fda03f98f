/*
 * Drives key lists through a faked screen and checks where their pages are drawn, what is loaded
 * from the list tables and which events touched keys give. Lists come either straight from
 * CYQList2::Get, which keeps loaded lists until they are invalidated, or through MenuLists, whose
 * top entry is the current list. The own-panel flag, the list mode and TradingState outlive a
 * single call, so the tests that change them put them back at their end.
 */
#include <gtest/gtest.h>

#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/tests/TradingFixture.h"

using tradingtest::TradingTest;

namespace {

using KeyListTest = TradingTest;

TEST_F(KeyListTest, PagePanelsWithAndWithoutCopies) {
  // List 10 of the demo: 5 x 6, location "L", three pages.
  CYQList2* list = CYQList2::Get(10, nullptr, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->BasePanel(), "LIST5X6");
  EXPECT_EQ(list->PagePanel(), "LIST5X6#V");
  // The list is invalidated and fetched again after the flag changes, and the new object then
  // names its own panel. Pages are asked for from 1 but panels are numbered from 0, so page 2 of
  // list 10 is "#10_1".
  CYQList2::SetOwnPanels(10, true);
  CYQList2::InvalidateList(10);
  list = CYQList2::Get(10, nullptr, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->PagePanel(), "LIST5X6#10_1");
  list->Display(-1);
  EXPECT_TRUE(fake().Visible("LIST5X6#10_1"));
  EXPECT_EQ(fake().Panel("LIST5X6#V"), nullptr);
  CYQList2::SetOwnPanels(10, false);
}

TEST_F(KeyListTest, LoadCapsPagesAndSkipsKeysOutsideTheGrid) {
  Exec("UPDATE ListHdrs SET NPages=12 WHERE ListNo=10");
  // A 5 x 6 grid holds items 1 to 30, at cells 0 to 29, so item 31 would fall on cell 30, which
  // must stay null. The next row lies on page 11, past the cap of 10 pages.
  Exec("INSERT INTO ListItems (ListNo,PageNo,ItemNo,FuncType,FuncValue,ItemText) VALUES (10,1,31,21,1001,'Outside')");
  Exec("INSERT INTO ListItems (ListNo,PageNo,ItemNo,FuncType,FuncValue,ItemText) VALUES (10,11,1,21,1001,'Beyond')");
  Exec("UPDATE ListHdrs SET Link=99 WHERE ListNo=10");
  int isNew = 0;
  CYQList2* list = CYQList2::Get(10, &isNew, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(isNew, 1);
  EXPECT_EQ(list->Pages(), 10);
  EXPECT_EQ(list->Link(), 0);
  EXPECT_EQ(list->CellAt(0)->text, "Pint of Lager");
  EXPECT_EQ(list->CellAt(0)->Code(), 0x1500);   // the product number travels in the value
  EXPECT_EQ(list->CellAt(0)->value, 1001);
  EXPECT_EQ(list->CellAt(30), nullptr);
  CYQList2::Get(10, &isNew, 1);
  EXPECT_EQ(isNew, 0);   // cached
  CYQList2::InvalidateAll();
  CYQList2::Get(10, &isNew, 1);
  EXPECT_EQ(isNew, 1);   // read again after the invalidation
}

TEST_F(KeyListTest, PagingWrapsAndTouchedKeysGiveTheirEvents) {
  ASSERT_EQ(MenuLists().SelectByNo(10), 1);
  CYQList2* list = MenuLists().GetCurrent();
  ASSERT_NE(list, nullptr);
  // Page() counts from 0: stepping back from the first of three pages gives 2, and stepping on
  // from there gives 0, displayed as 1.
  list->StepPage(-1);
  EXPECT_EQ(list->Page(), 2);
  list->StepPage(1);
  EXPECT_EQ(list->Page(), 0);
  EXPECT_EQ(fake().Text("LIST5X6#V.PAGE", 2), "1\n/\n3");
  fake().Touch("LIST5X6#V.K", 0);
  fake().Touch("LIST5X6#V.PAGE", 1);
  std::vector<InputEvent> events = PollAll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, 0x1500);
  EXPECT_EQ(EventNumber(events[0]), 1001);
  EXPECT_EQ(events[1].code, 0x603);
}

TEST_F(KeyListTest, StackHoldsTenAndListModeKeepsOneEntry) {
  // Lists 12 and 10 alternate, so repeats take an entry each and the tenth is list 10. The
  // eleventh selection is refused and leaves list 10 current.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(MenuLists().SelectByNo(i % 2 ? 10 : 12), 1);
  EXPECT_EQ(MenuLists().SelectByNo(11), 0);
  EXPECT_EQ(MenuLists().Count(), 10);
  EXPECT_EQ(MenuLists().GetCurrent()->ListNo(), 10);
  MenuLists().BackToTop();
  EXPECT_EQ(MenuLists().GetCurrent(), nullptr);
  Settings("LISTMODE=1\r\n");
  GetListMode(1);
  // Four selections leave two entries here, where the mode used above would have stacked four.
  for (int n : {12, 10, 11}) ASSERT_EQ(MenuLists().SelectByNo(n), 1);
  ASSERT_EQ(MenuLists().SelectByNo(10), 1);
  EXPECT_EQ(MenuLists().Count(), 2);
  EXPECT_EQ(MenuLists().GetCurrent()->ListNo(), 10);
  Settings("");
  GetListMode(1);
}

TEST_F(KeyListTest, StyleFourGivesThePadTheItemListWidthAndFuncBotStays) {
  fake().AddPanel("FUNCBOT", {0, 700, 1024, 738}, {{"K", 10}});
  // Global state set for the style calls and returned to 0 at the end.
  TradingState = 2;
  ASSERT_EQ(ScreenSet().ApplyLoggedOnStyle(4), 1);
  const KWTRect item = fake().Panel("ITEMLIST1")->designed;
  const KWTRect pad = fake().Panel("NUMERIC")->placed;
  EXPECT_EQ(pad.left, item.left);
  EXPECT_EQ(pad.right, item.right);
  ASSERT_EQ(ScreenSet().ApplyLoggedOnStyle(1), 1);
  const KWTRect bot = fake().Panel("FUNCBOT")->placed;
  EXPECT_EQ(bot.top, 700);
  EXPECT_EQ(bot.left, 0);
  EXPECT_EQ(fake().Panel("FUNC5X3")->placed.top, fake().Panel("FUNC5X3")->designed.top);
  EXPECT_EQ(ScreenSet().ApplyLoggedOnStyle(5), 0);
  TradingState = 0;
}

}  // namespace
