// The deferred-changes wizard without its window: pages, summaries, the date check and the four
// starting points over seeded pending and dated script folders.
#include <gtest/gtest.h>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/transfer/DeferredPrepare.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

// Day arithmetic is checked first, then a DeferredPrepare object is driven the way its form would
// drive it. A test sets sourceChoice, calls Next, sets whenChoice, calls Next again and then
// Finish. It reads back the step, the layout, the summary or, after a finished run, the session
// and the work database. The choices have to be set before the Next that leaves their page. The
// expected dates take 12 November 2026 as the current day.
TEST(DeferredDays, CalendarArithmetic) {
  EXPECT_EQ(DaysBetween({2026, 11, 12}, {2026, 11, 13}), 1);
  // The first span passes February 2027 and has 365 days; the second passes 29 February 2028 and
  // has 366.
  EXPECT_EQ(DaysBetween({2026, 11, 12}, {2027, 11, 12}), 365);
  EXPECT_EQ(DaysBetween({2027, 11, 12}, {2028, 11, 12}), 366);
  // The result is the second day minus the first, so a second day that lies earlier gives a
  // negative number.
  EXPECT_EQ(DaysBetween({2026, 11, 13}, {2026, 11, 12}), -1);
  const ScriptDay d = AddDays({2028, 2, 28}, 1);
  // Month and day are folded into one number, 2 * 100 + 29 = 229. Arithmetic without the leap day
  // would give 1 March, which is 301.
  EXPECT_EQ(d.month * 100 + d.day, 229);
  const ScriptDay e = AddDays({2026, 12, 31}, 1);
  // The carry runs through day, month and year: 2027 * 10000 + 1 * 100 + 1.
  EXPECT_EQ(e.year * 10000 + e.month * 100 + e.day, 20270101);
}

class DeferredPrepareTest : public SessionTest {
 protected:
  // Uses a connection of its own, so switching to BRENLODBWRK does not move the session's current
  // database, which the tests check. NULL and a query without a row both come back as an empty
  // string and cannot be told apart here.
  std::string WorkValue(const std::string& sql) {
    ado::Connection c;
    c.Open(Module1().MainConnectionString);
    c.Sql().UseDatabase("BRENLODBWRK");
    const ado::Variant v = c.Sql().QueryValue(sql);
    return v.IsNull() || v.IsEmpty() ? std::string() : v.AsText();
  }
  // The wizard walked through its pages with these choices.
  void Prepare(DeferredPrepare& w, int from, int when) {
    // Starting points: 0 is the existing work database, 1 the live one, 2 live plus pending, 3 a
    // future date. For when: 0 adds to pending, 1 applies at once, 2 applies on whenDate. Dates
    // must be set before this helper is called.
    w.sourceChoice = from;
    w.Next();
    w.whenChoice = when;
    w.Next();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(w.step, 3);
    // The Finish that prepares the database returns false because the form stays open for page 9.
    EXPECT_FALSE(w.Finish());
    EXPECT_EQ(w.step, 9);
  }
};

TEST_F(DeferredPrepareTest, PagesPromptsAndButtons) {
  DeferredPrepare w(*db);
  struct Expect {
    int step;
    const char* prompt;
    bool source, when, next, back, finish;
    const char* finishCaption;
  };
  // The wizard is captured by reference, so each call compares its state at that moment.
  auto check = [&](const Expect& e) {
    const DeferredPrepare::Page p = w.Layout();
    EXPECT_EQ(w.step, e.step);
    EXPECT_EQ(p.prompt, e.prompt) << e.step;
    EXPECT_EQ(p.sourceShown, e.source) << e.step;
    EXPECT_EQ(p.whenShown, e.when) << e.step;
    EXPECT_EQ(p.next, e.next) << e.step;
    EXPECT_EQ(p.back, e.back) << e.step;
    EXPECT_EQ(p.finish, e.finish) << e.step;
    EXPECT_EQ(p.finishCaption, e.finishCaption) << e.step;
  };
  const Expect page1{1, "Choose what to use as starting point", true, false, true, false, false, "&Finish"};
  const Expect page2{2, "Choose when you want changes to be applied", false, true, true, true, false, "&Finish"};
  const Expect page3{3, "Finish, go back or Cancel", false, false, false, true, true, "&Finish"};
  // Page 9 keeps both Back and the finish button; only the caption changes, as that button now
  // closes the form.
  const Expect page9{9, "Preparation complete.\nYou are now working with the Work Database.", false, false, false, true, true,
                     "Close"};
  check(page1);
  w.Next();   // nothing chosen: the page stays
  check(page1);
  w.Back();
  check(page1);
  w.sourceChoice = 1;
  // The layout follows the choice at once, before any Next.
  EXPECT_FALSE(w.Layout().sourceDateShown);
  w.sourceChoice = 3;
  EXPECT_TRUE(w.Layout().sourceDateShown);
  w.sourceChoice = 1;
  w.Next();
  check(page2);
  EXPECT_EQ(w.startingPoint, 1);
  // whenChoice has not been set yet, so page 2 holds the wizard just as page 1 did.
  w.Next();
  check(page2);
  w.whenChoice = 2;
  EXPECT_TRUE(w.Layout().whenDateShown);
  w.whenChoice = 1;
  EXPECT_FALSE(w.Layout().whenDateShown);
  w.Next();
  check(page3);
  EXPECT_EQ(w.applyMode, 1);
  w.Back();
  check(page2);
  // whenChoice is still 1 from before the Back, so Next passes without a new choice.
  w.Next();
  EXPECT_FALSE(w.Finish());
  check(page9);
  // Back from page 9 skips page 3 and lands on page 2, where the time of applying can be chosen
  // again.
  w.Back();
  check(page2);
  w.Next();
  // This Finish is called on page 3 and leads to page 9 again; only the next call returns true.
  w.Finish();
  EXPECT_TRUE(w.Finish());   // page 9: the form closes
}

// The cases sit on both edges, counted from 12/11/2026: 0 days is refused, 1 and 365 are accepted,
// 366 is refused, and so is the day before.
TEST_F(DeferredPrepareTest, FutureDatesFromOneTo365Days) {
  const struct {
    ScriptDay day;
    bool accepted;
  } cases[] = {{{2026, 11, 12}, false}, {{2026, 11, 13}, true}, {{2027, 11, 12}, true}, {{2027, 11, 13}, false},
               {{2026, 11, 11}, false}};
  for (const auto& c : cases) {
    DeferredPrepare w(*db);
    w.sourceChoice = 0;
    w.Next();
    w.whenChoice = 2;
    w.whenDate = c.day;
    // Cleared right before the Next under test, so a recorded box can only come from the date
    // check.
    prompter.boxes.clear();
    w.Next();
    EXPECT_EQ(w.step, c.accepted ? 3 : 2) << c.day.year << "-" << c.day.month << "-" << c.day.day;
    EXPECT_EQ(prompter.boxes, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{"Illegal future date"});
  }
}

TEST_F(DeferredPrepareTest, Summaries) {
  DeferredPrepare w(*db);
  EXPECT_EQ(w.Summary(), "Local System");
  // No case sets whenDate, so the 13/11/2026 in the third row is the date the wizard starts with,
  // one day after the current one. The page 3 text is the page 2 text with the apply part added,
  // which is why the page 2 text ends in a blank.
  const struct {
    int from, when;
    const char* page2;
    const char* page3;
  } cases[] = {
      {1, 1, "Local System: Current Live Database. ", "Local System: Current Live Database. Apply to live database immediately."},
      {0, 0, "Local System: Current Work Database (prepared 01/02/2026). ",
       "Local System: Current Work Database (prepared 01/02/2026). Add changes to pending."},
      {2, 2, "Local System: Live plus pending changes. ", "Local System: Live plus pending changes. Apply changes on 13/11/2026."},
      {3, 0, "Local System: Future (20/11/2026). ", "Local System: Future (20/11/2026). Add changes to pending."},
  };
  for (const auto& c : cases) {
    DeferredPrepare s(*db);
    // Set by hand in place of LoadWorkDates; the summary shows the text as it stands.
    s.workDate = "01/02/2026";
    s.sourceDate = {2026, 11, 20};
    s.sourceChoice = c.from;
    s.Next();
    EXPECT_EQ(s.Summary(), c.page2);
    s.whenChoice = c.when;
    s.Next();
    EXPECT_EQ(s.Summary(), c.page3);
  }
}

TEST_F(DeferredPrepareTest, LiveCopyWithADatedDestinationRecordsBothDates) {
  // Written to the live database before the copy, so finding it in the work database later proves
  // that the copy took place.
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (40, 'Forty')");
  DeferredPrepare w(*db);
  w.whenDate = {2026, 11, 20};
  Prepare(w, 1, 2);
  EXPECT_FALSE(db->Live());
  EXPECT_EQ(db->Name(), "BRENLODBWRK");
  // The destination follows the second choice: apply at once gives 1, pending gives 2, a date
  // gives 3 with a folder named by year, month and day.
  EXPECT_EQ(db->ScriptDest(), 3);
  EXPECT_EQ(db->SQLTarget(), db->SQLRoot() + "\\20261120");
  EXPECT_TRUE(brenlo::paths::FileExists(root.Path("UPDSQL/20261120")));
  // Index 0 holds the day of preparation, index 1 the day the changes are to be applied.
  EXPECT_EQ(WorkValue("SELECT sValue FROM SysValues WHERE FieldName='DBWorkDate' AND FieldIndex=0"), "12/11/2026");
  EXPECT_EQ(WorkValue("SELECT sValue FROM SysValues WHERE FieldName='DBWorkDate' AND FieldIndex=1"), "20/11/2026");
  EXPECT_EQ(WorkValue("SELECT Name FROM Depts WHERE DptNo=40"), "Forty");
  // The live database holds no dates of the work database.
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM BRENLODB81..SysValues WHERE FieldName='DBWorkDate'").AsI4(), 0);
  // The dates are read back for the existing work database.
  DeferredPrepare again(*db);
  // The session is put back on live first, so the check of CurrentDatabase below shows that
  // LoadWorkDates leaves it there.
  db->LiveUse();
  EXPECT_TRUE(again.LoadWorkDates());
  EXPECT_EQ(again.workDate, "12/11/2026");
  EXPECT_EQ(again.applyDate, "20/11/2026");
  EXPECT_EQ(Module1().SharedConnection->Sql().CurrentDatabase(), "BRENLODB81");
  // Existing work database: untouched, only the session and the destination move.
  Exec("INSERT INTO BRENLODB81..Depts (DptNo, Name) VALUES (41, 'Live only')");
  Prepare(again, 0, 0);
  EXPECT_EQ(db->Name(), "BRENLODBWRK");
  EXPECT_EQ(db->ScriptDest(), 2);
  // Department 41 was added to live after the copy; a count of 0 shows that no second copy was
  // made.
  EXPECT_EQ(WorkValue("SELECT COUNT(*) FROM Depts WHERE DptNo=41"), "0");
  EXPECT_EQ(WorkValue("SELECT sValue FROM SysValues WHERE FieldName='DBWorkDate' AND FieldIndex=0"), "12/11/2026");
  // The apply date is written even for an existing work database: with the pending choice it goes
  // from 20/11/2026 to the current day.
  EXPECT_EQ(WorkValue("SELECT sValue FROM SysValues WHERE FieldName='DBWorkDate' AND FieldIndex=1"), "12/11/2026");
  // Cancel goes back to live with the live destination.
  again.Cancel();
  EXPECT_TRUE(db->Live());
  EXPECT_EQ(db->ScriptDest(), 1);
}

TEST_F(DeferredPrepareTest, PendingAndDatedScriptsAreRunIntoTheWorkCopy) {
  // Builds a one-statement script; the --->GO line closes the batch. The department number later
  // tells which folder was run.
  auto script = [](int dept, const char* name) {
    return "INSERT INTO Depts (DptNo, Name) VALUES (" + std::to_string(dept) + ", '" + name + "')\r\n--->GO\r\n";
  };
  ASSERT_TRUE(root.Write("UPDSQL/Pending/A.SQL", script(60, "Pending")));
  ASSERT_TRUE(root.Write("UPDSQL/20261111/A.SQL", script(61, "Yesterday")));
  ASSERT_TRUE(root.Write("UPDSQL/20261112/A.SQL", script(62, "Today")));
  // Tomorrow's script needs today's row: the folders run oldest first.
  ASSERT_TRUE(root.Write("UPDSQL/20261113/A.SQL", "UPDATE Depts SET Name='Tomorrow' WHERE DptNo=62\r\n--->GO\r\n"));
  ASSERT_TRUE(root.Write("UPDSQL/20261114/A.SQL", script(64, "Later")));
  ASSERT_TRUE(root.Write("UPDSQL/20261113/NOTES.TXT", "not a script"));
  DeferredPrepare pending(*db);
  // Starting point 2 takes the Pending folder alone, so none of the dated departments 61 to 64 may
  // appear.
  Prepare(pending, 2, 1);
  EXPECT_EQ(WorkValue("SELECT Name FROM Depts WHERE DptNo=60"), "Pending");
  EXPECT_EQ(WorkValue("SELECT COUNT(*) FROM Depts WHERE DptNo>60"), "0");
  EXPECT_EQ(db->ScriptDest(), 1);
  EXPECT_EQ(Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM BRENLODB81..Depts WHERE DptNo>=60").AsI4(), 0);

  DeferredPrepare future(*db);
  // The run covers the folders from the current day up to and including this date: 12 and 13
  // November, but neither the 11th nor the 14th.
  future.sourceDate = {2026, 11, 13};
  std::vector<std::string> prompts;
  // Collects the progress prompts in order; everything else keeps the behaviour of
  // RecordingPrompter.
  class Prompts : public RecordingPrompter {
   public:
    std::vector<std::string>* out;
    void PromptText(const std::string& t) override { out->push_back(t); }
  } p;
  p.out = &prompts;
  SetPrompter(&p);
  Prepare(future, 3, 0);
  // The local prompter ends with this test, so the fixture's own must be put back. A failed ASSERT
  // inside Prepare still reaches this line.
  SetPrompter(&prompter);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Executing scripts for 12/11/2026", "Executing scripts for 13/11/2026"}));
  // The UPDATE finds its row only if the script of the 12th ran before it; in the other order the
  // name would be Today.
  EXPECT_EQ(WorkValue("SELECT Name FROM Depts WHERE DptNo=62"), "Tomorrow");
  // Department 60 is absent too: the second preparation started from a fresh copy of live, not
  // from the work database of the first.
  EXPECT_EQ(WorkValue("SELECT COUNT(*) FROM Depts WHERE DptNo IN (60, 61, 64)"), "0");
  EXPECT_EQ(db->ScriptDest(), 2);
}

}  // namespace
}  // namespace brenlo::manager::test
