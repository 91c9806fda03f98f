#include <gtest/gtest.h>

#include <fstream>

#include "platform/paths/Paths.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenState.h"
#include "till/trading/NoLogin.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/tests/TradingFixture.h"

using tradingtest::TradingTest;

namespace {

using TradingLoopTest = TradingTest;

TEST_F(TradingLoopTest, TradingNeedsAStartedDay) {
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_EQ(DoTrading(), 0);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Trading Day has not been started");
  EXPECT_EQ(fake().Text("MSGBOX.TITLE", 0), "Pexon POS Control");
}

TEST_F(TradingLoopTest, TradingStartsShowsTheLogonListAndEndsOnCancel) {
  ASSERT_EQ(StartOfDay(), 0);
  fake().Touch("FUNCBOT.EXIT", 0);
  fake().Keys("1\r1234\r");   // the manager authorises leaving trading
  EXPECT_EQ(DoTrading(), 1);
  EXPECT_EQ(TillStateGet(), 1);   // automatic sessions opened one
  const std::string log = LogText();
  const size_t started = log.find("Started Trading");
  ASSERT_NE(started, std::string::npos);
  EXPECT_NE(log.find("Exited Trading", started), std::string::npos);
  // The logon list of screen mode 1 (list 12, the server keys) was drawn.
  EXPECT_EQ(fake().Text("FUNC5X3#V.K", 0, 2), "Manager");
  EXPECT_EQ(TradingState, 4);
}

struct NoLoginCase {
  const char* name;
  bool writtenByTill;
  int ageSeconds;
  int server;
  bool honoured;
};

TEST_F(TradingLoopTest, NoLoginMarkerIsHonouredOnlyWhenThisTillWroteItRecently) {
  const NoLoginCase cases[] = {
      {"written at stop", true, 0, 2, true},
      {"dropped by someone", false, 0, 2, false},
      {"too old", true, 3600, 2, false},
      {"unknown server", true, 0, 77, false},
  };
  for (const NoLoginCase& c : cases) {
    CurrentServerSet(CurrentServer{c.server, "x", 1});
    if (c.writtenByTill) {
      ASSERT_EQ(NoLoginMarkWrite(), 0) << c.name;
      if (c.ageSeconds) {
        CTillVars vars;
        std::string text;
        int32_t written = 0;
        ASSERT_TRUE(vars.GetText("NoLoginWritten", 0, text, written));
        vars.Set("NoLoginWritten", 0, written - c.ageSeconds, text.c_str());
      }
    } else {
      ASSERT_TRUE(root_.Write("DATA/NOLOGIN.RUN", std::to_string(c.server) + "\n"));
    }
    CurrentServerSet(CurrentServer{});
    EXPECT_EQ(ReadNoLoginFile(), c.honoured) << c.name;
    EXPECT_FALSE(brenlo::paths::FileExists(brenlo::paths::Map("DATA\\NOLOGIN.RUN"))) << c.name;
    if (c.honoured) { EXPECT_EQ(CurrentServerGet().name, "Anna") << c.name; }
  }
}

}  // namespace
