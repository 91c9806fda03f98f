// quil8drive on the real main window offscreen: a promotion made with two analysis categories, its
// value bands checked, a gate refused, and a time plan's entry numbered, timed and stepped by its arrows.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// The newline is part of what is searched, so the text must end an output line, while anything may
// stand before it. "tab FlexPromosVal" is therefore not found in "tab FlexPromosVal: withheld".
bool HasPromoLine(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

class PromotionsWindows : public ManagerTest {};

// One driver run does everything and the checks read its collected output afterwards, so the order
// of the commands matters more than the order of the checks.
TEST_F(PromotionsWindows, PromotionMadeWithCategoriesAndBands) {
  // Writing this file puts the folder in place from which the change script is read back below.
  root.Write("UPDSQL/NOW/.keep", "");
  // The grid is printed before promotion 12 is made. The categories are ticked before the first
  // Update, and the stored row is read straight after it. The range tab is then tried twice,
  // before and after the usage and type that open it, and the gate of 201 comes last because its
  // Update is meant to fail.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql DELETE FROM Promos", "tool ID_Promotions", "grid", "enter 12",
      "click frmPromos2015 cmdCommands[0]", "check frmPromos2015 lvAnalysis A1 1", "check frmPromos2015 lvAnalysis A5 1",
      "click frmPromos2015 cmdCommands[1]",
      "sql SELECT Type, Usage, FilterType, AnalysisNew, AnalysisCats FROM Promos WHERE PromNo=12",
      "tab frmPromos2015 FlexPromosVal", "type frmPromos2015 dcUsage Apply as Subtotal",
      "click frmPromos2015 optFlexPromoType[1]", "tab frmPromos2015 FlexPromosVal", "type frmPromos2015 txtValLo[1] 10",
      "type frmPromos2015 txtValLo[2] 20", "click frmPromos2015 cmdValValidate", "controls frmPromos2015",
      "type frmPromos2015 txtUseGate 201", "click frmPromos2015 cmdCommands[1]", "answer No"});
  // The cells follow the word "row" directly, so the 1 is the promotion's number. Promos was
  // emptied before the list opened and 12 does not exist yet, so this is the row that opening the
  // list put into the empty table.
  EXPECT_TRUE(HasPromoLine(out, "band 0 row 1|0|0|0|0|0|0|0||3|0|0|0|0|0|1|0||0|0|0|0|0|0|0|0|0|0|0|0|0|0|0 *")) << out;
  const size_t columns = out.find("band 0 columns Promo|Type|% value|Amount value|Trip|Dept.|");
  // Without the header the substr below would throw on npos, so the test stops here with the
  // output shown.
  ASSERT_NE(columns, std::string::npos) << out;
  const std::string header = out.substr(columns, out.find('\n', columns) - columns);
  // The bars on both sides hold the search to a whole caption, so "|Analysis|" does not match a
  // column called AnalysisNew.
  for (const char* hidden : {"|Analysis|", "|CatFlags|", "|AnalysisNew|"}) EXPECT_EQ(header.find(hidden), std::string::npos);
  // The five selected columns in order: type 0, usage 3, filter type 1, the new analysis flag 1,
  // and the ticked categories A1 and A5 as numbers that each end in a semicolon.
  EXPECT_TRUE(HasPromoLine(out, "0|3|1|1|1;5;")) << out;
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilPromos.SQL").find("\r\n INSERT Promos\r\n"), std::string::npos);
  // The range tab is withheld until the promotion is a subtotal discount by value.
  EXPECT_TRUE(HasPromoLine(out, "tab FlexPromosVal: withheld")) << out;
  EXPECT_TRUE(HasPromoLine(out, "tab FlexPromosVal")) << out;
  // A band ends one hundredth below the start of the next: the start 10 in box 1 gives 9.99 in box
  // 0, and 20 in box 2 gives 19.99 in box 1. No start was typed after that, so the remaining ends
  // are dashes, four in boxes 2 and 3 and five in box 4.
  for (const char* end : {"txtValHi[0] TextBox \"9.99\"", "txtValHi[1] TextBox \"19.99\"", "txtValHi[2] TextBox \"----\"",
                          "txtValHi[3] TextBox \"----\"", "txtValHi[4] TextBox \"-----\""})
    EXPECT_TRUE(HasPromoLine(out, end)) << end << "\n" << out;
  EXPECT_TRUE(HasPromoLine(out, "cmdCommands[1] RibbonButton \"&Update\"")) << out;
  // 201 is the first number above the range.
  EXPECT_TRUE(HasPromoLine(out, "Box: Gate must be 0  or between 1 and 200")) << out;
}

// The list is opened first on empty tables to get plan 1 with entry 1. Entries 2 and 4 then go in
// by SQL behind the grid's back, so the tool is run again to show them, and the gap at 3 is left
// for the automatic number.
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
  // Type 2 shows as MM and gives its parameter 12 the same prefix. The start hours cell shows the
  // whole time 07:05, and the 5 after it is the minutes column by itself.
  EXPECT_TRUE(HasPromoLine(out, "band 1 row 1|2|0||MM|0|0|0|0|0|0|0|07:05|5|00:00|0|0|MM 12|01/01/2000|31/12/9000")) << out;
  // Entries 1, 2 and 4 exist, so the lowest free number is 3, not 5.
  EXPECT_TRUE(HasPromoLine(out, "labEntryNo Label \"3\"")) << out;
  EXPECT_TRUE(HasPromoLine(out, "OptActive[1] OptionButton 1")) << out;
  EXPECT_TRUE(HasPromoLine(out, "dcAction DataList \"Set Price Band\" entries \"Set Price Band\" \"Permit Promotion\" \"Enable MixMatch\" \"Operate Gate\"")) << out;
  // Hour 24 is taken as midnight.
  EXPECT_TRUE(HasPromoLine(out, "type txtTimStart[0] \"00\"")) << out;
  // One step down from minute 0 wraps round to 59.
  EXPECT_TRUE(HasPromoLine(out, "txtTimStart[1] TextBox \"59\"")) << out;
  EXPECT_TRUE(HasPromoLine(out, "txtTimStart[0] TextBox \"00\"")) << out;
}

// Promotion packages from the menu: package 1 takes three drops of a product and two of a promotion
// from the picker and Update stores them in its slots, then quantities typed into the deals grid; a user with every promotions permit and none of
// the customers' cannot open the list.
TEST_F(PromotionsWindows, APackageBuiltFromThePickerAndItsPermits) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql DELETE FROM SysValues WHERE FieldName='Category'",
      "sql INSERT INTO SysValues (FieldName,FieldIndex,sValue) VALUES ('Category',1,'Snacks')",
      "sql INSERT INTO Products (PLU,Description,ProdCat) VALUES (1234,'Crisps',0)",
      "sql INSERT INTO Promos (PromNo,Description,[Usage]) VALUES (7,'Ten off',2)", "tool ID_PromotionPackages", "select 1",
      "dragrow frmPromoPackage sst1 KEY:3:PLU:1234 frmPromoPackage ugDeals 0",
      "dragrow frmPromoPackage sst1 KEY:3:PLU:1234 frmPromoPackage ugDeals 0",
      "dragrow frmPromoPackage sst1 KEY:3:PLU:1234 frmPromoPackage ugDeals 0",
      "dragrow frmPromoPackage sst1 KEY:1:PROMO:7 frmPromoPackage ugDeals 0",
      "dragrow frmPromoPackage sst1 KEY:1:PROMO:7 frmPromoPackage ugDeals 1", "click frmPromoPackage cmdCommands[1]",
      "sql SELECT Type1 || '|' || Qty1 || '|' || TypeID1 || '|' || Type2 || '|' || Qty2 || '|' || TypeID2 || '|' || "
      "COALESCE(Type3, '') FROM PromoPackages WHERE PackageNo=1",
      "script QuilPromoPackages.SQL", "setitem frmPromoPackage ugDeals 1 3 2.5", "setitem frmPromoPackage ugDeals 2 3 4",
      "setitem frmPromoPackage ugDeals 2 2 99", "click frmPromoPackage cmdCommands[1]",
      "sql SELECT Qty1 || '|' || TypeID1 || '|' || Qty2 FROM PromoPackages WHERE PackageNo=1", "close",
      "sql BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('promo', '', 'Promo')",
      "sql BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3, Permit4) VALUES ('Promo', "
      "'Promotions', 1, 1, 1, 1)",
      "login promo", "tool ID_PromotionPackages"});
  // The product's three drops are counted in Qty1, while the promotion's two drops leave Qty2 at
  // 0. Types 3 and 1 are the numbers in the picker keys KEY:3:PLU and KEY:1:PROMO. COALESCE is
  // needed because a null Type3 would turn the whole joined text into null.
  EXPECT_NE(out.find("\n3|3|1234|1|0|7|\n"), std::string::npos) << out;
  // The driver prints a script with its line ends written out as backslash letters, hence the
  // doubled backslashes.
  EXPECT_NE(out.find(" WHERE PackageNo=1\\r\\n"), std::string::npos) << out;
  // Quantities typed into the grid's Qty cells (by a double click on the cell), the other cells kept.
  EXPECT_NE(out.find("setitem ugDeals 1 3 \"2.5\" done\n"), std::string::npos) << out;
  EXPECT_NE(out.find("setitem ugDeals 2 3 \"4\" done\n"), std::string::npos) << out;
  // Column 3 takes a typed quantity, but column 2 of the same row does not.
  EXPECT_NE(out.find("setitem ugDeals 2 2: refused"), std::string::npos) << out;
  EXPECT_NE(out.find("\n2|1234|4\n"), std::string::npos) << "2.5 to the even 2\n" << out;
  // There are two logins in the output. Starting from the last one keeps texts of the first
  // session from satisfying the two checks below.
  const size_t promo = out.rfind("login 1\n");
  ASSERT_NE(promo, std::string::npos) << out;
  EXPECT_NE(out.find("Box: You are not authorized\\rfor this operation", promo), std::string::npos) << out;
  // The refused tool leaves no table current.
  EXPECT_NE(out.find("tool ID_PromotionPackages current none", promo), std::string::npos) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
