// The system settings' value lists, the lists kept in SysValues, the palette and the close questions,
// over a real database of a temporary root: what each list offers and stores, what each save writes
// into the database and into "\QuilSysValues.SQL", and what the colours file holds.
#include <filesystem>

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/sysconfig/clsCfgSys.h"
#include "manager/sysconfig/tests/CfgSysShown.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

// Drives the system settings window through its controls, then reads back database rows, script
// text and the colours file to see what was stored. Rows that a list or the palette depends on are
// put in place with Exec before Show opens the window. CommandClick(1) saves, and Q then returns
// one value as text, or "(none)" when no row answers. Script returns a whole file, so a test
// interested in one save notes the length beforehand and reads on from there with ScriptAfter. The
// queued prompter.answers reply to message boxes, whose texts collect in prompter.boxes.
class CfgSysListsTest : public CfgSysShown<FrameSessionTest> {
 protected:
  // The palette test registers a chooser that lives in its own test body, so the registration must
  // be dropped before the base class takes the session down.
  void TearDown() override {
    SetChoosers(nullptr);
    FrameSessionTest::TearDown();
  }
  // Keeps the list's order, so comparing the result checks sequence as well as content. A control
  // without a list gives an empty vector.
  static std::vector<std::string> Texts(const BoundControl& c) {
    std::vector<std::string> out;
    for (int i = 0; c.list && i < c.list->Count(); ++i) out.push_back(c.list->Text(i));
    return out;
  }
  // Compares the whole text, leading blanks included: " Disabled" is found where "Disabled" would
  // give -1. Picking by text keeps the tests independent of an entry's place.
  static int Entry(const BoundControl& c, const std::string& text) {
    for (int i = 0; c.list && i < c.list->Count(); ++i)
      if (c.list->Text(i) == text) return i;
    return -1;
  }
  // The part of a script written after mark bytes.
  std::string ScriptAfter(const std::string& name, size_t mark) const { return Script(name).substr(mark); }
  std::string ColoursFile() const { return File(brenlo::paths::FindNoCase(root.Root(), "Data") + "/Colours.TXT"); }
  // Replaces the stored palette by rows from..to whose value shows the slot: slot 21 gets 21 *
  // 0x10101 = 0x151515. A slot read from or written to the wrong place therefore shows at once.
  void ColourRows(int from, int to) {
    Exec("DELETE FROM SysValues WHERE FieldName='Colour'");
    for (int i = from; i <= to; ++i)
      Exec("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('Colour', " + std::to_string(i) + ", " +
           std::to_string(i * 0x10101) + ")");
  }
  // Moves on one character after a hit, so overlapping hits would count too ("aa" occurs twice in
  // "aaa"). The parts counted in these tests cannot overlap themselves.
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

// -- the sixteen lists

TEST_F(CfgSysListsTest, EachListOffersItsRowsInOrderAndAPickStoresItsCode) {
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  // Each literal is a complete bracketed row for readability; row + 1 skips its opening bracket
  // because the statement already supplies one before 'Category'. Row 2 has a blank name and must
  // appear in neither category list.
  for (const char* row : {"(1, 'Food', 1)", "(2, '', 3)", "(3, 'Wine', 3)", "(100, 'Misc', 3)", "(99, 'Bar', 2)"})
    Exec(std::string("INSERT INTO SysValues (FieldName, FieldIndex, sValue, iValue) VALUES ('Category', ") + (row + 1));
  // One single-digit and one two-digit number show the column padding: departments pad after the
  // number ("8  Beer", "12 Wine"), while currencies pad before it (" 1 Euro", "12 Dollar").
  Exec("DELETE FROM Depts WHERE DptNo>0");
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (8, 'Beer')");
  Exec("INSERT INTO Depts (DptNo, Name) VALUES (12, 'Wine')");
  Exec("DELETE FROM Forex");
  Exec("INSERT INTO Forex (ForexNo, Description) VALUES (1, 'Euro')");
  Exec("INSERT INTO Forex (ForexNo, Description) VALUES (12, 'Dollar')");
  frmCfgSysForm& f = Show();
  using T = std::vector<std::string>;
  // The texts are bytes in the Windows-1252 code page, where \x80 is the euro sign and \xA3 the
  // pound sign. The leading blanks in some entries belong to the text and are compared too.
  const std::pair<const char*, T> lists[] = {
      {"dcEOWDay", {"None", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
      {"dcEftMode", {"System", "Manual"}},
      {"dcMMDate", {"Use real date", "Use trading date"}},
      {"dcMMTimePlanMode", {"Use current time", "Use transaction start time"}},
      {"dcPromoTimeplanMode", {"Use current time", "Use transaction start time"}},
      {"dcAutoBackupMode", {"None", "Partial (no tran history)", "Full (with tran history)"}},
      {"dcSalesTrackingMode", {"Disabled", "Take Server of first item", "Take Server of each item", "Take Server at Payment"}},
      {"dc86", {"Disabled", "Indicative only", "No oversell", "Authorized oversell"}},
      {"dcAccountsEnable", {" Off", " Enabled"}},
      {"dcCustomersMode", {"Auto customer numbers", "User customer numbers"}},
      {"dcReceivedOnAccountAnalysis", {"Food", "Wine", "Bar"}},
      {"dcAnalysisDefault", {"(legacy)", "Wine", "Misc"}},
      {"dcReceivedOnAccountDept", {"None", "8  Beer", "12 Wine"}},
      {"dcAltCurrencyMode", {" Disabled", " (1) Show \x80 value", " (2) Trade \x80, \xA3", " (3) Trade \x80 only"}},
      {"dcAltForexNo", {" 1 Euro", "12 Dollar"}},
      {"dcAggBillType", {"Summary totals only", "Itemized and grouped with summary", "Itemized and not grouped with summary",
                         "Itemized and grouped no summary", "Itemized and not grouped no summary"}},
  };
  for (const auto& [name, texts] : lists) EXPECT_EQ(Texts(f.C(name)), texts) << name;
  // A pick stores the row's code, never its place.
  const std::tuple<const char*, const char*, const char*, const char*> picks[] = {
      {"dc86", "Authorized oversell", "Mode86", "5"},
      {"dcEOWDay", "Sun", "EowDay", "7"},
      {"dcReceivedOnAccountAnalysis", "Wine", "ReceivedOnAccountAnalysis", "2"},
      {"dcAnalysisDefault", "Wine", "AnalysisDefault", "3"},
      {"dcReceivedOnAccountDept", "8  Beer", "ReceivedOnAccountDept", "8"},
      {"dcAltCurrencyMode", " (2) Trade \x80, \xA3", "AltCurrencyMode", "2"},
      {"dcAltForexNo", "12 Dollar", "AltForexNo", "12"},
      {"dcAggBillType", "Itemized and grouped no summary", "AggBillType", "5"},
      {"dcPromoTimeplanMode", "Use transaction start time", "PromoTimeplanMode", "1"},
  };
  // All picks are made before the single save, so one Update has to carry every column. Wine shows
  // that the lists code their rows differently: category row 3 is stored as 2 by the
  // received-on-account list and as 3 by the default list.
  for (const auto& [name, text, column, code] : picks) f.C(name).UserPick(Entry(f.C(name), text));
  f.CommandClick(1);
  for (const auto& [name, text, column, code] : picks)
    EXPECT_EQ(Q(std::string("SELECT ") + column + " FROM CfgSys WHERE Numb=1"), code) << name;
  EXPECT_NE(Script("QuilCfgSys.SQL").find("[Mode86]=5"), std::string::npos) << Script("QuilCfgSys.SQL");
  EXPECT_TRUE(f.C("chkAggBillConsolidation", 0).enabled) << "an itemized format enables the consolidation";
}

TEST_F(CfgSysListsTest, AStoredValueNoRowCarriesShowsAnEmptyBoxAndIsKept) {
  // None of these codes has an entry. The week days end with Sunday as 7, so 8 is beyond them, and
  // departments 77 and 55 among the categories are not listed. Mode86 has gaps in its codes: its
  // fourth and last entry stores 5, and 2 belongs to none.
  frmCfgSysForm& f = Show("Mode86=2, AggBillType=0, EowDay=8, ReceivedOnAccountDept=77, AnalysisDefault=55");
  for (const char* name : {"dc86", "dcAggBillType", "dcEOWDay", "dcReceivedOnAccountDept", "dcAnalysisDefault"}) {
    EXPECT_EQ(f.C(name).text, "") << name;
    EXPECT_EQ(f.C(name).ListIndex(), -1) << name;
  }
  EXPECT_FALSE(f.C("chkAggBillConsolidation", 0).enabled);
  const size_t mark = Script("QuilCfgSys.SQL").size();
  // Changing an unrelated field makes the Update write something. The empty boxes must then leave
  // their columns alone; saving what they show would replace the stored codes with blanks.
  f.C("txtShortName").UserText("Other");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Mode86 FROM CfgSys WHERE Numb=1"), "2");
  EXPECT_EQ(Q("SELECT AggBillType FROM CfgSys WHERE Numb=1"), "0");
  EXPECT_EQ(Q("SELECT EowDay FROM CfgSys WHERE Numb=1"), "8");
  EXPECT_EQ(Q("SELECT ReceivedOnAccountDept FROM CfgSys WHERE Numb=1"), "77");
  EXPECT_EQ(Q("SELECT AnalysisDefault FROM CfgSys WHERE Numb=1"), "55");
  EXPECT_EQ(ScriptAfter("QuilCfgSys.SQL", mark).find("[Mode86]"), std::string::npos) << "only the name changed";
}

TEST_F(CfgSysListsTest, TheRulesOnTheListsFollowTheirPicks) {
  // CustomersMode starts at 0, the automatic numbers, because that is the state from which the box
  // may still be changed.
  frmCfgSysForm& f = Show("AltCurrencyMode=0, CustomersEnable=1, CustomersMode=0");
  BoundControl& mode = f.C("dcAltCurrencyMode");
  EXPECT_FALSE(f.C("dcAltForexNo").visible);
  mode.UserPick(Entry(mode, " (1) Show \x80 value"));
  EXPECT_TRUE(f.C("dcAltForexNo").visible);
  mode.UserPick(Entry(mode, " Disabled"));
  EXPECT_FALSE(f.C("dcAltForexNo").visible);
  EXPECT_TRUE(f.C("dcCustomersMode").enabled);
  // Entry 1 is "User customer numbers". The lock is checked after the Update, when the choice has
  // reached the row.
  f.C("dcCustomersMode").UserPick(1);
  f.CommandClick(1);
  EXPECT_FALSE(f.C("dcCustomersMode").enabled) << "user customer numbers cannot be changed back";
  BoundControl& bill = f.C("dcAggBillType");
  bill.UserPick(Entry(bill, "Summary totals only"));
  EXPECT_FALSE(f.C("chkAggBillConsolidation", 2).enabled);
}

// -- the lists kept in SysValues

TEST_F(CfgSysListsTest, EndOfDayDepartmentsAreStoredAndScripted) {
  Exec("DELETE FROM Depts WHERE DptNo>0");
  for (int d : {1, 2, 3}) Exec("INSERT INTO Depts (DptNo, Name) VALUES (" + std::to_string(d) + ", 'D" + std::to_string(d) + "')");
  // Department 3 starts ticked. Number 40 has no department, so it gets no entry in the list and
  // the save has to remove it along with the other old rows.
  Exec("INSERT INTO SysValues (FieldName, FieldIndex) VALUES ('EODDepts', 3)");
  Exec("INSERT INTO SysValues (FieldName, FieldIndex) VALUES ('EODDepts', 40)");   // a department gone
  frmCfgSysForm& f = Show();
  BoundControl& list = f.C("lvEODDepts");
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].columns, (std::vector<std::string>{"1", "D1"}));
  EXPECT_TRUE(list.entries[2].ticked);
  EXPECT_EQ(list.headers, (std::vector<std::pair<std::string, double>>{{"No.", 0.25}, {"Name", 0.75}}));
  // Ticked and unticked again: no change.
  list.UserTick(0, true);
  // The comparison is between the ticks and the stored rows, not a record of clicks, so going
  // there and back is no change. The leftover row 40 does not count as one either.
  list.UserTick(0, false);
  EXPECT_FALSE(f.EodDeptsChanged());
  list.UserTick(0, true);
  list.UserTick(1, true);
  list.UserTick(2, false);
  EXPECT_TRUE(f.EodDeptsChanged());
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='EODDepts'"), "2");
  // Together with the total of 2 above, this proves that exactly departments 1 and 2 are stored
  // and that 3 and 40 are gone.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='EODDepts' AND FieldIndex IN (1, 2)"), "2");
  const std::string first = Script("QuilSysValues.SQL");
  // rfind with position 0 can match only at the very start, so this is a "begins with" test. The
  // time is compared literally and relies on the fixture's fixed clock.
  EXPECT_EQ(first.rfind("-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nDELETE FROM SysValues WHERE FieldName='EODDepts'\r\n--->GO\r\n", 0), 0u)
      << first;
  EXPECT_EQ(Count(first, "INSERT SysValues"), 2u) << first;
  // No department ticked: the block is the DELETE alone.
  list.UserTick(0, false);
  list.UserTick(1, false);
  f.CommandClick(1);
  // The second save is appended to the same file; cutting at the first block's length leaves just
  // the new block.
  EXPECT_EQ(ScriptAfter("QuilSysValues.SQL", first.size()),
            "-->NOTMASTER\r\n-->TIMESTAMP: 12/11/2026 16:35\r\nDELETE FROM SysValues WHERE FieldName='EODDepts'\r\n--->GO\r\n");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='EODDepts'"), "0");
}

// Follows typed names into the rows, the script and the change check. Bands and groups treat
// blanks differently: a band is trimmed and loses its row when nothing remains, a group is stored
// exactly as typed.
TEST_F(CfgSysListsTest, PriceBandsAndAnalysisGroupsAreSavedAsTyped) {
  frmCfgSysForm& f = Show();
  EXPECT_EQ(f.C("txtPriceBand", 3).text, "Price band 3");
  EXPECT_EQ(f.C("txtAnalysisGroup", 2).text, "DRINK");
  EXPECT_FALSE(f.PriceBandsChanged());
  EXPECT_FALSE(f.AnalysisGroupsChanged());
  struct Case { int band; const char* typed; const char* stored; } cases[] = {
      {1, " Happy", "Happy"},         // a leading blank is stored trimmed
      {2, "   ", "(none)"},           // blanks only: the band's row goes
      {3, "price band 3", "price band 3"},   // the case alone is a change
      {4, "Joe's", "Joe's"},
  };
  for (const Case& c : cases) f.C("txtPriceBand", c.band).UserText(c.typed);
  f.C("txtAnalysisGroup", 2).UserText("Bar's ");
  EXPECT_TRUE(f.PriceBandsChanged());
  f.CommandClick(1);
  for (const Case& c : cases)
    EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='PriceBand' AND FieldIndex=" + std::to_string(c.band)), c.stored)
        << c.band;
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='AnalysisGroup' AND FieldIndex=2"), "Bar's ") << "blanks kept";
  // The save trims what goes into the row but does not rewrite the box, so " Happy" in the box
  // still differs from the stored "Happy".
  EXPECT_TRUE(f.PriceBandsChanged()) << "the box still holds the leading blank";
  EXPECT_FALSE(f.AnalysisGroupsChanged());
  const std::string s = Script("QuilSysValues.SQL");
  // The apostrophe is doubled in the script because it stands inside an SQL string; the row itself
  // holds a single one.
  EXPECT_NE(s.find("UPDATE [SysValues] SET [sValue]='Bar''s ' WHERE [FieldName]='AnalysisGroup' AND [FieldIndex]=2\r\n--->GO\r\n"),
            std::string::npos) << s;
  // Both statements are searched for as one string, which also checks that band 2's DELETE follows
  // directly on band 1's UPDATE.
  EXPECT_NE(s.find("UPDATE [SysValues] SET [sValue]='Happy' WHERE [FieldName]='PriceBand' AND [FieldIndex]=1\r\n--->GO\r\n"
                   "DELETE FROM [SysValues]  WHERE [FieldName]='PriceBand' AND [FieldIndex]=2\r\n--->GO\r\n"),
            std::string::npos) << s;
  EXPECT_NE(s.find("[sValue]='Joe''s' WHERE [FieldName]='PriceBand' AND [FieldIndex]=4\r\n"), std::string::npos) << s;
  // Band 10 was not typed into, yet it is in the script: one changed band sends the whole set.
  EXPECT_NE(s.find("[FieldIndex]=10\r\n--->GO\r\n"), std::string::npos) << "every band is written";
  // A name typed for the band whose row went makes the row again, on the tills too.
  const size_t mark = s.size();
  // Typing the name without its blank makes box and row equal again. Otherwise band 1 alone would
  // keep PriceBandsChanged true at the end of the test.
  f.C("txtPriceBand", 1).UserText("Happy");
  f.C("txtPriceBand", 2).UserText("Late");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='PriceBand' AND FieldIndex=2"), "Late");
  // With its row deleted by the earlier save, band 2 needs an INSERT; an UPDATE would find nothing
  // to change on a till.
  EXPECT_NE(ScriptAfter("QuilSysValues.SQL", mark)
                .find("INSERT INTO [SysValues] ([FieldName], [FieldIndex], [sValue]) VALUES ('PriceBand', 2, 'Late')\r\n--->GO\r\n"),
            std::string::npos) << ScriptAfter("QuilSysValues.SQL", mark);
  EXPECT_FALSE(f.PriceBandsChanged());
}

TEST_F(CfgSysListsTest, WithNoScriptDestinationTheListsAreStoredAndNoFileIsWritten) {
  frmCfgSysForm& f = Show();
  db->ScriptDestSet(0);
  // Removing the folder clears scripts written earlier, so a file found afterwards could come only
  // from this save.
  std::filesystem::remove_all(root.Path("UPDSQL"));
  f.C("txtPriceBand", 1).UserText("Early");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='PriceBand' AND FieldIndex=1"), "Early");
  EXPECT_EQ(Script("QuilSysValues.SQL"), "");
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(CfgSysListsTest, AScriptThatCannotBeWrittenKeepsTheRowsAndWarnsOnce) {
  frmCfgSysForm& f = Show();
  // A folder with the script's own name makes opening the file for writing fail, while the
  // database stays usable. That separates the two halves of a save.
  root.Write("UPDSQL/NOW/QuilSysValues.SQL/.keep", "");   // a folder where the script should be
  // Drops the messages shown so far, so that the count below covers this save alone.
  prompter.boxes.clear();
  f.C("txtPriceBand", 1).UserText("Early");
  f.C("txtAnalysisGroup", 1).UserText("Meals");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='PriceBand' AND FieldIndex=1"), "Early");
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='AnalysisGroup' AND FieldIndex=1"), "Meals");
  ASSERT_EQ(prompter.boxes.size(), 1u) << "two blocks, one warning";
  // Compares just the fixed beginning of the warning; what follows the colon is left open.
  EXPECT_EQ(prompter.boxes[0].rfind("Change script could not be written: ", 0), 0u) << prompter.boxes[0];
}

// -- the close questions

TEST_F(CfgSysListsTest, TheCloseQuestionsAnswers) {
  struct Case { int answer; bool closes; const char* stored; } cases[] = {
      {IDYES, true, "Night"}, {IDNO, true, "Price band 1"}, {IDCANCEL, false, "Price band 1"}};
  for (const Case& c : cases) {
    // Show sets ShortName back to 'Site' on each pass, which is why the No and Cancel cases can
    // expect that name whatever an earlier pass saved.
    frmCfgSysForm& f = Show();
    f.C("txtPriceBand", 1).UserText("Night");
    f.C("txtShortName").UserText("Renamed");
    prompter.boxes.clear();
    // One answer is queued although both a list and the row have changed. A second question would
    // show up as a second box in the comparison below.
    prompter.answers = {c.answer};
    EXPECT_EQ(f.Unload(), c.closes) << c.answer;
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"}) << "the lists' question stands for the row's too " << c.answer;
    EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='PriceBand' AND FieldIndex=1"), c.stored) << c.answer;
    EXPECT_EQ(Q("SELECT ShortName FROM CfgSys WHERE Numb=1"), c.answer == IDYES ? "Renamed" : "Site") << c.answer;
    if (!c.closes) {
      EXPECT_TRUE(f.PriceBandsChanged()) << "Cancel keeps the window and the typed name";
    }
    // After Cancel the window is still open with its typed name, so the table is closed before the
    // next pass opens it again.
    frame->CloseCurrentTable();
    // Show resets the CfgSys row but not SysValues, so the "Night" stored by the Yes pass has to
    // be undone here.
    Exec("UPDATE SysValues SET sValue='Price band 1' WHERE FieldName='PriceBand' AND FieldIndex=1");
  }
  // The first changed list decides: departments before groups before bands; nothing changed: the row's.
  frmCfgSysForm& f = Show();
  // Groups and bands are both changed. One Yes must save the two lists, although the question is
  // asked once.
  f.C("txtAnalysisGroup", 1).UserText("Meals");
  f.C("txtPriceBand", 1).UserText("Night");
  prompter.boxes.clear();
  prompter.answers = {IDYES};
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='AnalysisGroup' AND FieldIndex=1"), "Meals");
  EXPECT_EQ(Q("SELECT sValue FROM SysValues WHERE FieldName='PriceBand' AND FieldIndex=1"), "Night") << "Yes saves every list";
}

// -- the palette

TEST_F(CfgSysListsTest, PaletteLoadsFromTheRowsAndAGapIsAChange) {
  ColourRows(1, 64);
  // The gap lies inside the range, with row 21 onwards still present. That makes it a change,
  // unlike rows missing after the last one.
  Exec("DELETE FROM SysValues WHERE FieldName='Colour' AND FieldIndex=20");
  frmCfgSysForm& f = Show();
  EXPECT_FALSE(f.PaletteLoaded) << "nothing read before the tab opens";
  // Before the palette is read there is nothing to compare, so the question answers 0 without a
  // box.
  EXPECT_EQ(f.AskSaveColours(), 0);
  int painted = 0;
  f.paletteShown = [&] { ++painted; };
  // Opening page 9 is what loads the palette; it also repaints the swatches and writes the colours
  // file.
  f.ShowPage(9);
  EXPECT_TRUE(f.PaletteLoaded);
  EXPECT_GT(painted, 0);
  EXPECT_EQ(Module1().Colours[21], 21 * 0x10101);
  const std::string file = ColoursFile();
  // The file has one colour a line as eight hex digits: slot 19 is 00131313, the missing slot 20
  // is written as zero, and slot 21 is 00151515. The line "# 20" only marks the position.
  EXPECT_NE(file.find("00131313\r\n# 20\r\n00000000\r\n00151515\r\n"), std::string::npos) << file;
  EXPECT_EQ(Count(file, "#"), 7u);
  // 64 colour lines and the 7 marker lines counted above make 71.
  EXPECT_EQ(Count(file, "\r\n"), 71u);
  prompter.answers = {IDNO};
  // Getting the queued No back proves that the question was really put; an unchanged palette would
  // return 0.
  EXPECT_EQ(f.AskSaveColours(), IDNO) << "a gap counts as a change";
}

TEST_F(CfgSysListsTest, RowsOneToFortyEightOnlyKeepTheRestAndTheSaveAddsThem) {
  ColourRows(1, 48);
  // Presets the slots that no row reaches, so it can be seen that loading leaves them alone. The
  // value 0x0000FF comes back as 255 after the save.
  for (int n = 49; n <= 64; ++n) Module1().Colours[n] = 0x0000FF;
  frmCfgSysForm& f = Show();
  f.ShowPage(9);
  EXPECT_EQ(Module1().Colours[48], 48 * 0x10101);
  EXPECT_EQ(Module1().Colours[49], 0x0000FF) << "a slot no row reaches keeps its colour";
  EXPECT_EQ(f.AskSaveColours(), 0) << "missing rows after the last are no change for the question";
  const size_t mark = Script("QuilSysValues.SQL").size();
  // SaveColours compares with the stored rows by itself and returns whether it wrote something. It
  // adds the missing rows even though AskSaveColours just reported no change.
  EXPECT_TRUE(f.SaveColours());
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='Colour'"), "64");
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='Colour' AND FieldIndex=64"), "255");
  const std::string block = ScriptAfter("QuilSysValues.SQL", mark);
  // The closing "--->GO" lines contain "-->G", so searching for "-->N" and "-->T" finds the two
  // marker lines without tripping over them.
  EXPECT_EQ(block.find("-->N"), std::string::npos) << "the palette's block has no marker lines: " << block;
  EXPECT_EQ(block.find("-->T"), std::string::npos) << block;
  // Rows 1 to 48 already match, which leaves 64 - 48 = 16 to insert.
  EXPECT_EQ(Count(block, "INSERT SysValues"), 16u) << block;
  EXPECT_FALSE(f.SaveColours()) << "saved: nothing differs";
}

TEST_F(CfgSysListsTest, SwatchesFactoryColoursAndTheColourDialog) {
  ColourRows(1, 64);
  struct Dialog : Choosers {
    std::deque<int32_t> answers;   // -1: cancelled
    // Takes the next queued answer. An empty queue acts like a cancelled dialog, and on cancel the
    // colour passed in stays untouched.
    bool ChooseColour(int32_t& colour) override {
      const int32_t a = answers.empty() ? -1 : answers.front();
      if (!answers.empty()) answers.pop_front();
      if (a < 0) return false;
      colour = a;
      return true;
    }
  } dialog;
  SetChoosers(&dialog);
  frmCfgSysForm& f = Show();
  f.ShowPage(9);
  EXPECT_FALSE(f.C("labFactCol").visible);
  f.SwatchClicked(33);
  EXPECT_EQ(f.SelectedSlot, 33);
  EXPECT_EQ(f.MarkedSlot, 33);
  EXPECT_FALSE(f.C("labFactCol").visible) << "slot 33 has no factory colour";
  EXPECT_FALSE(f.C("cmdFactory1").enabled);
  // The factory colour is read from its ColourInitial row instead of being written into the test.
  // The assertion after it stops the test if that row is missing, since comparing with "(none)"
  // would mislead.
  const std::string factory = Q("SELECT iValue FROM SysValues WHERE FieldName='ColourInitial' AND FieldIndex=5");
  ASSERT_NE(factory, "(none)");
  f.SwatchClicked(5);
  EXPECT_EQ(f.MarkedSlot, 5);
  EXPECT_TRUE(f.C("labFactCol").visible);
  EXPECT_EQ(std::to_string(f.C("labFactCol").backColor), factory);
  EXPECT_TRUE(f.C("cmdFactory1").enabled);
  // A cancelled dialog is no change.
  dialog.answers = {-1};
  f.PickColour();
  EXPECT_EQ(Module1().Colours[5], 5 * 0x10101);
  EXPECT_EQ(f.AskSaveColours(), 0);
  dialog.answers = {0x123456};
  f.PickColour();
  EXPECT_EQ(Module1().Colours[5], 0x123456);
  f.SwatchClicked(7);
  // The button works on the selected slot, so slot 7 has to be clicked first; slot 5 keeps the
  // colour picked in the dialog.
  f.C("cmdFactory1").UserPress();
  EXPECT_EQ(std::to_string(Module1().Colours[7]), Q("SELECT iValue FROM SysValues WHERE FieldName='ColourInitial' AND FieldIndex=7"));
  const size_t mark = Script("QuilSysValues.SQL").size();
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='Colour' AND FieldIndex=5"), std::to_string(0x123456));
  const std::string block = ScriptAfter("QuilSysValues.SQL", mark);
  EXPECT_EQ(Count(block, "--->GO"), 2u) << "slots 5 and 7 only: " << block;
  EXPECT_EQ(block.find("-->T"), std::string::npos) << block;
  const std::string file = ColoursFile();
  // Slot 5 holds the picked colour between unchanged neighbours, which shows that the Update
  // rewrites the file as well as the rows.
  EXPECT_NE(file.find("# 1\r\n00010101\r\n00020202\r\n00030303\r\n00040404\r\n00123456\r\n"), std::string::npos) << file;
  // All 1-32: asked first; No leaves the palette.
  prompter.answers = {IDNO};
  f.C("cmdFactoryAll32").UserPress();
  EXPECT_EQ(Module1().Colours[5], 0x123456);
  prompter.answers = {IDYES};
  f.C("cmdFactoryAll32").UserPress();
  // The factory colours are now in memory only. The stored row still has 0x123456, and that is
  // what Restore brings back below.
  EXPECT_EQ(std::to_string(Module1().Colours[5]), factory);
  EXPECT_EQ(prompter.boxes.back(), "Restore factory settings for colours 1-32?");
  // Restore reads the stored palette again.
  f.CommandClick(3);
  EXPECT_EQ(Module1().Colours[5], 0x123456);
}

TEST_F(CfgSysListsTest, NoColourRowsAndNoFileLeaveThePaletteUnloadedAndUnsaved) {
  Exec("DELETE FROM SysValues WHERE FieldName='Colour'");
  // With the rows deleted too, neither source of the palette is left. The remove call is no error
  // if the file does not exist.
  std::filesystem::remove(root.Path(brenlo::paths::FindNoCase(root.Root(), "Data") + "/Colours.TXT"));
  frmCfgSysForm& f = Show();
  f.ShowPage(9);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Cannot load Colours from Database, \rusing flat file"});
  EXPECT_FALSE(f.PaletteLoaded);
  EXPECT_FALSE(f.C("cmdFactoryAll32").enabled);
  EXPECT_FALSE(f.SaveColours());
  EXPECT_EQ(f.AskSaveColours(), 0);
  // An ordinary Update must skip a palette that was never loaded; otherwise the slots' leftover
  // contents would be stored as if they had been chosen.
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='Colour'"), "0");
}

TEST_F(CfgSysListsTest, TheColoursFileStandsInForTheRowsWithItsWarning) {
  Exec("DELETE FROM SysValues WHERE FieldName='Colour'");
  const std::string data = brenlo::paths::FindNoCase(root.Root(), "Data");
  // Marker and blank lines use up no slot, so the two valid colours before "xyz" go to slots 1 and
  // 2. The valid line after it is not reached.
  root.Write(data + "/Colours.TXT", "# 1\r\n000000FF\r\n\r\n0000FF00\r\nxyz\r\n00FF0000\r\n");
  // A recognisable value shows that slot 3 keeps its old colour once reading has stopped.
  Module1().Colours[3] = 77;
  frmCfgSysForm& f = Show();
  f.ShowPage(9);
  EXPECT_EQ(prompter.boxes.size(), 1u);
  EXPECT_TRUE(f.PaletteLoaded);
  EXPECT_EQ(Module1().Colours[1], 0xFF);
  EXPECT_EQ(Module1().Colours[2], 0xFF00);
  EXPECT_EQ(Module1().Colours[3], 77) << "the reading stops at a line that is no colour";
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM SysValues WHERE FieldName='Colour'"), "64") << "the first Update writes every slot";
  // 17 characters are the marker line (5 with its line end), the first colour line (10) and the
  // "00" that begins slot 2.
  EXPECT_EQ(ColoursFile().substr(0, 17), "# 1\r\n000000FF\r\n00");
}

}  // namespace
}  // namespace brenlo::manager::test
