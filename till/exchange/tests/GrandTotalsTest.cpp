// The grand totals reset of a till: its two totals zeroed, its variables set, the log line.
#include <gtest/gtest.h>

#include "till/exchange/GrandTotals.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

class GrandTotalsTest : public saletest::SaleTest {};

TEST_F(GrandTotalsTest, AResetZeroesTheTillsGrandTotalsAndRecordsWhen) {
  CTillData data;
  for (int till : {0, 2})
    for (int index : {1, 2, 3}) data.TotSet(50, till, 0, "GrandTotals", index, 5000, 1.0);
  CTillVars().SetValue("GrandTotalsResetRequest", 2, 1);
  GrandTotalsReset(2, "Open Session");
  auto total = [&](int till, int index) {
    totrec_def rec;
    data.TotGet(50, till, 0, "GrandTotals", index, rec);
    return rec.amount;
  };
  EXPECT_EQ(total(2, 1), 5000);   // only indexes 2 and 3
  EXPECT_EQ(total(2, 2), 0);
  EXPECT_EQ(total(2, 3), 0);
  EXPECT_EQ(total(0, 2), 5000);   // only the till's
  std::string text;
  int32_t value = -1;
  ASSERT_TRUE(CTillVars().GetText("GrandTotalsReset", 2, text, value));
  EXPECT_NE(text.find('.'), std::string::npos) << text;   // "%A %d.%m.%Y %H:%M"
  EXPECT_EQ(text.size(), text.find(' ') + 17) << text;
  EXPECT_EQ(CTillVars().Value("GrandTotalsResetRequest", 2), 0);
  EXPECT_EQ(LogCount("Grand Totals (till 2) reset - Open Session"), 1);
  GrandTotalsReset(0, "Start of Day");
  EXPECT_EQ(LogCount("Grand Totals reset - Start of Day"), 1);
  EXPECT_EQ(total(0, 3), 0);
}

}  // namespace
