#include <gtest/gtest.h>

#include "till/accounts/Bookings.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/payments/PaymentHooks.h"
#include "till/registry/RegistryEntry.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Logon.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/registry/RegistryEntry.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/sale/SplitPayState.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/Subtotal.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

class PaymentScreenTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Product(5001, 1234);
  }
  std::string Row(int row, int column) { return fake().ListRow("PAYPAN", row).text[column]; }
  InputEvent CashKey() { return InputEvent{EventCode(kClassPayment, 1), 1, 0, 0}; }
};

TEST_F(PaymentScreenTest, CashWithChangeSettlesTheSale) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  NumPad().SetText("20.00");
  EXPECT_EQ(CheckPaymentMethod(CashKey(), 0, 0, 0), 0);
  TradingPayDisplay().Update(Tran());
  EXPECT_EQ(Row(5, 1), "Final total");
  EXPECT_EQ(Row(5, 2), "12.34");
  EXPECT_EQ(Row(8, 1), "Amount Due");
  EXPECT_EQ(Row(8, 2), "0.00");
  EXPECT_EQ(Row(9, 1), "CHANGE ");
  EXPECT_EQ(Row(9, 2), "7.66");
  EXPECT_NE(Tran().head.StateFlags & trnflags::kClosed, 0);
  EXPECT_FALSE(TranIsOpen());
}

// A full disk at the close: the cashier is told, the paid bill stays open on the payment screen, and the
// next payment key closes it once the disk takes the file, without a second payment.
TEST_F(PaymentScreenTest, ACloseThatCannotBeSavedIsSaidAndTheNextKeyClosesIt) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  NumPad().SetText("20.00");
  fake().Touch("MSGBOX.BUTS", 0);   // OK
  brenlo::file::SetWriteFailureForTest(0, ENOSPC);
  EXPECT_EQ(CheckPaymentMethod(CashKey(), 0, 0, 0), 3);
  brenlo::file::SetWriteFailureForTest(-1, 0);
  EXPECT_EQ(Message(), "The sale could not be saved (the disk may be full): it is not closed.\n"
                       "Press a payment key to close it again.");
  EXPECT_EQ(Tran().head.StateFlags & trnflags::kClosed, 0);
  EXPECT_TRUE(TranIsOpen());
  EXPECT_EQ(Tran().PaymentCount(), 1);

  EXPECT_EQ(CheckPaymentMethod(CashKey(), 0, 0, 0), 0);
  EXPECT_NE(Tran().head.StateFlags & trnflags::kClosed, 0);
  EXPECT_EQ(Tran().PaymentCount(), 1);
  CTransaction saved(Tran().FileName());
  ASSERT_TRUE(saved.Load(0));
  EXPECT_TRUE(saved.IsComplete());
}

TEST_F(PaymentScreenTest, WithoutPaymentTheTotalIsDue) {
  ASSERT_EQ(Sell(5001), 0);
  TradingPayDisplay().Update(Tran());
  EXPECT_EQ(Row(8, 1), "Amount Due");
  EXPECT_EQ(Row(8, 2), "12.34");
  EXPECT_EQ(Row(9, 1), "CHANGE");
  EXPECT_EQ(Row(9, 2), "");
}

TEST_F(PaymentScreenTest, EntryAboveTheLimitTendersTheLimit) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  NumPad().SetText("99999999.99");
  CheckPaymentMethod(CashKey(), 0, 0, 0);
  ASSERT_EQ(Tran().PaymentCount(), 1);
  EXPECT_EQ(Tran().GetPayment(0)->Tender, 999999999);
}

TEST_F(PaymentScreenTest, PartPaymentStaysOnThePaymentScreen) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  NumPad().SetText("5.00");
  EXPECT_EQ(CheckPaymentMethod(CashKey(), 0, 0, 0), 3);
  TradingPayDisplay().Update(Tran());
  EXPECT_EQ(Row(8, 2), "7.34");
  EXPECT_EQ(Row(6, 1), "Tender Type Cash");
  EXPECT_EQ(Row(6, 2), "5.00");
}

// A bill paid in part that went back to trading: the next command through the dispatcher ends on the
// payment screen.
TEST_F(PaymentScreenTest, ACommandAfterAPartPaymentEndsInThePaymentState) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  NumPad().SetText("5.00");
  ASSERT_EQ(CheckPaymentMethod(CashKey(), 0, 0, 0), 3);
  TradingState = 2;
  EXPECT_TRUE(TradingDispatchInput(InputEvent{341, 0, 0, 0}));
  EXPECT_EQ(TradingState, 3);
  // Without a payment the command leaves the state as it was.
  Tran().RemovePayment(0);
  TradingState = 2;
  EXPECT_TRUE(TradingDispatchInput(InputEvent{341, 0, 0, 0}));
  EXPECT_EQ(TradingState, 2);
}

// The last paid order on the logon screen: the method's name, "Various" for two methods, a cashback
// row only with a cashback, the change or "-"; without a sale "None" "Available" and empty cells.
TEST_F(PaymentScreenTest, LastPaidOrderPanel) {
  struct Pay {
    int method;
    int32_t tender, cashback, change;
  };
  struct Case {
    const char* name;
    std::vector<Pay> payments;
    std::vector<std::string> rows;   // COL1 and COL2 of the four rows
  };
  const std::vector<Case> cases = {
      {"cash", {{0, 2000, 0, 766}}, {"Sales Total", "12.34", "Cash", "20.00", "", "", "Change", "7.66"}},
      {"two methods", {{0, 1000, 0, 0}, {1, 234, 0, 0}}, {"Sales Total", "12.34", "Various", "12.34", "", "", "Change", "-"}},
      {"cashback", {{1, 2234, 1000, 0}}, {"Sales Total", "12.34", "Card", "12.34", "Cashback", "10.00", "Change", "-"}},
      {"no payment", {}, {"Sales Total", "12.34", "???", "0.00", "", "", "Change", "-"}},
      {"none", {}, {"None", "", "Available", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTransaction* shown = nullptr;
    if (c.rows[0] == "Sales Total") {
      ASSERT_EQ(Sell(5001), 0);
      for (const Pay& pay : c.payments) {
        payment3_def p{};
        p.PayMeth = static_cast<uint16_t>(pay.method);
        p.Tender = pay.tender;
        p.Amount = pay.tender - pay.change - pay.cashback;
        p.Cashback = pay.cashback;
        p.Change = pay.change;
        ASSERT_TRUE(Tran().AddPayment(p, 0));
        payment3_def& added = *Tran().GetPayment(Tran().PaymentCount() - 1);
        added.Cashback = pay.cashback;
        added.Change = pay.change;
      }
      shown = &Tran();
    }
    fake().TakeWrites();
    LastPaidOrderPanel(shown);
    const std::vector<std::string> writes = fake().TakeWrites();
    for (int row = 0; row < 4; ++row)
      for (int col = 1; col <= 2; ++col) {
        const std::string& want = c.rows[static_cast<size_t>(row * 2 + col - 1)];
        const std::string line = "LOGGEDOFFRCT.COL" + std::to_string(col) + "[" + std::to_string(row) + "]" +
                                 " " + want;
        EXPECT_NE(std::find(writes.begin(), writes.end(), line), writes.end()) << line << "\n" << testing::PrintToString(writes);
      }
    if (shown) {
      Tran().Cancel();
      CurrentTranReset();
    }
  }
}

TEST_F(PaymentScreenTest, VatCreditLettersPerMethod) {
  Settings("PAYVATCREDITS=3B 7X 99C\r\n");
  PayVatCreditsLoad();
  EXPECT_TRUE(PayVatCreditsEnabled());
  EXPECT_EQ(GetPayVatCreditRate(3), 1);
  EXPECT_EQ(GetPayVatCreditRate(7), 0);
  EXPECT_EQ(GetPayVatCreditRate(99), -1);
  EXPECT_EQ(GetPayVatCreditRate(2), -1);
  Settings("");
  PayVatCreditsLoad();
  EXPECT_FALSE(PayVatCreditsEnabled());
}

TEST_F(PaymentScreenTest, SubtotalOfNothingOpen) {
  TradingState = 2;
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(SubtotalToPayment(), 2);
  EXPECT_EQ(Message(), "Transaction not active");
}

TEST_F(PaymentScreenTest, ZeroTotalAsksAndOkClosesAndLogsOff) {
  Product(5002, 0);
  ASSERT_EQ(Sell(5002), 0);
  TradingState = 2;
  fake().Touch("MSGBOX.BUTS", 2);   // Cancel
  EXPECT_EQ(SubtotalToPayment(), 2);
  EXPECT_EQ(Message(), "The total amount is zero");
  EXPECT_TRUE(TranIsOpen());
  fake().Touch("MSGBOX.BUTS", 0);   // OK
  EXPECT_EQ(SubtotalToPayment(), 0);
  EXPECT_NE(Tran().head.StateFlags & trnflags::kClosed, 0);
  EXPECT_EQ(CurrentServerGet().number, 0);
}

TEST_F(PaymentScreenTest, SubtotalOfASaleGoesToPayment) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 2;
  EXPECT_EQ(SubtotalToPayment(), 3);
}

TEST_F(PaymentScreenTest, CancelAfterAPaymentAsksAndUndoes) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  fake().Keys("5.00");
  fake().Touch("FUNC5X3#V.K", 0);    // the payment list's Cash key
  fake().Touch("FUNCBOT.EXIT", 0);   // cancel
  fake().Touch("MSGBOX.BUTS", 0);             // Yes
  ScreenSet().Apply(0, 0);
  PaymentScreen();
  EXPECT_EQ(Message(), "A payment has been made and will be lost if you Exit\nContinue with Exit?");
  EXPECT_EQ(TradingState, 2);
  EXPECT_EQ(Tran().PaymentCount(), 0);
  EXPECT_EQ(Tran().GetBalanceDue(), 1234);
  // No bookings manager waits for a deposit's payment: the screen goes on as without it.
  EXPECT_EQ(BookingManagerActive(), 0);
  CTransaction saved(Tran().FileName());
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.PaymentCount(), 0);
}

// Cancel while a card payment waits at the terminal, or while the bill is lodged at the payment system's
// own terminals: No keeps it there and the server leaves the screen; Yes stops the terminal's payments
// (the plain driver stops at once) and the sale goes back to trading.
TEST_F(PaymentScreenTest, CancelWithACardPaymentAtTheTerminal) {
  struct Case {
    uint16_t flag;
    int button;
    int state;
    bool stillPending;
  };
  for (const Case c : {Case{trnflags::kPaymentPending, 1, 0, true}, Case{trnflags::kPaymentPending, 0, 2, false},
                       Case{brenlo::registry::regflags::kLodged, 1, 0, true},
                       Case{brenlo::registry::regflags::kLodged, 0, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.flag << " " << c.button);
    CurrentServerSet(CurrentServer{7, "Seven", 1});
    CurrentTranReset();
    ASSERT_EQ(Sell(5001), 0);
    Tran().head.StateFlags |= c.flag;
    Tran().Save(1);
    const std::string file = Tran().FileName();
    TradingState = 3;
    fake().Touch("FUNCBOT.EXIT", 0);
    fake().Touch("MSGBOX.BUTS", c.button);
    ScreenSet().Apply(0, 0);
    PaymentScreen();
    EXPECT_EQ(Message(), "Stop Payments and return to Trading?");
    EXPECT_EQ(TradingState, c.state);
    CTransaction saved(file);
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ((saved.head.StateFlags & c.flag) != 0, c.stillPending);
  }
}

// A bill lodged at the payment system's terminals (its card payment done there, settled later by the
// driver's monitor) leaves the payment screen at once, as a payment pending at a terminal does.
TEST_F(PaymentScreenTest, ALodgedBillLeavesThePaymentScreen) {
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  EXPECT_EQ(PaymentStateAfterTender(), 3) << "unpaid, nothing at a terminal: the screen stays";
  Tran().head.StateFlags |= brenlo::registry::regflags::kLodged;
  EXPECT_EQ(PaymentStateAfterTender(), 0);
}

// A cancel that the server's time-out gave goes back to trading and logs the server off there; one by
// hand leaves him on.
TEST_F(PaymentScreenTest, ServerTimeOutCancelLogsTheServerOffAfterIt) {
  for (const int source : {static_cast<int>(kSrcServerTimeout), static_cast<int>(kSrcCell)}) {
    SCOPED_TRACE(source);
    CurrentTranReset();
    ASSERT_EQ(Sell(5001), 0);
    TradingState = 3;
    KWTouch().source = source;
    KWTouch().pendingKeyCode = 0;
    PaymentScreenCommand(InputEvent{kCodeCancel, 0, 0, 0});
    EXPECT_EQ(TradingState, 2);
    EXPECT_EQ(KWTouch().pendingKeyCode, source == kSrcServerTimeout ? kCodeServerNo : 0);
  }
  KWTouch().pendingKeyCode = 0;
  KWTouch().source = 0;
}

// Leaving the screen for the logon screen takes nothing of the bill's customer or room along.
TEST_F(PaymentScreenTest, SettledSaleLeavesNoCustomerOrRoom) {
  ASSERT_EQ(Sell(5001), 0);
  PendingTran().customer = 12;
  PendingTran().room = 3;
  TradingState = 3;
  fake().Keys("20.00");
  fake().Touch("FUNC5X3#V.K", 0);
  ScreenSet().Apply(0, 0);
  PaymentScreen();
  EXPECT_EQ(TradingState, 0);
  EXPECT_EQ(PendingTran().customer, 0u);
  EXPECT_EQ(PendingTran().room, 0);
  EXPECT_EQ(CurrentTableNo(), 0);
}

TEST_F(PaymentScreenTest, UndoWithoutPaymentChangesNothing) {
  ASSERT_EQ(Sell(5001), 0);
  ASSERT_TRUE(LoadPaymentCopy());
  const int items = Tran().ItemCount();
  const int32_t total = Tran().head.TotValue;
  UndoPayment();
  EXPECT_FALSE(PaymentCopyLoaded());
  EXPECT_EQ(Tran().ItemCount(), items);
  EXPECT_EQ(Tran().head.TotValue, total);
  EXPECT_TRUE(TranIsOpen());
}

TEST_F(PaymentScreenTest, GratuityUpToFifteenPercent) {
  Product(5003, 2000);
  ASSERT_EQ(Sell(5003), 0);
  struct Case {
    const char* typed;
    int32_t result;
  };
  // 300 pence is the ceiling; 3.00 is read as pounds; 301 is refused and asked again (then cancelled).
  fake().Keys("300\r");
  EXPECT_EQ(GratuityEnter(), 300);
  fake().Keys("3.00\r");
  EXPECT_EQ(GratuityEnter(), 300);
  fake().Keys("301\r");
  fake().Touch("MSGBOX.BUTS", 1);
  fake().Touch("PROMPTBOX.BUTS", 1);
  EXPECT_EQ(GratuityEnter(), 0);
  EXPECT_EQ(Message(), "Gratuity over limit");
}

// A deposit prepayment is checked with the deposit store before it is tendered: one whose deposit can
// still be used stays, one the store does not know goes with the reason logged once.
TEST_F(PaymentScreenTest, DepositPrepaymentsStayOnlyWhileTheirDepositsCanBeUsed) {
  deposit_def d = DepositEmpty();
  d.Value = 500;
  ASSERT_EQ(CDepositControl::RequestNew(d), 1);
  ASSERT_EQ(CDepositControl::SetStatus(d.ID, kDepositConfirmed, 0), 1);
  ASSERT_EQ(Sell(5001), 0);
  for (uint32_t deposit : {static_cast<uint32_t>(d.ID), 77u}) {
    payment3_def pre{};
    pre.PayMeth = 0;
    pre.pymtype = 8;
    pre.DepositID = deposit;
    pre.Amount = 500;
    Tran().AddPrepayment(pre);
  }
  TradingState = 3;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(DoTradingPay(), 1);
    ASSERT_EQ(Tran().PrepaymentCount(), 1);
    EXPECT_EQ(Tran().GetPrepayment(0)->DepositID, static_cast<uint32_t>(d.ID));
  }
  const std::string log = root_.Read("DATA/LOG/CURRENT.TXT");
  const char* line = "dtHandlePrepays: Deposit prepayment 77 removed from tran";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
  EXPECT_NE(log.find("Deposit 77 could not obtain status"), std::string::npos) << log;
}

}  // namespace

namespace {

// After a tender: a table bill whose card payment goes on at the terminal goes back to the tables (1)
// while the till stays down or a split of it is being paid; a bar sale waiting at the terminal logs
// the server off (0), forgetting the last table; a part payment stays (3); a split paid in full ends
// finished, for its table to open again.
TEST_F(PaymentScreenTest, TheStateAfterATenderAndTheSplitBeingPaid) {
  struct Case {
    const char* name;
    int stayDown, table;
    bool pending, splitPaying;
    const char* entry;
    int state;
    int splitAfter;
  } cases[] = {
      {"staying down", 1, 4, true, false, "5.00", 1, kSplitNone},
      {"a split paid", 0, 4, true, true, "5.00", 1, kSplitPaying},
      {"at the bar", 1, 0, true, false, "5.00", 0, kSplitNone},
      {"part paid", 0, 4, false, false, "5.00", 3, kSplitNone},
      {"split paid in full", 0, 4, false, true, "20.00", 1, kSplitFinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(brenlo::text::Format("UPDATE CfgTills SET StayDown=%d WHERE TillNo=1", c.stayDown).c_str());
    CfgTillCacheLoad(1);
    CurrentTranReset();
    ASSERT_EQ(Sell(5001), 0);
    Tran().head.TblNo = static_cast<uint16_t>(c.table);
    if (c.pending) Tran().head.StateFlags |= trnflags::kPaymentPending;
    Tran().Save(1);
    SplitPayStateSet(c.splitPaying ? kSplitPaying : kSplitNone, c.table);
    LastTableGet() = LastTable{9, 0, 1};
    TradingState = 3;
    NumPad().SetText(c.entry);
    EXPECT_EQ(CheckPaymentMethod(CashKey(), 0, 0, 0), c.state);
    EXPECT_EQ(SplitPayStateGet(), c.splitAfter);
    EXPECT_EQ(LastTableGet().table, c.state == 0 ? 0 : 9);
    if (c.splitAfter == kSplitFinished) {
      EXPECT_EQ(SplitPayTakeFinished(), 4);
      EXPECT_EQ(SplitPayStateGet(), kSplitNone);
    }
  }
  SplitPayStateSet(kSplitNone, 0);
  Exec("UPDATE CfgTills SET StayDown=0 WHERE TillNo=1");
  CfgTillCacheLoad(1);
}

// The payment list's Deposits key opens the deposits menu for the entered deposit; the entry goes.
TEST_F(PaymentScreenTest, TheDepositsKeyOpensTheDepositsMenu) {
  DialogPanelsAdd();
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  NumPad().SetText("1");   // the list
  fake().Touch("DEPOSITLIST.BUTS", 0);
  PaymentScreenCommand(InputEvent{366, 0, 0, 0});
  EXPECT_EQ(fake().Text("DEPOSITLIST.TITLE", 0), "List of Deposits");
  EXPECT_TRUE(NumPad().text.empty());
  EXPECT_EQ(TradingState, 3);
}

}  // namespace
