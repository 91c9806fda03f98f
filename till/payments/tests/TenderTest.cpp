// The tender: a cash sale settled with change, a sale paid by two tenders, refusals that leave the
// transaction as it was, and the entry and balance as the amount.
#include <cmath>
#include <filesystem>

#include "platform/file/File.h"
#include "till/payments/tests/PaymentTestSupport.h"

using namespace paytest;
using Tender = PaymentTest;
using brenlo::screen::testing::Fake;

namespace {
// Walks the folder and its subfolders and adds 1 for each file with the TRQ extension. With the
// error code passed in, a folder that cannot be opened gives an empty walk and a count of 0
// instead of an exception.
int QueuedFiles(const std::string& dir) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    n += e.path().extension() == ".TRQ";
  return n;
}
}  // namespace

TEST_F(Tender, CashSaleSettlesWithChangeAndIsFinalisedOnce) {
  CTransaction& t = Sale();
  // The first argument is the method's PymNo less one, so 0 is cash. The sale is for 1250: of the
  // 2000 handed over, 1250 is the amount and 750 the change.
  ASSERT_EQ(1, doPayment0(0, 2000, nullptr, 0, 0));
  ASSERT_EQ(1, t.PaymentCount());
  const payment3_def& p = *t.GetPayment(0);
  EXPECT_EQ(0, p.PayMeth);
  EXPECT_EQ(2000, p.Tender);
  EXPECT_EQ(1250, p.Amount);
  EXPECT_EQ(750, p.Change);
  EXPECT_EQ(1, p.ShiftID);
  EXPECT_NE(0, t.head.StateFlags2 & trnflags::kCashedOff);
  EXPECT_NE(0, t.head.StateFlags2 & trnflags::kReceiptAtFinal);
  EXPECT_TRUE(t.IsComplete());
  // The counts are exact because settling has effects outside the transaction. A second pass
  // through it would print, open the drawer or queue the sale again.
  EXPECT_EQ(1, CallCount("PrintReceipt"));
  EXPECT_EQ(1, CallCount("CashRsp"));
  EXPECT_EQ(1, CallCount("POFinal"));
  EXPECT_EQ(1, CallCount("OpenDrawer(0)"));
  EXPECT_EQ(1, CallCount("OpenDrawerAndWait(0)"));
  EXPECT_EQ(1, CallCount("CanteenPaymentStamp"));
  EXPECT_EQ(1, QueuedFiles(root_->Path("DATA")));
  CTillVars vars;
  EXPECT_EQ(static_cast<int32_t>(t.head.TrnNo), vars.Value("LastClose", 0));
}

TEST_F(Tender, TwoTendersSettleOnTheSecond) {
  CTransaction& t = Sale();
  ASSERT_EQ(1, doPayment0(2, 500, nullptr, 0, 0));
  EXPECT_FALSE(t.IsComplete());
  EXPECT_EQ(0, t.head.StateFlags2 & trnflags::kCashedOff);
  EXPECT_EQ(0, CallCount("OpenDrawer(0)"));
  ASSERT_EQ(1, doPayment0(0, 1000, nullptr, 0, 0));
  ASSERT_EQ(2, t.PaymentCount());
  // The first tender leaves 1250 - 500 = 750 to pay. The 1000 in cash covers that and gives 250
  // back, and only then are the sale complete and the drawer opened.
  struct Want { int meth, tender, amount, change; } want[] = {{2, 500, 500, 0}, {0, 1000, 750, 250}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const payment3_def& p = *t.GetPayment(i);
    EXPECT_EQ(want[i].meth, p.PayMeth);
    EXPECT_EQ(want[i].tender, p.Tender);
    EXPECT_EQ(want[i].amount, p.Amount);
    EXPECT_EQ(want[i].change, p.Change);
  }
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(1, CallCount("OpenDrawer(0)"));
  EXPECT_EQ(1, CallCount("CashRsp"));
}

// Cash goes into a drawer: the server's drawer, else the first (where the session's float is). The
// payment carries that drawer so its totals are found with the float and the declaration.
TEST_F(Tender, CashIsStampedWithTheDrawerItGoesInto) {
  struct Case { int serverDrawer; int drawer; const char* opened; } cases[] = {
      {0, 1, "OpenDrawer(0)"}, {1, 1, "OpenDrawer(0)"}, {2, 2, "OpenDrawer(1)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serverDrawer);
    CTransaction& t = Sale();
    t.head.Drawer = static_cast<uint16_t>(c.serverDrawer);
    ASSERT_EQ(1, doPayment0(0, 2000, nullptr, 0, 0));
    EXPECT_EQ(c.drawer, t.head.PayDrawer);
    EXPECT_EQ(c.drawer, t.GetPayment(0)->DrawerID);
    EXPECT_EQ(1, CallCount(c.opened));
    // The call log carries on across the cases, so it is emptied here to keep each count at 1.
    saletest::Calls().clear();
  }
}

// A tender that opens no drawer leaves the sale without one until cash is taken.
TEST_F(Tender, ChequeAloneTakesNoDrawer) {
  CTransaction& t = Sale();
  ASSERT_EQ(1, doPayment0(2, 500, nullptr, 0, 0));
  EXPECT_EQ(0, t.head.PayDrawer);
  EXPECT_EQ(0, t.GetPayment(0)->DrawerID);
  ASSERT_EQ(1, doPayment0(0, 1000, nullptr, 0, 0));
  EXPECT_EQ(1, t.GetPayment(1)->DrawerID);
}

TEST_F(Tender, RefusalsShowTheirMessageAndLeaveTheFileAsItWas) {
  struct Case {
    int method;
    const char* message;
  } cases[] = {{8, "Payment method 9 not found"}, {4, "Payment type 13 not available"},
               {1, "Swipe card or press\nmanual entry"},   // the card route, its prompt cancelled
               {60, "Payment method 61 not found"}, {-1, "Payment method 0 not found"}};
  Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (5, 'App', 13, 0, 0, 0)");
  CTransaction& t = Sale();
  // The sale is saved first so that there is a file to compare. Each refusal must leave it the
  // same byte for byte, as well as adding no payment in memory.
  ASSERT_TRUE(t.Save(1));
  const std::string path = brenlo::paths::Map(CTransaction::TrnFileName(t.head.TrnNo));
  std::vector<uint8_t> before;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(path, before));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    brenlo::screen::testing::Fake().Touch("MSGBOX.BUTS", 0);
    EXPECT_EQ(0, doPayment0(c.method, 2000, nullptr, 0, 0));
    EXPECT_EQ(c.message, brenlo::screen::testing::Fake().Text("MSGBOX.MSG", 0));
    EXPECT_EQ(0, t.PaymentCount());
    std::vector<uint8_t> after;
    ASSERT_TRUE(brenlo::file::ReadWholeFile(path, after));
    EXPECT_EQ(before, after);
  }
}

TEST_F(Tender, AmountComesFromTheEntryElseTheBalance) {
  struct Case {
    const char* entry;
    // A tender of 0 means that the amount comes from the entry, or from the balance of 1250 if
    // nothing was typed. The entry is in pounds, so 5.00 becomes 500; the last one is far beyond
    // 32 bits in pence and is held at 999999999.
    int32_t tender;
  } cases[] = {{"", 1250}, {"5.00", 500}, {"99999999999", 999999999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CTransaction& t = Sale();
    NumEntry& e = NumEntryBuffer();
    e.text = c.entry;
    e.length = static_cast<int>(e.text.size());
    e.value = e.text.empty() ? 0 : std::stod(e.text);
    ASSERT_EQ(1, doPayment0(2, 0, nullptr, 0, 0));
    EXPECT_EQ(c.tender, t.GetPayment(0)->Tender);
    // The entry is used up by the payment, so it cannot serve as the amount of the next one.
    EXPECT_TRUE(NumEntryBuffer().text.empty());
  }
}

TEST_F(Tender, NoLiveTransactionRecordsNothing) {
  Live() = nullptr;
  EXPECT_EQ(0, doPayment0(0, 2000, nullptr, 0, 0));
  EXPECT_EQ(1, LogCount("doPayment0: no transaction to pay"));
}

TEST_F(Tender, ForeignMoneyIsTypedInItsCurrencyAndChangeIsCounted) {
  // toPound is the number of euros to a pound, so euros are divided by it: 10.00 / 1.1875 gives
  // 8.42. Home amounts are multiplied: 12.50 × 1.1875 gives 14.84.
  Sql("INSERT INTO Forex (ForexNo, Description, Symbol, DP, toPound) VALUES (2, 'Euro', 'EUR', 2, 1.1875)");
  Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, ForexNo, OverTender, Change, Drawer) VALUES (4, 'Euro', 7, 2, 1, 1, 1)");
  static std::vector<std::string> lines;
  lines.clear();
  PaymentHooksGet().billboardDisplayLine = [](int line, const char* text) {
    lines.push_back(std::to_string(line) + " " + text);
  };
  CTransaction& t = Sale();
  ASSERT_EQ(1, doPayment0(3, 1000, nullptr, 0, 0));   // 10.00 EUR: 8.42 at home
  EXPECT_FALSE(t.IsComplete());
  EXPECT_EQ((std::vector<std::string>{"2 AMT DUE:EUR4.85"}), lines);   // 4.08 left is 4.845 EUR
  ASSERT_EQ(1, doPayment0(3, 1000, nullptr, 0, 0));
  ASSERT_TRUE(t.IsComplete());
  const payment3_def& first = *t.GetPayment(0);
  EXPECT_EQ(842, first.Tender);
  EXPECT_EQ(1000, first.tndrAlt);
  EXPECT_DOUBLE_EQ(10.0, first.ForexTndr);
  EXPECT_DOUBLE_EQ(14.84, first.ForexDue);   // the whole 12.50 in euros
  EXPECT_EQ("EUR", FixedGet(first.ForexSymbol));
  const payment3_def& second = *t.GetPayment(1);
  EXPECT_EQ(842, second.Tender);
  EXPECT_EQ(842, second.Amount);    // a method that is not cash keeps its whole tender as its amount
  // After the first tender 1250 - 842 = 408 is left, so the second gives back 842 - 408 = 434. In
  // euros that is 4.34 × 1.1875 = 5.15.
  EXPECT_EQ(434, second.Change);   // and gives the change over 4.08 in home money
  EXPECT_DOUBLE_EQ(5.15, second.ForexChange);
  EXPECT_EQ(515, second.chngAlt);
  EXPECT_EQ(1u, lines.size());   // the settling tender shows nothing due
  // A rate of 0 cannot be divided by, so the currency is treated as not found and nothing is paid.
  Sql("UPDATE Forex SET toPound=0 WHERE ForexNo=2");
  Sale();
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(0, doPayment0(3, 1000, nullptr, 0, 0));
  EXPECT_EQ("Currency 2 not found", Fake().Text("MSGBOX.MSG", 0));
}

TEST_F(Tender, HeldTenderTakesTheGratuityAndTheVatCreditWithTheKeysHeld) {
  Sql("UPDATE PayMeths SET Gratuity=1 WHERE PymNo=3");
  static bool heldDuringGratuity = false;
  heldDuringGratuity = false;
  PaymentHooksGet().gratuityEnter = [] {
    // Notes the hold flag while the gratuity is being asked for. The checks after the payment need
    // it set at this point and released again once the call is over.
    heldDuringGratuity = KWTouch().holdFlag;
    return int32_t{150};
  };
  // This callback is given the PymNo, 3, although the tender below is called with 2. Its answer of
  // 0 is a real VAT band, so "no credit" has to be -1.
  PaymentHooksGet().getPayVatCreditRate = [](int method) { return method == 3 ? 0 : -1; };
  CTransaction& t = Sale();
  ASSERT_EQ(1, doPaymentHeld(2, 1400, nullptr, 0, 0));   // 12.50 and a gratuity of 1.50
  EXPECT_TRUE(heldDuringGratuity);
  EXPECT_FALSE(KWTouch().holdFlag);
  EXPECT_TRUE(t.IsComplete());
  const payment3_def& p = *t.GetPayment(0);
  EXPECT_EQ(150, p.Gratuity);
  EXPECT_EQ(0, p.VatCreditBand);
  const double rate = tranenv::ConfiguredVatRate(0);
  // Takes out the VAT contained in the whole 1400, gratuity included. At a rate of 20, for
  // instance, that would be 1400 × 20 / 120 = 233 after rounding.
  EXPECT_EQ(static_cast<int32_t>(std::llround(1400 * rate / (100.0 + rate))), p.VatCreditAmount);
}
