// VOID TRN: the whole open sale is voided after the operator confirms, its lines logged with "X";
// refusals leave it as it was.
#include <gtest/gtest.h>

#include <string>

#include "till/accounts/Deposits.h"
#include "till/base/NetSettings.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/ScreenState.h"
#include "till/trading/SalesLog.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/TranVoid.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

using TranVoidTest = SaleTest;

// What the back-office export was handed.
uint32_t g_PostedTrnNo = 0;
uint16_t g_PostedFlags = 0;

TEST_F(TranVoidTest, ConfirmedVoidLogsEveryLineAndClosesTheSale) {
  root_.Write("SALES/keep", "");
  g_NetSettings.plSal1 = "SALES";
  SalesLogReset();
  Product(1500, 120);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(1500, 2), 0);
  Tran().SetItemVoid(1, true);
  const uint32_t voided = Tran().head.TrnNo;
  brenlo::transaction::TranHooks().cashRspPostTransaction = [](CTransaction& t) {
    g_PostedTrnNo = t.head.TrnNo;
    g_PostedFlags = t.head.StateFlags;
    return 1;
  };
  fake().Touch("MSGBOX.BUTS", 0);   // Yes
  EXPECT_TRUE(VoidTransactionCommand(true));
  EXPECT_EQ(Message(), "Void Transaction ?");
  EXPECT_NE(CurrentTran().head.TrnNo, voided);
  EXPECT_FALSE(TranIsOpen() && CurrentTran().ItemCount() > 0);
  EXPECT_EQ(g_PostedTrnNo, voided);
  EXPECT_TRUE(g_PostedFlags & trnflags::kVoid);
  brenlo::registry::yqtrx_def entry;
  EXPECT_TRUE(!brenlo::registry::Registry().FindTable(0, 7, entry) || entry.TrnNo != voided);
  SalesLogClose();
  const std::string log = root_.Read("SALES/PLUSALES.001");
  EXPECT_NE(log.find(",00001234,NX,1,250,"), std::string::npos) << log;
  EXPECT_NE(log.find(",00001500,NVX,2,120,"), std::string::npos) << log;
  g_NetSettings.plSal1.clear();
  SalesLogReset();
}

// Voiding a sale of deposits cancels them, voided lines' deposits too; a refund's deposits are kept.
TEST_F(TranVoidTest, AVoidedSaleCancelsTheDepositsItSold) {
  for (bool refund : {false, true}) {
    SCOPED_TRACE(refund);
    CurrentTranReset();
    int32_t ids[2] = {};
    for (int32_t& id : ids) {
      deposit_def d = DepositEmpty();
      d.Value = 1000;
      ASSERT_EQ(1, CDepositControl::RequestNew(d));
      id = d.ID;
    }
    ASSERT_EQ(Sell(1234), 0);
    for (int32_t id : ids) {
      item5_def line;
      line.PluID = 1234;
      line.Quantity = line.QuantityOriginal = 1;
      line.Price = line.Amount = 1000;
      line.DepositID = static_cast<uint32_t>(id);
      if (refund) line.LineFlags |= itemflags::kRefund;
      ASSERT_TRUE(Tran().AddItem(line));
    }
    Tran().SetItemVoid(2, true);
    EXPECT_EQ(1, VoidTransaction(false));
    for (int32_t id : ids) {
      deposit_def d = DepositEmpty();
      d.ID = id;
      ASSERT_EQ(1, CDepositControl::Query(d));
      EXPECT_EQ(refund ? kDepositUnpaid : kDepositCancelled, d.Status) << id;
    }
  }
}

TEST_F(TranVoidTest, Refusals) {
  NothingToCorrectTake();
  EXPECT_FALSE(VoidTransactionCommand(true));
  EXPECT_TRUE(NothingToCorrectTake());
  struct Case {
    const char* name;
    void (*arrange)(CTransaction&);
    int button;
    const char* message;
  } cases[] = {
      {"answered No", [](CTransaction&) {}, 2, "Void Transaction ?"},
      {"split", [](CTransaction& t) { t.head.ModeFlags |= trnflags::kFromSplit; }, 1, "You cannot void a split transaction"},
      {"locked mix-and-match", [](CTransaction& t) { t.GetItem(0)->PluFlags |= itemflags::kSplitKeptDeal; }, 1,
       "You may not void a transaction containing locked MixMatch items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentTranReset();
    ASSERT_EQ(Sell(1234), 0);
    c.arrange(Tran());
    fake().Touch("MSGBOX.BUTS", c.button);
    EXPECT_FALSE(VoidTransactionCommand(true));
    EXPECT_EQ(Message(), c.message);
    EXPECT_TRUE(TranIsOpen());
    EXPECT_FALSE(Tran().head.StateFlags & trnflags::kVoid);
    fake().events.clear();
  }
}

}  // namespace
