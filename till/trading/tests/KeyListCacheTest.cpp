// Which key lists get page panels of their own within the button budget, and their warm-up.
#include <gtest/gtest.h>

#include "till/trading/KeyList.h"
#include "till/trading/KeyListCache.h"
#include "till/trading/tests/TradingFixture.h"

namespace {

class KeyListCacheTest : public tradingtest::TradingTest {
 protected:
  void SetUp() override {
    TradingTest::SetUp();
    // The sums below count the demo's lists 10 to 13, the payment list 13 with its first page only: its
    // active-tables list is left out.
    Exec("DELETE FROM ListHdrs WHERE ListNo=14");
    Exec("UPDATE ListHdrs SET NPages=1 WHERE ListNo=13");
    Exec("DELETE FROM ListItems WHERE ListNo=14");
    // List 20 has 2000 buttons (never cached); list 21 one button and no priority.
    Exec("INSERT INTO ListHdrs (ListNo,Description,Rows,Cols,NPages,Location,Priority) "
         "VALUES (20,'Huge',20,10,10,'L',1)");
    Exec("INSERT INTO ListHdrs (ListNo,Description,Rows,Cols,NPages,Location,Priority) "
         "VALUES (21,'Small',1,1,1,'L',0)");
  }
  void TearDown() override {
    StopListWarmUp();
    KeyListBudgetSet(0);
    ListObjectLimitSet(4000);
    for (int list : {10, 11, 12, 13, 20, 21}) CYQList2::SetOwnPanels(list, false);
    TradingTest::TearDown();
  }
  static std::vector<int> Cached() {
    std::vector<int> out;
    for (int list : {10, 11, 12, 13, 20, 21})
      if (IsListCached(list)) out.push_back(list);
    return out;
  }
};

TEST_F(KeyListCacheTest, BudgetCachesEveryListThatFitsButNeverAHugeOne) {
  PrioritizeLists();
  EXPECT_EQ(Cached(), (std::vector<int>{10, 11, 12, 13, 21}));
  EXPECT_NE(LogText().find("Lists prioritized[1]: totalbuts=2166 fast=166 slow=0 prioNotFast=0 slowAlloc=0"),
            std::string::npos)
      << LogText();
}

TEST_F(KeyListCacheTest, BudgetTakesPrioritisedListsFirstUnlessPriorityIsDisabled) {
  Exec("UPDATE ListHdrs SET Priority=0 WHERE ListNo IN (10,11)");
  KeyListBudgetSet(300);   // less the margin of 100: room for all
  PrioritizeLists();
  EXPECT_EQ(Cached(), (std::vector<int>{10, 11, 12, 13, 21}));
  // Room for 150: the prioritised lists 12 and 13 first leave no room for list 10 (90 buttons).
  KeyListBudgetSet(250);
  PrioritizeLists();
  EXPECT_EQ(Cached(), (std::vector<int>{11, 12, 13, 21}));
  // Without priorities the lists come in number order, and list 10 fits first (then the three pages of
  // list 11 do not fit beside it, the smaller 12 and 13 do).
  Settings("LISTSDISABLEPRIORITY=1\r\n");
  PrioritizeLists();
  EXPECT_EQ(Cached(), (std::vector<int>{10, 12, 13, 21}));
  EXPECT_NE(LogText().find("CYQList2::PrioritizeLists1 list priority disabled"), std::string::npos);
}

TEST_F(KeyListCacheTest, ABudgetTooSmallForTheSharedPanelsWarnsAndCachesNothing) {
  KeyListBudgetSet(140);
  fake().Touch("MSGBOX.BUTS", 1);
  PrioritizeLists();
  EXPECT_TRUE(Cached().empty());
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Too many list buttons");
  EXPECT_EQ(fake().Text("MSGBOX.TITLE", 0), "PexonPOS Severe Warning!");
}

TEST_F(KeyListCacheTest, FixedLimitOfTheCommandLine) {
  Settings("KWGUICACHENEW=0\r\n");
  ListObjectLimitSet(0);
  PrioritizeLists();
  EXPECT_TRUE(Cached().empty());
  ListObjectLimitSet(100);
  PrioritizeLists();
  EXPECT_EQ(Cached(), (std::vector<int>{10, 11}));   // 90, then 45 while the total was below 100
  EXPECT_NE(LogText().find("Lists prioritized: fast=135 fast-extra=0 totalbuts=2166"), std::string::npos);
}

TEST_F(KeyListCacheTest, WarmUpCreatesThePagePanelsOfCachedListsAndTheSharedPanelOfOthers) {
  CYQList2::SetOwnPanels(10, true);
  WarmUpListPanels();
  for (const char* panel : {"LIST5X6#10_0", "LIST5X6#10_1", "LIST5X6#10_2", "FUNC5X3#V"})
    EXPECT_NE(fake().Panel(panel), nullptr) << panel;
  EXPECT_EQ(fake().Panel("LIST5X6#10_3"), nullptr);
  // Stopped before it began, the thread creates nothing more.
  fake().Install();
  fake().AddTradingScreen();
  StartListWarmUp();
  StopListWarmUp();
  EXPECT_EQ(fake().Panel("LIST5X6#10_2"), nullptr);
}

}  // namespace
