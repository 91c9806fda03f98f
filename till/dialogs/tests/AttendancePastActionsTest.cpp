// The T&A manager's past actions: the time asked must lie in the past and on a free minute, the
// status at that moment decides the actions offered, a later action makes the complement needed
// within its bounds, the pair is stored both or neither, and every end frees the manager lock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "till/accounts/AttendanceService.h"
#include "till/dialogs/AttendancePastActions.h"
#include "till/dialogs/tests/AttendanceSite.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/NumPad.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::screen::testing::Fake;

namespace {

using dialogstest::AttMarch;
using dialogstest::AttNow;

class AttendancePastActionsTest : public dialogstest::AttendanceSiteTest {
 protected:
  void SetUp() override {
    AttendanceSiteTest::SetUp();
    AttNow() = brenlo::opdb::LocalTimeMake(2026, 3, 3, 12, 0);   // Tuesday, noon
  }
  void TearDown() override {
    Native("DROP TRIGGER IF EXISTS past_refuse_in");
    AttendanceSiteTest::TearDown();
  }
  // SQL of the database engine itself on the operational database (what the system's SQL does not say).
  void Native(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(root_->Path("SQLDATA/BRENLODB82.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  static void Post(int op, const SYSTEMTIME& local) {
    int32_t id = 0;
    ASSERT_TRUE(CAttendance::Post(7, 5, op, &id, AttendanceToUtc(local)));
  }
  // Server 7's actions of a day as "OP@HH:MM" in time order.
  static std::vector<std::string> DayOf(int day) {
    std::vector<attendanceEvent_def> events;
    AttendanceEventsOfDay(7, AttMarch(day, 0, 0), events, nullptr);
    std::vector<std::string> out;
    for (const auto& e : events) {
      char text[32];
      std::snprintf(text, sizeof text, "%d@%02d:%02d", e.OpType, e.EventTime.wHour, e.EventTime.wMinute);
      out.push_back(text);
    }
    return out;
  }
  // Plays the steps for server 7 (as Queue takes them): the messages shown in order.
  static int Run(const std::vector<std::string>& steps, std::vector<std::string>* boxes) {
    Fake().DropEvents();
    Fake().Keys("7\r");
    Queue(steps);
    const int result = AttendanceAddPastActions(9);
    *boxes = Fake().TakeBoxTexts();
    Fake().DropEvents();
    return result;
  }
  // Keys typed with Enter, "?CAPTION" an answer, "<" / ">" the box's day before / after, "cancel".
  static void Queue(const std::vector<std::string>& steps) {
    for (const std::string& s : steps) {
      if (s[0] == '?') {
        Fake().Answer(s.substr(1));
      } else if (s == "<" || s == ">") {
        Fake().Touch("PROMPTBOX.BUTS", s == "<" ? 0 : 2);
      } else if (s == "cancel") {
        InputEvent e;
        e.code = kCodeCancel;
        Fake().Input(e);
      } else {
        Fake().Keys(s + "\r");
      }
    }
    Fake().TakeWrites();
  }
  static bool Shown(const std::vector<std::string>& boxes, const std::string& text) {
    for (const auto& b : boxes)
      if (b == text) return true;
    return false;
  }
};

TEST_F(AttendancePastActionsTest, TheTimeAndStatusDecideWhatIsAdded) {
  const struct {
    const char* name;
    std::vector<std::pair<int, SYSTEMTIME>> before;   // actions stored first
    std::vector<std::string> steps;
    std::vector<std::string> shown;                    // messages among those shown
    std::vector<std::string> monday, tuesday;          // the days afterwards
    int result;
  } kCases[] = {
      {"one minute ago is refused, two accepted; a server never in is offered In only",
       {},
       {"", "11.59", "?OK", "11.58", "?In", "?Confirm", "?No"},
       {"You may only enter times in the past!", "Status at this time is OUT\nConfirm action IN",
        "Action: TIME IN at Tuesday 03/03/2026 11:58", "Adding 1 action\nsucceeded\nMore for this server?"},
       {},
       {"1@11:58"},
       1},
      {"a minute already taken is refused with its action and the date",
       {{kAttTimeIn, AttMarch(3, 9, 0)}},
       {"", "09.00", "?OK", "10.00", "?Out", "?Confirm", "?No"},
       {"There is already an action (IN) at this time\nTuesday  03/03/2026 09.00",
        "Status at this time is IN\nSelect desired action."},
       {},
       {"1@09:00", "2@10:00"},
       1},
      {"on a break the manager may end it",
       {{kAttTimeIn, AttMarch(3, 8, 0)}, {kAttBreakStart, AttMarch(3, 11, 0)}},
       {"", "11.30", "?Break End", "?Confirm", "?No"},
       {"Status at this time is BREAK\nSelect desired action."},
       {},
       {"1@08:00", "3@11:00", "4@11:30"},
       1},
      {"a time in before a later action needs its time out between them, its date chosen",
       {{kAttTimeIn, AttMarch(3, 9, 0)}},
       {"<", "", "08.00", "?In", "?OK", ">", "", "11.59", "?OK", "09.00", "?OK", "08.30", "?Confirm", "?No"},
       {"Now the date/time of the OUT action must be set...", "You may only enter times in the past!",
        "Time must be before that of next action!\n'TIME IN' at 09.00",
        "Action 1: TIME IN at \nMonday 02/03/2026 08:00\nAction 2: TIME OUT at \nTuesday 03/03/2026 08:30",
        "Adding 2 actions\nsucceeded\nMore for this server?"},
       {"1@08:00"},
       {"2@08:30", "1@09:00"},
       1},
      {"the second time must follow the first",
       {{kAttTimeIn, AttMarch(2, 9, 0)}, {kAttTimeOut, AttMarch(2, 17, 0)}},
       {"<", "", "12.00", "?Out", "?OK", "12.00", "?OK", "12.45", "?Confirm", "?No"},
       {"Status at this time is IN\nSelect desired action.", "Now the date/time of the IN action must be set...",
        "Time must be later than that of 1st action!"},
       {"1@09:00", "2@12:00", "1@12:45", "2@17:00"},
       {},
       1},
      {"a cancelled status question ends without a change",
       {},
       {"", "10.00", "?Cancel"},
       {"Status at this time is OUT\nConfirm action IN"},
       {},
       {},
       0},
  };
  for (const auto& c : kCases) {
    CAttendanceEvents().DeleteAllEvents();
    for (const auto& [op, at] : c.before) Post(op, at);
    std::vector<std::string> boxes;
    EXPECT_EQ(Run(c.steps, &boxes), c.result) << c.name;
    for (const std::string& s : c.shown) EXPECT_TRUE(Shown(boxes, s)) << c.name << ": " << s;
    EXPECT_EQ(DayOf(2), c.monday) << c.name;
    EXPECT_EQ(DayOf(3), c.tuesday) << c.name;
    EXPECT_EQ(CAttendance::AttLock(4, 1), 0) << c.name << ": the lock is free again";
    CAttendance::AttLock(4, 0);
  }
}

TEST_F(AttendancePastActionsTest, ASecondPostThatFailsTakesTheFirstAway) {
  Post(kAttTimeIn, AttMarch(2, 7, 0));
  Post(kAttTimeIn, AttMarch(3, 9, 0));
  // The store refuses a time in from now on.
  Native("CREATE TRIGGER past_refuse_in BEFORE INSERT ON AttendanceEvents WHEN NEW.OpType=1 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Out on Monday at 12:00; the next action (Tuesday 09:00) needs a time in before it, which fails.
  std::vector<std::string> boxes;
  EXPECT_EQ(Run({"<", "", "12.00", "?Out", "?OK", "", "13.00", "?Confirm", "?OK", "cancel"}, &boxes), 0);
  EXPECT_TRUE(Shown(boxes, "Adding action 2 failed"));
  EXPECT_EQ(DayOf(2), std::vector<std::string>{"1@07:00"});
  EXPECT_EQ(DayOf(3), std::vector<std::string>{"1@09:00"});
}

TEST_F(AttendancePastActionsTest, AnotherTillsLockRefusesIt) {
  ASSERT_EQ(CAttendance::AttLock(4, 1), 0);
  std::vector<std::string> boxes;
  EXPECT_EQ(Run({"?OK"}, &boxes), 0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.front(), "T&A Manager in use at till 4");
  EXPECT_EQ(CAttendance::AttLock(3, 1), 4);
  CAttendance::AttLock(4, 0);
}

TEST_F(AttendancePastActionsTest, TheTimePromptReadsOnlyHoursFullStopMinutes) {
  const struct {
    const char* typed;
    int hhmm;   // -1 refused
  } kCases[] = {{"08.00", 800}, {"23.59", 2359}, {"0800", -1}, {"8.00", -1}, {"24.00", -1}, {"12.60", -1}, {"ab.cd", -1}};
  for (const auto& c : kCases) {
    Fake().DropEvents();
    Fake().Keys(std::string(c.typed) + "\r");
    if (c.hhmm < 0) Fake().Answer("OK");
    Fake().Answer("Cancel");
    Fake().TakeWrites();
    int hour = -1, minute = -1;
    EXPECT_EQ(AttendanceTimePrompt(hour, minute, nullptr), c.hhmm >= 0) << c.typed;
    const std::vector<std::string> boxes = Fake().TakeBoxTexts();
    if (c.hhmm >= 0) EXPECT_EQ(hour * 100 + minute, c.hhmm) << c.typed;
    else EXPECT_EQ(boxes, std::vector<std::string>{"Invalid Time!"}) << c.typed;
    Fake().DropEvents();
  }
}

TEST_F(AttendancePastActionsTest, TheDateChooserKeepsWithinItsLimits) {
  const SYSTEMTIME lower = AttMarch(1, 0, 0), upper = AttMarch(3, 0, 0);
  const struct {
    std::vector<std::string> steps;
    int day;   // 0 cancelled
    const char* refusal;
  } kCases[] = {{{""}, 2, ""},
                {{"<", "<", "<", ""}, 1, ""},   // stops at the lower limit
                {{">", ">", ""}, 3, ""},        // and at the upper
                {{"04.03.26", "?OK", "cancel"}, 0, "Date must not be after\n03/03/2026"},
                {{"28.02.26", "?OK", "01032026"}, 1, "Date must not be before\n01/03/2026"},
                {{"31.02.26", "?OK", "030326"}, 3, "Invalid Date!"}};
  for (const auto& c : kCases) {
    Queue(c.steps);
    SYSTEMTIME date = AttMarch(2, 15, 30);
    EXPECT_EQ(AttendanceDateChooser(date, &lower, &upper), c.day != 0) << c.steps.front();
    const std::vector<std::string> boxes = Fake().TakeBoxTexts();
    EXPECT_EQ(boxes.empty() ? std::string() : boxes.back(), c.refusal) << c.steps.front();
    if (c.day) {
      EXPECT_EQ(date.wDay * 10000 + date.wHour * 100 + date.wMinute, c.day * 10000) << c.steps.front();
    }
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Fake().Cell("PROMPTBOX.BUTS", k)->enabled) << "button " << k;
    Fake().DropEvents();
  }
}

}  // namespace
