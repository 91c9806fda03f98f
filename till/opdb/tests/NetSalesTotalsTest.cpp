// The daily net sales log without a start-of-day date.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/text/Text.h"
#include "till/opdb/DayState.h"
#include "till/opdb/NetSalesTotals.h"
#include "till/opdb/tests/opdb_Support.h"

namespace {

using opdbtest::OpdbTest;

TEST_F(OpdbTest, NetSalesWithoutAStartOfDayDateGoToTheTradingDate) {
  CNetSalesTotals net;
  ASSERT_EQ(1, net.DoSales());
  EXPECT_EQ(1, LogCount("CNetSalesTotals::DoSales SOD not found, trading date"));
  const std::time_t trading = static_cast<std::time_t>(TradingDateGet());
  std::tm parts{};
  localtime_r(&trading, &parts);
  netsales_def day;
  EXPECT_EQ(1, net.Get(brenlo::text::Format("%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday), day));
  EXPECT_EQ(0, net.Get("20190401", day));
}

}  // namespace
