// The detail forms' date picker without its window: calendar dates only, today from the clock, days
// added across months and years, and the popup's month steps and picked day.
#include "manager/shell/core/DatePicker.h"

#include <gtest/gtest.h>

#include "manager/shell/core/Services.h"

namespace brenlo::manager::test {
namespace {

// The change handler counts accepted dates: one valid date and five refused ones must leave the
// count at 1.
TEST(DatePicker, ShowsCalendarDatesOnly) {
  DatePicker d("datVal", 0);
  int changes = 0;
  d.onChange = [&] { ++changes; };
  EXPECT_TRUE(d.SetDate(2024, 2, 29));
  EXPECT_EQ(d.Yyyymmdd(), 20240229);
  for (const auto& [y, m, day] : {std::tuple{2023, 2, 29}, {2024, 13, 1}, {2024, 4, 31}, {0, 0, 0}, {2024, 1, 0}})
    EXPECT_FALSE(d.SetDate(y, m, day)) << y << "-" << m << "-" << day;
  EXPECT_EQ(d.Yyyymmdd(), 20240229) << "a refused date changes nothing";
  EXPECT_EQ(changes, 1);
  // A disabled picker refuses the user's entry even when the date itself is valid.
  d.enabled = false;
  EXPECT_FALSE(d.UserDate(2024, 3, 1));
}

TEST(DatePicker, TodayAndDaysAfter) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 124, 11 and 31 mean 31 December 2024.
  t.tm_year = 124;
  t.tm_mon = 11;
  t.tm_mday = 31;
  SetFixedNow(&t);
  DatePicker d("datVal", 1);
  d.SetToday();
  EXPECT_EQ(d.Yyyymmdd(), 20241231);
  // The real clock is put back here so that the set day does not carry over into later tests.
  SetFixedNow(nullptr);
  const struct { int y, m, d, add, out; } cases[] = {
      {2024, 12, 31, 1, 20250101}, {2024, 2, 28, 1, 20240229}, {2023, 2, 28, 1, 20230301}, {2024, 3, 1, -1, 20240229},
      {2024, 1, 15, 40, 20240224}, {2024, 1, 1, -1, 20231231},
  };
  // The long step crosses a month end: from 15 January, 16 days reach the 31st and the other 24
  // give 24 February.
  for (const auto& c : cases) {
    std::tm from{};
    from.tm_year = c.y - 1900;
    from.tm_mon = c.m - 1;
    from.tm_mday = c.d;
    const std::tm to = DatePicker::AddDays(from, c.add);
    EXPECT_EQ((to.tm_year + 1900) * 10000 + (to.tm_mon + 1) * 100 + to.tm_mday, c.out) << c.y << c.m << c.d << " " << c.add;
  }
}

TEST(DatePicker, ThePopupStepsMonthsAndPicksADay) {
  DatePicker d("datVal", 0);
  d.SetDate(2024, 12, 15);
  EXPECT_FALSE(d.PickDay(3)) << "closed";
  d.OpenPopup();
  EXPECT_TRUE(d.PopupOpen());
  d.PopupStep(1);
  EXPECT_EQ(d.PopupYear(), 2025);
  EXPECT_EQ(d.PopupMonth(), 1);
  d.PopupStep(1);
  // A refused day leaves the popup open for another try, while an accepted one closes it and sets
  // the date.
  EXPECT_FALSE(d.PickDay(30)) << "February has no 30th";
  EXPECT_TRUE(d.PopupOpen());
  EXPECT_TRUE(d.PickDay(28));
  EXPECT_FALSE(d.PopupOpen());
  EXPECT_EQ(d.Yyyymmdd(), 20250228);
  d.OpenPopup();
  // The popup opens again on the picked month, February 2025; 14 months back crosses two year ends
  // to December 2023.
  d.PopupStep(-14);
  EXPECT_EQ(d.PopupYear() * 100 + d.PopupMonth(), 202312);
  d.ClosePopup();
  EXPECT_EQ(d.Yyyymmdd(), 20250228) << "closing picks nothing";
}

}  // namespace
}  // namespace brenlo::manager::test
