// quil8drive on the real main window offscreen: a promotion made with two analysis categories, its
// value bands checked, a gate refused, and a time plan's entry numbered, timed and stepped by its arrows.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

bool HasPromoLine(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

class PromotionsWindows : public ManagerTest {};

TEST_F(PromotionsWindows, PromotionMadeWithCategoriesAndBands) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql DELETE FROM Promos", "tool ID_Promotions", "grid", "enter 12",
      "click frmPromos2015 cmdCommands[0]", "check frmPromos2015 lvAnalysis A1 1", "check frmPromos2015 lvAnalysis A5 1",
      "click frmPromos2015 cmdCommands[1]",
      "sql SELECT Type, Usage, FilterType, AnalysisNew, AnalysisCats FROM Promos WHERE PromNo=12",
      "tab frmPromos2015 FlexPromosVal", "type frmPromos2015 dcUsage Apply as Subtotal",
      "click frmPromos2015 optFlexPromoType[1]", "tab frmPromos2015 FlexPromosVal", "type frmPromos2015 txtValLo[1] 10",
      "type frmPromos2015 txtValLo[2] 20", "click frmPromos2015 cmdValValidate", "controls frmPromos2015",
      "type frmPromos2015 txtUseGate 201", "click frmPromos2015 cmdCommands[1]", "answer No"});
  EXPECT_TRUE(HasPromoLine(out, "band 0 row 1|0|0|0|0|0|0|0||3|0|0|0|0|0|1|0||0|0|0|0|0|0|0|0|0|0|0|0|0|0|0 *")) << out;
  const size_t columns = out.find("band 0 columns Promo|Type|% value|Amount value|Trip|Dept.|");
  ASSERT_NE(columns, std::string::npos) << out;
  const std::string header = out.substr(columns, out.find('\n', columns) - columns);
  for (const char* hidden : {"|Analysis|", "|CatFlags|", "|AnalysisNew|"}) EXPECT_EQ(header.find(hidden), std::string::npos);
  EXPECT_TRUE(HasPromoLine(out, "0|3|1|1|1;5;")) << out;
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilPromos.SQL").find("\r\n INSERT Promos\r\n"), std::string::npos);
  // The range tab is withheld until the promotion is a subtotal discount by value.
  EXPECT_TRUE(HasPromoLine(out, "tab FlexPromosVal: withheld")) << out;
  EXPECT_TRUE(HasPromoLine(out, "tab FlexPromosVal")) << out;
  for (const char* end : {"txtValHi[0] TextBox \"9.99\"", "txtValHi[1] TextBox \"19.99\"", "txtValHi[2] TextBox \"----\"",
                          "txtValHi[3] TextBox \"----\"", "txtValHi[4] TextBox \"-----\""})
    EXPECT_TRUE(HasPromoLine(out, end)) << end << "\n" << out;
  EXPECT_TRUE(HasPromoLine(out, "cmdCommands[1] RibbonButton \"&Update\"")) << out;
  EXPECT_TRUE(HasPromoLine(out, "Box: Gate must be 0  or between 1 and 200")) << out;
}

TEST_F(PromotionsWindows, TimePlanEntryNumberedTimedAndStepped) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql DELETE FROM TimePlans", "sql DELETE FROM TimePlanEntrys", "tool ID_TimePlans",
      "sql INSERT INTO TimePlanEntrys (PlanNo,EntryNo,Type,IPam1,StartHours,StartMins) VALUES (1,2,2,12,7,5)",
      "sql INSERT INTO TimePlanEntrys (PlanNo,EntryNo) VALUES (1,4)", "tool ID_TimePlans", "select 1", "grid",
      "select child 1,2", "check frmTimePlanEntry chkAutoNumber 1", "click frmTimePlanEntry cmdCommands[0]",
      "controls frmTimePlanEntry", "tab frmTimePlanEntry When", "type frmTimePlanEntry txtTimStart[0] 24",
      "type frmTimePlanEntry txtTimStart[1] 0", "updown frmTimePlanEntry updTimStart[1] down", "controls frmTimePlanEntry",
      "answer No"});
  // Plan 1 was made for the empty tables with its entry 1.
  EXPECT_TRUE(HasPromoLine(out, "band 0 row 1| *")) << out;
  EXPECT_TRUE(HasPromoLine(out, "band 1 row 1|1|0||Price|0|0|0|0|0|0|0|00:00|0|00:00|0|0|Band 0|01/01/2000|31/12/9000")) << out;
  EXPECT_TRUE(HasPromoLine(out, "band 1 row 1|2|0||MM|0|0|0|0|0|0|0|07:05|5|00:00|0|0|MM 12|01/01/2000|31/12/9000")) << out;
  EXPECT_TRUE(HasPromoLine(out, "labEntryNo Label \"3\"")) << out;
  EXPECT_TRUE(HasPromoLine(out, "OptActive[1] OptionButton 1")) << out;
  EXPECT_TRUE(HasPromoLine(out, "dcAction DataList \"Set Price Band\" entries \"Set Price Band\" \"Permit Promotion\" \"Enable MixMatch\" \"Operate Gate\"")) << out;
  EXPECT_TRUE(HasPromoLine(out, "type txtTimStart[0] \"00\"")) << out;
  EXPECT_TRUE(HasPromoLine(out, "txtTimStart[1] TextBox \"59\"")) << out;
  EXPECT_TRUE(HasPromoLine(out, "txtTimStart[0] TextBox \"00\"")) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
