#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/payments/remote/RemoteCommands.h"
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
// status table, which the manager reads, holds the refusal with its text; the history command is
// carried out; a refusal at the payment screen and a keyed command leave their statuses.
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
  // The history command is carried out, its outcome the status (no export on this till).
  InputEvent history{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("history 20261201"), 0, 0};
  EXPECT_EQ(RemoteCommandWhileLoggedOn(history), 0);
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(g_TillNo), -1);
  // A command with a key is refused, then its key noted with -50.
  InputEvent keyed{EventCode(kClassInterrupt, 7), RemoteCommandTextPut("EOD"), 0, 0};
  EXPECT_EQ(RemoteCommandWhileLoggedOn(keyed), 0);
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(g_TillNo), 7);
  InputEvent paying{EventCode(kClassInterrupt, 0), RemoteCommandTextPut("EOD"), 0, 0};
  EXPECT_EQ(PaymentGate(paying), 1);
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(g_TillNo), -51);
  // An index that holds no text is dropped.
  InputEvent unknown{EventCode(kClassInterrupt, 0), 3, 0, 0};
  EXPECT_EQ(RemoteCommandWhileLoggedOn(unknown), 0);
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(g_TillNo), -51);
  EXPECT_EQ(RemoteCommandTextsHeld(), 0);   // every text freed once
  CGlobalStatus::Reset();
  CachedCfgSys.Tills = tills;
  g_IsMaster = master;
  g_TillNo = till;
}

// The fan-out end to end on the master: its poll takes a command for itself (status 1) while a server is
// logged on, the gate refuses it, and the next site-wide command reaches that till again instead of
// finding it still busy with the first.
TEST_F(GatesTest, ARefusedCommandLeavesItsTillFreeForTheNext) {
  const int tills = CachedCfgSys.Tills, master = g_IsMaster, till = g_TillNo, low = TillLow;
  CachedCfgSys.Tills = 2;
  g_IsMaster = 1;
  g_TillNo = 1;
  TillLow = 1;
  CGlobalStatus::Reset();
  ASSERT_EQ(1, CGlobalStatus::Init());
  RemCmdQueueClear();
  const std::string folder = brenlo::paths::Map("DATA\\REMIN");
  brenlo::paths::MakeDirs(folder);
  auto drop = [&](const char* name) { ASSERT_TRUE(brenlo::file::WriteFileAtomic(folder + "/" + name, "EOD\r\n", 5)); };
  drop("TILL001.TXT");
  RemCmdPoll();
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(1), 1);   // taken, being carried out
  InputEvent e;
  ASSERT_TRUE(YQRemCmdGet(e));
  EXPECT_EQ(RemoteCommandWhileLoggedOn(e), 0);
  EXPECT_EQ(CGlobalStatus::GetCommandStatus(1), -50);
  drop("TILL.TXT");
  RemCmdPoll();
  EXPECT_EQ(LogText().find("TILL.TXT for till 1 rejected"), std::string::npos) << LogText();
  EXPECT_EQ(RemCmdQueued(), 1) << "the master took its copy of the site-wide command";
  EXPECT_TRUE(brenlo::paths::FileExists(folder + "/TILL002.TXT"));
  RemCmdQueueClear();
  CGlobalStatus::Reset();
  CachedCfgSys.Tills = tills;
  g_IsMaster = master;
  g_TillNo = till;
  TillLow = low;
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
