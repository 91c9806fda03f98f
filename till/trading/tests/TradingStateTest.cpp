// The trading screen's state that follows the live transaction, set through the transaction's hooks.
#include "till/network/NetworkHooks.h"
#include "till/trading/Install.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/TradingState.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;

namespace {

class TransactionFile : public TranTest {
 protected:
  void SetUp() override {
    TranTest::SetUp();
    brenlo::trading::Install();
  }
  void TearDown() override {
    brenlo::transaction::TranHooks() = {};
    TranTest::TearDown();
  }
};

// Another till may set this till's next transaction number (command 107) only while it is not trading.
TEST_F(TransactionFile, TradingIsReportedToTheNetworkWhileTheLoopRuns) {
  auto active = brenlo::network::NetHooks().tradingActive;
  ASSERT_NE(active, nullptr);
  const bool was = g_InTrading;
  for (const bool trading : {true, false}) {
    g_InTrading = trading;
    EXPECT_EQ(active(), trading);
  }
  g_InTrading = was;
}

TEST_F(TransactionFile, LoadOfTheLiveTransactionRefreshesTradingState) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.head.ModeFlags |= trnflags::kTillWideFlag;
  t.head.PreOrderFloor = 4;
  item5_def it = MakeItem(1, 100);
  it.ItemFlags |= itemflags::kStockPending | itemflags::kOversellAuth;
  t.AppendItem(it);
  ASSERT_TRUE(t.Save());
  C86Feature::AddRefused(77);

  CTransaction live(1);
  ASSERT_TRUE(live.LoadFrom(CTransaction::TrnFileName(kTrnNo)));
  EXPECT_EQ(0, live.GetItem(0)->ItemFlags & (itemflags::kStockPending | itemflags::kOversellAuth));
  EXPECT_EQ(0, C86Feature::RefusedCount());
  TradingLiveState st = TradingStateGet();
  EXPECT_TRUE(st.tillWideFlag);
  EXPECT_EQ(4, st.preOrderFloor);

  CTransaction copy(kTrnNo);   // not live: the stock marks stay
  ASSERT_TRUE(copy.Load());
  EXPECT_NE(0, copy.GetItem(0)->ItemFlags & itemflags::kStockPending);
}

}  // namespace
