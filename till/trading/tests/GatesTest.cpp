#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/RemoteCommandTexts.h"
#include "till/screen/testing/ScreenFixture.h"
#include "till/trading/Gates.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/transaction/GlobalStatus.h"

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

// A remote log-off is carried out; end of day is refused while a server is logged on, and the till
// status table, which the manager reads, holds the refusal with its text.
TEST_F(GatesTest, RemoteCommandsWhileLoggedOn) {
  const int tills = CachedCfgSys.Tills, master = g_IsMaster, till = g_TillNo;
  CachedCfgSys.Tills = 2;
  g_IsMaster = 1;
  g_TillNo = 1;
  CGlobalStatus::Reset();
  ASSERT_EQ(1, CGlobalStatus::Init());
  InputEvent logoff{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("LOGOFF"), 0, 0};
  NumPad().SetText("55");
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(RemoteCommandWhileLoggedOn(logoff), 1);
  EXPECT_EQ(logoff.code, kCodeServerNo);
  EXPECT_EQ(NumPad().text, "");
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "You are being logged off...");
  InputEvent eod{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("EOD"), 0, 0};
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(g_TillNo), 0);   // the log-off carried out
  EXPECT_EQ(RemoteCommandWhileLoggedOn(eod), 0);
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(g_TillNo), -50);
  ASSERT_EQ(1, CGlobalStatus::Save(1));
  std::vector<uint8_t> file;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(brenlo::paths::Map("Data\\REMOUT\\PoSStatus.bin"), file));
  EXPECT_NE(std::string(file.begin(), file.end()).find("Command <EOD> rejected when logged on"), std::string::npos);
  InputEvent paying{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("EOD"), 0, 0};
  EXPECT_EQ(PaymentGate(paying), 1);
  EXPECT_EQ(RemoteCommandTextsHeld(), 0);   // every text freed once
  CGlobalStatus::Reset();
  CachedCfgSys.Tills = tills;
  g_IsMaster = master;
  g_TillNo = till;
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
