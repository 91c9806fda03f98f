// The status levels' editor over a real database of a temporary root: the category and level lists,
// the time limit's choice, the colours and their picker, the event rules, the analysis-category rules
// and their one-line script, the switch "Allow switch to lower", the script destination 0, and the
// permits of the level row.
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/tableplan/clsTableStatusLevels.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Stands in for the colour dialogue: it records the title and the colour number it is opened with,
// then returns answer. A test sets answer before it presses a colour button, and the value stays
// in force for later presses until it is changed.
class TestColourPicker : public ColourChooser {
 public:
  std::vector<std::string> titles;
  std::vector<int16_t> opened;
  int16_t answer = 0;
  // The check on allowTransparent runs at each pick, so a level button that offered a transparent
  // colour would fail whichever test pressed it. The two long arguments are ignored.
  int16_t PickColour(const std::string& title, int16_t selected, bool allowTransparent, long, long) override {
    titles.push_back(title);
    opened.push_back(selected);
    EXPECT_FALSE(allowTransparent);
    return answer;
  }
};

// Gives each test a logged-in session with four named categories and the colour double in place. A
// test prepares rows with Exec, opens a level with Level, acts through the controls, and reads the
// outcome with Q (table) and Script (script file). Rows that the form reads while loading have to
// be changed before Level is called. Of the command buttons, index 1 is Update and index 4 drops
// what is pending.
class StatusLevelsTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    // Category numbers 2, 4 and 5 fall inside the listed range of 1 to 99, while 100 falls outside
    // it and must not appear in any list. Number 3 gets no name, which the analysis test relies
    // on. These are UPDATE statements, so they need the rows to exist already.
    for (auto [n, name] : {std::pair<int, const char*>{2, "Drinks"}, {4, "Food"}, {5, "Desserts"}, {100, "System"}})
      Exec("UPDATE SysValues SET sValue='" + std::string(name) + "' WHERE FieldName='Category' AND FieldIndex=" +
           std::to_string(n));
    SetColourPicker(&picker);
  }
  void TearDown() override {
    // The registered pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed. Otherwise the next user of the picker would reach a dead object.
    SetColourPicker(nullptr);
    FrameSessionTest::TearDown();
  }
  frmTableStatusLevels2015Form& Level(const std::string& level) {
    return Open<clsTableStatusLevels>("ID_TableStatusLevels", level).Levels();
  }
  // Chooses the level of an analysis rule as the user does: the row, then the level's entry.
  void ChooseRule(frmTableStatusLevels2015Form& f, const std::string& key, int level) {
    // The row comes first because the level choice applies to the selected row. Keys are "A" plus
    // the category number, and level -1 finds "(no change)". The level is looked up in the
    // choice's own list, so callers run FillLevelChoice beforehand.
    f.lvAutoAnalysis.UserSelect(f.lvAutoAnalysis.FindEntry(key));
    f.cbAutoAnalysis.UserPick(f.cbAutoAnalysis.list->Find(Variant::FromI4(level)));
  }
  std::vector<std::string> Texts(const BoundControl& c) {
    std::vector<std::string> out;
    // A control without a list gives an empty result instead of a null dereference.
    for (int i = 0; c.list && i < c.list->Count(); ++i) out.push_back(c.list->Text(i));
    return out;
  }
  TestColourPicker picker;
};

TEST_F(StatusLevelsTest, TheListsOfferNamedCategoriesAndTheLevelsOfEveryScheme) {
  // A level outside scheme 0 shows that the follow-up list is not limited to the scheme being
  // edited.
  Exec("INSERT INTO TableStatusLevels (SchemeNo, LevelNo, [Text]) VALUES (1, 3, 'Other')");
  frmTableStatusLevels2015Form& f = Level("5");
  EXPECT_EQ(frame->Current()->PermitCategory(), "Macros");
  // Categories 1 to 99 with a name, stored as their number less one.
  EXPECT_EQ(Texts(f.dcCategory), (std::vector<std::string>{"Drinks", "Food", "Desserts"}));
  // Categories 2, 4 and 5 less one give the codes 1, 3 and 4.
  const int stored[3] = {1, 3, 4};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.dcCategory.list->Code(i).AsI4(), stored[i]);
  // UserPick takes a position in the list, not a code: position 1 is "Food", category 4, so Update
  // stores 3.
  f.dcCategory.UserPick(1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Category FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5"), "3");
  // The level that follows: every level of every scheme, by scheme, then number.
  const std::vector<std::string> levels = Texts(f.dcTimedOutLevel);
  // The count includes the row inserted above. That row sorts last because scheme 1 follows scheme
  // 0, although its number 3 is lower than many before it; its label does not show the scheme.
  ASSERT_EQ(levels.size(), 32u);
  EXPECT_EQ(levels.front(), "0 Unused");
  EXPECT_EQ(levels[5], "5 Bill printed");
  EXPECT_EQ(levels.back(), "3 Other");
  // The analysis list holds the same named categories under their own numbers.
  ASSERT_EQ(f.lvAutoAnalysis.entries.size(), 3u);
  EXPECT_EQ(f.lvAutoAnalysis.entries[0].key, "A2");
  // The columns are the category number padded to two places, its name, the rule's level number
  // and that level's text. A category without a rule has an empty number and "(no change)".
  EXPECT_EQ(f.lvAutoAnalysis.entries[0].columns, (std::vector<std::string>{" 2", "Drinks", "", "(no change)"}));
  // The analysis choice leaves out level 0; the event choice offers it after "(no change)".
  f.FillLevelChoice();
  EXPECT_EQ(Texts(f.cbAutoAnalysis).front(), "(no change)");
  EXPECT_EQ(Texts(f.cbAutoAnalysis)[1], "1 Ordered");
  f.LoadEventRules();
  // An event box's index is also the FieldIndex of its TableStatusAuto row, which is why box 0 is
  // hidden and the checks start at 1.
  EXPECT_EQ(Texts(*f.dcAuto[1])[0], "(no change)");
  EXPECT_EQ(Texts(*f.dcAuto[1])[1], "0 Unused");
  EXPECT_FALSE(f.dcAuto[0]->visible);
  EXPECT_FALSE(f.cmdCommands[0]->enabled);
  EXPECT_FALSE(f.cmdCommands[2]->enabled);
}

// Checks that the follow-up level is only switched on and off by the time limit, never cleared by
// it.
TEST_F(StatusLevelsTest, TheTimeLimitSwitchesTheLevelChoiceAndLeavesTheStoredLevel) {
  // A follow-up level is stored although the limit is 0, so a save that cleared the disabled
  // choice would show up as a lost 7.
  Exec("UPDATE TableStatusLevels SET TimeOut=0, TimedOutLevel=7 WHERE SchemeNo=0 AND LevelNo=5");
  frmTableStatusLevels2015Form& f = Level("5");
  EXPECT_FALSE(f.dcTimedOutLevel.enabled);
  // The number decides, not the length of the text: "000" disables the choice just as "0" and an
  // empty box do. Enabled and disabled cases alternate so that the switch is seen to work in both
  // directions.
  for (auto [text, enabled] : {std::pair<const char*, bool>{"15", true}, {"", false}, {"0", false}, {"999", true},
                               {"000", false}}) {
    f.txtTimeOut.UserText(text);
    EXPECT_EQ(f.dcTimedOutLevel.enabled, enabled) << '"' << text << '"';
  }
  f.txtTimeOut.UserText("0");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT TimeOut || '|' || TimedOutLevel FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5"), "0|7");
}

TEST_F(StatusLevelsTest, TheColourPickWritesANumberOtherThanZeroAndTheButtonsShowIt) {
  // Colour 150 is used because it has no entry in the colour table, while 3 and 12 receive known
  // values below.
  Exec("UPDATE TableStatusLevels SET ColourFore=3, ColourBack=150 WHERE SchemeNo=0 AND LevelNo=5");
  // The system colour table, read when the form first shows a level.
  Exec("UPDATE SysValues SET iValue=255 WHERE FieldName='Colour' AND FieldIndex=3");
  Exec("UPDATE SysValues SET iValue=65280 WHERE FieldName='Colour' AND FieldIndex=12");
  frmTableStatusLevels2015Form& f = Level("5");
  // A number without an entry in the colour table: the usual look.
  EXPECT_EQ(f.sscColourBack.backColor, -1);
  // An answer of 0 means that nothing was picked. The dialogue must still open on the row's
  // present number, 150, and leave it there.
  picker.answer = 0;
  f.sscColourBack.UserPress();
  EXPECT_EQ(picker.titles, std::vector<std::string>{"Pick background (button face) colour"});
  EXPECT_EQ(picker.opened, std::vector<int16_t>{150});
  EXPECT_EQ(f.Row()->Get("ColourBack").AsI4(), 150) << "0 changes nothing";
  picker.answer = 12;
  f.sscColourBack.UserPress();
  // The pick goes into the form's row at once and the button is repainted from the colour table:
  // entry 12 holds 65280, which is 0x00FF00. The database keeps 150 until Update.
  EXPECT_EQ(f.Row()->Get("ColourBack").AsI4(), 12);
  EXPECT_EQ(f.sscColourBack.backColor, 0x00FF00);
  EXPECT_EQ(f.sscColourFore.foreColor, 0x0000FF);
  EXPECT_EQ(Q("SELECT ColourBack FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5"), "150") << "pending";
  picker.answer = 3;
  // This pick returns the number that the row already has, so the saved pair differs from the
  // starting one in the background alone.
  f.sscColourFore.UserPress();
  EXPECT_EQ(picker.titles.back(), "Pick foreground (text) colour");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT ColourFore || '|' || ColourBack FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5"), "3|12");
  // The script has to name both the scheme and the level, since level numbers repeat between
  // schemes.
  EXPECT_NE(Script("QuilTableStatusLevels.SQL").find("WHERE SchemeNo=0 AND LevelNo=5"), std::string::npos);
}

// Follows analysis rules from load to script: an Update compares each listed category with its
// loaded rule, writes the differences as one section, and takes the saved values as the new
// starting point.
TEST_F(StatusLevelsTest, AnalysisRulesAreSavedAsOneSectionOfChangedRulesOnly) {
  // Category 3 has a rule but no name, so it is never listed. Its 3 must survive the saves below.
  Exec("UPDATE SysValues SET iValue=3 WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=3");
  Exec("UPDATE SysValues SET iValue=7 WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=5");
  frmTableStatusLevels2015Form& f = Level("5");
  EXPECT_EQ(f.LoadedRule(5), 7);
  EXPECT_EQ(f.lvAutoAnalysis.entries[2].columns, (std::vector<std::string>{" 5", "Desserts", "7", "Paid"}));
  // Nothing changed: nothing written.
  f.CommandClick(1);
  EXPECT_EQ(Script("QuilSysValues2.SQL"), "");
  f.FillLevelChoice();
  // A click on a row shows its level in the choice.
  f.lvAutoAnalysis.UserSelect(2);
  // Selecting a row looks up its rule's level in the choice; it must not count as a change of that
  // rule.
  EXPECT_EQ(f.cbAutoAnalysis.text, "7 Paid");
  ChooseRule(f, "A2", 1);
  ChooseRule(f, "A4", 5);
  // Clearing a rule stores -1 in its row instead of deleting the row, so the script below contains
  // an update for category 5 as well.
  ChooseRule(f, "A5", -1);
  EXPECT_EQ(f.lvAutoAnalysis.entries[2].columns[3], "(no change)");
  f.CommandClick(1);
  const std::string script = Script("QuilSysValues2.SQL");
  // A reverse search limited to position 0 tests that the script begins with this text; the time
  // after it varies.
  ASSERT_EQ(script.rfind("-->NOTMASTER\r\n-->TIMESTAMP: ", 0), 0u) << script;
  // The first line and its line end take 14 characters, so the search from 14 finds the end of the
  // timestamp line and + 2 steps past it. All that remains must equal these three statements,
  // which rules out a second section or a statement for category 3.
  EXPECT_EQ(script.substr(script.find("\r\n", 14) + 2),
            "UPDATE [SysValues] SET [iValue]=1 WHERE [FieldName]='TableStatusAutoAnalysis' AND [FieldIndex]=2\r\n--->GO\r\n"
            "UPDATE [SysValues] SET [iValue]=5 WHERE [FieldName]='TableStatusAutoAnalysis' AND [FieldIndex]=4\r\n--->GO\r\n"
            "UPDATE [SysValues] SET [iValue]=-1 WHERE [FieldName]='TableStatusAutoAnalysis' AND [FieldIndex]=5\r\n--->GO\r\n");
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=4"), "5");
  // The nameless category 3 is not listed and keeps its rule.
  EXPECT_EQ(f.lvAutoAnalysis.FindEntry("A3"), -1);
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=3"), "3");
  // The script is kept as it stands, because a repeated Update must leave the text identical and
  // not just free of new rules.
  const std::string once = Script("QuilSysValues2.SQL");
  f.CommandClick(1);
  EXPECT_EQ(Script("QuilSysValues2.SQL"), once) << "a second Update adds nothing";
  // A choice not saved goes with a colour pick, Cancel or Restore.
  ChooseRule(f, "A2", 7);
  // The pending 7 is dropped and the row returns to 1, the value saved above, not to the -1 it had
  // when the form was opened.
  f.CommandClick(4);
  EXPECT_EQ(f.lvAutoAnalysis.entries[0].columns[2], "1");
}

TEST_F(StatusLevelsTest, ARuleNamingALevelWithoutARowShowsTheNumberAlone) {
  // No level has the number 77, so the rule points at nothing that the lists can show.
  Exec("UPDATE SysValues SET iValue=77 WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=2");
  frmTableStatusLevels2015Form& f = Level("5");
  EXPECT_EQ(f.lvAutoAnalysis.entries[0].columns, (std::vector<std::string>{" 2", "Drinks", "77", ""}));
  f.FillLevelChoice();
  f.lvAutoAnalysis.UserSelect(0);
  // With no entry to select, the choice is empty. The Update that follows must not read this as
  // "(no change)" and overwrite 77 with -1.
  EXPECT_EQ(f.cbAutoAnalysis.ListIndex(), -1) << "no entry for it";
  f.CommandClick(1);
  EXPECT_EQ(Script("QuilSysValues2.SQL"), "") << "the rule stands as it was";
}

TEST_F(StatusLevelsTest, EventRulesAndTheAllowDownSwitchAreScriptedForTheTills) {
  frmTableStatusLevels2015Form& f = Level("5");
  // A stored -1 is shown as a ticked box, whose value is 1; clearing the box stores 0.
  EXPECT_EQ(f.chkTableStatusAutoAnalysisAllowDown.value, 1) << "seeded -1";
  // The page with the event rules is shown before its boxes are used. The first test gets the same
  // lists by calling LoadEventRules directly.
  f.ShowPage(1);
  BoundControl& ordered = *f.dcAuto[2];
  // Find turns a code into a list position. Here -1 is "(no change)", and choosing it stores -1 in
  // the event's row.
  ordered.UserPick(ordered.list->Find(Variant::FromI4(-1)));
  f.chkTableStatusAutoAnalysisAllowDown.UserClick(0);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAuto' AND FieldIndex=2"), "-1");
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAutoAnalysisAllowDown'"), "0");
  const std::string script = Script("QuilSysValues.SQL");
  // The script sets the number, the fraction and the text of the SysValues row together, even
  // though only the number was changed.
  EXPECT_NE(script.find("SET [iValue]=-1, [fValue]=0.000000, [sValue]=''\r\n WHERE FieldName='TableStatusAuto' AND FieldIndex=2"),
            std::string::npos) << script;
  EXPECT_NE(script.find("WHERE FieldName='TableStatusAutoAnalysisAllowDown' AND FieldIndex=0"), std::string::npos);
  // The line end is part of the search text so that an index such as 10 or 12 would not be taken
  // for 1.
  EXPECT_EQ(script.find("FieldIndex=1\r\n"), std::string::npos) << "unchanged rules are not saved";
  // Without its row the switch is off and cannot be used.
  Exec("DELETE FROM SysValues WHERE FieldName='TableStatusAutoAnalysisAllowDown'");
  // The form is opened again after the row is gone, because the state of the switch is taken from
  // the table on loading.
  frmTableStatusLevels2015Form& again = Level("7");
  EXPECT_FALSE(again.chkTableStatusAutoAnalysisAllowDown.enabled);
  EXPECT_EQ(again.chkTableStatusAutoAnalysisAllowDown.value, 0);
}

// Unload asks about the level row first and then about the event rules. Each answer is taken from
// the queue in that order, so the first entry belongs to the level and the second to the event
// rule.
TEST_F(StatusLevelsTest, UnloadingOffersTheLevelThenTheEventRulesAndDropsTheAnalysisRules) {
  frmTableStatusLevels2015Form& f = Level("5");
  f.txtText.UserText("Billed");
  f.ShowPage(1);
  f.dcAuto[4]->UserPick(f.dcAuto[4]->list->Find(Variant::FromI4(5)));
  f.FillLevelChoice();
  ChooseRule(f, "A2", 1);
  prompter.boxes.clear();
  // The level row kept, then the first event row's question cancels the unload.
  prompter.answers = {IDNO, IDCANCEL};
  // Cancel at the second question stops the unload with both edits still pending, which is why the
  // next call begins again with the level.
  EXPECT_FALSE(f.Unload());
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"Save changes?", "Save changes?"}));
  EXPECT_EQ(Q("SELECT [Text] FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5"), "Bill printed");
  // The name box still holds its text, so the level is asked again; Yes to the event rule saves and
  // scripts it; the analysis rule goes unsaved and unasked.
  prompter.boxes.clear();
  prompter.answers = {IDNO, IDYES};
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"Save changes?", "Save changes?"}));
  EXPECT_EQ(Q("SELECT [Text] FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5"), "Bill printed");
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAuto' AND FieldIndex=4"), "5");
  EXPECT_NE(Script("QuilSysValues.SQL").find("WHERE FieldName='TableStatusAuto' AND FieldIndex=4"), std::string::npos);
  // Rule 2 still holds -1 although level 1 was chosen for it: unloading neither saves analysis
  // rules nor asks about them.
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=2"), "-1");
  EXPECT_EQ(Script("QuilSysValues2.SQL"), "");
}

TEST_F(StatusLevelsTest, WithoutAScriptDestinationTheRulesAreSavedButNotScripted) {
  // The destination is cleared before the form is opened. It governs scripting only, so both kinds
  // of rule must still reach SysValues.
  db->ScriptDestSet(0);
  frmTableStatusLevels2015Form& f = Level("5");
  f.FillLevelChoice();
  ChooseRule(f, "A2", 1);
  f.ShowPage(1);
  f.dcAuto[3]->UserPick(f.dcAuto[3]->list->Find(Variant::FromI4(7)));
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=2"), "1");
  EXPECT_EQ(Q("SELECT iValue FROM SysValues WHERE FieldName='TableStatusAuto' AND FieldIndex=3"), "7");
  EXPECT_EQ(Script("QuilSysValues2.SQL"), "");
  EXPECT_EQ(Script("QuilSysValues.SQL"), "");
}

TEST_F(StatusLevelsTest, ARefusedEditLeavesTheLevelAndItsScript) {
  // This user may view the category "Macros" and nothing more, which is the category that the
  // level form checks. The login comes before Level so that the buttons are set from this profile.
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('view', '', 'View')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1) VALUES ('View', 'Macros', 1)");
  ASSERT_TRUE(db->LoginDo0("view", ""));
  frmTableStatusLevels2015Form& f = Level("5");
  EXPECT_FALSE(f.cmdCommands[1]->enabled);
  // The controls are enabled by hand to get past the disabled Update button. The refusal then has
  // to come from the save itself, not from the state of the screen.
  f.EnableEditControls(true);
  prompter.boxes.clear();
  f.txtText.UserText("Billed");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT [Text] FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo=5"), "Bill printed");
  EXPECT_EQ(Script("QuilTableStatusLevels.SQL"), "");
  // Stops here if no box was shown, since reading the first element of an empty vector is
  // undefined.
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes[0], "You are not authorized\rfor this operation");
}

TEST_F(StatusLevelsTest, AGridRowBelongsToSchemeOneAndTheLevelIsTheKey) {
  auto& levels = Open<clsTableStatusLevels>("ID_TableStatusLevels", "");
  GridRow row;
  row.keys = {"SchemeNo", "LevelNo", "Text"};
  row.values = {Variant(), Variant(), Variant()};
  // The new grid row starts with empty cells. AfterInsert puts 1 into SchemeNo, whereas the other
  // tests edit levels of scheme 0.
  levels.AfterInsert(&row);
  EXPECT_EQ(row.Cell("SchemeNo").AsI4(), 1);
  // Levels are numbered from 0 and the grid rows found here from 1, so level 7 is found at row 8.
  EXPECT_EQ(frame->FindRowByKey(0, "7"), 8) << "level 7 is the eighth row of scheme 0";
}

}  // namespace
}  // namespace brenlo::manager::test
