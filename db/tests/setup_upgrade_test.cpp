// Upgrades of older configuration layouts in place: columns added, retyped, widened, renamed and
// dropped with their defaults, and the data conversions, without losing rows.
#include <gtest/gtest.h>

#include <map>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "db/setup/SetupSteps.h"
#include "db/tests/records_Support.h"
#include "db/tests/setup_Support.h"

namespace {

using brenlo::setup::Column;
using brenlo::setup::TableDef;
using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;
using setuptest::ColumnNames;

// Creates a table as an older layout had it: the columns of the steps up to `lastStep`, with the given
// creation types in place of the current ones, then the extra columns of that layout.
bool CreateOldTable(const TableDef& table, int lastStep, const std::map<std::string, std::string>& types = {},
                    const std::vector<std::string>& extra = {}) {
  std::vector<Column> columns;
  for (Column c : brenlo::setup::ExpandColumns(table)) {
    if (c.step > lastStep) continue;
    if (auto it = types.find(c.name); it != types.end()) c.type = it->second;
    columns.push_back(c);
  }
  std::string sql = brenlo::setup::CreateTableSql(table.name, columns);
  for (const std::string& column : extra) sql.insert(sql.size() - 1, ", " + column);
  return Sql(sql);
}

bool SetupHasColumn(const std::string& table, const std::string& column) {
  for (const std::string& name : ColumnNames(table))
    if (name == column) return true;
  return false;
}

using SetupUpgrade = kwdbtest::CoreDbTest;

TEST_F(SetupUpgrade, TillSettingsGetTheReceiptLayoutAndKeyListLayoutColumns) {
  std::vector<std::string> oldKP;
  for (int n = 1; n <= 9; ++n) oldKP.push_back("[KPAggregate" + std::to_string(n) + "] INTEGER DEFAULT 0 NOT NULL");
  ASSERT_TRUE(CreateOldTable(brenlo::setup::CfgTillsTable(), 16, {}, oldKP));
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [ItmRct], [ConsolPrt], [KPAggregate1]) VALUES (1, 0, 3, 4)"));
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [ItmRct], [ConsolPrt], [KPAggregate9]) VALUES (2, 1, 1, 7)"));

  ASSERT_EQ(SetupDB1(), 1);
  const char* till1 = "SELECT * FROM CfgTills WHERE TillNo=1";
  const char* till2 = "SELECT * FROM CfgTills WHERE TillNo=2";
  EXPECT_EQ(ColumnNames("CfgTills").size(), 271u);
  struct Expect { const char* select; const char* column; int value; };
  const Expect expected[] = {
      {till1, "ReceiptType", 1}, {till1, "ReceiptConsolidation", 2}, {till1, "BillType", 3},
      {till1, "BillConsolidation", 2}, {till2, "ReceiptType", 5}, {till2, "ReceiptConsolidation", 2},
      {till2, "BillType", 3}, {till2, "BillConsolidation", 0},
      // The older key-list layout moved to KPLayout; KPAggregate is new.
      {till1, "KPLayout1", 4}, {till1, "KPAggregate1", 0}, {till2, "KPLayout9", 7}, {till2, "KPAggregate9", 0},
      // Not yet converted (-1) and no customer name on kitchen orders: 0.
      {till1, "CustOnKP", 0},
  };
  for (const Expect& e : expected) EXPECT_EQ(IntValue(e.select, e.column), e.value) << e.select << " " << e.column;
  EXPECT_EQ(DBExec("ALTER TABLE CfgTills DROP CONSTRAINT CfgTillsKPLayout3"), 1);

  // A later pass converts nothing again.
  ASSERT_TRUE(Sql("UPDATE CfgTills SET ReceiptType=4, KPLayout1=8 WHERE TillNo=1"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(IntValue(till1, "ReceiptType"), 4);
  EXPECT_EQ(IntValue(till1, "KPLayout1"), 8);
  EXPECT_EQ(ColumnNames("CfgTills").size(), 271u);
}

TEST_F(SetupUpgrade, CustomerNameOnKitchenOrdersIsConvertedOnce) {
  ASSERT_EQ(SetupDB1(), 1);
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [CustNameOnKP]) VALUES (1, 1)"));
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [CustNameOnKP]) VALUES (2, 0)"));
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [CustNameOnKP], [CustOnKP]) VALUES (3, 1, 0)"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgTills WHERE TillNo=1", "CustOnKP"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgTills WHERE TillNo=2", "CustOnKP"), 0);
  EXPECT_EQ(IntValue("SELECT * FROM CfgTills WHERE TillNo=3", "CustOnKP"), 0);
}

TEST_F(SetupUpgrade, OfferTimePlanFlagBecomesAnIntegerWithItsNamedDefault) {
  ASSERT_TRUE(CreateOldTable(brenlo::setup::MixMatchPlusTable(), 6));
  ASSERT_TRUE(Sql("INSERT MixMatchPlus ([MMNo], [UseTP]) VALUES (1, 1)"));
  ASSERT_TRUE(Sql("INSERT MixMatchPlus ([MMNo]) VALUES (2)"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(IntValue("SELECT * FROM MixMatchPlus WHERE MMNo=1", "UseTP"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM MixMatchPlus WHERE MMNo=2", "UseTP"), 0);
  // An integer now: a time plan number stores.
  ASSERT_TRUE(Sql("INSERT MixMatchPlus ([MMNo], [UseTP]) VALUES (3, 12)"));
  EXPECT_EQ(IntValue("SELECT * FROM MixMatchPlus WHERE MMNo=3", "UseTP"), 12);
  ASSERT_TRUE(Sql("INSERT MixMatchPlus ([MMNo]) VALUES (4)"));
  EXPECT_EQ(IntValue("SELECT * FROM MixMatchPlus WHERE MMNo=4", "UseTP"), 0);
  EXPECT_EQ(DBExec("ALTER TABLE MixMatchPlus DROP CONSTRAINT MixMatchPlusUseTP"), 1);
}

TEST_F(SetupUpgrade, NewDatabaseHasTheNamedOfferDefault) {
  ASSERT_EQ(SetupDB1(), 1);
  ASSERT_TRUE(Sql("INSERT MixMatchPlus ([MMNo], [UseTP]) VALUES (1, 7)"));
  EXPECT_EQ(IntValue("SELECT * FROM MixMatchPlus", "UseTP"), 7);
  EXPECT_EQ(DBExec("ALTER TABLE MixMatchPlus DROP CONSTRAINT MixMatchPlusUseTP"), 1);
}

TEST_F(SetupUpgrade, ColumnsAreWidenedRetypedAndDroppedKeepingTheirRows) {
  const std::string text40(40, 'x');
  ASSERT_TRUE(CreateOldTable(brenlo::setup::ListItemsTable(), 10, {{"ItemText", "VARCHAR(40)"}}));
  ASSERT_TRUE(Sql("INSERT ListItems ([ListNo], [ItemText]) VALUES (1, '" + text40 + "')"));
  ASSERT_TRUE(CreateOldTable(brenlo::setup::PresetsTable(), 2, {{"PLU", "INTEGER"}}));
  ASSERT_TRUE(Sql("INSERT Presets ([ScrnNo], [PresetNo], [PLU]) VALUES (1, 1, 123456)"));
  ASSERT_TRUE(CreateOldTable(brenlo::setup::Loyalty5Table(), 12, {{"Format", "VARCHAR(20)"}},
                             {"[LogType] INTEGER DEFAULT 0 NOT NULL"}));
  ASSERT_TRUE(Sql("INSERT Loyalty5 ([SchemeNo], [Name], [LogType]) VALUES (4, 'Staff', 2)"));
  ASSERT_TRUE(CreateOldTable(brenlo::setup::CfgSysTable(), 7));
  ASSERT_TRUE(Sql("INSERT CfgSys ([Numb], [Vatr], [KSAnalysis]) VALUES (1, 'A', 'SDSDSDSDSD')"));
  ASSERT_TRUE(CreateOldTable(brenlo::setup::FlexTextHdrsTable(), 2,
                             {{"Description", "VARCHAR(80)"}, {"Default", "VARCHAR(40)"}}));

  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(Value("SELECT * FROM ListItems", "ItemText"), text40);
  EXPECT_TRUE(Sql("UPDATE ListItems SET ItemText='" + std::string(80, 'y') + "'"));
  EXPECT_EQ(IntValue("SELECT * FROM Presets", "PLU"), 123456);
  EXPECT_TRUE(Sql("INSERT Presets ([ScrnNo], [PresetNo], [PLU]) VALUES (1, 2, 100000000001000)"));
  EXPECT_EQ(Value("SELECT * FROM Presets WHERE PresetNo=2", "PLU"), "100000000001000");
  EXPECT_FALSE(SetupHasColumn("Loyalty5", "LogType"));
  EXPECT_EQ(ColumnNames("Loyalty5").size(), 34u);
  EXPECT_EQ(Value("SELECT * FROM Loyalty5", "Name"), "Staff");
  EXPECT_TRUE(Sql("UPDATE Loyalty5 SET Format='" + std::string(40, 'f') + "'"));
  EXPECT_EQ(Value("SELECT * FROM CfgSys", "KSAnalysis"), "SDSDSDSDSD" + std::string(90, ' '));
  EXPECT_EQ(ColumnNames("CfgSys").size(), 222u);
  EXPECT_TRUE(Sql("INSERT FlexTextHdrs VALUES ('T', '" + std::string(500, 'd') + "', '" +
                  std::string(100, 'v') + "', 0)"));
  // Longer than the widened column still fails, as the server refuses it.
  EXPECT_EQ(DBExec(("INSERT FlexTextHdrs VALUES ('U', 'd', '" + std::string(101, 'v') + "', 0)").c_str()), 0);
}

TEST_F(SetupUpgrade, AddStepsAreAllOrNone) {
  // Price5 alone stops step 13 (Price6 to Price10 stay missing); the allergy codes each have a step.
  ASSERT_TRUE(CreateOldTable(brenlo::setup::ProductsTable(), 12, {},
                             {"[Price5] MONEY DEFAULT 0 NOT NULL", "[AllergyCode1] INTEGER DEFAULT 0 NOT NULL",
                              "[AllergyCode2] INTEGER DEFAULT 0 NOT NULL", "[AllergyCode3] INTEGER DEFAULT 0 NOT NULL"}));
  ASSERT_TRUE(Sql("INSERT Products ([PLU], [Description], [Price5]) VALUES (77, 'Tea', 1.5)"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_TRUE(SetupHasColumn("Products", "Price5"));
  EXPECT_FALSE(SetupHasColumn("Products", "Price6"));
  EXPECT_FALSE(SetupHasColumn("Products", "Price10"));
  for (const char* column : {"ShortDescription", "AllergyCode4", "AllergyCode6", "ImageFilename"})
    EXPECT_TRUE(SetupHasColumn("Products", column)) << column;
  EXPECT_EQ(ColumnNames("Products").size(), 85u);
  EXPECT_EQ(Value("SELECT * FROM Products", "Description"), "Tea");
}

TEST_F(SetupUpgrade, SystemFlagsAreConvertedOncePerRow) {
  ASSERT_EQ(SetupDB1(), 1);
  ASSERT_TRUE(Sql("INSERT CfgSys ([Numb], [Vatr], [SysFlags]) VALUES (1, 'A', 4096)"));       // 0x1000
  ASSERT_TRUE(Sql("INSERT CfgSys ([Numb], [Vatr], [SysFlags]) VALUES (2, 'A', 262144)"));     // 0x40000
  ASSERT_TRUE(Sql("INSERT CfgSys ([Numb], [Vatr], [SysFlags]) VALUES (3, 'A', 1)"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys WHERE Numb=1", "SysFlags"), 0x61000);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys WHERE Numb=2", "SysFlags"), 0x40000);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys WHERE Numb=3", "SysFlags"), 0x40001);
  ASSERT_TRUE(Sql("UPDATE CfgSys SET SysFlags=266240 WHERE Numb=3"));   // 0x41000: converted already
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgSys WHERE Numb=3", "SysFlags"), 0x41000);
}

TEST_F(SetupUpgrade, PromotionCategoriesAreBuiltWhereNotYetNew) {
  ASSERT_EQ(SetupDB1(), 1);
  ASSERT_TRUE(Sql("INSERT Promos ([PromNo], [CatFlags]) VALUES (1, 5)"));
  ASSERT_TRUE(Sql("INSERT Promos ([PromNo], [CatFlags], [AnalysisNew], [AnalysisCats]) VALUES (2, 5, 1, '7;')"));
  ASSERT_TRUE(Sql("INSERT Promos ([PromNo], [CatFlags]) VALUES (3, 0)"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(Value("SELECT * FROM Promos WHERE PromNo=1", "AnalysisCats"), "1;3;");
  EXPECT_EQ(IntValue("SELECT * FROM Promos WHERE PromNo=1", "AnalysisNew"), 1);
  EXPECT_EQ(Value("SELECT * FROM Promos WHERE PromNo=2", "AnalysisCats"), "7;");
  EXPECT_EQ(Value("SELECT * FROM Promos WHERE PromNo=3", "AnalysisCats"),
            "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;");
}

TEST_F(SetupUpgrade, LoyaltySchemesAreMadeOnceFromThePerTillRows) {
  ASSERT_TRUE(CreateOldTable(brenlo::setup::LoyaltyTable(), 2));
  ASSERT_TRUE(CreateOldTable(brenlo::setup::PromosTable(), 13));
  ASSERT_TRUE(CreateOldTable(brenlo::setup::CfgTillsTable(), 90));
  ASSERT_TRUE(Sql("INSERT Promos ([PromNo], [Trip], [AnalysisNew]) VALUES (9, 1.00, 1)"));
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [CustOnKP]) VALUES (1, 0)"));
  ASSERT_TRUE(Sql("INSERT CfgTills ([TillNo], [CustOnKP]) VALUES (2, 0)"));
  ASSERT_TRUE(Sql("INSERT Loyalty ([TillNo], [Promotion], [LowerID], [Points], [IsLocal]) VALUES (1, 3, '100', 5, 1)"));
  ASSERT_TRUE(Sql("INSERT Loyalty ([TillNo], [Promotion]) VALUES (2, 0)"));
  ASSERT_TRUE(Sql("INSERT Loyalty ([TillNo], [Promotion], [Format]) VALUES (5, 1, 'NNNN')"));

  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(Rows("SELECT * FROM Loyalty5"), 3);
  const char* scheme1 = "SELECT * FROM Loyalty5 WHERE SchemeNo=1";
  EXPECT_EQ(Value(scheme1, "Name"), "AutoGenerate 1");
  EXPECT_EQ(IntValue(scheme1, "Promotion"), 9);
  EXPECT_EQ(IntValue(scheme1, "PromoType"), 2);
  EXPECT_EQ(Value(scheme1, "LowerID"), "100");
  EXPECT_EQ(IntValue(scheme1, "Points"), 5);
  EXPECT_EQ(IntValue(scheme1, "IsLocal"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Loyalty5 WHERE SchemeNo=2", "PromoType"), 0);
  EXPECT_EQ(Value("SELECT * FROM Loyalty5 WHERE SchemeNo=5", "Name"), "AutoGenerate 5");
  EXPECT_EQ(Value("SELECT * FROM Loyalty5 WHERE SchemeNo=5", "Format"), "NNNN");
  EXPECT_EQ(IntValue("SELECT * FROM CfgTills WHERE TillNo=1", "LoySchemeUse1"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM CfgTills WHERE TillNo=2", "LoySchemeUse1"), 2);

  ASSERT_TRUE(Sql("DELETE FROM Loyalty5 WHERE SchemeNo=5"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(Rows("SELECT * FROM Loyalty5"), 2);
}

TEST_F(SetupUpgrade, UnconditionalStepsRewriteTheirRowsOnEveryPass) {
  ASSERT_EQ(SetupDB1(), 1);
  ASSERT_TRUE(Sql("INSERT Depts ([DptNo], [Tickets]) VALUES (1, 2)"));
  ASSERT_TRUE(Sql("INSERT Depts ([DptNo], [Tickets]) VALUES (2, 0)"));
  ASSERT_TRUE(Sql("INSERT Depts ([DptNo], [Tickets], [TicketsMode]) VALUES (3, 2, 0)"));
  ASSERT_TRUE(Sql("INSERT PayMeths ([PymNo], [WithCashLimitDrawer]) VALUES (1, 0)"));
  ASSERT_TRUE(Sql("INSERT PayMeths ([PymNo], [WithCashLimitDrawer]) VALUES (2, 0)"));
  ASSERT_EQ(SetupDB1(), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Depts WHERE DptNo=1", "TicketsMode"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Depts WHERE DptNo=2", "TicketsMode"), 0);
  EXPECT_EQ(IntValue("SELECT * FROM Depts WHERE DptNo=3", "TicketsMode"), 0);
  EXPECT_EQ(IntValue("SELECT * FROM PayMeths WHERE PymNo=1", "WithCashLimitDrawer"), -1);
  EXPECT_EQ(IntValue("SELECT * FROM PayMeths WHERE PymNo=2", "WithCashLimitDrawer"), 0);
}

}  // namespace
