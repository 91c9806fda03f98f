#include <gtest/gtest.h>

#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/RemoteCommandTexts.h"
#include "till/screen/testing/ScreenFixture.h"
#include "till/trading/Gates.h"
#include "till/trading/tables/SeatOrdering.h"

using screentest::ScreenTest;

namespace {

class GatesTest : public ScreenTest {
 protected:
  void TearDown() override {
    Modes() = TradingModes{};
    ScreenTest::TearDown();
  }
  static InputEvent Code(uint16_t code) { return InputEvent{code, 0, 0, 0}; }
};

TEST_F(GatesTest, SetStockModeTurnsCancelIntoLeavingIt) {
  Modes().stockSet = true;
  InputEvent cancel = Code(kCodeCancel);
  EXPECT_EQ(StockSetModeGate(cancel), 1);
  EXPECT_EQ(cancel.code, 355);
  InputEvent product = Code(0x1500);
  EXPECT_EQ(StockSetModeGate(product), 1);
  fake().Touch("MSGBOX.BUTS", 1);
  InputEvent subtotal = Code(261);
  EXPECT_EQ(StockSetModeGate(subtotal), 0);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Not allowed in 86 Set Stock mode");
}

TEST_F(GatesTest, ModeGatesTable) {
  struct Case {
    bool TradingModes::*mode;
    uint16_t code;
    int result;
  } cases[] = {
      {&TradingModes::reverse, 294, 0}, {&TradingModes::reverse, 261, 1},
      {&TradingModes::pluEdit, 259, 1}, {&TradingModes::pluEdit, 261, 0},
      {&TradingModes::wastage, 267, 1}, {&TradingModes::wastage, 261, 0},
  };
  for (const Case& c : cases) {
    Modes() = TradingModes{};
    Modes().*c.mode = true;
    if (c.result == 0) fake().Touch("MSGBOX.BUTS", 1);
    InputEvent e = Code(c.code);
    int result = c.mode == &TradingModes::reverse ? ReverseModeGate(e)
                 : c.mode == &TradingModes::pluEdit ? PluEditModeGate(e)
                                                    : WastageGate(e);
    EXPECT_EQ(result, c.result) << c.code;
  }
  Modes() = TradingModes{};
  SeatSelect(2);
  EXPECT_EQ(SeatOrderingGate(Code(257)), 1);
  EXPECT_EQ(CurrentSeat(), 0);   // SRVNO ends seat ordering first
}

TEST_F(GatesTest, RemoteCommandsWhileLoggedOn) {
  InputEvent logoff{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("LOGOFF"), 0, 0};
  NumPad().SetText("55");
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(RemoteCommandWhileLoggedOn(logoff), 1);
  EXPECT_EQ(logoff.code, kCodeServerNo);
  EXPECT_EQ(NumPad().text, "");
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "You are being logged off...");
  InputEvent eod{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("EOD"), 0, 0};
  EXPECT_EQ(RemoteCommandWhileLoggedOn(eod), 0);
  EXPECT_NE(LogText().find("Command status -50 Command <EOD> rejected when logged on"), std::string::npos);
  InputEvent paying{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("EOD"), 0, 0};
  EXPECT_EQ(PaymentGate(paying), 1);
  EXPECT_EQ(RemoteCommandTextsHeld(), 0);   // every text freed once
}

TEST_F(GatesTest, OrderOnlyTillCancelsSubtotalSilently) {
  Modes().orderOnly = true;
  Settings("ORDERONLYTILLWARN=0\r\n");
  EXPECT_EQ(OrderOnlyTillCheck("Subtotal", 0), 0);
  EXPECT_EQ(KWTouch().pendingKeyCode, kCodeCancel);
  EXPECT_FALSE(fake().Visible("MSGBOX"));
  Modes().orderOnly = false;
  EXPECT_EQ(OrderOnlyTillCheck("Subtotal", 0), 1);
}

}  // namespace
