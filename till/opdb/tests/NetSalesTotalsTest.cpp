// The daily net sales log without a start-of-day date.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "platform/text/Text.h"
#include "till/opdb/DayState.h"
#include "till/opdb/NetSalesTotals.h"
#include "till/opdb/TillData.h"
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

// The day's net sales from the day's totals of all tills: every payment method's total (methods 0 to 49),
// less the change given (paid and in currency, when any was counted), the gratuities and the surplus;
// the count from the sales total. Rows of another till, drawer or total type count for nothing.
TEST_F(OpdbTest, NetSalesAreThePaymentsLessChangeGratuitiesAndSurplus) {
  struct Row {
    int type, till, drawer;
    const char* field;
    int index;
    int32_t cents;
    double quantity;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int32_t value, count;
  };
  const Case cases[] = {
      {"none", {}, 0, 0},
      {"payments", {{1, 0, 0, "payms", 0, 1000, 3}, {1, 0, 0, "payms", 3, 250, 1}, {1, 0, 0, "payms", 49, 5, 1},
                    {1, 0, 0, "payms", 50, 999, 1}, {1, 0, 0, "TranTotalCnt", 0, 0, 4}}, 1255, 4},
      {"change counted", {{1, 0, 0, "payms", 0, 1000, 1}, {1, 0, 0, "changePays", 0, 100, 1},
                          {1, 0, 0, "changeCurr", 0, 20, 0}}, 880, 0},
      {"change not counted", {{1, 0, 0, "payms", 0, 1000, 1}, {1, 0, 0, "changePays", 0, 100, 0}}, 1000, 0},
      {"gratuity and surplus", {{1, 0, 0, "payms", 1, 500, 1}, {1, 0, 0, "gratuity", 0, 30, 1},
                                {1, 0, 0, "surplus", 0, 5, 1}, {1, 0, 0, "gratuity", 1, 7, 1}}, 465, 0},
      {"other rows", {{1, 0, 0, "payms", 2, 400, 1}, {1, 1, 0, "payms", 2, 111, 1}, {1, 0, 1, "payms", 2, 222, 1},
                      {2, 0, 0, "payms", 2, 333, 1}, {1, 0, 0, "TranTotalCnt", 0, 0, 2}, {1, 2, 0, "TranTotalCnt", 0, 0, 9}},
       400, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTillData data;
    ASSERT_TRUE(data.Exec("DELETE FROM TillTotals"));
    ASSERT_TRUE(data.Exec("DELETE FROM NetSalesTotals"));
    for (const Row& r : c.rows) ASSERT_EQ(0, data.TotSet(r.type, r.till, r.drawer, r.field, r.index, r.cents, r.quantity));
    CNetSalesTotals net;
    ASSERT_EQ(1, net.DoSales());
    const std::time_t trading = static_cast<std::time_t>(TradingDateGet());
    std::tm parts{};
    localtime_r(&trading, &parts);
    netsales_def day;
    ASSERT_EQ(1, net.Get(brenlo::text::Format("%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday), day));
    EXPECT_EQ(day.SalesValue, c.value);
    EXPECT_EQ(day.SalesCnt, c.count);
  }
}

}  // namespace
