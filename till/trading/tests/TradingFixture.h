// A till of the demo site, headless: its configuration database with the demo rows, its operational
// database, the in-memory touch engine with the trading screen and the fake clock of the screen tests.
#pragma once
#include "till/screen/testing/ScreenFixture.h"

namespace tradingtest {

class TradingTest : public screentest::ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs SQL on the configuration database.
  void Exec(const char* sql);
};

}  // namespace tradingtest
