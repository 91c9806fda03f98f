// The must-have and fixed seed rows of the configuration database: what one run makes, and what a later
// run keeps or forces.
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "db/setup/SeedRows.h"
#include "db/setup/SetupDB.h"
#include "db/tests/records_Support.h"
#include "db/tests/setup_Support.h"
#include "platform/paths/TempRoot.h"
#include "platform/registry/Registry.h"

namespace {

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

// Adds the seeding to the records fixture. Calling Seed once gives the state of a new database,
// and calling it again after some edits stands for a later set-up run.
class SetupSeed : public recordstest::RecordsDbTest {
 protected:
  // The results of the two calls are not looked at here. A seeding that fails shows up through the
  // row and value checks of the tests.
  void Seed() {
    DBSetMustHaveData();
    DBSetFixedData();
  }
};

// The row count must match exactly. A select that fails gives -1 from Rows, so even a case that
// expects 0 cannot pass on a broken statement.
struct SeedCountCase {
  const char* select;
  long rows;
};

// A seed row added or taken away needs its count changed here, and for Functions also the 211 at
// the end of the later-run test. The last entry lists function numbers that must be absent after
// seeding.
const SeedCountCase kSeedCounts[] = {
    {"SELECT * FROM Functions", 211},
    {"SELECT * FROM SysValues WHERE FieldName='PAIDIO.IN' OR FieldName='PAIDIO.OUT'", 40},
    {"SELECT * FROM SysValues WHERE FieldName='ColourInitial'", 32},
    {"SELECT * FROM SysValues WHERE FieldName='Colour'", 48},
    {"SELECT * FROM SysValues WHERE FieldName='Category'", 101},
    {"SELECT * FROM SysValues WHERE FieldName='TableStatusAuto'", 5},
    {"SELECT * FROM SysValues WHERE FieldName='TableStatusAutoAnalysis'", 99},
    {"SELECT * FROM SysValues WHERE FieldName='TableStatusAutoAnalysisAllowDown'", 1},
    {"SELECT * FROM SysValues WHERE FieldName='AgeVerify'", 4},
    {"SELECT * FROM SysValues WHERE FieldName='AnalysisGroup'", 3},
    {"SELECT * FROM SysValues WHERE FieldName='PluType'", 12},
    {"SELECT * FROM SysValues WHERE FieldName='PriceType'", 3},
    {"SELECT * FROM SysValues WHERE FieldName='PriceBand'", 10},
    {"SELECT * FROM SysValues WHERE FieldName='TextScheme'", 6},
    {"SELECT * FROM TableGroupAreas", 6},
    {"SELECT * FROM TableStatusLevels WHERE SchemeNo=0", 31},
    {"SELECT * FROM FlexTextHdrs", 44},
    {"SELECT * FROM PromoPackages", 1},
    {"SELECT * FROM PayMeths", 1},
    {"SELECT * FROM Depts", 1},
    {"SELECT * FROM Groups", 1},
    {"SELECT * FROM Allergies", 1},
    {"SELECT * FROM ListHdrs", 1},
    {"SELECT * FROM Functions WHERE FuncNo IN (37, 69, 135, 407)", 0},
};

// EXPECT lets the loop go on after a mismatch, so one run reports every wrong count together with
// its select.
TEST_F(SetupSeed, OneRunMakesTheSeedRows) {
  Seed();
  for (const SeedCountCase& c : kSeedCounts) EXPECT_EQ(Rows(c.select), c.rows) << c.select;
}

// The text pointer decides the comparison: nullptr means number is compared, anything else means
// text is, and the 0 in number is then just a filler.
struct SeedValueCase {
  const char* select;
  const char* column;
  int number;
  const char* text;   // when set, compared instead of number
};

// Field indexes need not run from 1 to the row count: Category has both 0 and 100 among its 101
// rows, and PluType has an index 32 with only 12 rows. Flags that are set read as -1. A select
// without a WHERE, as for Allergies or PromoPackages, relies on the table holding one row, which
// the counts above check.
const SeedValueCase kSeedValues[] = {
    {"SELECT * FROM Functions WHERE FuncNo=1", "Name", 0, "SRVNO"},
    {"SELECT * FROM Functions WHERE FuncNo=1", "Auth", 1, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=1", "Auditable", -1, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=8", "Auth", 0, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=17", "Name", 0, "Preset Server"},
    {"SELECT * FROM Functions WHERE FuncNo=41", "Auth", 1, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=102", "Auth", 5, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=114", "Auth", 9, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=134", "Name", 0, "Room"},
    {"SELECT * FROM Functions WHERE FuncNo=412", "Auth", 1, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=431", "Auth", 8, nullptr},
    {"SELECT * FROM Functions WHERE FuncNo=9001", "Name", 0, "User Function 2"},
    {"SELECT * FROM SysValues WHERE FieldName='ColourInitial' AND FieldIndex=2", "iValue", 11010048, nullptr},
    {"SELECT * FROM SysValues WHERE FieldName='Colour' AND FieldIndex=32", "iValue", 13421772, nullptr},
    {"SELECT * FROM SysValues WHERE FieldName='Colour' AND FieldIndex=39", "iValue", 0x0054A8, nullptr},
    {"SELECT * FROM SysValues WHERE FieldName='Category' AND FieldIndex=0", "sValue", 0, "Follow on"},
    {"SELECT * FROM SysValues WHERE FieldName='Category' AND FieldIndex=100", "sValue", 0, "System default"},
    {"SELECT * FROM SysValues WHERE FieldName='TableStatusAuto' AND FieldIndex=4", "iValue", 7, nullptr},
    {"SELECT * FROM SysValues WHERE FieldName='AgeVerify' AND FieldIndex=4", "iValue", 25, nullptr},
    {"SELECT * FROM SysValues WHERE FieldName='AnalysisGroup' AND FieldIndex=2", "sValue", 0, "DRINK"},
    {"SELECT * FROM SysValues WHERE FieldName='PluType' AND FieldIndex=32", "sValue", 0, "Ext.Process Top-up"},
    {"SELECT * FROM SysValues WHERE FieldName='PriceBand' AND FieldIndex=10", "sValue", 0, "Price band 10"},
    {"SELECT * FROM SysValues WHERE FieldName='TextScheme' AND FieldIndex=3", "sValue", 0, "Scheme 3"},
    {"SELECT * FROM TableStatusLevels WHERE LevelNo=5", "Text", 0, "Bill printed"},
    {"SELECT * FROM TableStatusLevels WHERE LevelNo=6", "Text", 0, "Status 6"},
    {"SELECT * FROM TableStatusLevels WHERE LevelNo=7", "ColourBack", 15, nullptr},
    {"SELECT * FROM TableGroupAreas WHERE AreaID=6", "AreaName", 0, "Area 6"},
    {"SELECT * FROM FlexTextHdrs WHERE TextName='ItemCountText'", "Default", 0, "Items: "},
    {"SELECT * FROM FlexTextHdrs WHERE TextName='HotelVoucherAcc'", "Default", 0, " ACC  :"},
    {"SELECT * FROM FlexTextHdrs WHERE TextName='CR_VoidsAfter'", "Description", 0,
     "Cash report \"Voids after\" text (${D} is drawer)"},
    {"SELECT * FROM FlexTextHdrs WHERE TextName='BARinTradingScreen'", "Description", 0,
     "Text for BAR (i.e. when no table is assigned)\nat top of main trading screen"},
    // Payment method 1 is cash, its other columns at their defaults.
    {"SELECT * FROM PayMeths WHERE PymNo=1", "Name", 0, "Cash"},
    {"SELECT * FROM PayMeths WHERE PymNo=1", "FuncNo", 18, nullptr},
    {"SELECT * FROM PayMeths WHERE PymNo=1", "WithCashLimitDrawer", -1, nullptr},
    {"SELECT * FROM PayMeths WHERE PymNo=1", "AccountAllow", -1, nullptr},
    {"SELECT * FROM PayMeths WHERE PymNo=1", "ExternAppParam1", 0, ""},
    {"SELECT * FROM Depts WHERE DptNo=0", "Name", 0, "Unassigned"},
    {"SELECT * FROM Depts WHERE DptNo=0", "GrpNo", 0, nullptr},
    {"SELECT * FROM Depts WHERE DptNo=0", "ImageFilename", 0, ""},
    {"SELECT * FROM Groups WHERE GrpNo=0", "Name", 0, "Unassigned"},
    {"SELECT * FROM Allergies", "Description", 0, "Default 1"},
    {"SELECT * FROM PromoPackages", "Description", 0, "Package #1"},
    {"SELECT * FROM ListHdrs WHERE ListNo=0", "Description", 0, "-- No List --"},
    {"SELECT * FROM ListHdrs WHERE ListNo=0", "Width86", 40, nullptr},
};

TEST_F(SetupSeed, SeedRowsCarryTheirValues) {
  Seed();
  for (const SeedValueCase& c : kSeedValues) setuptest::ExpectColumn(c.select, c.column, c.number, c.text);
}

// The statements between the two Seed calls mix edits that must last with edits that must be
// undone, and the table after them gives the outcome of each. A new forced or kept value needs an
// entry in both places.
TEST_F(SetupSeed, LaterRunsKeepUserChangesAndForceOnlyTheNamedValues) {
  Seed();
  // An authority set by the user is kept: it still reads 7 afterwards.
  ASSERT_TRUE(Sql("UPDATE Functions SET Auth=7 WHERE FuncNo=3"));
  // Differs from the seeded name by one capital only, so it also shows that the name is put back
  // to the exact spelling. Function 44 below gets a wholly different name and is put back too.
  ASSERT_TRUE(Sql("UPDATE Functions SET Name='Preset server' WHERE FuncNo=17"));
  ASSERT_TRUE(Sql("UPDATE Functions SET Name='Anything' WHERE FuncNo=44"));
  // Both inserted functions have to go. For 135 the name matters, as a row 135 with another name
  // stays, which the next test shows.
  ASSERT_TRUE(Sql("INSERT Functions VALUES (135, 'Set Room', 0, 0, 0, 0, 1)"));
  ASSERT_TRUE(Sql("INSERT Functions VALUES (37, 'Old', 0, 0, 0, 0, 1)"));
  // Functions 47 and 40 work as a pair: 47 starts with authority 0 and must end with the 6 given
  // to 40 here. The copy depends on 47 still being called SYSTEM, so forcing its name first would
  // leave the 0 in place.
  ASSERT_TRUE(Sql("UPDATE Functions SET Name='SYSTEM', Auth=0 WHERE FuncNo=47"));
  ASSERT_TRUE(Sql("UPDATE Functions SET Auth=6 WHERE FuncNo=40"));
  // Within one field name the treatment differs by index: entry 2 goes from 17 back to 18, while
  // entry 4 keeps 30 although it was seeded with 25.
  ASSERT_TRUE(Sql("UPDATE SysValues SET iValue=17 WHERE FieldName='AgeVerify' AND FieldIndex=2"));
  ASSERT_TRUE(Sql("UPDATE SysValues SET iValue=30 WHERE FieldName='AgeVerify' AND FieldIndex=4"));
  // The colour stays 99. The category and product type texts changed below are forced back.
  ASSERT_TRUE(Sql("UPDATE SysValues SET iValue=99 WHERE FieldName='Colour' AND FieldIndex=5"));
  ASSERT_TRUE(Sql("UPDATE SysValues SET sValue='Other' WHERE FieldName='Category' AND FieldIndex=100"));
  ASSERT_TRUE(Sql("UPDATE SysValues SET sValue='Mine' WHERE FieldName='PluType' AND FieldIndex=20"));
  // Both columns of this header are kept, but the description of BILL_Terminal below is forced, so
  // the rule goes by text name and not by column.
  ASSERT_TRUE(Sql("UPDATE FlexTextHdrs SET [Default]='TAB', [Description]='Mine' WHERE TextName='BARinGeneral'"));
  ASSERT_TRUE(Sql("UPDATE FlexTextHdrs SET [Description]='Mine' WHERE TextName='BILL_Terminal'"));
  // The header TestText1 must go, and so must both lines, the one that belongs to it and the one
  // for DrawerExport. FlexTextLines therefore ends empty.
  ASSERT_TRUE(Sql("INSERT FlexTextHdrs VALUES ('TestText1', 'x', 'y', 0)"));
  ASSERT_TRUE(Sql("INSERT FlexTextLines VALUES (1, 'TestText1', 'z')"));
  ASSERT_TRUE(Sql("INSERT FlexTextLines VALUES (1, 'DrawerExport', 'z')"));
  // Department 0 gets both its name and its group 0 back, whereas the renamed payment method below
  // keeps the user's name.
  ASSERT_TRUE(Sql("UPDATE Depts SET Name='Misc', GrpNo=4 WHERE DptNo=0"));
  ASSERT_TRUE(Sql("UPDATE PayMeths SET Name='Money' WHERE PymNo=1"));
  // A default price of 0 becomes 1, and the 3 of till 2 shows that other values are left alone.
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [PrcDflt]) VALUES (1, 0)"));
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [PrcDflt]) VALUES (2, 3)"));
  // A deleted seed row has to come back under its seeded name.
  ASSERT_TRUE(Sql("DELETE FROM Functions WHERE FuncNo=200"));

  Seed();
  const SeedValueCase after[] = {
      {"SELECT * FROM Functions WHERE FuncNo=3", "Auth", 7, nullptr},
      {"SELECT * FROM Functions WHERE FuncNo=17", "Name", 0, "Preset Server"},
      {"SELECT * FROM Functions WHERE FuncNo=44", "Name", 0, "Loyalty Manual Entry"},
      // Still named SYSTEM, it took the authority of MANAGER before its name was forced.
      {"SELECT * FROM Functions WHERE FuncNo=47", "Name", 0, "EFT Manager"},
      {"SELECT * FROM Functions WHERE FuncNo=47", "Auth", 6, nullptr},
      {"SELECT * FROM Functions WHERE FuncNo=200", "Name", 0, "Start of Day"},
      {"SELECT * FROM SysValues WHERE FieldName='AgeVerify' AND FieldIndex=2", "iValue", 18, nullptr},
      {"SELECT * FROM SysValues WHERE FieldName='AgeVerify' AND FieldIndex=4", "iValue", 30, nullptr},
      {"SELECT * FROM SysValues WHERE FieldName='Colour' AND FieldIndex=5", "iValue", 99, nullptr},
      {"SELECT * FROM SysValues WHERE FieldName='Category' AND FieldIndex=100", "sValue", 0, "System default"},
      {"SELECT * FROM SysValues WHERE FieldName='PluType' AND FieldIndex=20", "sValue", 0, "Condiment"},
      {"SELECT * FROM FlexTextHdrs WHERE TextName='BARinGeneral'", "Default", 0, "TAB"},
      {"SELECT * FROM FlexTextHdrs WHERE TextName='BARinGeneral'", "Description", 0, "Mine"},
      {"SELECT * FROM FlexTextHdrs WHERE TextName='BILL_Terminal'", "Description", 0, "Word for POS on bill"},
      {"SELECT * FROM Depts WHERE DptNo=0", "Name", 0, "Unassigned"},
      {"SELECT * FROM Depts WHERE DptNo=0", "GrpNo", 0, nullptr},
      {"SELECT * FROM PayMeths WHERE PymNo=1", "Name", 0, "Money"},
      {"SELECT * FROM CfgTills WHERE TillNo=1", "PrcDflt", 1, nullptr},
      {"SELECT * FROM CfgTills WHERE TillNo=2", "PrcDflt", 3, nullptr},
  };
  // ExpectColumn is handed both number and text, and takes the text when it is set.
  for (const SeedValueCase& c : after) setuptest::ExpectColumn(c.select, c.column, c.number, c.text);
  EXPECT_EQ(Rows("SELECT * FROM Functions WHERE FuncNo IN (37, 135)"), 0);
  EXPECT_EQ(Rows("SELECT * FROM FlexTextHdrs WHERE TextName='TestText1'"), 0);
  EXPECT_EQ(Rows("SELECT * FROM FlexTextLines"), 0);
  // Before the second run there were 211 + 2 - 1 = 212 functions. Removing 37 and 135 and
  // restoring 200 brings the total back to 211.
  EXPECT_EQ(Rows("SELECT * FROM Functions"), 211);
}

// Number 135 may be in use for a function of the user's own, so the clean-up must look at the name
// as well as the number. Deleting by number alone would lose this row.
TEST_F(SetupSeed, AFunction135WithAnotherNameSurvives) {
  Seed();
  ASSERT_TRUE(Sql("INSERT Functions VALUES (135, 'Mine', 0, 0, 0, 0, 1)"));
  Seed();
  EXPECT_EQ(Value("SELECT * FROM Functions WHERE FuncNo=135", "Name"), "Mine");
}

TEST_F(SetupSeed, TheReadOnlyLoginsPasswordNeverReachesTheLog) {
  // The apostrophe is there because SQL text carries it doubled, so the password in a logged
  // statement could be spelt differently from the setting. The search below uses just the part in
  // front of it, which is the same in both spellings.
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::setup::kSetupSettingsKey, "ReadLoginPassword", "s3cr'et"));
  // Shows that the setting is really picked up. Otherwise the log could lack the password simply
  // because another one was in use.
  EXPECT_EQ(brenlo::setup::ReadLoginPassword(), "s3cr'et");
  // Emptied here so that the lines searched below come from the seeding.
  kwdbtest::ClearLog();
  Seed();
  for (const std::string& line : kwdbtest::LogLines()) EXPECT_EQ(line.find("s3cr"), std::string::npos) << line;
}

TEST(SetupSeedSettings, BuiltInLoginsHaveTheirFormerValuesByDefault) {
  // There is no database fixture here, so the test makes a root of its own, and it must live until
  // the last value is read. Nothing is written to the settings key, which is what makes the three
  // calls fall back to their defaults.
  brenlo::paths::TempRoot root;
  EXPECT_EQ(brenlo::setup::ReadLoginName(), "PexonRead");
  EXPECT_EQ(brenlo::setup::ReadLoginPassword(), "quimbral");
  EXPECT_EQ(brenlo::setup::AdminPassword(), "");
}

}  // namespace
