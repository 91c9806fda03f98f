// The promotions' adapter and editor over a real database of a temporary root: the list and its first
// row, new numbers, the gate, value and trip, value types and bands, the filter and analysis
// categories, the legacy banner, and the change scripts of every change.
#include "manager/promotions/clsPromos.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/sysconfig/SysConfigFamily.h"

namespace brenlo::manager::test {
namespace {

// Opens promotions by number and drives them as a user would, then compares the controls with the
// stored row and the change script. The command indexes used throughout are 0 New, 1 Update, 2
// Delete, 3 Restore and 4 Cancel.
class PromotionsTest : public FrameSessionTest {
 protected:
  frmPromos2015Form& OpenPromo(int n) { return Open<clsPromos>("ID_Promotions", std::to_string(n)).Promos(); }
  // Values typed into the value band starts 2 to 5.
  void TypeValueStarts(frmPromos2015Form& f, const std::vector<std::string>& starts) {
    // The first band has no typed start, so starts[0] goes to index 1, the second band. Four
    // starts fill indexes 1 to 4.
    for (size_t k = 0; k < starts.size(); ++k) f.txtValLo[k + 1]->UserText(starts[k]);
  }
  // Reads the end boxes of all bands, the last one included, so an expected list needs kBands
  // entries.
  std::vector<std::string> Ends(BoundControl* const* his) {
    std::vector<std::string> out;
    for (int i = 0; i < frmPromos2015Form::kBands; ++i) out.push_back(his[i]->text);
    return out;
  }
};

TEST_F(PromotionsTest, AnEmptyListGetsPromotionOneForEveryTillOnce) {
  Exec("DELETE FROM Promos");
  // Opening the editor on an empty table is what adds the row; no command is pressed.
  frame->ToolDo("ID_Promotions");
  ASSERT_NE(frame->Current(), nullptr);
  EXPECT_EQ(frame->Current()->ClassName(), "clsPromos");
  EXPECT_EQ(frame->Current()->PermitCategory(), "Promotions");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Promos"), "1");
  EXPECT_EQ(Q("SELECT Usage FROM Promos WHERE PromNo=1"), "3");
  // Added with the library's update-or-insert, so a later edit finds the row on every till.
  const std::string first = Script("QuilPromos.SQL");
  EXPECT_NE(first.find("PromNo=1"), std::string::npos) << first;
  frame->ToolDo("ID_Promotions");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Promos"), "1");
  // Opening the list again must neither add a row nor append to the script, so the whole text is
  // compared.
  EXPECT_EQ(Script("QuilPromos.SQL"), first);
}

TEST_F(PromotionsTest, AnUpdateWritesTheRowAndOneScriptEntry) {
  Exec("INSERT INTO Promos (PromNo, Description, UseGate) VALUES (7, 'Staff', 0)");
  frmPromos2015Form& f = OpenPromo(7);
  EXPECT_EQ(f.CurrentPromNo, 7);
  EXPECT_EQ(f.currentPage, 0);
  EXPECT_FALSE(f.cmdACUndo.enabled);
  EXPECT_TRUE(f.cmdCommands[1]->enabled);
  f.txtDescription.UserText("Staff meal");
  f.chkVat.UserClick(1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Description FROM Promos WHERE PromNo=7"), "Staff meal");
  EXPECT_EQ(Q("SELECT Vat FROM Promos WHERE PromNo=7"), "1");
  const std::string s = Script("QuilPromos.SQL");
  EXPECT_NE(s.find("'Staff meal'"), std::string::npos) << s;
  EXPECT_NE(s.find("PromNo=7"), std::string::npos) << s;
  // The first and the last separator are at the same place, so both changed columns went out in
  // one batch.
  EXPECT_EQ(s.find("--->GO"), s.rfind("--->GO")) << s;
}

TEST_F(PromotionsTest, NewAsksAFreeNumberAndStartsFromTheColumnDefaults) {
  Exec("INSERT INTO Promos (PromNo, Description, pcValue) VALUES (12, 'Happy hour', 10)");
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 1, 'Food')");
  frmPromos2015Form& f = OpenPromo(12);
  // Cancelled, then taken: nothing added either time.
  f.CommandClick(0);
  prompter.numbers = {12};
  f.CommandClick(0);
  ASSERT_FALSE(prompter.boxes.empty());
  EXPECT_EQ(prompter.boxes.back(), "Promotion 12 already exists\rHappy hour");
  EXPECT_EQ(prompter.numberCaptions.back(), "Enter Promotion Number (2)");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Promos"), "1");
  prompter.numbers = {14};
  f.CommandClick(0);
  EXPECT_EQ(f.labPromNo.text, "14");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Promos WHERE PromNo=14"), "0") << "written only by Update";
  f.lvAnalysis.UserTick(f.lvAnalysis.FindEntry("A1"), true);
  // Category 5 has no name stored, but "All" also lists the numbers after the last stored
  // category, here 2 to 100, so it can be ticked.
  f.lvAnalysis.UserTick(f.lvAnalysis.FindEntry("A5"), true);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Type FROM Promos WHERE PromNo=14"), "0");
  EXPECT_EQ(Q("SELECT Usage FROM Promos WHERE PromNo=14"), "3");
  // Promotion 12 was on show with a pcValue of 10; the new row must start from the column's
  // default and not from that value.
  EXPECT_EQ(Q("SELECT pcValue FROM Promos WHERE PromNo=14"), "0") << "the promotion shown before keeps its value";
  EXPECT_EQ(Q("SELECT FilterType FROM Promos WHERE PromNo=14"), "1");
  EXPECT_EQ(Q("SELECT AnalysisNew FROM Promos WHERE PromNo=14"), "1");
  // Ticked categories are stored as numbers, each followed by a semicolon, the last one too.
  EXPECT_EQ(Q("SELECT AnalysisCats FROM Promos WHERE PromNo=14"), "1;5;");
  EXPECT_NE(Script("QuilPromos.SQL").find("INSERT Promos"), std::string::npos) << Script("QuilPromos.SQL");
}

// The stored gate starts at 5, so the first case, an empty box stored as 0, shows a real write.
// The cases run on one form in order: the refused 201 expects the 0 left by the case before it.
TEST_F(PromotionsTest, TheGateIsCheckedBeforeAnythingIsWritten) {
  Exec("INSERT INTO Promos (PromNo, UseGate) VALUES (3, 5)");
  struct Case {
    const char* typed;
    bool written;
    const char* stored;
  } cases[] = {{"", true, "0"}, {"150", true, "150"}, {"0", true, "0"}, {"201", false, "0"}};
  frmPromos2015Form& f = OpenPromo(3);
  for (const Case& c : cases) {
    prompter.boxes.clear();
    prompter.titles.clear();
    f.txtUseGate.UserText(c.typed);
    f.CommandClick(1);
    EXPECT_EQ(Q("SELECT UseGate FROM Promos WHERE PromNo=3"), c.stored) << c.typed;
    if (c.written) {
      EXPECT_TRUE(prompter.boxes.empty()) << c.typed;
    } else {
      ASSERT_EQ(prompter.boxes.size(), 1u) << c.typed;
      EXPECT_EQ(prompter.boxes[0], "Gate must be 0  or between 1 and 200");
      EXPECT_EQ(prompter.titles, std::vector<std::string>{"Mix-Match"});
    }
  }
}

TEST_F(PromotionsTest, ValueAndTripShowAndStoreByType) {
  Exec("INSERT INTO Promos (PromNo, Type, mdValue, pcValue, Trip) VALUES (2, 2, 0.50, 0, 1.25)");
  Exec("INSERT INTO Promos (PromNo, Type, pcValue) VALUES (4, 0, 12.5)");
  frmPromos2015Form& md = OpenPromo(2);
  // Amounts are stored in pounds but typed in pence: 0.50 shows as 50 and a trip of 1.25 as 125.
  // The labels beside the boxes show the pounds.
  EXPECT_EQ(md.txtValue.text, "50");
  EXPECT_EQ(md.labU[0]->text, "p");
  // The literal is split after \xA3, the pound sign, because a hex escape takes in every hex digit
  // that follows and would swallow the 0 of "0.50".
  EXPECT_EQ(md.labValue.text, "\xA3" "0.50");
  EXPECT_EQ(md.txtTrip.text, "125");
  EXPECT_EQ(md.labTrip.text, "\xA3" "1.25");
  EXPECT_FALSE(md.chkAllowPromoOnMyPromo.visible) << "a markdown offers no promotion flags";
  frmPromos2015Form& pc = OpenPromo(4);
  // A percentage goes into the box as stored, without the factor of 100 used for amounts.
  EXPECT_EQ(pc.txtValue.text, "12.5");
  EXPECT_EQ(pc.labValue.text, "12.5%");
  EXPECT_EQ(pc.labU[0]->text, "%");
  // A discount of 10 made a markdown: the box's number passes to the amount, the percentage stays.
  pc.txtValue.UserText("10");
  // The order matters: 10 is typed while the type is still a percentage, so pcValue becomes 10.
  // After the switch the same 10 is read as pence and stored as 0.1 in mdValue.
  pc.dcType.UserPick(2);
  pc.txtTrip.UserText("300");
  pc.CommandClick(1);
  EXPECT_EQ(Q("SELECT Type FROM Promos WHERE PromNo=4"), "2");
  EXPECT_EQ(Q("SELECT mdValue FROM Promos WHERE PromNo=4"), "0.1");
  EXPECT_EQ(Q("SELECT pcValue FROM Promos WHERE PromNo=4"), "10");
  EXPECT_EQ(Q("SELECT Trip FROM Promos WHERE PromNo=4"), "3");
}

// Types 0 and 1 allow flexible values here with usage 2 and 6 respectively. Usages 1 and 3 and
// type 2 do not, and the choice then falls back to 0.
TEST_F(PromotionsTest, FlexibleValueTypesOnlyForSubtotalDiscountsAndSurcharges) {
  struct Case {
    int type, usage, flex;
    bool allowed;
    int selected;
  } cases[] = {{0, 2, 1, true, 1}, {1, 6, 2, true, 2}, {0, 3, 1, false, 0}, {0, 1, 2, false, 0}, {2, 2, 1, false, 0}};
  int n = 20;
  for (const Case& c : cases) {
    Exec("INSERT INTO Promos (PromNo, Type, Usage, FlexPromoType) VALUES (" + std::to_string(n) + ", " +
         std::to_string(c.type) + ", " + std::to_string(c.usage) + ", " + std::to_string(c.flex) + ")");
    frmPromos2015Form& f = OpenPromo(n);
    EXPECT_EQ(f.optFlexPromoType[0]->enabled, c.allowed) << n;
    EXPECT_EQ(f.optFlexPromoType[c.selected]->value, 1) << n;
    // The chosen kind decides which tab is offered: 1 the value bands, 2 the cover bands. With
    // either, the single value box is hidden, since the bands carry the percentages.
    EXPECT_EQ(f.tabs.Offered("FlexPromosVal"), c.selected == 1) << n;
    EXPECT_EQ(f.tabs.Offered("FlexPromosCov"), c.selected == 2) << n;
    EXPECT_EQ(f.txtValue.visible, c.selected == 0) << n;
    f.CommandClick(1);
    // Saving stores the fallback as well: a row loaded with kind 1 or 2 that its type and usage do
    // not allow is written back as 0.
    EXPECT_EQ(Q("SELECT FlexPromoType FROM Promos WHERE PromNo=" + std::to_string(n)), std::to_string(c.selected)) << n;
    ++n;
  }
}

// A band ends a penny below the next band's start, so starts of 10 and 20 give ends of 9.99 and
// 19.99. Zero means an unused start and is accepted only after the used ones: 10, 0, 30 fails
// because band 3 is not larger than band 2. A band with no following start shows dashes.
TEST_F(PromotionsTest, ValueBandsAreCheckedAndTheirEndsShown) {
  Exec("INSERT INTO Promos (PromNo, Type, Usage, FlexPromoType) VALUES (5, 0, 2, 1)");
  struct Case {
    std::vector<std::string> starts;
    bool valid;
    const char* message;
    std::vector<std::string> ends;
  } cases[] = {
      {{"10", "20", "0", "0"}, true, "", {"9.99", "19.99", "----", "----", "-----"}},
      {{"10", "0", "30", "0"}, false, "Value of 3 must be larger than value of 2", {}},
      {{"10", "20", "15", "0"}, false, "Value of 4 must be larger than value of 3", {}},
      {{"0", "0", "0", "0"}, true, "", {"----", "----", "----", "----", "-----"}},
      {{"15.5", "0", "0", "0"}, true, "", {"15.49", "----", "----", "----", "-----"}},
  };
  frmPromos2015Form& f = OpenPromo(5);
  f.ShowPage(f.tabs.IndexOf("FlexPromosVal"));
  EXPECT_EQ(f.framFlexRanges[0]->text, " Discount ");
  for (const Case& c : cases) {
    prompter.boxes.clear();
    TypeValueStarts(f, c.starts);
    // Typing a start disables Update until Validate passes, and a failed check leaves it disabled.
    EXPECT_FALSE(f.cmdCommands[1]->enabled) << "a changed band waits for its check";
    f.cmdValValidate->UserPress();
    EXPECT_EQ(f.cmdCommands[1]->enabled, c.valid) << c.starts[0];
    if (c.valid) {
      EXPECT_TRUE(prompter.boxes.empty());
      EXPECT_EQ(Ends(f.txtValHi), c.ends);
    } else {
      EXPECT_EQ(prompter.boxes, std::vector<std::string>{c.message});
    }
  }
  // These values come from the last case. The check has rewritten 15.5 with two decimals in the
  // box, while the column holds the plain number.
  EXPECT_EQ(f.txtValLo[1]->text, "15.50");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT FlexBoundByVal1 FROM Promos WHERE PromNo=5"), "15.5");
  EXPECT_EQ(Q("SELECT FlexBoundByVal2 FROM Promos WHERE PromNo=5"), "0");
}

TEST_F(PromotionsTest, CoverBandsAndTheSharedPercentages) {
  Exec("INSERT INTO Promos (PromNo, Type, Usage, FlexPromoType) VALUES (6, 1, 6, 2)");
  frmPromos2015Form& f = OpenPromo(6);
  // Starts go to indexes 1 to 4, so the literal list is read at k - 1: band 2 starts at 2 covers
  // and band 3 at 4.
  for (int k = 1; k <= 4; ++k) f.txtCovLo[k]->UserText(std::vector<std::string>{"2", "4", "0", "0"}[static_cast<size_t>(k - 1)]);
  EXPECT_TRUE(f.cmdCommands[1]->enabled) << "cover starts disable nothing";
  f.cmdCovValidate->UserPress();
  EXPECT_TRUE(f.cmdCommands[1]->enabled);
  // Covers are whole numbers, so each end is the next start less 1: 2 gives 1 and 4 gives 3.
  // Unused ends show 0 here, where the value bands show dashes.
  EXPECT_EQ(Ends(f.txtCovHi), (std::vector<std::string>{"1", "3", "0", "0", "-----"}));
  // Band 3 now starts at 2, the same as band 2. Equal starts are refused too, and unlike typing,
  // the failed check does disable Update.
  f.txtCovLo[2]->UserText("2");
  f.cmdCovValidate->UserPress();
  EXPECT_FALSE(f.cmdCommands[1]->enabled);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Value of 3 must be larger than value of 2"});
  // Both tabs edit the same five percentages.
  f.txtCovLo[2]->UserText("4");
  // The check must pass again before the save, because the refused one left Update disabled.
  f.cmdCovValidate->UserPress();
  f.txtByCovpc[1]->UserText("7.5");
  f.CommandClick(1);
  // The column numbers run differently: percentage index 1 is stored in FlexpcValue2, but start
  // index 2 is stored in FlexBoundByCov2. Percentages exist for all five bands, starts only from
  // the second band on.
  EXPECT_EQ(Q("SELECT FlexpcValue2 FROM Promos WHERE PromNo=6"), "7.5");
  EXPECT_EQ(Q("SELECT FlexBoundByCov2 FROM Promos WHERE PromNo=6"), "4");
  EXPECT_EQ(f.txtByValpc[1]->text, "7.5");
}

TEST_F(PromotionsTest, FilterFramesFollowTheFilterType) {
  Exec("INSERT INTO Promos (PromNo, FilterType) VALUES (8, 1)");
  Exec("INSERT INTO OfferGroups (OfferGroupID, OfferGroupName) VALUES (3, 'Lunch')");
  frmPromos2015Form& f = OpenPromo(8);
  ASSERT_EQ(f.dcFilterType.list->Count(), 3);
  EXPECT_EQ(f.dcFilterType.list->Text(2), " Offer Groups");
  EXPECT_TRUE(f.lvAnalysis.visible);
  EXPECT_FALSE(f.dcFilterOfferGroup.visible);
  f.dcFilterType.UserPick(2);
  EXPECT_FALSE(f.lvAnalysis.visible);
  EXPECT_TRUE(f.dcFilterOfferGroup.visible);
  // The group is picked before the filter is turned off. Saving keeps it: FilterType becomes 0
  // while FilterOfferGroup still holds 3.
  f.dcFilterOfferGroup.UserPick(0);
  f.dcFilterType.UserPick(0);
  EXPECT_FALSE(f.lvAnalysis.visible);
  EXPECT_FALSE(f.dcFilterOfferGroup.visible);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT FilterType FROM Promos WHERE PromNo=8"), "0");
  EXPECT_EQ(Q("SELECT FilterOfferGroup FROM Promos WHERE PromNo=8"), "3");
  // The departments' list: "None", then the departments above 0 in number order.
  ASSERT_GT(f.dcDept.list->Count(), 0);
  EXPECT_EQ(f.dcDept.list->Text(0), "None");
}

TEST_F(PromotionsTest, TheCategoryListTicksAndItsCommands) {
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  for (const auto& [n, name] : {std::pair<int, const char*>{1, "Food"}, {2, "Drink"}, {5, "Wine"}, {11, "Beer"}})
    Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', " + std::to_string(n) + ", '" + name + "')");
  Exec("INSERT INTO Promos (PromNo, AnalysisNew, AnalysisCats) VALUES (9, 1, '11;')");
  Exec("INSERT INTO Promos (PromNo, AnalysisNew, AnalysisCats) VALUES (10, 0, '1;')");
  frmPromos2015Form& f = OpenPromo(9);
  // "All": the stored categories, then every number after the last one to 100 (3 and 4 absent).
  ASSERT_EQ(f.lvAnalysis.entries.size(), 4u + 89u);
  // The position in the list is not the category number: entry 2 is category 5. Single digits are
  // padded to two characters.
  EXPECT_EQ(f.lvAnalysis.entries[2].columns, (std::vector<std::string>{" 5", "Wine"}));
  EXPECT_EQ(f.lvAnalysis.entries[4].key, "A12");
  EXPECT_TRUE(f.lvAnalysis.entries[3].ticked);
  // The first option lists only the ticked categories, here just 11.
  f.optShow[0]->UserClick(1);
  ASSERT_EQ(f.lvAnalysis.entries.size(), 1u);
  EXPECT_EQ(f.lvAnalysis.entries[0].key, "A11");
  f.optShow[1]->UserClick(1);
  EXPECT_EQ(f.lvAnalysis.entries.size(), 93u);
  EXPECT_TRUE(f.lvAnalysis.entries[3].ticked) << "a tick survives the switch";
  f.cmdACSetAll.UserPress();
  EXPECT_TRUE(f.cmdACUndo.enabled);
  f.CommandClick(1);
  // Every listed category but 100 (3, 4 and 6 to 10 have no row to tick).
  std::string all = "1;2;5;";
  for (int n = 11; n <= 99; ++n) all += std::to_string(n) + ";";
  EXPECT_EQ(Q("SELECT AnalysisCats FROM Promos WHERE PromNo=9"), all);
  // Undo goes back to the ticks the promotion was loaded with, "11;", even though the full list
  // has been saved in between.
  f.cmdACUndo.UserPress();
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT AnalysisCats FROM Promos WHERE PromNo=9"), "11;");
  // A row still on the old flags shows no ticks; a tick given there puts the row on the list.
  frmPromos2015Form& old = OpenPromo(10);
  for (const CheckListEntry& e : old.lvAnalysis.entries) EXPECT_FALSE(e.ticked) << e.key;
  // Update without a tick empties AnalysisCats, so the stored "1;" is lost, but AnalysisNew stays
  // 0.
  old.CommandClick(1);
  EXPECT_EQ(Q("SELECT AnalysisCats FROM Promos WHERE PromNo=10"), "");
  EXPECT_EQ(Q("SELECT AnalysisNew FROM Promos WHERE PromNo=10"), "0");
  old.lvAnalysis.UserTick(old.lvAnalysis.FindEntry("A2"), true);
  old.CommandClick(1);
  EXPECT_EQ(Q("SELECT AnalysisCats FROM Promos WHERE PromNo=10"), "2;");
  EXPECT_EQ(Q("SELECT AnalysisNew FROM Promos WHERE PromNo=10"), "1");
}

TEST_F(PromotionsTest, LegacyModeOffReachesTheTills) {
  // The row with Numb=1 must exist before the UPDATE, which would otherwise change nothing, and
  // the flag must be set before the form opens and reads it.
  ASSERT_TRUE(EnsureSystemRow());
  Exec("UPDATE CfgSys SET LegacyPromos=1 WHERE Numb=1");
  Exec("INSERT INTO Promos (PromNo, Type) VALUES (11, 0)");
  frmPromos2015Form& f = OpenPromo(11);
  EXPECT_TRUE(f.labLegacyPromo.visible);
  EXPECT_EQ(f.labLegacyPromo.text, frmPromos2015Form::kLegacyBanner);
  f.dcType.UserPick(2);
  EXPECT_FALSE(f.labLegacyPromo.visible) << "markdowns are not legacy promotions";
  f.dcType.UserPick(0);
  prompter.answers = {IDNO};
  // The queued No is used up by this press. The next press finds no queued answer and goes
  // through.
  f.labLegacyPromo.UserPress();
  EXPECT_TRUE(f.labLegacyPromo.visible);
  EXPECT_EQ(prompter.titles.back(), "Quil Promotions");
  f.labLegacyPromo.UserPress();
  EXPECT_FALSE(f.labLegacyPromo.visible);
  // Turning legacy mode off is written at once, both to the table and to the script, without
  // pressing Update.
  EXPECT_EQ(Q("SELECT LegacyPromos FROM CfgSys WHERE Numb=1"), "0");
  const std::string s = Script("QuilCfgSys.SQL");
  EXPECT_NE(s.find("UPDATE CfgSys SET\r\n[LegacyPromos]=0\r\n WHERE Numb=1\r\n--->GO\r\n"), std::string::npos) << s;
}

TEST_F(PromotionsTest, DeleteRestoreAndCancel) {
  Exec("INSERT INTO Promos (PromNo, Description) VALUES (15, 'Early bird')");
  // Promotion 16 stays behind, so the table is not empty while 15 is deleted.
  Exec("INSERT INTO Promos (PromNo, Description) VALUES (16, 'Late')");
  frmPromos2015Form& f = OpenPromo(15);
  prompter.answers = {IDNO};
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Promos WHERE PromNo=15"), "1");
  // The queued No served the first attempt only, so this second Delete is carried out.
  f.CommandClick(2);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Promos WHERE PromNo=15"), "0");
  EXPECT_NE(Script("QuilPromos.SQL").find("PromNo=15"), std::string::npos);
  // The deleted promotion comes back with its loaded values.
  f.CommandClick(3);
  EXPECT_EQ(Q("SELECT Description FROM Promos WHERE PromNo=15"), "Early bird");
  // A New dropped by Cancel shows the promotion loaded before.
  prompter.numbers = {17};
  f.CommandClick(0);
  f.CommandClick(4);
  // Cancel returns to 15, the promotion just restored, and number 17 is never stored.
  EXPECT_EQ(f.labPromNo.text, "15");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Promos WHERE PromNo=17"), "0");
}

}  // namespace
}  // namespace brenlo::manager::test
