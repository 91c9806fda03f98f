#include <gtest/gtest.h>

#include <string>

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

class DrawerTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    DevDrawerSimReset();
  }
  void TearDown() override {
    DevDrawerSimReset();
    SaleTest::TearDown();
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
  DevDrawerSetPrinterKick([](int d) { kicked = d; });
  OpenDrawer(1);
  DevDrawerSetPrinterKick(nullptr);
  EXPECT_EQ(1, kicked);
  EXPECT_EQ(0, DevDrawerSimOpenCount(1));
  EXPECT_EQ(0, LogCount("Drawer 2 opened"));
}

}  // namespace
