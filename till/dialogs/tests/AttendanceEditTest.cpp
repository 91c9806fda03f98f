// The T&A manager's day editor: the times and dates it reads, a typed time bounded by the rows around
// it and by now, a save whose write fails keeping its row marked, and a move across midnight refused
// when the minute is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "till/accounts/AttendanceService.h"
#include "till/dialogs/AttendanceEdit.h"
#include "till/dialogs/tests/AttendanceSite.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/NumPad.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::screen::testing::Fake;

namespace {

using dialogstest::AttMarch;
using dialogstest::AttNow;

class AttendanceEditTest : public dialogstest::AttendanceSiteTest {
 protected:
  static int32_t Post(int op, const SYSTEMTIME& local) {
    int32_t id = 0;
    EXPECT_TRUE(CAttendance::Post(7, 3, op, &id, AttendanceToUtc(local)));
    return id;
  }
  // Monday 2 March: in 07:30, break 09:00 to 09:20, out 16:00.
  std::vector<attendanceEvent_def> Day() {
    Post(kAttTimeIn, AttMarch(2, 7, 30));
    Post(kAttBreakStart, AttMarch(2, 9, 0));
    Post(kAttBreakEnd, AttMarch(2, 9, 20));
    Post(kAttTimeOut, AttMarch(2, 16, 0));
    std::vector<attendanceEvent_def> events;
    EXPECT_EQ(AttendanceEventsOfDay(7, AttMarch(2, 0, 0), events, nullptr), 4);
    return events;
  }
};

TEST(AttendanceEditParse, Times) {
  const struct {
    const char* text;
    const char* read;   // "HH:MM" or the message
  } kCases[] = {{"0730", "07:30"},   {"07.30", "07:30"}, {"7.30", "07:30"}, {"1845", "18:45"}, {"9.05", "09:05"},
                {"12.5", "12:00"},   {"0000", "00:00"},  {"23.59", "23:59"},
                {"073", "Invalid time. Use HH.MM"},       {"9", "Invalid time. Use HH.MM"},
                {"7.3.0", "Invalid time. Use HH.MM"},     {"1.230", "Invalid time. Use HH.MM"},
                {"24.00", "Invalid time. Use 00.00 to 23.59"}, {"23.60", "Invalid time. Use 00.00 to 23.59"},
                {"2400", "Invalid time. Use 00.00 to 23.59"}};
  for (const auto& c : kCases) {
    int hour = -1, minute = -1;
    const std::string refused = AttendanceTimeParse(c.text, hour, minute);
    char read[8];
    std::snprintf(read, sizeof read, "%02d:%02d", hour, minute);
    EXPECT_EQ(refused.empty() ? std::string(read) : refused, c.read) << c.text;
  }
}

TEST(AttendanceEditParse, Dates) {
  const struct {
    const char* text;
    int year, month, day;   // year 0: refused
  } kCases[] = {{"02.03.26", 2026, 3, 2}, {"02032026", 2026, 3, 2}, {"020326", 2026, 3, 2}, {"29.02.2028", 2028, 2, 29},
                {"29.02.26", 0, 0, 0},    {"31.04.26", 0, 0, 0},    {"2.3.26", 0, 0, 0},    {"02.13.26", 0, 0, 0},
                {"0203", 0, 0, 0},        {"ab.cd.ef", 0, 0, 0}};
  for (const auto& c : kCases) {
    int year = 0, month = 0, day = 0;
    const bool read = AttendanceDateParse(c.text, year, month, day);
    EXPECT_EQ(read, c.year != 0) << c.text;
    if (read) {
      EXPECT_EQ(year * 10000 + month * 100 + day, c.year * 10000 + c.month * 100 + c.day) << c.text;
    }
  }
}

TEST_F(AttendanceEditTest, TypedTimeBoundedByItsNeighboursAndNow) {
  const struct {
    int index;
    const char* typed;
    const char* refusal;   // empty: applied
  } kCases[] = {{0, "07.00", ""},
                {0, "0900", "Entered time must be earlier than\nthe following entry (09:00)"},
                {1, "07.30", "Entered time must be later than\nthe preceding entry (07:30)"},
                {1, "08.15", ""},
                {3, "09.20", "Entered time must be later than\nthe preceding entry (09:20)"},
                {3, "17.45", ""},
                {0, "25.00", "Invalid time. Use 00.00 to 23.59"}};
  for (const auto& c : kCases) {
    std::vector<attendanceEvent_def> events = Day();
    Fake().TakeWrites();
    NumPad().text = c.typed;
    if (*c.refusal) Fake().Answer("OK");
    EXPECT_EQ(AttendanceEditRowTime(events, c.index, 4), *c.refusal == 0) << c.typed;
    const std::vector<std::string> boxes = Fake().TakeBoxTexts();
    EXPECT_EQ(boxes.empty() ? std::string() : boxes.back(), c.refusal) << c.typed;
    EXPECT_EQ(events[c.index].edited, *c.refusal == 0) << c.typed;
    EXPECT_EQ(events[c.index].ManagedCount, *c.refusal == 0 ? 1 : 0) << c.typed;
    for (const attendanceEvent_def& e : events) CAttendance::Delete(e.ID);
  }
}

TEST_F(AttendanceEditTest, LastRowOfTodayMustStayInThePast) {
  AttNow() = brenlo::opdb::LocalTimeMake(2026, 3, 2, 16, 30);
  std::vector<attendanceEvent_def> events = Day();
  NumPad().text = "16.30";
  Fake().Answer("OK");
  EXPECT_FALSE(AttendanceEditRowTime(events, 3, 4));
  const std::vector<std::string> boxes = Fake().TakeBoxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "Entered time must be in the past!\n");
  NumPad().text = "16.29";
  EXPECT_TRUE(AttendanceEditRowTime(events, 3, 4));
}

TEST_F(AttendanceEditTest, AFailedSaveKeepsItsRowMarked) {
  std::vector<attendanceEvent_def> events = Day();
  NumPad().text = "07.10";
  ASSERT_TRUE(AttendanceEditRowTime(events, 0, 4));
  NumPad().text = "15.50";
  ASSERT_TRUE(AttendanceEditRowTime(events, 3, 4));
  ASSERT_TRUE(CAttendance::Delete(events[3].ID));   // gone before the save
  EXPECT_EQ(AttendanceSaveEdits(events, 4, 9), 1);
  EXPECT_EQ(events[0].edited, 0);
  EXPECT_EQ(events[3].edited, 1);
  EXPECT_TRUE(AttendanceAnyEdited(events, 4));
  std::vector<attendanceEvent_def> stored;
  ASSERT_EQ(AttendanceEventsOfDay(7, AttMarch(2, 0, 0), stored, nullptr), 3);
  EXPECT_EQ(stored[0].EventTime.wHour * 100 + stored[0].EventTime.wMinute, 710);
  EXPECT_EQ(stored[0].ManagedBy, 9);
  EXPECT_EQ(stored[0].EventTimeOriginal.wHour * 100 + stored[0].EventTimeOriginal.wMinute, 730);
  AttendanceClearEdits(events, 4);
  EXPECT_FALSE(AttendanceAnyEdited(events, 4));
}

TEST_F(AttendanceEditTest, MovesAcrossMidnightUnlessTheMinuteIsTaken) {
  Post(kAttTimeIn, AttMarch(3, 0, 20));
  std::vector<attendanceEvent_def> tuesday;
  ASSERT_EQ(AttendanceEventsOfDay(7, AttMarch(3, 0, 0), tuesday, nullptr), 1);
  SYSTEMTIME day = AttMarch(3, 0, 0);
  ASSERT_TRUE(AttendanceMoveToPrevDay(tuesday[0], day, 9));
  EXPECT_EQ(day.wDay, 2);
  std::vector<attendanceEvent_def> monday;
  ASSERT_EQ(AttendanceEventsOfDay(7, AttMarch(2, 0, 0), monday, nullptr), 1);
  EXPECT_EQ(monday[0].EventTime.wHour * 100 + monday[0].EventTime.wMinute, 2359);
  // An event at 00:00 on Tuesday: Monday's 23:59 event cannot move there.
  Post(kAttTimeOut, AttMarch(3, 0, 0));
  day = AttMarch(2, 0, 0);
  EXPECT_FALSE(AttendanceMoveToNextDay(monday[0], day, 9));
  EXPECT_EQ(day.wDay, 2);
}

// The input layer reads a touch of the button tagged EXIT as the cancel key: it lets a selected row go
// first, then leaves the editor.
TEST_F(AttendanceEditTest, TheCancelKeyLetsARowGoThenLeaves) {
  Sql("DELETE FROM Servers WHERE SrvNo=7");
  Sql("INSERT INTO Servers (SrvNo, Name, Auth) VALUES (7, 'Anna', 1)");
  Day();
  InputEvent cancel;
  cancel.code = kCodeCancel;
  for (const bool selected : {false, true}) {
    Fake().DropEvents();
    if (selected) Fake().Touch("ATTENDEDIT.COL2", 1);
    Fake().Input(cancel);
    Fake().Input(cancel);
    EXPECT_EQ(AttendanceDayEditor(7, AttMarch(2, 0, 0), 9), 1) << selected;
    EXPECT_EQ(Fake().Pending(), selected ? 0u : 1u) << "the cancel keys the editor took, a row selected: " << selected;
    Fake().DropEvents();
  }
}

}  // namespace
