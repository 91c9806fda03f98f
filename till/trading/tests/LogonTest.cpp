#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "db/KWDB8.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/payments/Payments.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Logon.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/tests/TradingFixture.h"

using tradingtest::TradingTest;

namespace {

using LogonTest = TradingTest;

bool Has(const std::vector<std::string>& writes, const std::string& line) {
  return std::find(writes.begin(), writes.end(), line) != writes.end();
}

// The demo's server key 2 logs Anna on; the trading lists show; cancel logs her off.
TEST_F(LogonTest, ServerKeyLogsOnAndCancelLogsOff) {
  ASSERT_EQ(StartOfDay(), 0);
  fake().TakeWrites();
  fake().Touch("FUNC5X3#V.K", 1);   // preset server 2
  fake().Touch("FUNCBOT.EXIT", 0);  // log off
  EXPECT_EQ(DoTrading(), 1);        // ends when the input has run out
  const std::vector<std::string> writes = fake().TakeWrites();
  EXPECT_TRUE(Has(writes, "TDTopBar[1] 2: Anna"));
  EXPECT_TRUE(Has(writes, "LIST5X6#V.K[0] Pint of Lager"));   // list 10, the products
  EXPECT_TRUE(Has(writes, "FUNC5X3#V.K[0] Quantity"));         // list 11, the functions
  EXPECT_EQ(CurrentServerGet().number, 0);
  const std::string log = LogText();
  EXPECT_NE(log.find("Server 2 Anna logged on"), std::string::npos);
  EXPECT_NE(log.find("Server 2 Anna logged off"), std::string::npos);
}

TEST_F(LogonTest, StateOneAsksForATableFirst) {
  Exec("UPDATE CfgTills SET Mode=3 WHERE TillNo=1");
  EXPECT_EQ(ServerLogon(2), 1);
  EXPECT_EQ(ServerLogon(0), 0);
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(ServerLogon(77), 0);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Server 77 not found");
  // A "ServerTills" entry of a server for this till keeps him off it.
  ASSERT_EQ(SysValueAdd(0, "ServerTills00002", 1, "", 0, 0), 0);
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(ServerLogon(2), 0);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Server 2 not permitted at till 1");
  EXPECT_EQ(CurrentServerGet().number, 0);
}

}  // namespace

namespace {

// The logon list's Deposits key opens the deposits menu for the entered deposit without a server
// logged on (1: the list), and the entry goes.
TEST_F(LogonTest, TheDepositsKeyOpensTheDepositsList) {
  ASSERT_EQ(StartOfDay(), 0);
  DialogPanelsAdd();
  fake().Keys("1");
  fake().Touch("FUNC5X3#V.K", 6);        // Deposits
  fake().Touch("DEPOSITLIST.BUTS", 0);   // the list closed
  EXPECT_EQ(DoTrading(), 1);
  EXPECT_EQ(fake().Text("DEPOSITLIST.TITLE", 0), "List of Deposits");
  EXPECT_TRUE(NumPad().text.empty());
  EXPECT_EQ(CurrentServerGet().number, 0);
}

// Logged-off style 1 asks in the prompt box with the banner shown, both hidden after each input.
TEST_F(LogonTest, LoggedOffStyleOneAsksInThePromptBoxUnderTheBanner) {
  ASSERT_EQ(StartOfDay(), 0);
  Exec("UPDATE ScreenModes SET ScreenStyleLoggedOff=1 WHERE ScrnNo=1");
  static std::vector<int> banner;
  banner.clear();
  ScreenHooksGet().bannerPost = [](int on) { banner.push_back(on); };
  fake().Keys("1");
  EXPECT_EQ(DoTrading(), 1);
  ScreenHooksGet().bannerPost = nullptr;
  EXPECT_EQ(PromptBox().Text(), "Choose server\nor Exit");
  EXPECT_FALSE(PromptBox().Shown());
  ASSERT_GE(banner.size(), 2u);
  EXPECT_EQ(banner[0], 1);
  EXPECT_EQ(banner[1], 0);
}

}  // namespace
