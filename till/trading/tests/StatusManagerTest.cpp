/*
 * Checks the status line of the till screen: rotating messages in numbered slots, short mode
 * indicators in the INFOLINE.STATE cells, and the longer text that explains an indicator. The
 * tests change shared sale, card, transaction or battery state, then have the status manager
 * redraw and read the cells back from the fake touch screen. Since that state is global rather
 * than held by the manager, the mode tests switch a mode off again before they test the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "till/base/EftSwitches.h"
#include "till/opdb/TillData.h"
#include "till/peripherals/Indicators.h"
#include "till/trading/Gates.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Transaction.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/StatusManager.h"
#include "till/trading/tests/SaleFixture.h"

using tradingtest::SaleTest;

namespace {

using StatusManagerTest = SaleTest;

// With slots 5 and 2 filled, three turns show two, five, two: the rotation wraps round after the
// last filled slot.
TEST_F(StatusManagerTest, MessagesRotateFromTheNewestSlot) {
  CStatusManager status;
  status.SetMessage(5, "five");
  status.SetMessage(2, "two");
  std::string shown;
  for (int i = 0; i < 3; ++i) {
    status.Rotate();
    shown += fake().Text("INFOLINE.MSG", 0) + ",";
  }
  EXPECT_EQ(shown, "two,five,two,");
  // Clearing slot 5 leaves "two" to show, so the cell stays visible; clearing the last message
  // hides it at once, without another turn.
  status.ClearMessage(5);
  EXPECT_TRUE(fake().Cell("INFOLINE.MSG", 0)->visible);
  status.ClearMessage(2);
  EXPECT_FALSE(fake().Cell("INFOLINE.MSG", 0)->visible);
  // Slot 31 is not accepted, so the next turn still finds nothing to show.
  status.SetMessage(31, "ignored");
  status.Rotate();
  EXPECT_EQ(fake().Text("INFOLINE.MSG", 0), "");
}

TEST_F(StatusManagerTest, IndicatorsShowTheModes) {
  CStatusManager status;
  SaleValuesGet().oneShotBand = 12;   // a band above 9 shows as "B0"
  SaleValuesGet().refundMode = 1;
  status.UpdateIndicators();
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 12), "B0");
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 4), "RF");
  // Cell 3 stays blank beside a lit cell 4: the refund mode lights its own cell only.
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 3), "");
  SaleValuesGet().oneShotBand = 3;
  SaleValuesGet().refundMode = 0;
  status.UpdateIndicators();
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 12), "B3");
  EXPECT_EQ(fake().Text("INFOLINE.STATE", 4), "");
  EXPECT_EQ(status.ExplainText(4), "Refund operation is OFF");
  EXPECT_EQ(status.ExplainText(12), "Price band 3\n(1-Shot Override)");
}

// Each mode's indicator and explanation, with the mode on and off.
TEST_F(StatusManagerTest, TheSaleModesIndicatorsAndExplanations) {
  struct Case {
    const char* name;
    int cell;
    // Captureless lambdas convert to this plain function pointer; each writes the global state its
    // indicator reads.
    void (*set)(bool on);
    const char* on;
    const char* explainOn;
    // A null explanation is skipped below, because comparing a std::string with a null pointer is
    // undefined.
    const char* explainOff;
  } cases[] = {
      {"price enquiry", 1, [](bool on) { SaleValuesGet().confirmPrice = on; }, "EN", "Price enquiry is ON",
       "Price enquiry is OFF"},
      {"price override", 2, [](bool on) { SaleValuesGet().forcePriceEntry = on; }, "OV", "Price override is ON",
       "Price override is OFF"},
      {"card forced on-line", 7, [](bool on) { EftForceOnlineSet(on ? 1 : 0); }, "OL", "EFT force online is ON",
       "EFT force online is OFF"},
      {"kitchen printing held", 10,
       [](bool on) {
         // The flag lives in the transaction head, so one must be open; the second call, with the
         // mode off, finds it open already.
         if (!TranIsOpen()) CreateTran();
         uint16_t& flags = CurrentTran().head.StateFlags2;
         flags = static_cast<uint16_t>(on ? flags | trnflags::kKitchenSuspended : flags & ~trnflags::kKitchenSuspended);
       },
       "KP", "Kitchen printing is suspended", "Kitchen printing is not suspended"},
      {"sell again", 14, [](bool on) { ItemTouch().sellAgain = on; }, "P",
       "Sell from item display mode is ON\nProduct info mode is OFF\nAnalysis shift is off",
       "Sell from item display mode is OFF\nProduct info mode is OFF\nAnalysis shift is off"},
      {"product info", 14, [](bool on) { Modes().productInfo = on ? 1 : 0; }, "I",
       "Sell from item display mode is OFF\nProduct info mode is ON\nAnalysis shift is off", nullptr},
      {"quantity change", 14, [](bool on) { ItemTouch().qtyChange = on; }, "Q",
       "Change Qty mode is ON\nProduct info mode is OFF\nAnalysis shift is off", nullptr},
      {"item time", 14, [](bool on) { ItemTouch().itemTime = on; }, "T", nullptr, nullptr},
  };
  CStatusManager status;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(true);
    status.UpdateIndicators();
    EXPECT_EQ(fake().Text("INFOLINE.STATE", c.cell), c.on);
    if (c.explainOn) { EXPECT_EQ(status.ExplainText(c.cell), c.explainOn); }
    // Four modes share cell 14, so each must be off before the next case, or its letter could
    // still stand there.
    c.set(false);
    status.UpdateIndicators();
    EXPECT_EQ(fake().Text("INFOLINE.STATE", c.cell), "");
    if (c.explainOff) { EXPECT_EQ(status.ExplainText(c.cell), c.explainOff); }
  }
  EXPECT_EQ(status.ExplainText(0), "Void item mode is OFF");
}

// The seat passed in comes first even when not marked as used, then the used seats in ascending
// order. At most three are listed: seat 2 with 1, 3, 5 and 7 used gives "2,1,3...". Seat 0 stands
// for no seat of its own.
TEST_F(StatusManagerTest, SeatsInUseText) {
  bool used[100] = {};
  EXPECT_EQ(SeatsInUseText(0, used), "No seats in use");
  EXPECT_EQ(SeatsInUseText(2, used), "seat 2 in use");
  for (int s : {1, 3, 5, 7}) used[s] = true;
  EXPECT_EQ(SeatsInUseText(2, used), "seats 2,1,3... in use");
  EXPECT_EQ(SeatsInUseText(0, used), "seats 1,3,5... in use");
  bool two[100] = {};
  two[4] = true;
  EXPECT_EQ(SeatsInUseText(3, two), "seats 3,4 in use");
}

TEST_F(StatusManagerTest, TouchingAnotherIndicatorExplainsThatOne) {
  CStatusManager status;
  SaleValuesGet().condimentChain = true;
  // Both touches are queued before Explain runs, which takes them itself: the first switches from
  // indicator 4 to 6, the second presses a button of the box. The text left is therefore that of
  // 6.
  fake().Touch("INFOLINE.STATE", 6);
  fake().Touch("PROMPTBOX.BUTS", 1);
  status.Explain(4);
  EXPECT_EQ(fake().Text("PROMPTBOX.MSG", 0), "Condiment Sale is ON");
}

// The battery's critical message reaches slot 9 of the information line and leaves it when the
// battery recovers.
TEST_F(StatusManagerTest, TheLowBatteryTakesSlotNine) {
  Settings("INDICATORS=2\r\nINDICATORS_BATTMODELEVEL=40\r\n");
  const std::string sys = root_.Path("sys-root");
  // Only the capacity differs between calls: 20 lies below the configured level of 40, 70 above
  // it. A failed ASSERT leaves just this lambda, not the test.
  auto battery = [&](const char* capacity) {
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/BAT0/type", "Battery\n"));
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/BAT0/capacity", std::string(capacity) + "\n"));
    ASSERT_TRUE(root_.Write("sys-root/sys/class/power_supply/BAT0/status", "Discharging\n"));
  };
  CIndicators::Reset();
  CIndicators::SetSysRoot(sys);
  ASSERT_EQ(1, CIndicators::Initialize());
  battery("20");
  CIndicators::PollPower();
  // The shared manager is used here, not a local one, because the battery poll posts its message
  // there.
  StatusManager().Rotate();
  EXPECT_EQ(fake().Text("INFOLINE.MSG", 0), " Battery Critical!");
  EXPECT_TRUE(fake().Cell("INFOLINE.MSG", 0)->visible);
  battery("70");
  // The poll alone hides the message; no turn of the rotation is needed.
  CIndicators::PollPower();
  EXPECT_FALSE(fake().Cell("INFOLINE.MSG", 0)->visible);
  // The indicators' state and sys root are static and outlive the test, so they are put back
  // before the temporary root goes.
  CIndicators::Reset();
  CIndicators::SetSysRoot("");
}

}  // namespace

namespace {

// Slot 3 says that the sales are not posted to the back office while posting is off; indicator 17
// shows the currency symbol while the drawers hold more cash than their limit, only with a limit.
TEST_F(StatusManagerTest, ThePostingSlotAndTheCashLimitIndicator) {
  CStatusManager status;
  CGlobalStatus::SetUsePexonBOS(false);
  status.UpdateIndicators();
  std::string text;
  EXPECT_TRUE(status.Message(3, &text));
  EXPECT_EQ(text, "BOS Posting OFF!");
  CGlobalStatus::SetUsePexonBOS(true);
  status.UpdateIndicators();
  // A null text pointer is allowed when only the slot's being filled matters.
  EXPECT_FALSE(status.Message(3, nullptr));
  // The cash taken adds up from case to case.
  struct Case {
    int limit;
    int32_t cash;
    // The pound sign is a literal of its own, since a hex escape would otherwise swallow the
    // digits after it.
    std::string indicator, explanation;
  } cases[] = {
      {0, 9000, "", ""},
      {150, 4000, "", "Cash etc total: \xa3" "130.00"},
      {150, 6000, "\xa3", "Cash etc total: \xa3" "190.00"},
  };
  for (const Case& c : cases) {
    CashLimitSetDrawer(c.limit);
    // Cash is in pence and the limit in whole pounds: 9000 + 4000 gives 130.00, under 150, and
    // another 6000 gives 190.00, over it. The order of the cases therefore matters.
    CashLimitAdd(c.cash, 1);
    int colour = 0;
    EXPECT_EQ(status.IndicatorText(17, &colour), c.indicator) << c.limit << " " << c.cash;
    EXPECT_EQ(status.ExplainText(17), c.explanation) << c.limit << " " << c.cash;
  }
  // The limit is global, so it is switched off for the tests that follow.
  CashLimitSetDrawer(0);
}

}  // namespace
