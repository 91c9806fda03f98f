// The transaction's calls into the areas above it go through its hooks, and run without them.
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;
using brenlo::transaction::TranHooks;

namespace {

struct HookCalls {
  int journalRecords = 0, transfers = 0, depositSyncs = 0, tabServer = -1, tabTotal = -1;
  std::vector<uint32_t> depositsCompleted;
  int liveLoads = 0;
  uint16_t liveFloor = 0;
  bool journalOn = false;
};
HookCalls g_calls;

class TransactionHooksTest : public TranTest {
 protected:
  void SetUp() override {
    TranTest::SetUp();
    g_calls = HookCalls();
    auto& h = TranHooks();
    h.journalEnabled = [] { return g_calls.journalOn; };
    h.journalRecord = [](const CTransaction&, const CTransaction&) { return ++g_calls.journalRecords; };
    h.xmlAppend = [](const std::string&, int) { return ++g_calls.transfers > 0; };
    h.depositPrepaymentsSync = [](CTransaction&) { ++g_calls.depositSyncs; };
    h.depositPayComplete = [](int32_t, uint32_t deposit) {
      g_calls.depositsCompleted.push_back(deposit);
      return 1;
    };
    h.serverTabPost = [](int server, int32_t total) {
      g_calls.tabServer = server;
      g_calls.tabTotal = total;
    };
    h.liveTransactionLoaded = [](uint16_t, uint16_t floor, uint16_t) {
      ++g_calls.liveLoads;
      g_calls.liveFloor = floor;
    };
  }
  void TearDown() override {
    TranHooks() = {};
    CGlobalStatus::SetUsePexonBOS(false);
    tranenv::SetServerTabsInUse(false);
    TranTest::TearDown();
  }
};

TEST_F(TransactionHooksTest, SaveCallsTheJournalTheTransferAndTheDepositsOnlyWhenDue) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.AppendItem(MakeItem(1, 100));
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(1, g_calls.depositSyncs);
  EXPECT_EQ(0, g_calls.journalRecords);   // journal off
  EXPECT_EQ(0, g_calls.transfers);        // no back-office transfer configured

  g_calls.journalOn = true;
  CGlobalStatus::SetUsePexonBOS(true);
  t.AppendItem(MakeItem(2, 100));
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(2, g_calls.depositSyncs);
  EXPECT_EQ(1, g_calls.journalRecords);
  EXPECT_EQ(1, g_calls.transfers);
}

TEST_F(TransactionHooksTest, LoadOfTheLiveTransactionOnlyTellsTrading) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.head.PreOrderFloor = 6;
  ASSERT_TRUE(t.Save());
  CTransaction copy(kTrnNo);
  ASSERT_TRUE(copy.Load());
  EXPECT_EQ(0, g_calls.liveLoads);
  CTransaction live(1);
  ASSERT_TRUE(live.LoadFrom(CTransaction::TrnFileName(kTrnNo)));
  EXPECT_EQ(1, g_calls.liveLoads);
  EXPECT_EQ(6, g_calls.liveFloor);
}

TEST_F(TransactionHooksTest, ServerTabAndDepositPaymentsReachTheirOwners) {
  tranenv::SetServerTabsInUse(true);
  CTransaction t(kTrnNo);
  t.head.SrvNo = 4;
  t.AppendItem(MakeItem(1, 100));
  t.AppendItem(MakeItem(2, 250));
  ASSERT_EQ(1, t.RemoveItem(0));
  EXPECT_EQ(4, g_calls.tabServer);
  EXPECT_EQ(250, g_calls.tabTotal);

  payment3_def pre = MakePayment(5, 300);
  pre.pymtype = payflags::kTypeDeposit;
  pre.DepositID = 31;
  t.AddPrepayment(pre);
  ASSERT_EQ(1, t.SettlePrepayments());
  EXPECT_EQ(std::vector<uint32_t>{31}, g_calls.depositsCompleted);
}

TEST_F(TransactionHooksTest, WithoutOwnersTheTransactionStillSavesAndLoads) {
  TranHooks() = {};
  tranenv::SetServerTabsInUse(true);
  CGlobalStatus::SetUsePexonBOS(true);
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.head.SrvNo = 4;
  t.AppendItem(MakeItem(1, 100));
  t.AppendItem(MakeItem(2, 100));
  ASSERT_EQ(1, t.RemoveItem(0));
  ASSERT_TRUE(t.Save());
  CTransaction live(1);
  ASSERT_TRUE(live.LoadFrom(CTransaction::TrnFileName(kTrnNo)));
  EXPECT_EQ(1, live.ItemCount());
  EXPECT_FALSE(t.XmlTransfer(live, false, false));
}

}  // namespace
