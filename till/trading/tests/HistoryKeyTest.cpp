// The Transaction History key of the trading screen: a sale made by touch and archived by the master's
// consolidation is found on the history screen and opened again as a reverse transaction, whose line
// then shows in the item list.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "till/base/Globals.h"
#include "till/consolidation/Consol.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/Payments.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"
#include "till/screen/ScreenState.h"

using tradingtest::SaleTest;

namespace {

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char out[16];
  std::strftime(out, sizeof out, "%d.%m.%Y", &parts);
  return out;
}

class HistoryKeyTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    g_IsMaster = 1;   // the demo's till 1 is the master: it archives what it folds
    brenlo::consolidation::ConsolRingReset();   // each test's sale has the same number
    // The last key of the trading functions becomes Transaction History (function 96).
    Exec("UPDATE [ListItems] SET [FuncType]=1, [FuncValue]=96, [ItemText]='History' "
         "WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=15");
    Settings("TRANHISTORY_REVERSE=1\r\n");
    std::vector<std::pair<std::string, int>> groups = {{"TITLE", 1}, {"PAGE", 2}, {"CMD", 3}};
    for (const char* column : {"PAYNO", "DATTIM", "TRNNO", "AMOUNT", "TBLNO", "SRVNO", "PYMNO", "VIP", "RFND", "FLAGS"})
      groups.push_back({column, 4});
    fake().AddPanel("TRANHIST", KWTRect{0, 0, 800, 600}, groups);
    fake().AddPanel("PRINTVIEW", KWTRect{0, 0, 800, 600},
                    {{"TITLE", 1}, {"PAGENO", 1}, {"LINE", 25}, {"EXTRA", 1}, {"PRINT", 1}, {"CANCEL", 1},
                     {"LINEUP", 1}, {"LINEDN", 1}, {"PAGEUP", 1}, {"PAGEDN", 1}});
  }
  void TearDown() override {
    g_IsMaster = 0;
    SaleTest::TearDown();
  }
  // Anna (server key 2) logs on; the manager (1, 1234) leaves trading at the end.
  void LogOn() { fake().Touch("FUNC5X3#V.K", 1); }
  void LeaveTrading() {
    fake().Touch("FUNCBOT.EXIT", 0);
    fake().Keys("1\r1234\r");
  }
  // Two Pints of Lager, Subtotal, 20.00 and Cash; the master's consolidation archives the sale.
  void SellAndArchive() {
    ASSERT_EQ(StartOfDay(), 0);
    LogOn();
    fake().Touch("LIST5X6#V.K", 0);
    fake().Touch("LIST5X6#V.K", 0);
    fake().Touch("FUNC5X3#V.K", 2);
    fake().Keys("20.00");
    fake().Touch("FUNC5X3#V.K", 0);
    LeaveTrading();
    ASSERT_EQ(DoTrading(), 1);
    brenlo::consolidation::CConsol consol(brenlo::consolidation::ConsolSettings{});
    ASSERT_EQ(consol.ConsolDo1(), 2) << LogText();   // the sale and the session's opening
    CurrentTranReset();
    fake().TakeWrites();
    fake().itemLists.clear();
  }
};

TEST_F(HistoryKeyTest, APastSaleIsOpenedAgainAsAReverseTransaction) {
  SellAndArchive();

  // The history key, the sale of today, "SCREEN", "Reverse" in the viewer and "YES".
  LogOn();
  fake().Touch("FUNC5X3#V.K", 14);
  fake().Touch("TRANHIST.DATTIM", 1);
  fake().Touch("MSGBOX.BUTS", 0);
  fake().Touch("PRINTVIEW.EXTRA", 0);
  fake().Touch("MSGBOX.BUTS", 0);
  LeaveTrading();
  ASSERT_EQ(DoTrading(), 1);
  const std::vector<std::string> writes = fake().TakeWrites();
  auto written = [&](const std::string& w) { return std::find(writes.begin(), writes.end(), w) != writes.end(); };
  EXPECT_TRUE(written("TRANHIST.TITLE[0] Transaction History " + Today()));
  EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const std::string& w) {
    return w.rfind("TRANHIST.AMOUNT[1] ", 0) == 0 && w.size() > 5 && w.compare(w.size() - 5, 5, "10.40") == 0;
  }));
  EXPECT_TRUE(written("PRINTVIEW.EXTRA[0] Reverse"));
  const std::string log = LogText();
  EXPECT_EQ(log.find("code 352 not available"), std::string::npos) << log;
  EXPECT_NE(log.find("Transaction History: 01000001 opened as reverse"), std::string::npos) << log;
  // The till's transaction is the reverse one with the sale's two lines, shown in the item list when the
  // screen ended.
  ASSERT_TRUE(CurrentTran().Started());
  EXPECT_NE(CurrentTran().head.ModeFlags & trnflags::kReverse, 0);
  ASSERT_EQ(CurrentTran().ItemCount(), 2);
  EXPECT_EQ(CurrentTran().GetItem(1)->PluID, 1001u);
  EXPECT_EQ(fake().ItemList("ITEMLIST1").rows[2].text[1], "Pint of Lager");
}

// The management menu's Transaction History shows the same screen; its viewer offers no "Reverse".
TEST_F(HistoryKeyTest, TheManagementMenuShowsThePastSaleWithoutReverse) {
  SellAndArchive();
  CurrentServerSet(CurrentServer{1, "Manager", 9});
  fake().Touch("PICKER.SEL", 5);   // "More..." to the reports, the utilities and the people page
  fake().Touch("PICKER.SEL", 6);
  fake().Touch("PICKER.SEL", 6);
  fake().Touch("PICKER.SEL", 4);   // Transaction History
  fake().Touch("TRANHIST.DATTIM", 1);
  fake().Touch("MSGBOX.BUTS", 0);   // "SCREEN"
  fake().Touch("PRINTVIEW.CANCEL", 0);
  fake().Touch("TRANHIST.CMD", 0);
  fake().Touch("PICKER.SEL", 6);   // Close till
  EXPECT_EQ(ManagementMenu(1), 0);
  const std::vector<std::string> writes = fake().TakeWrites();
  auto written = [&](const std::string& w) { return std::find(writes.begin(), writes.end(), w) != writes.end(); };
  EXPECT_TRUE(written("TRANHIST.TITLE[0] Transaction History " + Today()));
  EXPECT_TRUE(std::any_of(writes.begin(), writes.end(),
                          [](const std::string& w) { return w.rfind("PRINTVIEW.LINE[0] ", 0) == 0; }));
  EXPECT_FALSE(written("PRINTVIEW.EXTRA[0] Reverse"));
  EXPECT_EQ(LogText().find("CTranHistory::Browse: not available"), std::string::npos);
  EXPECT_FALSE(CurrentTran().Started());
}

}  // namespace
