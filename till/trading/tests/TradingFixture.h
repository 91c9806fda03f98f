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
  // This till keeping the registry of open bills itself, installed, with the bill numbers and the
  // day's sequence from their start; the bills' folder made as the registry's start makes it.
  void LocalRegistry();
};

}  // namespace tradingtest
