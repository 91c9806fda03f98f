// Lines already rung up: void mode (normal and wastage, one line or staying down, the line group and
// its stock), the bill lock, expanding and moving lines; and the values typed for the next sale:
// quantity, price bands, receipt mode and shift.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/NetSettings.h"
#include "till/payments/PaymentHooks.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/MenuLists.h"
#include "till/trading/SalesLog.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/PriceBands.h"
#include "till/trading/sale/PromoApply.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;
using namespace itemflags;

namespace {

class LineEditTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    root_.Write("SALES/keep", "");
    g_NetSettings.plSal1 = "SALES";
    SalesLogReset();
    // Audit entries of functions go to the log.
    Exec("UPDATE CfgTills SET LogitFnc=1 WHERE TillNo=1");
    Exec("UPDATE Functions SET [Log]=1 WHERE FuncNo=11");
    CfgTillCacheLoad(1);
    ShiftMaxForget();
    Till("StayDownVoid=0");
    KWTouch().closing = false;
  }
  void TearDown() override {
    KWTouch().closing = false;
    SalesLogClose();
    SalesLogReset();
    g_NetSettings.plSal1.clear();
    ShiftMaxForget();
    Settings("");
    TranSettingsLoad();   // no promotion rules left for the tests that follow
    SaleTest::TearDown();
  }
  void Till(const std::string& set) {
    Exec(("UPDATE CfgTills SET " + set + " WHERE TillNo=1").c_str());
    CfgTillCacheLoad(1);
  }
  // Three lines of 1234: quantities 1, 1 and 2; `printed` marks them sent to the kitchen.
  void ThreeLines(bool printed) {
    ASSERT_EQ(Sell(1234), 0);
    ASSERT_EQ(Sell(5002), 0);
    ASSERT_EQ(Sell(1234, 2.0), 0);
    if (printed)
      for (int i = 0; i < Tran().ItemCount(); ++i) Tran().GetItem(i)->ItemFlags |= kSentKitchen;
  }
  void Touch(int line) { fake().Touch("ITEMLIST1.", line); }
  void Exit() { fake().Touch("FUNCBOT.EXIT", 0); }
  bool Void(int i) { return IsVoid(*Tran().GetItem(i)); }
  int Count(const std::string& text, const std::string& of) {
    int n = 0;
    for (size_t at = of.find(text); at != std::string::npos; at = of.find(text, at + 1)) ++n;
    return n;
  }
  std::string Shown() { return fake().Text("MSGBOX.MSG", 0); }
};

TEST_F(LineEditTest, AVoidedLineIsLoggedAuditedAndSavedAndOneLineEndsTheMode) {
  Product(5002, 120);
  ThreeLines(false);
  Touch(2);
  Touch(3);   // left for the next input: without StayDownVoid the mode took one line
  EXPECT_TRUE(VoidMode(267));
  EXPECT_FALSE(Void(0));
  EXPECT_TRUE(Void(1));
  EXPECT_FALSE(Void(2));
  EXPECT_EQ(1u, fake().Pending());
  EXPECT_EQ(0, VoidModeKind());
  EXPECT_EQ(750, Tran().head.TotValue);
  SalesLogClose();
  EXPECT_NE(std::string::npos, root_.Read("SALES/PLUSALES.001").find("$PLS,7,00005002,NVX,1,120,"));
  EXPECT_EQ(1, Count("VOID", LogText()));
  CTransaction saved(Tran().FileName());
  ASSERT_TRUE(saved.Load());
  EXPECT_TRUE(IsVoid(*saved.GetItem(1)));
  // Touched again, the line comes back.
  fake().events.clear();
  Touch(2);
  VoidMode(267);
  EXPECT_FALSE(Void(1));
  EXPECT_EQ(1, Count("UNVOID", LogText()));
}

TEST_F(LineEditTest, StayingDownTheModeEndsOnlyByItsKey) {
  Product(5002, 120);
  Till("StayDownVoid=1");
  ThreeLines(false);
  Touch(1);
  Touch(3);
  fake().Key(0, 0);   // a key that is not a line: "Void mode enabled", and the wait goes on
  Touch(99);          // past the last line: ignored
  Exit();
  VoidMode(267);
  EXPECT_TRUE(Void(0));
  EXPECT_FALSE(Void(1));
  EXPECT_TRUE(Void(2));
  EXPECT_EQ(0u, fake().Pending());
}

// A wastage void needs a printed line and cannot take back a normal void; a normal void cannot take
// back a wastage void.
TEST_F(LineEditTest, WastageAndNormalVoidsKeepApart) {
  Product(5002, 120);
  ThreeLines(false);
  struct Case {
    int code, line;
    bool printed;
    const char* shown;
    bool voidAfter;
  } cases[] = {
      {401, 1, false, "Wastage void only allowed for\nprinted items", false},
      {401, 1, true, "", true},
      {267, 1, true, "Normal Void \ncannot unvoid a wastage void", true},
      {267, 2, true, "", true},
      {401, 2, true, "Wastage Void\ncannot unvoid a non-wastage void", true},
  };
  CurrentServerSet(CurrentServer{7, "Seven", 9});   // may void printed lines
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " line " + std::to_string(c.line));
    item5_def& it = *Tran().GetItem(c.line - 1);
    if (c.printed) it.ItemFlags |= kSentKitchen;
    else it.ItemFlags &= static_cast<uint16_t>(~kSentKitchen);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    Touch(c.line);
    fake().Touch("MSGBOX.BUTS", 1);   // a refusal's box taken away at once
    Exit();
    VoidMode(c.code);
    EXPECT_EQ(c.shown, Shown());
    EXPECT_EQ(c.voidAfter, Void(c.line - 1));
    fake().events.clear();
  }
  EXPECT_TRUE(Tran().GetItem(0)->PromoFlags & kVoidWastage);
  EXPECT_FALSE(Tran().GetItem(1)->PromoFlags & kVoidWastage);
}

// With the bill locked a line on the bill needs the override: cancelling it ends the mode.
TEST_F(LineEditTest, ALockedBillAsksForTheOverride) {
  Product(5002, 120);
  ThreeLines(false);
  Exec("UPDATE CfgSys SET BillLock=1");
  CfgSysCacheLoad();
  Tran().LockBill();
  Touch(2);
  fake().Touch("MSGBOX.BUTS", 2);   // Cancel
  Exit();
  VoidMode(267);
  EXPECT_NE(std::string::npos, Shown().find("Operation cannot be performed after bill has been printed\nAuthorized server may override"));
  EXPECT_FALSE(Void(1));
  EXPECT_NE(0, Tran().GetBillLock());
  Exec("UPDATE CfgSys SET BillLock=0");
  CfgSysCacheLoad();
}

TEST_F(LineEditTest, ExpandingALine) {
  struct Case {
    float quantity;
    int whole;
    int lines;
    const char* shown;
  } cases[] = {{2.0f, 0, 2, ""}, {1.5f, 0, 1, "The line quantity must be at least 2"}, {4.0f, 1, 4, ""}, {4.0f, 0, 2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity * 10 + c.whole);
    CurrentTranReset();
    ASSERT_EQ(Sell(1234), 0);
    item5_def& it = *Tran().GetItem(0);
    it.Quantity = it.QuantityOriginal = c.quantity;
    it.Amount = static_cast<int32_t>(250 * c.quantity);
    Tran().RecalcTotals();
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    Touch(1);
    fake().Touch("MSGBOX.BUTS", 1);
    Exit();
    LineExpand(c.whole);
    fake().events.clear();
    EXPECT_EQ(c.shown, Shown());
    ASSERT_EQ(c.lines, Tran().ItemCount());
    float total = 0;
    for (int i = 0; i < c.lines; ++i) total += Tran().GetItem(i)->Quantity;
    EXPECT_FLOAT_EQ(c.quantity, total);
    if (c.lines > 1) {
      EXPECT_FLOAT_EQ(1.0f, Tran().GetItem(c.lines - 1)->Quantity);
    }
    EXPECT_EQ(static_cast<int32_t>(250 * c.quantity), Tran().head.TotValue);
  }
}

TEST_F(LineEditTest, MovingALineBeforeAnother) {
  Product(5002, 120);
  Product(5003, 300);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(5002), 0);
  ASSERT_EQ(Sell(5003), 0);
  Touch(3);
  Touch(1);
  LineMove(0);
  EXPECT_EQ(5003u, Tran().GetItem(0)->PluID);
  EXPECT_EQ(1234u, Tran().GetItem(1)->PluID);
  EXPECT_EQ(5002u, Tran().GetItem(2)->PluID);
  Tran().GetItem(0)->ItemFlags |= kSentKitchen;
  fake().events.clear();
  Touch(1);
  LineMove(0);
  EXPECT_EQ("You cannot move a printed item", Shown());
}

TEST_F(LineEditTest, QuantityEntryByItsLimits) {
  Till("QtyMax=200000");
  struct Case {
    const char* entry;
    bool ok;
    double quantity;
    const char* shown;
  } cases[] = {{"123456", true, 123456, ""},
               {"1234567", false, 1, "Too many characters!"},
               {"0", true, 1, ""},
               {"3", true, 3, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    fake().Touch("MSGBOX.BUTS", 1);
    NumPad().SetText(c.entry);
    EXPECT_EQ(c.ok, QuantityEntry());
    EXPECT_DOUBLE_EQ(c.quantity, g_TradingQuantity);
    EXPECT_EQ(c.shown, Shown());
    fake().events.clear();
  }
  Till("QtyMax=50");
  fake().Touch("MSGBOX.BUTS", 1);
  NumPad().SetText("51");
  EXPECT_FALSE(QuantityEntry());
  EXPECT_EQ("Quantity too large!\nMaximum is 50", Shown());
}

TEST_F(LineEditTest, PriceBandsReceiptModeAndShift) {
  Exec("UPDATE Products SET Price3=3.00 WHERE PLU=1234");
  Exec("UPDATE CfgSys SET PriceBandAtTranStart=1");
  CfgSysCacheLoad();
  ASSERT_EQ(Sell(1234, 2.0), 0);
  fake().Touch("MSGBOX.BUTS", 1);
  PriceBandOverrideCommand("3");
  EXPECT_EQ("Price band must be set at start of transaction", Shown());
  EXPECT_EQ(500, Tran().head.TotValue);
  fake().events.clear();
  PriceBandOverrideCommand(".3");
  EXPECT_EQ(600, Tran().head.TotValue);
  EXPECT_EQ(3, Tran().head.PriceBand);
  Exec("UPDATE CfgSys SET PriceBandAtTranStart=0");
  CfgSysCacheLoad();

  struct Case {
    int mode;
    bool ok;
    const char* shown;
  } modes[] = {{7, false, "Invalid Receipt Mode 7"}, {6, true, ""}, {-1, false, "Invalid Receipt Mode -1"}, {0, true, ""}};
  for (const Case& c : modes) {
    SCOPED_TRACE(c.mode);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    fake().Touch("MSGBOX.BUTS", 1);
    const int before = Tran().head.ReceiptMode;
    EXPECT_EQ(c.ok, ReceiptModeSet(c.mode));
    EXPECT_EQ(c.shown, Shown());
    EXPECT_EQ(c.ok ? c.mode : before, Tran().head.ReceiptMode);
    fake().events.clear();
  }
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_FALSE(NextItemPriceBand(11));
  EXPECT_EQ("Invalid Price Band override", Shown());
  EXPECT_TRUE(NextItemPriceBand(10));
  EXPECT_EQ(10, SaleValuesGet().oneShotBand);
  fake().events.clear();

  Settings("SHIFTMAX=0\r\n");
  for (int shift = 0; shift <= 4; ++shift) {
    SCOPED_TRACE(shift);
    fake().Touch("MSGBOX.BUTS", 0);   // Yes, or OK
    NumPad().SetText(std::to_string(shift).c_str());
    EXPECT_EQ(shift >= 1 && shift <= 3, ShiftEntry());
    fake().events.clear();
  }
}

// "." on the proxy price-band key of the master: a till number that is no proxy till is refused and
// the prompt comes back; All sets one band for every proxy till; another till refuses the point.
TEST_F(LineEditTest, ProxyTillsPriceBandsFromTheMaster) {
  Exec("UPDATE CfgTills SET ProxyTill=1 WHERE TillNo=2");
  CScheduler::ResetAll();
  const bool master = g_IsMaster;
  g_IsMaster = false;
  fake().Touch("MSGBOX.BUTS", 1);
  ProxyPriceBandCommand(".");
  EXPECT_EQ("Price bands for proxy tills must be set on Master Till", Shown());
  fake().events.clear();
  g_IsMaster = true;
  fake().Keys("5\r");
  fake().Touch("MSGBOX.BUTS", 1);
  fake().Touch("PROMPTBOX.BUTS", 2);   // All
  fake().Keys("11\r");
  fake().Touch("MSGBOX.BUTS", 1);
  fake().Touch("PROMPTBOX.BUTS", 2);
  fake().Keys("4\r");
  ProxyPriceBandCommand(".");
  g_IsMaster = master;
  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("Proxy Till 2 Manual priceband set 4")) << log;
  EXPECT_EQ(std::string::npos, log.find("Proxy Till 1 ")) << "this till is no proxy till";
  EXPECT_EQ(4, CScheduler::GetPriceBand(2));
  EXPECT_EQ(0u, fake().Pending());
  EXPECT_EQ("Price band out of range", Shown());
  CScheduler::ResetAll();
}

// The kitchen hold: suspend marks the sale; "+2" on the release sends only group 2's held lines; a
// plain release sends the rest and ends the hold.
TEST_F(LineEditTest, KitchenOrdersHeldAndSentByGroup) {
  static std::vector<uint64_t> sent;
  sent.clear();
  brenlo::transaction::TranHooks().sendOrders = [](CTransaction& t) {
    for (int i = 0; i < t.ItemCount(); ++i)
      if (t.GetItem(i)->DspMask & kDspPrinters) sent.push_back(t.GetItem(i)->PluID);
    return 1;
  };
  Product(5002, 120);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(5002), 0);
  for (int i = 0; i < 2; ++i) {
    Tran().GetItem(i)->ProdCat = static_cast<int16_t>(i + 1);
    Tran().GetItem(i)->DspMask |= 1u << 1;
  }
  KitchenSuspend(true);
  EXPECT_TRUE(Tran().head.StateFlags2 & trnflags::kKitchenSuspended);
  NumPad().SetText("+2");
  KitchenSuspend(false);
  EXPECT_EQ(std::vector<uint64_t>{5002}, sent);
  EXPECT_EQ(1u << 1, Tran().GetItem(0)->DspMask & kDspPrinters) << "the held line keeps its printer";
  sent.clear();
  NumPad().SetText("");
  KitchenSuspend(false);
  EXPECT_EQ((std::vector<uint64_t>{1234, 5002}), sent);
  EXPECT_FALSE(Tran().head.StateFlags2 & trnflags::kKitchenSuspended);
}

// A voided line carries its voiding server, is due for the kitchen's next order and is shown on the
// customer display; with "PrintVoidBefore" the lines the mode voided are printed on a void slip.
TEST_F(LineEditTest, AVoidedLineIsPutDownToItsServerSentToTheKitchenShownAndPrinted) {
  static std::vector<std::pair<int, int>> shown;
  static std::vector<uint64_t> slip;
  shown.clear();
  slip.clear();
  PaymentHooksGet().remoteDisplayUpdate = [](int what, int how) { shown.emplace_back(what, how); };
  auto& hooks = brenlo::transaction::TranHooks();
  const auto printReceipt = hooks.printReceipt;
  hooks.printReceipt = [](CTransaction& t) {
    EXPECT_TRUE(t.head.StateFlags & trnflags::kVoid) << "a void slip, not a receipt";
    for (int i = 0; i < t.ItemCount(); ++i) slip.push_back(t.GetItem(i)->PluID);
    return 1;
  };
  Product(5002, 120);
  Till("StayDownVoid=1, PrintVoidBefore=1");
  ThreeLines(false);
  Tran().GetItem(1)->DspMask &= ~kDspKitchen;
  Tran().GetItem(1)->DspDone |= kDspKitchen;
  Touch(2);
  Touch(3);
  Touch(3);   // brought back: not on the slip
  Exit();
  VoidMode(267);
  PaymentHooksGet().remoteDisplayUpdate = nullptr;
  hooks.printReceipt = printReceipt;
  ASSERT_TRUE(Void(1));
  EXPECT_FALSE(Void(2));
  const item5_def& line = *Tran().GetItem(1);
  EXPECT_EQ(7, SaleItemAuthServer(line));
  EXPECT_TRUE(line.DspMask & kDspKitchen);
  EXPECT_FALSE(line.DspDone & kDspKitchen);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 2}}), shown);
  EXPECT_EQ(std::vector<uint64_t>{5002}, slip);
  // Without the setting nothing is printed.
  Till("PrintVoidBefore=0");
  slip.clear();
  hooks.printReceipt = [](CTransaction& t) {
    slip.push_back(t.GetItem(0)->PluID);
    return 1;
  };
  fake().events.clear();
  Touch(1);
  Exit();
  VoidMode(267);
  hooks.printReceipt = printReceipt;
  EXPECT_TRUE(Void(0));
  EXPECT_TRUE(slip.empty());
}

// The void key touched on a key list stays marked while void mode runs, and no longer after it.
TEST_F(LineEditTest, TheVoidKeyStaysMarkedWhileTheModeRuns) {
  static CYQList2* list = nullptr;
  static int marked = -1;
  list = ProductList(74, 1, 3);
  ASSERT_NE(list, nullptr);
  list->Display(-1);
  MenuLists().Select(list);
  InputEvent key;
  int listNo = 0;
  ASSERT_TRUE(ListTouchToEvent(list->PagePanel().c_str(), "K", 1, key, &listNo));
  KWTouch().fromList = true;
  KWTouch().lastList = listNo;
  PaymentHooksGet().remoteDisplayUpdate = [](int, int) { marked = list->CellAt(1)->highlighted; };
  ASSERT_EQ(Sell(1234), 0);
  Touch(1);
  VoidMode(267);
  PaymentHooksGet().remoteDisplayUpdate = nullptr;
  KWTouch().fromList = false;
  EXPECT_TRUE(Void(0));
  EXPECT_EQ(1, marked);
  EXPECT_EQ(0, list->CellAt(1)->highlighted);
  MenuLists().BackToTop();
}

// Lines that cannot be voided on their own: each refusal shown, the line left as it was.
TEST_F(LineEditTest, LinesThatCannotBeVoided) {
  struct Case {
    const char* name;
    void (*make)(item5_def&);
    const char* shown;
  } cases[] = {
      {"added from outside", [](item5_def& it) { it.ExtAdded = 1; }, "Externally added items cannot be voided!"},
      {"offer switched on for the sale", [](item5_def& it) { it.PluID = syspl::kOffer + 3; },
       "Mix-Match Control cannot be voided."},
      {"package member", [](item5_def& it) { it.PackageNo = 2; }, "Item is part of a promo package. Void not permitted"},
      {"package line voided", [](item5_def& it) {
         it.PromoFlags |= kPackageLine;
         it.PackageNo = 2;
         it.LineFlags |= kVoid;
       },
       "Promo package already voided. Cannot be unvoided"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item5_def it;
    it.PluID = 1234;
    it.Quantity = 1;
    c.make(it);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    fake().Touch("MSGBOX.BUTS", 1);
    bool rerun = true;
    EXPECT_FALSE(VoidCheck(it, 267, rerun));
    EXPECT_FALSE(rerun);
    EXPECT_EQ(c.shown, Shown());
    fake().events.clear();
  }
}

// A line an offer took part of, whose offer is no longer active, is voided only when the operator
// says so, and the offers are worked out again.
TEST_F(LineEditTest, ALineOfAnOfferNoLongerActiveAsksFirst) {
  Product(5002, 120);
  ThreeLines(false);
  // Offer 77 runs only when switched on by hand, which it is not now.
  Exec("INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, OfferGroupID1, Count1) "
       "VALUES (77, 1, 2, '20000101', '99991231', 2, 400, 1, 2)");
  Tran().GetItem(1)->MMConsumedNo = 77;
  Touch(2);
  fake().Touch("MSGBOX.BUTS", 2);   // No
  Exit();
  VoidMode(267);
  EXPECT_EQ("Item used in MM Offer that is no longer active.\nDo you want to void anyway?", Shown());
  EXPECT_FALSE(Void(1));
  fake().events.clear();
  Touch(2);
  fake().Touch("MSGBOX.BUTS", 0);   // Yes
  VoidMode(267);
  EXPECT_TRUE(Void(1));
}

// A line of a running offer that is voided, or whose quantity changes, has the offers worked out
// again: the deal line follows what is left of the pair.
TEST_F(LineEditTest, OffersFollowAVoidedOrChangedLine) {
  Product(5002, 120);
  Exec("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (9, 1, 5002)");
  Exec("INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, OfferGroupID1, Count1) "
       "VALUES (79, 1, 0, '20000101', '99991231', 2, 200, 9, 2)");
  CMixMatchControl::ResetAll();
  ASSERT_EQ(Sell(5002), 0);
  ASSERT_EQ(Sell(5002), 0);
  RunMixMatch(Tran(), 0, 0);
  const auto dealValue = [this] {
    int32_t value = 0;
    for (int i = 0; i < Tran().ItemCount(); ++i)
      if (!IsVoid(*Tran().GetItem(i)) && (Tran().GetItem(i)->LineFlags & kMixMatch)) value += Tran().GetItem(i)->Amount;
    return value;
  };
  ASSERT_EQ(-40, dealValue());   // 2.40 for 2.00
  Touch(2);
  VoidMode(267);
  ASSERT_TRUE(Void(1));
  EXPECT_EQ(0, dealValue());
  ASSERT_TRUE(LineQuantityChange(0, 1));   // the first line made 2: the pair again
  EXPECT_EQ(-40, dealValue());
  CMixMatchControl::ResetAll();
}

// Under the 2018 rules a void that leaves a markdown too little to be spread over is refused and the
// line group stays as it was; voiding the markdown first lets the line go.
TEST_F(LineEditTest, AVoidThatWouldLoseAMarkdownIsRefused) {
  Settings("PROMORULES2018=1\r\n");
  TranSettingsLoad();
  Exec("DELETE FROM Promos");
  Exec("INSERT [Promos] ([PromNo],[Type],[pcValue],[mdValue],[Trip],[Description],[Usage]) VALUES "
       "(8, 2, 0, 4, 0, 'Four off', 2)");
  Exec("UPDATE Products SET Discount=1 WHERE PLU=1234");
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(1234), 0);
  PromoCurrentSet(8);
  ASSERT_NE(0, ApplySubtotalPromo());
  PromoCurrentSet(0);
  ASSERT_EQ(3, Tran().ItemCount());
  ASSERT_EQ(100, Tran().head.TotValue);
  Touch(1);
  fake().Touch("MSGBOX.BUTS", 1);
  Exit();
  VoidMode(267);
  EXPECT_EQ("Void items would prevent a markdown promotion being applied\n First void the promotion", Shown());
  EXPECT_FALSE(Void(0));
  EXPECT_EQ(100, Tran().head.TotValue);
  fake().events.clear();
  Touch(3);
  VoidMode(267);
  ASSERT_TRUE(Void(2));
  Touch(1);
  VoidMode(267);
  EXPECT_TRUE(Void(0));
  EXPECT_EQ(250, Tran().head.TotValue);
}

// A prepayment line is voided for good: a deposit's line takes that deposit's prepayments after the
// operator confirms, a gift card's the prepayments of its text without asking; the line goes.
TEST_F(LineEditTest, APrepaymentLineTakesItsPrepaymentsWithIt) {
  const auto prepayment = [](int16_t type, uint32_t deposit, const char* text) {
    payment3_def p{};
    p.pymtype = type;
    p.DepositID = deposit;
    FixedSet(p.Text, text, payflags::kPrepayTextMax);
    return p;
  };
  ASSERT_EQ(Sell(1234), 0);
  item5_def deposit;
  deposit.PluID = syspl::kDeposit;
  deposit.Quantity = deposit.QuantityOriginal = 1;
  deposit.DepositID = 42;
  SaleItemSetPrepayMarks(deposit, prepaymarks::kLine);
  ASSERT_TRUE(Tran().AddItem(deposit));
  item5_def gift = deposit;
  gift.PluID = syspl::kGiftCard;
  gift.DepositID = 0;
  ASSERT_TRUE(Tran().AddItem(gift));
  Tran().SetItemText("GC123", 2);
  Tran().AddPrepayment(prepayment(payflags::kTypeDeposit, 42, ""));
  Tran().AddPrepayment(prepayment(payflags::kTypeDeposit, 43, ""));
  Tran().AddPrepayment(prepayment(payflags::kTypePrepayText, 0, "GC123"));
  Tran().AddPrepayment(prepayment(payflags::kTypePrepayText, 0, "GC999"));

  Touch(2);
  fake().Touch("MSGBOX.BUTS", 2);   // No: the mode waits on
  Exit();
  VoidMode(267);
  EXPECT_EQ("Voiding a prepayment cannot\nbe reversed. Continue?", Shown());
  EXPECT_EQ(3, Tran().ItemCount());
  EXPECT_EQ(4, Tran().PrepaymentCount());
  fake().events.clear();
  Touch(2);
  fake().Touch("MSGBOX.BUTS", 0);   // Yes
  VoidMode(267);
  ASSERT_EQ(2, Tran().ItemCount());
  EXPECT_EQ(syspl::kGiftCard, Tran().GetItem(1)->PluID);
  ASSERT_EQ(3, Tran().PrepaymentCount());
  EXPECT_EQ(43u, Tran().GetPrepayment(0)->DepositID);
  fake().events.clear();
  Touch(2);
  VoidMode(267);
  ASSERT_EQ(1, Tran().ItemCount());
  ASSERT_EQ(2, Tran().PrepaymentCount());
  EXPECT_EQ("GC999", FixedGet(Tran().GetPrepayment(1)->Text));
  EXPECT_FALSE(PrepaymentLineVoid(0)) << "a plain sale line";
}

// A voided line that used a customer deposit releases it; a deposit the store does not hold cannot be
// released, so the line stays voided in the sale.
TEST_F(LineEditTest, AVoidedDepositLineKeepsItsDepositWhileDepositsAreMissing) {
  ASSERT_EQ(Sell(1234), 0);
  item5_def deposit;
  deposit.PluID = syspl::kDeposit;
  deposit.Quantity = deposit.QuantityOriginal = 1;
  deposit.Price = deposit.Amount = 1000;
  deposit.DepositID = 5;
  ASSERT_TRUE(Tran().AddItem(deposit));
  bool refund = true;
  EXPECT_TRUE(TranFindDepositItem(Tran(), &refund));
  EXPECT_FALSE(refund);
  Touch(2);
  VoidMode(267);
  ASSERT_EQ(2, Tran().ItemCount());
  EXPECT_TRUE(Void(1));
  EXPECT_EQ(2, Tran().ItemCount());
}

}  // namespace
