/*
 * Checks how the age of the running period is measured against the longest time allowed without a
 * clear. The date of the last clear is the till variable Period2Last, a number in the form
 * YYYYMMDD; the tests set it, ask Period2TooOldAt for a chosen moment and read the log for the
 * message. Nothing stored and a stored value that is no date both lead to no refusal.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "till/dialogs/Period2Age.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

class Period2AgeTest : public saletest::SaleTest {
 protected:
  // Noon of the day `days` after the stored date.
  static int64_t NoonAfter(int ymd, int days) {
    // 20240101 splits into year 124 after 1900, month 0 and day 1. The days are added to the day
    // of the month and mktime carries the overflow: 400 days give 401 January 2024, which is 4
    // February 2025. At noon a change of summer time cannot move the result to another day.
    std::tm tm{};
    tm.tm_year = ymd / 10000 - 1900;
    tm.tm_mon = ymd / 100 % 100 - 1;
    tm.tm_mday = ymd % 100 + days;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
  }
  std::string Log() {
    // The log is closed so that the file holds everything written so far, and opened again for the
    // rest of the test.
    LogClose();
    std::string text = root_->Read("DATA/LOG/CURRENT.TXT");
    LogOpen();
    return text;
  }
};

TEST_F(Period2AgeTest, DaysAgainstTheMaximum) {
  struct Case {
    const char* setting;
    int days;
    int tooOld;
  };
  // The maximum itself is still allowed: 400 days pass and 401 do not. A setting of 100 refuses
  // nothing even at 5000 days, and without a setting the limit is 1000.
  const Case cases[] = {{"PERIOD2MAXDAYS=400\r\n", 400, 0}, {"PERIOD2MAXDAYS=400\r\n", 401, 1},
                        {"PERIOD2MAXDAYS=100\r\n", 5000, 0}, {"", 1000, 0}, {"", 1001, 1}};
  EXPECT_EQ(Period2TooOldAt(NoonAfter(20240101, 5000)), 0);   // never cleared: no check
  ASSERT_EQ(CTillVars().Set("Period2Last", 0, 20240101, "01.01.2024 10:00"), 1);
  for (const Case& c : cases) {
    WriteSettings(c.setting);
    EXPECT_EQ(Period2TooOldAt(NoonAfter(20240101, c.days)), c.tooOld) << c.setting << c.days;
  }
  EXPECT_NE(Log().find("Period 2 : 401 days exceeds max 400 without clear"), std::string::npos);
}

TEST_F(Period2AgeTest, AStoredValueThatIsNoDateIsLogged) {
  // Month 13 and day 99 make the number no date.
  ASSERT_EQ(CTillVars().Set("Period2Last", 0, 20241399, "bad"), 1);
  EXPECT_EQ(Period2TooOldAt(NoonAfter(20240101, 5000)), 0);
  EXPECT_NE(Log().find("Period 2 : last clear 20241399 is no date"), std::string::npos);
}

TEST_F(Period2AgeTest, TheFirstStartRecordsTheStartOfThePeriodOnce) {
  Period2LastInit();
  int32_t first = 0;
  ASSERT_EQ(CTillVars().GetValue("Period2Last", 0, first), 1);
  // The first call stores the current date, so the test asks only for a plausible lower bound.
  EXPECT_GT(first, 20200101);
  ASSERT_EQ(CTillVars().Set("Period2Last", 0, 20240101, "01.01.2024 10:00"), 1);
  Period2LastInit();   // already there: kept
  int32_t kept = 0;
  CTillVars().GetValue("Period2Last", 0, kept);
  EXPECT_EQ(kept, 20240101);
}

}  // namespace
