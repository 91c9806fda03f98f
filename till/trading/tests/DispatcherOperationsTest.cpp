#include <gtest/gtest.h>

#include "till/exchange/DataMon.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/tests/TradingFixture.h"

using tradingtest::TradingTest;

namespace {

using DispatcherOperationsTest = TradingTest;

// A list is a function list when its panel name begins with "F": the demo's function lists ("F"
// location, "FUNC5X3") and a function bar ("F3"), not the product lists ("L").
TEST_F(DispatcherOperationsTest, FunctionListsAreKnownByTheirPanelName) {
  Exec("UPDATE ListHdrs SET Location='F3' WHERE ListNo=12");
  struct Case {
    int list;
    bool function;
  } cases[] = {{10, false}, {11, true}, {12, true}};
  for (const Case& c : cases) {
    CYQList2* list = CYQList2::Get(c.list, nullptr, 1);
    ASSERT_NE(list, nullptr) << c.list;
    EXPECT_EQ(list->IsFunctionList(), c.function) << list->BasePanel();
  }
}

// The mix-and-match entries are loaded again only when the data monitor asked for it, once.
TEST_F(DispatcherOperationsTest, MixMatchReloadOnlyWhenAsked) {
  g_RecomputeOffers = 0;
  EXPECT_FALSE(MixMatchReloadPending());
  g_RecomputeOffers = 1;
  EXPECT_TRUE(MixMatchReloadPending());
  EXPECT_EQ(g_RecomputeOffers.load(), 0);
  EXPECT_FALSE(MixMatchReloadPending());
}

// The key lists go back to the top one level at a time; the item list's selection mode is its
// control's.
TEST_F(DispatcherOperationsTest, BackToTopEmptiesTheStackAndSelectionModeReachesTheList) {
  ASSERT_EQ(MenuLists().SelectByNo(10), 1);
  ASSERT_EQ(MenuLists().SelectByNo(11), 1);
  ASSERT_EQ(MenuLists().Count(), 2);
  BackToTop();
  EXPECT_EQ(MenuLists().Count(), 0);
  EXPECT_EQ(MenuLists().GetCurrent(), nullptr);
  for (int mode : {1, 0}) {
    TradingItemDisplay().SetSelectionMode(mode);
    EXPECT_EQ(fake().ItemList(TradingItemDisplay().Panel()).selectionMode, mode);
  }
}

}  // namespace
