// Lines already rung up: void mode (normal and wastage, one line or staying down, the line group and
// its stock), the bill lock, expanding and moving lines; and the values typed for the next sale:
// quantity, price bands, receipt mode and shift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/NetSettings.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/SalesLog.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/PriceBands.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/LeBytes.h"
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

}  // namespace
