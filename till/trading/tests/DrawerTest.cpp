#include <gtest/gtest.h>

#include <string>

#include "devices/DevPanel5/BuzzerRecord.h"
#include "till/base/Config.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/testing/FakeTouch.h"

#include "till/payments/PaymentHooks.h"
#include "till/peripherals/DevDrawer.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/Drawer.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/tests/SaleFixture.h"

using namespace brenlo::trading;
using tradingtest::SaleTest;

namespace {

using brenlo::devpanel5::BuzzKind;

// The drawer the test closes after `g_CloseAfterMs` of waiting (-1: it stays open).
int64_t g_WaitStart = 0;
int g_CloseAfterMs = -1;
int g_CloseDrawer = 0;
void SleepAndClose(int ms) {
  screentest::Advance(ms);
  if (g_CloseAfterMs >= 0 && screentest::Now() - g_WaitStart >= g_CloseAfterMs) DevDrawerSimSetOpen(g_CloseDrawer, false);
}

class DrawerTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    DevDrawerSimReset();
  }
  void TearDown() override {
    DevDrawerSimReset();
    DevBuzzerEnable(1);
    SaleTest::TearDown();
  }
  // Waits for the drawer with this till's times, the drawer closing after closeAfterMs (-1 never):
  // the milliseconds the wait took and the beeps it made (one-shot lengths).
  int64_t Wait(int drawer, int warn, int close, int closeAfterMs, std::vector<int>* beeps) {
    Exec(("UPDATE CfgTills SET DrawerWarnTime=" + std::to_string(warn) + ", DrawerWaitCloseTime=" +
          std::to_string(close) + " WHERE TillNo=1").c_str());
    CfgTillCacheLoad(1);
    brenlo::devpanel5::ClearRecordedBuzzCalls();
    g_WaitStart = screentest::Now();
    g_CloseAfterMs = closeAfterMs;
    g_CloseDrawer = DrawerTwoForOne(drawer);
    InputClockSet(&screentest::Now, &SleepAndClose);
    OpenDrawer(drawer);
    OpenDrawerAndWait(drawer, 1);
    InputClockSet(&screentest::Now, [](int ms) { screentest::Advance(ms); });
    g_CloseAfterMs = -1;
    if (beeps) {
      beeps->clear();
      for (const auto& call : brenlo::devpanel5::RecordedBuzzCalls())
        if (call.kind == BuzzKind::OneShot) beeps->push_back(call.durationMs);
    }
    return screentest::Now() - g_WaitStart;
  }
  bool PromptShown(const char* text) {
    for (const std::string& w : fake().TakeWrites())
      if (w.find(text) != std::string::npos) return true;
    return false;
  }
  int LogCount(const std::string& text) {
    const std::string log = LogText();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(DrawerTest, ACashTenderOpensTheServersDrawer) {
  Product(5001, 1234);
  ASSERT_EQ(Sell(5001), 0);
  TradingState = 3;
  NumPad().SetText("20.00");
  ASSERT_EQ(CheckPaymentMethod(InputEvent{EventCode(kClassPayment, 1), 1, 0, 0}, 0, 0, 0), 0);
  EXPECT_EQ(1, LogCount("Drawer 1 opened"));
  EXPECT_EQ(1, DevDrawerSimOpenCount(0));
  EXPECT_EQ(0, DevDrawerSimOpenCount(1));
  EXPECT_EQ(0, LogCount("not available: OpenDrawer"));
}

// The drawer asked for, with and without "DRAWER2FOR1", against the drawer the simulator opened.
TEST_F(DrawerTest, OnlyDrawersZeroAndOneAreDriven) {
  struct Case {
    int asked;
    bool twoForOne;
    int opened;   // -1: none
    const char* logged;
  };
  const Case cases[] = {
      {0, false, 0, "Drawer 1 opened"}, {1, false, 1, "Drawer 2 opened"}, {0, true, 1, "Drawer 2 opened"},
      {2, false, -1, "Drawer 3 opened"}, {7, true, -1, "Drawer 8 opened"}, {-1, false, -1, "Drawer 0 opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    Settings(c.twoForOne ? "DRAWER2FOR1=1\r\n" : "");
    DevDrawerSimReset();
    const int before = LogCount(c.logged);
    PaymentHooksGet().openDrawer(c.asked);
    EXPECT_EQ(c.opened == 0 ? 1 : 0, DevDrawerSimOpenCount(0));
    EXPECT_EQ(c.opened == 1 ? 1 : 0, DevDrawerSimOpenCount(1));
    EXPECT_EQ(c.opened >= 0 ? before + 1 : before, LogCount(c.logged));
    EXPECT_EQ(c.opened >= 0 ? 1 : 0, DrawerPoll(c.opened >= 0 ? c.opened : c.asked));
  }
}

TEST_F(DrawerTest, TheSensorFollowsTheSimulatorAndNoSensorReadsOpen) {
  OpenDrawer(0);
  EXPECT_EQ(1, DrawerPoll(0));
  DevDrawerSimSetOpen(0, false);
  EXPECT_EQ(0, DrawerPoll(0));
  EXPECT_EQ(0, DrawerLastState(0));
  Settings("DRAWERNOSENSOR=1\r\n");
  EXPECT_EQ(1, DrawerPoll(0));
  EXPECT_EQ(1, DrawerLastState(0));
}

TEST_F(DrawerTest, ADrawerOnThePrinterIsKickedNotSimulated) {
  static int kicked = -1;
  kicked = -1;
  Settings("DRAWER=COM1\r\n");
  OpenDrawer(0);
  EXPECT_EQ(0, DevDrawerSimOpenCount(0));
  EXPECT_EQ(1, LogCount("printer drawer kick not available"));
  DevDrawerSetPrinterCommand([](const char* printer, int d, int, int) {
    kicked = std::string(printer) == "COM1" ? d : -2;
    return 1;
  });
  OpenDrawer(1);
  DevDrawerSetPrinterCommand(nullptr);
  EXPECT_EQ(1, kicked);
  EXPECT_EQ(0, DevDrawerSimOpenCount(1));
  EXPECT_EQ(0, LogCount("Drawer 2 opened"));
}

// With a sensor the wait lasts until the drawer closes, beeping each second past the warning time, and
// gives up at the close time; both times 0 do not wait at all.
TEST_F(DrawerTest, TheCloseWaitFollowsTheSensorAndThisTillsTimes) {
  struct Case {
    int warn, close, closeAfterMs;
    int64_t minMs, maxMs;
    size_t beeps;
  };
  const Case cases[] = {
      {10, 20, 3000, 3000, 4500, 0},     // closed within the warning time: no beep
      {2, 20, 5000, 5000, 6500, 3},      // closed after 5 s: beeps at seconds 3, 4 and 5
      {2, 6, -1, 6000, 7000, 4},         // never closed: gives up at 6 s, having beeped 4 times
      {0, 0, -1, 0, 0, 0},               // no wait at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warn * 100 + c.close);
    DevDrawerSimReset();
    std::vector<int> beeps;
    const int64_t took = Wait(0, c.warn, c.close, c.closeAfterMs, &beeps);
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    EXPECT_EQ(c.beeps, beeps.size());
    for (int ms : beeps) EXPECT_EQ(500, ms);
  }
}

TEST_F(DrawerTest, ThePromptStaysWhileTheDrawerIsOpen) {
  fake().recordWrites = true;
  fake().TakeWrites();
  Wait(1, 10, 20, 4000, nullptr);
  EXPECT_EQ(0, DrawerLastState(1));
  EXPECT_TRUE(PromptShown(" Close the drawer"));
}

// "DRAWER2FOR1" watches drawer 1 for 0; a drawer on the printer or a number of 2 and above is never
// waited for.
TEST_F(DrawerTest, WaitsOnlyForDrawersItCanRead) {
  Settings("DRAWER2FOR1=1\r\n");
  EXPECT_GE(Wait(0, 10, 20, 2000, nullptr), 2000);
  EXPECT_EQ(1, DevDrawerSimOpenCount(1));
  EXPECT_EQ(0, DevDrawerSimOpenCount(0));
  Settings("");
  EXPECT_EQ(0, Wait(2, 10, 20, -1, nullptr));
  EXPECT_EQ(1, LogCount("OpenDrawer: drawer 3 is not driven"));
  Settings("DRAWER=1\r\n");
  EXPECT_EQ(0, Wait(0, 10, 20, -1, nullptr));
}

// Without a sensor the box "Press OK when finished" waits for OK, or ends at the close time when that
// is not 0; with "DRAWERWARNFORCEBEEP" it beeps past the warning time even when beeping is off.
TEST_F(DrawerTest, WithoutASensorTheBoxWaitsForOk) {
  Settings("DRAWERNOSENSOR=1\r\n");
  fake().Touch("PROMPTBOX.BUTS", 1);
  EXPECT_LT(Wait(0, 10, 0, -1, nullptr), 1000);
  EXPECT_EQ("Press OK when finished", fake().Text("PROMPTBOX.MSG", 0));
  EXPECT_FALSE(fake().Visible("PROMPTBOX"));

  Settings("DRAWERNOSENSOR=1\r\nDRAWERWARNFORCEBEEP=1\r\n");
  DevBuzzerEnable(0);
  std::vector<int> beeps;
  const int64_t took = Wait(0, 2, 5, -1, &beeps);
  EXPECT_GE(took, 5000);
  EXPECT_LT(took, 7000);
  EXPECT_EQ(3u, beeps.size());
  EXPECT_EQ(0, DevBuzzerEnabled()) << "the operator's choice comes back";
}

TEST_F(DrawerTest, BeepPatterns) {
  brenlo::devpanel5::ClearRecordedBuzzCalls();
  BeepThree();
  BeepTwo();
  const auto calls = brenlo::devpanel5::RecordedBuzzCalls();
  ASSERT_EQ(5u, calls.size());
  for (const auto& call : calls) EXPECT_EQ(100, call.durationMs);
}

}  // namespace
