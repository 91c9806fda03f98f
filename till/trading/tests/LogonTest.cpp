#include <gtest/gtest.h>

#include <algorithm>

#include "db/KWDB8.h"
#include "till/payments/Payments.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenState.h"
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
