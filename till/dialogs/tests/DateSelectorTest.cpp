#include <gtest/gtest.h>

#include <ctime>

#include "till/dialogs/DateTimeSelector.h"
#include "till/opdb/LocalTime.h"
#include "till/dialogs/tests/DialogFixture.h"

namespace {

using DateSelectorTest = dialogstest::DialogTest;

int64_t Local(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

TEST_F(DateSelectorTest, GridStartsOnTheMondayOnOrBeforeTheFirst) {
  struct Case {
    int year, month;
    int cell0, firstCell;   // day shown in cell 0, cell of day 1
  };
  const Case cases[] = {{2025, 9, 1, 0}, {2025, 6, 26, 6}, {2025, 2, 27, 5}};
  for (const Case& c : cases) {
    CDateTimeSelector s(1);
    s.DrawMonth(c.year, c.month);
    EXPECT_EQ(fake().Text("DATEPICK.DAYS", 0), std::to_string(c.cell0)) << c.month;
    EXPECT_EQ(s.DayNumber(c.firstCell), 1) << c.month;
    if (c.firstCell > 0) {
      EXPECT_EQ(s.DayNumber(0), 0) << c.month;
      EXPECT_FALSE(fake().Cell("DATEPICK.DAYS", 0)->enabled) << c.month;
      EXPECT_EQ(fake().Cell("DATEPICK.DAYS", 0)->back, 14) << c.month;
    }
    EXPECT_EQ(fake().Cell("DATEPICK.DAYS", c.firstCell)->back, 15) << c.month;
  }
  EXPECT_EQ(fake().Text("DATEPICK.MONTH", 0), "February 2025");
}

TEST_F(DateSelectorTest, TodayIsDrawnInColourThree) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  CDateTimeSelector s(1);
  s.DrawMonth(tm.tm_year + 1900, tm.tm_mon + 1);
  for (int i = 0; i < 42; ++i) {
    if (s.DayNumber(i) == 0) continue;
    EXPECT_EQ(fake().Cell("DATEPICK.DAYS", i)->fore, s.DayNumber(i) == tm.tm_mday ? 3 : 1) << i;
  }
}

TEST_F(DateSelectorTest, NextDropsTheSelectionUntilADayIsTouched) {
  int64_t t = Local(2025, 1, 31, 9, 30);
  const int64_t given = t;
  fake().Touch("DATEPICK.NEXT", 0);
  fake().Touch("DATEPICK.OK", 0);   // no day selected: not accepted
  fake().Touch("DATEPICK.CANCEL", 0);
  CDateTimeSelector s(1);
  EXPECT_EQ(s.Run(&t), 0);
  EXPECT_EQ(t, given);
  EXPECT_EQ(fake().Text("DATEPICK.MONTH", 0), "February 2025");
  EXPECT_EQ(s.SelectedDayCell(), -1);
  EXPECT_FALSE(fake().Cell("DATEPICK.OK", 0)->enabled);
}

TEST_F(DateSelectorTest, PrevFromJanuaryAndADayAccepted) {
  int64_t t = Local(2025, 1, 15, 18, 45);
  fake().Touch("DATEPICK.PREV", 0);
  fake().Touch("DATEPICK.DAYS", 10);   // December 2024 starts on a Sunday: cell 10 is the 5th
  fake().Touch("DATEPICK.OK", 0);
  CDateTimeSelector s(1);
  EXPECT_EQ(s.Run(&t), 1);
  EXPECT_EQ(fake().Text("DATEPICK.MONTH", 0), "December 2024");
  EXPECT_EQ(t, Local(2024, 12, 5, 18, 45));
  EXPECT_FALSE(fake().Visible("DATEPICK"));
}

TEST_F(DateSelectorTest, TimeModeMinuteCellAndCancel) {
  int64_t t = Local(2025, 3, 10, 14, 2);
  const int64_t given = t;
  fake().Touch("TIMEPICK.MINS", 7);
  fake().Touch("TIMEPICK.HOURS", 9);
  fake().Touch("TIMEPICK.CANCEL", 0);
  CDateTimeSelector s(2);
  EXPECT_EQ(fake().Text("TIMEPICK.TITLE", 0), "Time selector");
  EXPECT_EQ(s.Run(&t), 0);
  EXPECT_EQ(t, given);
  EXPECT_EQ(fake().Text("TIMEPICK.RESULT", 0), "Mon 10 March 2025 09:35");
  fake().Touch("TIMEPICK.MINS", 7);
  fake().Touch("TIMEPICK.OK", 0);
  CDateTimeSelector again(2);
  EXPECT_EQ(again.Run(&t), 1);
  EXPECT_EQ(t, Local(2025, 3, 10, 14, 35));
}

TEST_F(DateSelectorTest, OleDateRoundTrip) {
  OleDateTimeValue v;
  v.date = 45672.5;   // 15 January 2025 12:00
  v.valid = true;
  fake().Touch("DATEPICK.DAYS", 15);   // January 2025 starts on a Wednesday: cell 15 is the 14th
  fake().Touch("DATEPICK.OK", 0);
  CDateTimeSelector s(1);
  EXPECT_EQ(s.RunOleDate(&v), 1);
  EXPECT_TRUE(v.valid);
  EXPECT_DOUBLE_EQ(v.date, 45671.5);
}

}  // namespace

// The English names and the numbers of a local time by format, whatever the locale.
TEST(EnglishTimeText, FormatsNamesAndNumbers) {
  const int64_t at = static_cast<int64_t>(brenlo::opdb::LocalTimeMake(2026, 3, 20, 9, 5));
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"%A %d/%b/%Y %H:%M", "Friday 20/Mar/2026 09:05"},
      {"%A %d.%m.%y", "Friday 20.03.26"},
      {"%a %B, 100%", "Fri March, 100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, EnglishTimeText(at, c.format)) << c.format;
}
