// The step tables of the three databases and the T-SQL the runner makes of them, without a server.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "db/setup/Conversions.h"
#include "db/setup/SetupSql.h"
#include "db/setup/SetupSteps.h"
#include "platform/text/Text.h"

namespace brenlo::setup {
namespace {

// Compares names exactly, case included, and gives nullptr when there is no match. The pointer
// refers to the element the span views, not to a copy, so callers may pass a temporary span as
// long as the table definitions behind it stay alive.
const TableDef* StepsFindTable(std::span<const TableDef> tables, const std::string& name) {
  for (const TableDef& t : tables)
    if (name == t.name) return &t;
  return nullptr;
}

// What one table must come to: its columns as ExpandColumns lists them and its steps as StepCount
// gives them. The two are independent, as Barcodes shows with 2 columns and 3 steps.
struct StepsTableShape {
  const char* name;
  size_t columns;
  int steps;
};

// Columns of the final layout and the number of steps of each table's list.
const StepsTableShape kConfigShapes[] = {
    {"Products", 90, 26},       {"CfgTills", 271, 90},        {"CfgSys", 222, 100},
    {"Barcodes", 2, 3},         {"Printers", 15, 5},          {"Promos", 36, 13},
    {"PayMeths", 27, 13},       {"Functions", 7, 2},          {"TimePlans", 2, 2},
    {"TimePlanEntrys", 22, 3},  {"Servers", 9, 6},            {"Tables", 7, 4},
    {"Depts", 10, 9},           {"Groups", 2, 2},             {"Presets", 3, 3},
    {"Forex", 7, 4},            {"Loyalty", 9, 2},            {"Loyalty5", 34, 12},
    {"PLUModifiers", 3, 2},     {"MixMatch", 11, 2},          {"ListHdrs", 24, 10},
    {"ListItems", 18, 10},      {"ScreenModes", 11, 7},       {"Macros", 3, 3},
    {"PresetSrvrs", 3, 2},      {"SysValues", 5, 3},          {"CLCKeys", 2, 3},
    {"OfferGroups", 2, 2},      {"OfferGroupEntries", 3, 2},  {"MixMatchPlus", 23, 8},
    {"TableGroupAreas", 5, 2},  {"TableAreas", 16, 5},        {"TableStatusLevels", 17, 3},
    {"Biometrics", 7, 2},       {"FlexTextHdrs", 4, 4},       {"FlexTextLines", 3, 2},
    {"Customers", 25, 11},      {"Customers2", 25, 11},       {"Rooms", 2, 2},
    {"PromoPackages", 32, 2},   {"Allergies", 2, 2},
};

// Definitions and expected shapes are compared index by index, so the order of kConfigShapes is
// part of the check. A table put in the middle must be added at the same place there, or each one
// after it fails.
TEST(SetupSteps, ConfigTablesInCreationOrderWithTheirColumnsAndSteps) {
  const auto tables = ConfigTables();
  // The loop indexes kConfigShapes with the positions of tables, so a difference in length has to
  // stop the test here.
  ASSERT_EQ(tables.size(), std::size(kConfigShapes));
  int totalSteps = 0;
  for (size_t i = 0; i < tables.size(); ++i) {
    SCOPED_TRACE(kConfigShapes[i].name);
    EXPECT_STREQ(tables[i].name, kConfigShapes[i].name);
    EXPECT_EQ(ExpandColumns(tables[i]).size(), kConfigShapes[i].columns);
    EXPECT_EQ(StepCount(tables[i]), kConfigShapes[i].steps);
    totalSteps += StepCount(tables[i]);
  }
  // 398 steps, and one more that brings an older 32-bit Presets.PLU to 64 bits.
  EXPECT_EQ(totalSteps, 399);
}

// The maps are sorted by name, so creation order is not checked for these two databases. Equal
// sizes together with every name being found leave no room for an extra table.
TEST(SetupSteps, OperationalAndUsersTablesHaveTheirColumns) {
  const std::map<std::string, size_t> op = {
      {"TillTotals", 7},   {"TillVars", 4},         {"TillStates", 7},        {"ProdSales", 7},
      {"DeptSales", 6},    {"GrpSales", 6},         {"SrvrSales", 7},         {"SrvrSalesPlus", 8},
      {"MoreTotals", 7},   {"TranHistory", 15},     {"TableStates", 10},      {"ClosedTrans", 3},
      {"Products86", 4},   {"OpenTransactions", 6}, {"AttendanceEvents", 9},  {"CustomerDeposits", 16},
      {"Bookings", 30},    {"WastageSales", 7},     {"LoyUsage", 5},          {"AccountEvents", 12},
      {"ResourceGeneral", 6}, {"NetSalesTotals", 6},
  };
  EXPECT_EQ(OperationalTables().size(), op.size());
  for (const auto& [name, columns] : op) {
    const TableDef* t = StepsFindTable(OperationalTables(), name);
    // Fatal because the pointer is dereferenced on the next line.
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(ExpandColumns(*t).size(), columns) << name;
  }
  const std::map<std::string, size_t> users = {{"UserProfiles", 16}, {"Users", 4}, {"Various", 4}};
  EXPECT_EQ(UsersTables().size(), users.size());
  for (const auto& [name, columns] : users) {
    const TableDef* t = StepsFindTable(UsersTables(), name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(ExpandColumns(*t).size(), columns) << name;
  }
}

// Every number of a table's list is a step, and no table names a column twice.
TEST(SetupSteps, StepListsHaveNoGapsAndColumnsAreUnique) {
  for (auto tables : {ConfigTables(), OperationalTables(), UsersTables()}) {
    for (const TableDef& t : tables) {
      SCOPED_TRACE(t.name);
      // Columns and statement steps feed the same set, since both carry numbers from the one list
      // of the table. Many columns can share a number, as those added together do, and the set
      // counts it once.
      std::set<int> numbers;
      std::set<std::string> names;
      for (const Column& c : ExpandColumns(t)) {
        numbers.insert(c.step);
        // Names are compared in upper case because SQL Server normally treats column names that
        // differ only in case as the same. The insert reports false in second when the name was
        // there before.
        EXPECT_TRUE(names.insert(brenlo::text::ToUpper(c.name)).second) << c.name;
      }
      for (const StepDef& s : t.steps) numbers.insert(s.no);
      // The set is ordered, so its first element is the smallest number. For Products the columns
      // bring numbers such as 1, 3 and 24, the statement steps bring the rest, and together they
      // must make 26 different ones.
      EXPECT_EQ(*numbers.begin(), 1);
      EXPECT_EQ(static_cast<int>(numbers.size()), StepCount(t));
    }
  }
}

// Position and step are separate facts: the position is where the column sits in the finished
// table, the step is when it is added. IsVIP, for example, is the last of the 25 columns of
// Customers but comes with step 8 of 11.
struct StepsColumnCase {
  const char* table;
  const char* column;
  int position;        // 0-based, in the order of a new database
  const char* sql;     // as the runner writes it
  int step;
};

// Several tables have their last column here, such as Products at 89 of 90 columns and CfgTills at
// 270 of 271, so a column added or lost anywhere before it shifts the position and fails. Numbered
// series can take a step each, like AllergyCode1 to AllergyCode6 in steps 18 to 23, or share one,
// like the Bookings deals in step 5. Customers and Customers2 differ in ID, which is an identity
// in the first only.
const StepsColumnCase kColumnCases[] = {
    {"Products", "PLU", 0, "[PLU] BIGINT NOT NULL", 1},
    {"Products", "Price4", 5, "[Price4] MONEY DEFAULT 0 NOT NULL", 1},
    {"Products", "FreeText", 27, "[FreeText] BIT DEFAULT 0 NOT NULL", 1},
    {"Products", "V$ATpos", 32, "[V$ATpos] INTEGER DEFAULT 0 NOT NULL", 1},
    {"Products", "KPImage", 34, "[KPImage] IMAGE NULL", 3},
    {"Products", "TiedPLU30", 70, "[TiedPLU30] BIGINT NULL", 10},
    {"Products", "AllergyCode1", 83, "[AllergyCode1] INTEGER DEFAULT 0 NOT NULL", 18},
    {"Products", "AllergyCode6", 88, "[AllergyCode6] INTEGER DEFAULT 0 NOT NULL", 23},
    {"Products", "ImageFilename", 89, "[ImageFilename] VARCHAR(40) DEFAULT '' NOT NULL", 24},
    {"CfgTills", "prDsp3", 19, "[prDsp3] VARCHAR(20) DEFAULT 'FFKITCHEN3' NOT NULL", 1},
    {"CfgTills", "SSText", 68, "[SSText] VARCHAR(40) DEFAULT 'Pexon Retail Systems|Please Press Here' NOT NULL", 5},
    {"CfgTills", "BannerColour", 102, "[BannerColour] INTEGER DEFAULT 65280 NOT NULL", 8},
    {"CfgTills", "KPAggregate1", 125, "[KPAggregate1] INTEGER DEFAULT 0 NOT NULL", 19},
    {"CfgTills", "KPLayout1", 134, "[KPLayout1] INTEGER DEFAULT 0 NOT NULL", 21},
    {"CfgTills", "GratMax", 221, "[GratMax] DECIMAL(5,2) DEFAULT 15 NOT NULL", 69},
    {"CfgTills", "ReasonNoSale", 270, "[ReasonNoSale] BIT DEFAULT 0 NOT NULL", 90},
    {"CfgSys", "Vatr", 6, "[Vatr] VARCHAR(16) NOT NULL", 1},
    {"CfgSys", "ExpoFixQuote", 26, "[ExpoFixQuote] CHAR(3) DEFAULT '\"' NOT NULL", 2},
    {"CfgSys", "KScreenHdr", 77, "[KScreenHdr] VARCHAR(40) DEFAULT 'Pexon KVM %d/%m/%Y %H:%M' NOT NULL", 4},
    {"CfgSys", "KScreenKP9", 86, "[KScreenKP9] INTEGER DEFAULT 9 NOT NULL", 4},
    {"CfgSys", "KSAnalysis", 90, "[KSAnalysis] CHAR(10) DEFAULT 'SSSSSSSSSS' NOT NULL", 7},
    {"CfgSys", "BlueRunnerIp", 195, "[BlueRunnerIp] VARCHAR(100) NULL", 79},
    {"CfgSys", "SmartCardLoyaltyIndirect", 221, "[SmartCardLoyaltyIndirect] BIT DEFAULT 0 NOT NULL", 100},
    {"Promos", "FlexBoundByCov2", 27, "[FlexBoundByCov2] INTEGER DEFAULT 0 NOT NULL", 12},
    {"Promos", "FlexpcValue5", 35, "[FlexpcValue5] DECIMAL(5,2) DEFAULT 0 NOT NULL", 13},
    {"Functions", "Password", 3, "[Password] BIT DEFAULT 0 NOT NULL", 1},
    {"MixMatchPlus", "UseTP", 2, "[UseTP] BIT DEFAULT 0 NOT NULL", 1},
    {"PromoPackages", "TypeID10", 31, "[TypeID10] BIGINT NULL", 1},
    {"CLCKeys", "KeyValue", 0, "[KeyValue] BINARY(8) DEFAULT 0xFFFFFFFFFFFFFFFF NOT NULL", 1},
    {"Customers", "ID", 0, "[ID] INTEGER IDENTITY NOT NULL", 1},
    {"Customers2", "ID", 0, "[ID] INTEGER NOT NULL", 1},
    {"Customers", "IsVIP", 24, "[IsVIP] BIT DEFAULT 0 NOT NULL", 8},
    {"TimePlanEntrys", "DateTo", 21, "[DateTo] DATETIME DEFAULT '90001231' NOT NULL", 2},
    {"Bookings", "DealID8", 29, "[DealID8] BIGINT NULL", 5},
    {"Bookings", "DealType2", 16, "[DealType2] INTEGER NULL", 5},
    {"AttendanceEvents", "ID", 7, "[ID] INTEGER IDENTITY NOT NULL", 1},
    {"UserProfiles", "Permit12", 14, "[Permit12] BIT DEFAULT 0 NOT NULL", 1},
};

TEST(SetupSteps, ColumnsSitWhereANewDatabaseHasThemAndReadAsWritten) {
  for (const StepsColumnCase& c : kColumnCases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    const TableDef* t = StepsFindTable(ConfigTables(), c.table);
    // The three sets are searched in turn and the first match is used, so a case need not say
    // which database its table belongs to.
    if (!t) t = StepsFindTable(OperationalTables(), c.table);
    if (!t) t = StepsFindTable(UsersTables(), c.table);
    ASSERT_NE(t, nullptr);
    const auto columns = ExpandColumns(*t);
    // Must be fatal, as the position is used as an index right after it.
    ASSERT_LT(static_cast<size_t>(c.position), columns.size());
    EXPECT_EQ(columns[c.position].name, c.column);
    EXPECT_EQ(ColumnSql(columns[c.position]), c.sql);
    EXPECT_EQ(columns[c.position].step, c.step);
  }
}

// The step literals give number, kind, object name and an optional detail. The number does not
// show in the SQL.
TEST(SetupSteps, StatementsOfEachKind) {
  // The detail of a key or index is a comma-separated column list without blanks. Each name gets
  // its own brackets, as the two-column index below shows with [Description], [PLU].
  EXPECT_EQ(StepSql("Products", {25, StepKind::PrimaryKey, "ProductsPrimary", "PLU"}),
            "ALTER TABLE [Products] ADD CONSTRAINT [ProductsPrimary] PRIMARY KEY ([PLU])");
  EXPECT_EQ(StepSql("Products", {26, StepKind::UniqueIndex, "ProductsIX1", "Description,PLU"}),
            "CREATE UNIQUE INDEX [ProductsIX1] ON [Products] ([Description], [PLU])");
  // The %s in an object name is replaced by the table name, so "%sIX2" on Customers2 becomes
  // Customers2IX2.
  EXPECT_EQ(StepSql("Customers2", {11, StepKind::Index, "%sIX2", "Postcode,Address1,LastName"}),
            "CREATE INDEX [Customers2IX2] ON [Customers2] ([Postcode], [Address1], [LastName])");
  EXPECT_EQ(StepSql("Customers", {2, StepKind::DropConstraint, "Info"}),
            "ALTER TABLE [Customers] DROP CONSTRAINT [Info]");
  // For a changed column the name is bracketed but the detail is an SQL type, copied into the
  // statement as it stands.
  EXPECT_EQ(StepSql("ListItems", {4, StepKind::AlterColumn, "ItemText", "VARCHAR(80) NOT NULL"}),
            "ALTER TABLE [ListItems] ALTER COLUMN [ItemText] VARCHAR(80) NOT NULL");
  EXPECT_EQ(StepSql("Loyalty5", {3, StepKind::DropColumn, "LogType"}),
            "ALTER TABLE [Loyalty5] DROP COLUMN [LogType]");

  // Columns that share a step are added by a single ALTER TABLE. Filtering keeps their layout
  // order, and the statement lists them in that order.
  const auto promos = ExpandColumns(PromosTable());
  std::vector<Column> step12;
  for (const Column& c : promos)
    if (c.step == 12) step12.push_back(c);
  ASSERT_EQ(step12.size(), 12u);
  const std::string add = AddColumnsSql("Promos", step12);
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix. It covers the first two columns in full and the third up to its type.
  EXPECT_EQ(add.rfind("ALTER TABLE [Promos] ADD [FlexBoundByVal1] MONEY DEFAULT 0 NOT NULL, "
                      "[FlexBoundByCov1] INTEGER DEFAULT 0 NOT NULL, [FlexpcValue1] DECIMAL(5,2)", 0),
            0u)
      << add;
}

// The second argument decides the form: 10 gives the bare statement and ignores the folder, while
// 7 and 9 add the file clause. The file name is C:\, the folder, \DATA\, the database name and
// .MDF, and the third case shows that blanks and a $ in the folder pass through unchanged.
TEST(SetupSteps, CreateDatabaseNamesTheDataFileBeforeVersion10) {
  EXPECT_EQ(CreateDatabaseSql("BRENLODB81", 10, "MSSQL7"), "CREATE DATABASE BRENLODB81");
  EXPECT_EQ(CreateDatabaseSql("BRENLODB81", 7, "MSSQL7"),
            "CREATE DATABASE BRENLODB81 ON (NAME=BRENLODB81,FILENAME='C:\\MSSQL7\\DATA\\BRENLODB81.MDF')");
  EXPECT_EQ(CreateDatabaseSql("BRENLODB81", 9,
                              "Program Files (x86)\\Microsoft SQL Server\\MSSQL$BRENLOSQL"),
            "CREATE DATABASE BRENLODB81 ON (NAME=BRENLODB81,FILENAME='C:\\Program Files (x86)\\"
            "Microsoft SQL Server\\MSSQL$BRENLOSQL\\DATA\\BRENLODB81.MDF')");
}

// Bit n, counted from 0, stands for category n + 1, and each category is followed by a semicolon,
// the last one too. So 0x0005 has bits 0 and 2 and gives 1 and 3. No flags at all is the special
// case and means all 16 categories, not none.
TEST(SetupSteps, AnalysisCategoriesFromCategoryFlags) {
  EXPECT_EQ(AnalysisCatsFromFlags(0), "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;");
  EXPECT_EQ(AnalysisCatsFromFlags(0x0005), "1;3;");
  EXPECT_EQ(AnalysisCatsFromFlags(0x8000), "16;");
  EXPECT_EQ(AnalysisCatsFromFlags(0x18000), "16;");   // bits above 15 carry no category
}

}  // namespace
}  // namespace brenlo::setup
