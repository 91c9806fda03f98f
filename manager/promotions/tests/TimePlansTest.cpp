// The time plans over a real database of a temporary root: the two-level list and its first plan, the
// grid's texts both ways, new plans with their first entry, the delete cascade, and the entry editor's
// numbers, times, arrows, dates and commands.
#include "manager/promotions/clsTimePlans.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Rows are put in by plain SQL, past the adapters, so nothing reaches the change scripts until a
// form or list does its work. That is what lets the tests compare script texts before and after a
// step.
class TimePlansTest : public FrameSessionTest {
 protected:
  void Plan(int plan, const char* name) {
    Exec("INSERT INTO TimePlans (PlanNo, Name) VALUES (" + std::to_string(plan) + ", '" + name + "')");
  }
  // Both extra texts begin with a comma and must name as many columns as values, in the same
  // order: ", Type, IPam1" goes with ", 4, 9".
  void Entry(int plan, int entry, const std::string& more = {}, const std::string& values = {}) {
    Exec("INSERT INTO TimePlanEntrys (PlanNo, EntryNo" + more + ") VALUES (" + std::to_string(plan) + ", " +
         std::to_string(entry) + values + ")");
  }
  // Each call opens the list through its tool again, so whatever opening does to the tables is
  // done again too.
  clsTimePlans& Plans() { return Open<clsTimePlans>("ID_TimePlans", ""); }
  // The entry editor on an entry, as a click on its row of the detail band opens it.
  frmTimePlanEntryForm& OpenEntry(int plan, int entry) {
    clsTimePlans& plans = Plans();
    ado::Recordset rs;
    rs.Open("SELECT * FROM TimePlanEntrys WHERE PlanNo=" + std::to_string(plan) + " AND EntryNo=" + std::to_string(entry),
            *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    // The entries must be the current table before their detail is shown, since the list has just
    // opened with the plans as its table.
    SetCurrentTable(&plans.Entries());
    plans.Entries().DetailShow(rs);
    return plans.Entries().Entry();
  }
  // A cell of the entries band as the grid shows it, and a text typed into it.
  GridCell EntryCell(long bookmark, const std::string& key) {
    // Band 1 must already be filled, which takes an opened plan row. The bookmark is set on a
    // clone because a clone has its own position, so the grid's recordset stays on its row.
    GridCell cell;
    cell.band = 1;
    cell.bookmark = bookmark;
    cell.key = key;
    auto rs = frame->BandRecordset(1)->Clone();
    rs->SetBookmark(bookmark);
    cell.value = rs->Get(key);
    cell.column = frame->ColumnOfKey(1, key);
    return cell;
  }
  std::string Shown(long bookmark, const std::string& key) { return grid.FilterShown(EntryCell(bookmark, key)).AsText(); }
};

// The first opening finds both tables empty and fills them. The second finds rows and must leave
// tables and scripts alone, even though plan 4 has no entries.
TEST_F(TimePlansTest, EmptyTablesGetPlanOneWithItsEntryOnEveryTill) {
  Exec("DELETE FROM TimePlans");
  Exec("DELETE FROM TimePlanEntrys");
  clsTimePlans& plans = Plans();
  EXPECT_EQ(plans.PermitCategory(), "Time Plans");
  EXPECT_EQ(plans.child(), &plans.Entries());
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlans WHERE PlanNo=1"), "1");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlanEntrys WHERE PlanNo=1 AND EntryNo=1"), "1");
  // Both new rows need a script entry, or the tills would lack the plan or its entry.
  EXPECT_NE(Script("QuilTimePlans.SQL").find("PlanNo=1"), std::string::npos) << Script("QuilTimePlans.SQL");
  EXPECT_NE(Script("QuilTimePlanEntrys.SQL").find("EntryNo=1"), std::string::npos) << Script("QuilTimePlanEntrys.SQL");
  // A plan without entries on a table that has rows gets nothing.
  Plan(4, "Empty");
  const std::string before = Script("QuilTimePlans.SQL");
  Plans();
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlanEntrys"), "1");
  EXPECT_EQ(Script("QuilTimePlans.SQL"), before);
}

// Entry 1 has a type with a name and entry 2 has type 4, the first number past the named ones, so
// both ways of showing a parameter are seen.
TEST_F(TimePlansTest, TheGridShowsEntriesAsTextsAndTakesThemBackTyped) {
  Exec("DELETE FROM TimePlans");
  Exec("DELETE FROM TimePlanEntrys");
  Plan(1, "Week");
  Entry(1, 1, ", Type, IPam1, StartHours, StartMins, EndHours, EndMins", ", 2, 12, 7, 5, 18, 0");
  Entry(1, 2, ", Type, IPam1", ", 4, 9");
  Plans();
  // The entries band is filled by opening a plan row, so plan 1 is selected in band 0 first.
  grid.selectedBand = 0;
  grid.selectedBookmark = 1;
  frame->OpenSelectedRow();
  ASSERT_EQ(grid.BandCount(), 2);
  // Widths in units of 150 twips, blanks in the list allowed: Entry 3, StartHours 5.5, StartMins 0.
  EXPECT_EQ(grid.ColumnWidth(1, 1), 450);
  // 5.5 units of 150 make 825.
  EXPECT_EQ(grid.ColumnWidth(1, 12), 825);
  // The minutes column gets no width because the hours column already shows hours and minutes
  // together.
  EXPECT_EQ(grid.ColumnWidth(1, 13), 0);
  EXPECT_EQ(Shown(1, "Type"), "MM");
  EXPECT_EQ(Shown(1, "IPam1"), "MM 12");
  EXPECT_EQ(Shown(1, "StartHours"), "07:05");
  EXPECT_EQ(Shown(1, "EndHours"), "18:00");
  // A type without a name is shown as its number, and its parameter then has no prefix.
  EXPECT_EQ(Shown(2, "Type"), "4");
  EXPECT_EQ(Shown(2, "IPam1"), "9");
  // The rows run in order and build on each other: the type must be Gate before "Gate 40" can be
  // read with that prefix, and the last row expects the 40 stored by the one before it.
  struct Typed {
    long row;
    const char* key;
    const char* text;
    const char* column;
    const char* stored;
  } typed[] = {
      {1, "Type", "Gate", "Type", "3"},
      {1, "StartHours", "18:30", "StartHours", "18"},
      {1, "IPam1", "Gate 40", "IPam1", "40"},
      // A text shorter than its prefix is stored as typed (and refused by the column), never read past.
      {1, "IPam1", "Ga", "IPam1", "40"},
  };
  for (const Typed& t : typed) {
    // The cell as it stood is kept beside the typed one because the filter takes both: it turns
    // the text into a value to store, and GridUpdateCell then writes that value.
    const GridCell cell = EntryCell(t.row, t.key);
    GridCell in = cell;
    in.value = Variant::FromText(t.text);
    frame->GridUpdateCell(1, t.row, cell.column, grid.FilterTyped(in, cell.value));
    EXPECT_EQ(Q(std::string("SELECT ") + t.column + " FROM TimePlanEntrys WHERE PlanNo=1 AND EntryNo=" +
                std::to_string(t.row)),
              t.stored)
        << t.text;
  }
  // "18:30" typed into the hours cell is split over two columns, 18 in StartHours and 30 in
  // StartMins.
  EXPECT_EQ(Q("SELECT StartMins FROM TimePlanEntrys WHERE PlanNo=1 AND EntryNo=1"), "30");
  EXPECT_EQ(Shown(1, "IPam1"), "Gate 40");
  // One scripted change a typed cell, minutes and hours together.
  const std::string s = Script("QuilTimePlanEntrys.SQL");
  EXPECT_NE(s.find("[StartHours]=18"), std::string::npos) << s;
}

// Three tries at New follow one another: no number given, a number in use, and a free one. The
// last stores the plan on Update, together with an entry 1.
TEST_F(TimePlansTest, ANewPlanComesWithItsFirstEntryForTheTills) {
  Plan(3, "Lunch");
  clsTimePlans& plans = Plans();
  frmTimePlanForm& f = plans.Plan();
  f.CommandClick(0);   // cancelled
  prompter.numbers = {3};
  f.CommandClick(0);
  // The box names the plan that holds the number, so the user sees what is in the way.
  EXPECT_EQ(prompter.boxes.back(), "Plan 3 already exists\rLunch");
  prompter.numbers = {8};
  f.CommandClick(0);
  f.txtName.UserText("Evenings");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Name FROM TimePlans WHERE PlanNo=8"), "Evenings");
  // The entry made along with a plan starts switched off and with type 0, unlike one made by New
  // in the entry editor, which starts on.
  EXPECT_EQ(Q("SELECT Active FROM TimePlanEntrys WHERE PlanNo=8 AND EntryNo=1"), "0");
  EXPECT_EQ(Q("SELECT Type FROM TimePlanEntrys WHERE PlanNo=8 AND EntryNo=1"), "0");
  EXPECT_NE(Script("QuilTimePlans.SQL").find(" INSERT TimePlans"), std::string::npos) << Script("QuilTimePlans.SQL");
  const std::string e = Script("QuilTimePlanEntrys.SQL");
  EXPECT_NE(e.find(" INSERT TimePlanEntrys"), std::string::npos) << e;
}

// Plan 6 and its entry are there to show that the cascade keeps to the deleted plan.
TEST_F(TimePlansTest, DeletingAPlanDeletesItsEntriesEverywhere) {
  Plan(5, "Fridays");
  Plan(6, "Sundays");
  Entry(5, 1);
  Entry(5, 2);
  Entry(6, 1);
  clsTimePlans& plans = Open<clsTimePlans>("ID_TimePlans", "5");
  frmTimePlanForm& f = plans.Plan();
  // Yes to "Confirm delete", No to "Continue?": nothing goes.
  prompter.answers = {IDYES, IDNO};
  // Both questions need a yes. The script must stay empty as well as the tables unchanged, or the
  // tills would delete what the manager kept.
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlans WHERE PlanNo=5"), "1");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlanEntrys WHERE PlanNo=5"), "2");
  EXPECT_EQ(Script("QuilTimePlanEntrys.SQL"), "");
  // The queued answers are used up, and the prompter's own answer lets both questions pass.
  f.CommandClick(2);
  EXPECT_EQ(prompter.boxes.back(), "This will delete this Time Plan along with its individual entries.\r\nContinue?");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlans WHERE PlanNo=5"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlanEntrys WHERE PlanNo=5"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlanEntrys WHERE PlanNo=6"), "1");
  EXPECT_NE(Script("QuilTimePlans.SQL").find("PlanNo=5"), std::string::npos);
  const std::string e = Script("QuilTimePlanEntrys.SQL");
  EXPECT_NE(e.find("-->NOTMASTER\r\n-->TIMESTAMP: "), std::string::npos) << e;
  // One statement by plan number removes both entries on the tills, in place of a statement for
  // each entry.
  EXPECT_NE(e.find("DELETE FROM TimePlanEntrys WHERE PlanNo=5\r\n--->GO\r\n"), std::string::npos) << e;
  // The last plan stays.
  Exec("DELETE FROM TimePlans WHERE PlanNo<>6");
  // Plan 6 is now the one row left, which is the case the delete command refuses.
  clsTimePlans& last = Open<clsTimePlans>("ID_TimePlans", "6");
  last.Plan().CommandClick(2);
  EXPECT_EQ(prompter.boxes.back(), "You may not delete the last record");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM TimePlans"), "1");
}

// The number offered is the lowest one free from 1 up, so gaps are filled before the end is
// extended: {2, 3} gives 1 and {1, 2, 3, 4, 5} gives 6.
TEST_F(TimePlansTest, EntryNumbersForNewEntries) {
  struct Case {
    std::vector<int> entries;
    int next;
  } cases[] = {{{1, 2, 4}, 3}, {{}, 1}, {{2, 3}, 1}, {{1, 2, 3, 4, 5}, 6}};
  int plan = 20;
  for (const Case& c : cases) {
    Plan(plan, "P");
    for (int e : c.entries) Entry(plan, e);
    // Plans 120 to 123 get an entry 1 each, so numbers of other plans are in the table during the
    // search. The one of plan 120 also serves to open the editor.
    Entry(plan + 100, 1);
    ++plan;
  }
  Plan(120, "Shown");
  frmTimePlanEntryForm& f = OpenEntry(120, 1);
  plan = 20;
  for (const Case& c : cases) {
    // The search goes by this field, so the plans are tried one after another without opening
    // each.
    f.CurPlanNo = static_cast<int16_t>(plan++);
    EXPECT_EQ(f.NextEntryNo(), c.next) << plan - 1;
  }
  // New on plan 20 with the automatic number: entry 3, on, a price band, the whole day, no end.
  frmTimePlanEntryForm& g = OpenEntry(20, 4);
  // With the box ticked New takes the next number itself. Unticked, as further down, it asks for
  // one.
  g.chkAutoNumber.UserClick(1);
  g.CommandClick(0);
  EXPECT_EQ(g.labEntryNo.text, "3");
  EXPECT_EQ(g.OptActive[1]->value, 1);
  EXPECT_EQ(g.dcAction.text, "Set Price Band");
  EXPECT_EQ(g.txtTimStart[0]->text, "00");
  EXPECT_EQ(g.pvdFrom->text, "2000-01-01");
  EXPECT_EQ(g.pvdTo->text, "9000-12-31");
  g.CommandClick(1);
  // The option's value 1 on the form is stored as -1 in the table.
  EXPECT_EQ(Q("SELECT Active FROM TimePlanEntrys WHERE PlanNo=20 AND EntryNo=3"), "-1");
  EXPECT_EQ(CurrentTable()->TabOp(), "update2");
  // A typed number that exists is refused with its description.
  Exec("UPDATE TimePlanEntrys SET Name='Happy' WHERE PlanNo=20 AND EntryNo=2");
  g.chkAutoNumber.UserClick(0);
  prompter.numbers = {2};
  g.CommandClick(0);
  EXPECT_EQ(prompter.boxes.back(), "Entry 2 already exists\rHappy");
  // A refused number leaves the form on the entry it was showing.
  EXPECT_EQ(g.labEntryNo.text, "3");
}

// Leaving a box brings its text into range, pads it to two digits and writes the plain number to
// the column, so "7" shows as 07 and is stored as 7. An empty box counts as 0.
TEST_F(TimePlansTest, TimeBoxesWrapAndWriteTheirColumns) {
  Plan(2, "Days");
  Entry(2, 1);
  frmTimePlanEntryForm& f = OpenEntry(2, 1);
  struct Case {
    int box;   // 0 start hours, 1 start minutes
    const char* typed;
    const char* shown;
    const char* column;
    const char* stored;
  } cases[] = {{0, "7", "07", "StartHours", "7"}, {0, "24", "00", "StartHours", "0"}, {1, "60", "00", "StartMins", "0"},
               {1, "", "00", "StartMins", "0"},   {1, "45", "45", "StartMins", "45"}};
  for (const Case& c : cases) {
    f.txtTimStart[c.box]->UserText(c.typed);
    f.txtTimStart[c.box]->UserLeave();
    EXPECT_EQ(f.txtTimStart[c.box]->text, c.shown) << c.typed;
    // This reads the form's own recordset before any Update, so leaving the box must already have
    // set the column.
    EXPECT_EQ(Variant(f.Adodc1.Recordset()->Get(c.column)).AsText(), c.stored) << c.typed;
  }
  // Arrows: hours 00 down is 23; minutes 59 up is 00, the hours kept.
  f.txtTimStart[0]->UserText("0");
  f.txtTimStart[0]->UserLeave();
  // -1 is the lower arrow and 1 the upper one.
  f.updTimStart[0]->UserArrow(-1);
  EXPECT_EQ(f.txtTimStart[0]->text, "23");
  // The box is not left here, so the arrow must step from the text just typed.
  f.txtTimStart[1]->UserText("59");
  f.updTimStart[1]->UserArrow(1);
  EXPECT_EQ(f.txtTimStart[1]->text, "00");
  EXPECT_EQ(f.txtTimStart[0]->text, "23");
  // This button sets the end of the day in both end boxes.
  f.fpbTim0[1]->UserPress();
  EXPECT_EQ(f.txtTimEnd[0]->text, "23");
  EXPECT_EQ(f.txtTimEnd[1]->text, "59");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT EndMins FROM TimePlanEntrys WHERE PlanNo=2 AND EntryNo=1"), "59");
  // 23 came from the arrow and not from typing, so a step has to reach the column as well as the
  // box.
  EXPECT_EQ(Q("SELECT StartHours FROM TimePlanEntrys WHERE PlanNo=2 AND EntryNo=1"), "23");
}

// The timer is fired by hand, so the gaps are read from its interval without waiting.
TEST_F(TimePlansTest, AHeldArrowRepeatsFasterAndFaster) {
  Plan(2, "Days");
  Entry(2, 1);
  frmTimePlanEntryForm& f = OpenEntry(2, 1);
  f.txtTimEnd[1]->UserText("0");
  f.txtTimEnd[1]->UserLeave();
  // Near the middle nothing repeats.
  f.updTimEnd[1]->UserArrowPress(21, 40);
  EXPECT_FALSE(f.tmrUD.timer.enabled);
  // The first number is the height of the press in an arrow pair 40 high: 0 is the top edge and
  // steps up, while 21 lies too close to the middle at 20.
  f.updTimEnd[1]->UserArrowPress(0, 40);
  ASSERT_TRUE(f.tmrUD.timer.enabled);
  EXPECT_EQ(f.tmrUD.timer.interval, 500);
  std::vector<int> gaps;
  for (int i = 0; i < 8; ++i) {
    f.tmrUD.timer.Fire();
    gaps.push_back(f.tmrUD.timer.interval);
  }
  // Each value is the wait set after a tick. With the first 500, the eighth tick comes at
  // 500+400+300+290+200+190+100+100 = 2080.
  EXPECT_EQ(gaps, (std::vector<int>{400, 300, 290, 200, 190, 100, 100, 100}));
  // Eight ticks make eight minutes, so the press alone does not step.
  EXPECT_EQ(f.txtTimEnd[1]->text, "08");
  f.updTimEnd[1]->UserArrowRelease();
  EXPECT_FALSE(f.tmrUD.timer.enabled);
  // A late tick after the release must change nothing.
  f.tmrUD.timer.Fire();
  EXPECT_EQ(f.txtTimEnd[1]->text, "08");
}

// The action decides which control holds the entry's parameter: a list of bands, a gate box or a
// list of promotions. The number itself stays when the control changes.
TEST_F(TimePlansTest, ItemsFollowTheActionAndDatesStayInOrder) {
  Exec("INSERT INTO Promos (PromNo, Description) VALUES (3, 'Lunch')");
  Plan(2, "Days");
  Entry(2, 1, ", IPam1", ", 4");
  frmTimePlanEntryForm& f = OpenEntry(2, 1);
  ASSERT_TRUE(f.dcWhich.visible);
  EXPECT_EQ(f.dcWhich.list->Count(), 10);
  EXPECT_EQ(f.dcWhich.text, "Price band 4");
  f.dcAction.UserPick(3);
  EXPECT_FALSE(f.dcWhich.visible);
  EXPECT_TRUE(f.txtGate.visible);
  // The 4 that was a price band is now shown as the gate.
  EXPECT_EQ(f.txtGate.text, "4");
  f.dcAction.UserPick(1);
  ASSERT_TRUE(f.dcWhich.visible);
  // A promotion is listed as its number and description.
  EXPECT_EQ(f.dcWhich.list->Text(f.dcWhich.list->Count() - 1), "3 Lunch");
  // Dates: the pickers' order is checked before anything is written.
  f.sscEternity->UserPress();
  EXPECT_EQ(f.pvdTo->text, "9000-12-31");
  f.pvdFrom->UserText("2026-12-24");
  f.sscDateSame->UserPress();
  EXPECT_EQ(f.pvdTo->text, "2000-01-01") << "\"=\" takes the stored from date";
  // The weekday follows the typed date, although "=" above still took the stored one.
  EXPECT_EQ(f.labdowfrom->text, "Thursday");
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes.back(), "'from' date must be before\r\nor same as 'to' date");
  // The action was changed to 1 before the refused Update, so the stored 0 shows that nothing of
  // the entry was written.
  EXPECT_EQ(Q("SELECT Type FROM TimePlanEntrys WHERE PlanNo=2 AND EntryNo=1"), "0");
  // Equal dates are in order, which makes an entry for a single day possible.
  f.pvdTo->UserText("2026-12-24");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Type FROM TimePlanEntrys WHERE PlanNo=2 AND EntryNo=1"), "1");
  // The picker's text has the year first and the table's text the day first. The cut at ten
  // characters leaves out a time, should one follow.
  EXPECT_EQ(Q("SELECT DateFrom FROM TimePlanEntrys WHERE PlanNo=2 AND EntryNo=1").substr(0, 10), "24/12/2026");
  EXPECT_NE(Script("QuilTimePlanEntrys.SQL").find("EntryNo=1"), std::string::npos);
}

}  // namespace
}  // namespace brenlo::manager::test
