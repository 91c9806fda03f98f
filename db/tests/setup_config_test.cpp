// Creation of the configuration and operational databases on a new root, and a second pass over them.
#include <gtest/gtest.h>

#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "db/setup/SetupSteps.h"
#include "db/tests/records_Support.h"
#include "db/tests/setup_Support.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"

namespace {

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;
using setuptest::ColumnNames;

// Keeps the order of the definition. The tests compare it as a vector with ColumnNames, so a
// column in the wrong place fails just like a missing one.
std::vector<std::string> DefinedColumns(const brenlo::setup::TableDef& table) {
  std::vector<std::string> names;
  for (const auto& c : brenlo::setup::ExpandColumns(table)) names.push_back(c.name);
  return names;
}

// A set, because the order in which a database lists its tables carries no meaning here.
std::set<std::string> DefinedTables(std::span<const brenlo::setup::TableDef> tables) {
  std::set<std::string> names;
  for (const auto& t : tables) names.insert(t.name);
  return names;
}

using SetupConfig = setuptest::NewRootTest;

// Checks the created databases against the same definitions the set-up library exposes, so a new
// column needs no change here, while a new table needs its count raised.
TEST_F(SetupConfig, NewRootGetsBothDatabasesWithEveryTableAndColumn) {
  ASSERT_EQ(DBSetupDB(), 1);
  EXPECT_EQ(DBIsNew(), 1);
  EXPECT_EQ(setuptest::DatabaseTables("BRENLODB81"), DefinedTables(brenlo::setup::ConfigTables()));
  // The comparison above would still pass if a table vanished from the definition and so from the
  // database as well; the fixed count catches that.
  EXPECT_EQ(setuptest::DatabaseTables("BRENLODB81").size(), 41u);
  for (const auto& t : brenlo::setup::ConfigTables()) EXPECT_EQ(ColumnNames(t.name), DefinedColumns(t)) << t.name;

  EXPECT_EQ(setuptest::DatabaseTables("BRENLODB82"), DefinedTables(brenlo::setup::OperationalTables()));
  EXPECT_EQ(setuptest::DatabaseTables("BRENLODB82").size(), 22u);
  // ColumnNames reads the selected database, so the operational one has to be current for the
  // loop, and BRENLODB81 again for the row checks after it.
  ASSERT_EQ(DBSetDefaultDB("BRENLODB82"), 1);
  for (const auto& t : brenlo::setup::OperationalTables())
    EXPECT_EQ(ColumnNames(t.name), DefinedColumns(t)) << t.name;
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);

  // The rows the creation itself makes: table area 1 and the default customer.
  EXPECT_EQ(Rows("SELECT * FROM TableAreas"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM TableAreas", "AreaID"), 1);
  EXPECT_EQ(Value("SELECT * FROM TableAreas", "AreaName"), "");
  EXPECT_EQ(IntValue("SELECT * FROM TableAreas", "KPEnable9"), -1);
  EXPECT_EQ(Rows("SELECT * FROM Customers"), 1);
  EXPECT_EQ(IntValue("SELECT * FROM Customers", "ID"), 1);
  EXPECT_EQ(Value("SELECT * FROM Customers", "LastName"), "Default Customer");
  EXPECT_EQ(IntValue("SELECT * FROM Customers", "CountryCode"), 826);
  EXPECT_EQ(IntValue("SELECT * FROM Customers", "Active"), -1);
  // Creation alone leaves these tables empty; DBSetMustHaveData and DBSetFixedData have not run at
  // this point.
  EXPECT_EQ(Rows("SELECT * FROM Customers2"), 0);
  EXPECT_EQ(Rows("SELECT * FROM Loyalty5"), 0);
  EXPECT_EQ(Rows("SELECT * FROM CfgTills"), 0);
  EXPECT_EQ(Rows("SELECT * FROM CfgSys"), 0);
}

struct SetupTypeCase {
  const char* database;
  const char* table;
  const char* column;
  brenlo::sql::VarType kind;
  long size;   // declared length of text and bytes; 0 where the kind has none to check
};

using VT = brenlo::sql::VarType;
// A size of 0 skips the length check: Biometrics.Extract just has to be a byte column, while
// CLCKeys.KeyValue must be declared with exactly 8 bytes.
const SetupTypeCase kSetupTypes[] = {
    {"BRENLODB81", "Products", "PLU", VT::I8, 0},
    {"BRENLODB81", "Products", "Description", VT::Text, 40},
    {"BRENLODB81", "Products", "Price10", VT::Currency, 0},
    {"BRENLODB81", "Products", "VAT", VT::Text, 1},
    {"BRENLODB81", "Products", "KPImage", VT::Bytes, 0},
    {"BRENLODB81", "Barcodes", "Barcode", VT::Text, 15},
    {"BRENLODB81", "Depts", "SpecimenLearnPLU", VT::I8, 0},
    {"BRENLODB81", "PLUModifiers", "Mult", VT::R4, 0},
    {"BRENLODB81", "Presets", "PLU", VT::I8, 0},
    {"BRENLODB81", "Functions", "Password", VT::Bool, 0},
    {"BRENLODB81", "PayMeths", "PayText", VT::Text, 500},
    {"BRENLODB81", "Forex", "Symbol", VT::Text, 4},
    {"BRENLODB81", "CfgTills", "GratMax", VT::Decimal, 0},
    {"BRENLODB81", "CfgTills", "BannerText", VT::Text, 200},
    {"BRENLODB81", "Printers", "PrinterAlias", VT::Text, 30},
    {"BRENLODB81", "CfgSys", "KSAnalysis", VT::Text, 100},
    {"BRENLODB81", "CfgSys", "EuroX", VT::R4, 0},
    {"BRENLODB81", "CfgSys", "BookingDepositPLU", VT::I8, 0},
    {"BRENLODB81", "Promos", "pcValue", VT::Decimal, 0},
    {"BRENLODB81", "TimePlanEntrys", "DateFrom", VT::Date, 0},
    {"BRENLODB81", "Loyalty5", "Format", VT::Text, 40},
    {"BRENLODB81", "Loyalty5", "PaymentPermissions", VT::Text, 1000},
    {"BRENLODB81", "MixMatch", "DateStart", VT::Text, 8},
    {"BRENLODB81", "MixMatchPlus", "UseTP", VT::I4, 0},
    {"BRENLODB81", "PromoPackages", "PackageNo", VT::I2, 0},
    {"BRENLODB81", "ListItems", "ItemText", VT::Text, 80},
    {"BRENLODB81", "SysValues", "sValue", VT::Text, 150},
    {"BRENLODB81", "FlexTextHdrs", "Description", VT::Text, 500},
    {"BRENLODB81", "FlexTextHdrs", "Default", VT::Text, 100},
    {"BRENLODB81", "CLCKeys", "KeyValue", VT::Bytes, 8},
    {"BRENLODB81", "Biometrics", "Extract", VT::Bytes, 0},
    {"BRENLODB81", "Customers", "CreditLimit", VT::Currency, 0},
    {"BRENLODB81", "Customers2", "ID", VT::I4, 0},
    {"BRENLODB82", "TillTotals", "FieldName", VT::Text, 20},
    {"BRENLODB82", "TillTotals", "TotQty", VT::Decimal, 0},
    {"BRENLODB82", "TillVars", "SValue", VT::Text, 200},
    {"BRENLODB82", "TranHistory", "BookingId", VT::I8, 0},
    {"BRENLODB82", "Products86", "fStock", VT::R4, 0},
    {"BRENLODB82", "Bookings", "DealID8", VT::I8, 0},
    {"BRENLODB82", "NetSalesTotals", "Date", VT::Date, 0},
};

TEST_F(SetupConfig, ColumnsHaveTheirTypesAndLengths) {
  ASSERT_EQ(DBSetupDB(), 1);
  for (const SetupTypeCase& c : kSetupTypes) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    // Selected anew for each case, since the list mixes both databases and Layout reads the
    // current one.
    ASSERT_EQ(DBSetDefaultDB(c.database), 1);
    std::string entry;
    // The colon belongs to the search text, so PLU cannot match a longer name such as PLUName. An
    // entry that stays empty means the column or its whole table is missing.
    for (const std::string& e : setuptest::Layout(c.table))
      if (e.rfind(std::string(c.column) + ":", 0) == 0) entry = e;
    ASSERT_FALSE(entry.empty());
    const std::string expected = brenlo::text::Format("%s:%d:", c.column, static_cast<int>(c.kind));
    // Compares name and kind up to the second colon; what remains is the declared size, which for
    // Barcodes.Barcode has to be "15".
    EXPECT_EQ(entry.substr(0, expected.size()), expected) << entry;
    if (c.size) {
      EXPECT_EQ(entry.substr(expected.size()), std::to_string(c.size)) << entry;
    }
  }
}

// One expected default. A null insert means that the row made by the nearest earlier insert is
// read again, so one row can serve many columns.
struct SetupDefaultCase {
  const char* insert;   // a row given only what has no default
  const char* select;
  const char* column;
  int number;           // expected when text is null
  const char* text;
};

// The order of entries matters: move an insert and the null entries after it read a different row
// or none. A select without WHERE looks at the first row, so it counts on the inserted row being
// the one in front; where other rows may exist, pick the new one by its key, as ListNo=5 does. The
// number is ignored where a text is given, so the 0 beside "FFRECEIPT" is not checked.
const SetupDefaultCase kSetupDefaults[] = {
    {"INSERT CfgTills ([TillNo]) VALUES (1)", "SELECT * FROM CfgTills", "PrRct", 0, "FFRECEIPT"},
    {nullptr, "SELECT * FROM CfgTills", "prDsp7", 0, "FFKITCHEN7"},
    {nullptr, "SELECT * FROM CfgTills", "PrRsv", 0, "FFRESERVE"},
    {nullptr, "SELECT * FROM CfgTills", "SSText", 0, "Pexon Retail Systems|Please Press Here"},
    {nullptr, "SELECT * FROM CfgTills", "EftType", -1, nullptr},
    {nullptr, "SELECT * FROM CfgTills", "CustOnKP", -1, nullptr},
    {nullptr, "SELECT * FROM CfgTills", "BannerColour", 65280, nullptr},
    {nullptr, "SELECT * FROM CfgTills", "KPCopies9", 1, nullptr},
    {nullptr, "SELECT * FROM CfgTills", "ReceiptType", 5, nullptr},
    {nullptr, "SELECT * FROM CfgTills", "ForexAllow", -1, nullptr},
    {"INSERT CfgSys ([Numb], [Vatr]) VALUES (1, 'AB')", "SELECT * FROM CfgSys", "PluMax", 9999, nullptr},
    {nullptr, "SELECT * FROM CfgSys", "TranHistExpiry", 31, nullptr},
    {nullptr, "SELECT * FROM CfgSys", "CurCharD2", 238, nullptr},
    {nullptr, "SELECT * FROM CfgSys", "CurCharP2", 124, nullptr},
    {nullptr, "SELECT * FROM CfgSys", "CurText2", 0, "EUR"},
    {nullptr, "SELECT * FROM CfgSys", "KScreenKP6", 6, nullptr},
    {nullptr, "SELECT * FROM CfgSys", "AttendanceKeepFor", 366, nullptr},
    {nullptr, "SELECT * FROM CfgSys", "LoyPMPoints", 14, nullptr},
    {nullptr, "SELECT * FROM CfgSys", "ExpoFixQuote", 0, "\"  "},
    {nullptr, "SELECT * FROM CfgSys", "HtlReq", 0, "G:\\ROOM"},
    {"INSERT Printers ([TillNo]) VALUES (1)", "SELECT * FROM Printers", "Port", 0, "NUL0"},
    {nullptr, "SELECT * FROM Printers", "Type", 0, "--"},
    {nullptr, "SELECT * FROM Printers", "UseImage", 2, nullptr},
    {"INSERT ListHdrs ([ListNo]) VALUES (5)", "SELECT * FROM ListHdrs WHERE ListNo=5", "Description", 0, "***"},
    {nullptr, "SELECT * FROM ListHdrs WHERE ListNo=5", "Background86", -1, nullptr},
    {nullptr, "SELECT * FROM ListHdrs WHERE ListNo=5", "Height86", 25, nullptr},
    {"INSERT ScreenModes ([ScrnNo]) VALUES (1)", "SELECT * FROM ScreenModes", "FListPayment", 2003, nullptr},
    {"INSERT ListItems ([ListNo]) VALUES (1)", "SELECT * FROM ListItems", "ImageScale", 90, nullptr},
    {"INSERT Barcodes ([PLU]) VALUES (1)", "SELECT * FROM Barcodes", "Barcode", 0, "000000000000000"},
    {"INSERT Functions ([FuncNo]) VALUES (9999)", "SELECT * FROM Functions WHERE FuncNo=9999", "Password", 0,
     nullptr},
    {nullptr, "SELECT * FROM Functions WHERE FuncNo=9999", "Auth", 9, nullptr},
    {"INSERT Depts ([DptNo]) VALUES (7)", "SELECT * FROM Depts WHERE DptNo=7", "TicketsMode", -1, nullptr},
    {"INSERT MixMatchPlus ([MMNo]) VALUES (1)", "SELECT * FROM MixMatchPlus", "UseTP", 0, nullptr},
    {"INSERT Servers ([SrvNo]) VALUES (1)", "SELECT * FROM Servers", "OpenTableMode", 1, nullptr},
    {"INSERT TableStatusLevels ([LevelNo]) VALUES (3)", "SELECT * FROM TableStatusLevels", "ColourBack", 15,
     nullptr},
    {"INSERT Loyalty5 ([SchemeNo]) VALUES (1)", "SELECT * FROM Loyalty5", "LowerID", 0, "99999999999999"},
    {nullptr, "SELECT * FROM Loyalty5", "PaymentPermissionsMode", 1, nullptr},
};

TEST_F(SetupConfig, NewRowsTakeTheColumnDefaults) {
  ASSERT_EQ(SetupDB1(), 1);
  for (const SetupDefaultCase& c : kSetupDefaults) {
    if (c.insert) {
      // Ends the test on a failed insert, because the null entries that follow would all report a
      // row that was never made.
      ASSERT_TRUE(Sql(c.insert));
    }
    setuptest::ExpectColumn(c.select, c.column, c.number, c.text);
  }
  // CHAR(100) keeps the ten letters of its default, padded.
  ASSERT_TRUE(Sql("INSERT CfgSys ([Numb], [Vatr]) VALUES (2, 'A')"));
  const std::string analysis = Value("SELECT * FROM CfgSys WHERE Numb=2", "KSAnalysis");
  // The size proves the padding; the eleventh character below, a blank, proves that the default
  // stops after ten letters.
  EXPECT_EQ(analysis.size(), 100u);
  EXPECT_EQ(analysis.substr(0, 11), "SSSSSSSSSS ");
  // A new clerk key is eight bytes of 0xFF; a second one collides with it.
  ASSERT_TRUE(Sql("INSERT CLCKeys ([SrvNo]) VALUES (3)"));
  EXPECT_EQ(Rows("SELECT * FROM CLCKeys WHERE KeyValue=0xFFFFFFFFFFFFFFFF"), 1);
  // Goes through DBExec because the refusal is the expected result, seen as a return of 0. Whoever
  // adds a second clerk key has to give KeyValue explicitly.
  EXPECT_EQ(DBExec("INSERT CLCKeys ([SrvNo]) VALUES (4)"), 0);
  // A 64-bit PLU stores in a preset.
  ASSERT_TRUE(Sql("INSERT Presets ([ScrnNo], [PresetNo], [PLU]) VALUES (1, 1, 100000000050000)"));
  // Compared as text, because the number lies far beyond 2147483647, the largest a 32-bit int can
  // hold.
  EXPECT_EQ(Value("SELECT * FROM Presets", "PLU"), "100000000050000");
}

// Errors a pass over an existing database may log: the objects and columns that exist already, and
// the two steps that only act on older layouts. A seed row that exists is no error (no line).
const std::set<int> kPassedOver = {
    1779,   // the table has a primary key
    1781,   // the column has a default
    1913,   // the index exists
    2705,   // the column exists
    2714,   // the table or constraint exists
    1801,   // the database exists
    3728,   // not a constraint ("DROP Info")
    4924,   // no column to drop (LogType)
};

// Runs the whole set-up twice, seed rows included, and compares the text of both databases before
// and after. Existing objects are expected to log errors on the second pass, so the test checks
// which errors appear and not that there are none.
TEST_F(SetupConfig, SecondPassChangesNothingAndLogsOnlyWhatExists) {
  ASSERT_EQ(DBSetupDB(), 1);
  DBSetMustHaveData();
  DBSetFixedData();
  // Taken after the seed calls, so a seed row that the second pass doubled or altered would show
  // up as well as a changed column.
  const std::string config = setuptest::Snapshot("BRENLODB81");
  const std::string operational = setuptest::Snapshot("BRENLODB82");
  // Guards against an empty comparison: a snapshot that failed both times would give the same
  // short text twice and look unchanged.
  ASSERT_NE(config.find("TABLE Products"), std::string::npos);

  // The first pass left the database marked as new. Clearing the mark lets the DBIsNew check below
  // show that the second pass created nothing.
  KWDBApp().m_NewDatabase = 0;
  // Drops the first pass's lines, so the numbers examined below come from what follows.
  kwdbtest::ClearLog();
  ASSERT_EQ(DBSetupDB(), 1);
  DBSetMustHaveData();
  DBSetFixedData();
  EXPECT_EQ(DBIsNew(), 0);
  EXPECT_EQ(setuptest::Snapshot("BRENLODB81"), config);
  EXPECT_EQ(setuptest::Snapshot("BRENLODB82"), operational);

  const auto errors = setuptest::LoggedErrorNumbers();
  // The loop below would pass on an empty log, so this lower bound proves that the errors were
  // captured and parsed. Repeats count: one number logged for 50 tables adds 50.
  EXPECT_GT(errors.size(), 400u);
  for (int number : errors) EXPECT_TRUE(kPassedOver.count(number)) << "error " << number;
}

// Smith and Jones are markers: if either were still there after the second set-up, the tables
// would not have been made afresh. The insert into Customers needs no ID, while the one into
// Customers2 has to bring its own.
TEST_F(SetupConfig, DroppedCustomerTablesComeBackAndOnlyCustomersGetsTheDefaultRow) {
  ASSERT_EQ(SetupDB1(), 1);
  ASSERT_TRUE(Sql("INSERT Customers ([LastName]) VALUES ('Smith')"));
  ASSERT_TRUE(Sql("INSERT Customers2 ([ID], [LastName]) VALUES (40, 'Jones')"));
  ASSERT_TRUE(Sql("DROP TABLE Customers"));
  ASSERT_TRUE(Sql("DROP TABLE Customers2"));
  // Has to rebuild two missing tables inside a database that otherwise exists, a mix that neither
  // a new root nor an untouched second pass covers.
  ASSERT_EQ(DBSetupDB1(), 1);
  EXPECT_EQ(Rows("SELECT * FROM Customers"), 1);
  EXPECT_EQ(Value("SELECT * FROM Customers", "LastName"), "Default Customer");
  EXPECT_EQ(IntValue("SELECT * FROM Customers", "ID"), 1);
  EXPECT_EQ(Rows("SELECT * FROM Customers2"), 0);
  // Row count 0 alone would not show that the table came back with its full layout, so the columns
  // are counted too.
  EXPECT_EQ(ColumnNames("Customers2").size(), 25u);
  // Customers2 takes its key from the program.
  EXPECT_EQ(DBExec("INSERT Customers2 ([LastName]) VALUES ('NoKey')"), 0);
}

TEST_F(SetupConfig, NoServerMeansNoSetUp) {
  // Has to exist before the failing calls, or their boxes would not be recorded.
  setuptest::MessageBoxes boxes;
  // The fixture has already connected, so that connection is given up first; the set-up must find
  // no server to work with.
  DBClose();
  EXPECT_EQ(DBConnect("Provider=SQLOLEDB;Server=NOSUCHPC\\BRENLOSQL", "", "", "BRENLODB81"), 0);
  EXPECT_EQ(DBSetupDB(), 0);
  ASSERT_FALSE(boxes.Texts().empty());
  // Looks at the last box, so earlier ones, for instance from the failed connect, do not disturb
  // the check.
  EXPECT_EQ(boxes.Texts().back(), "Could not do use MASTER");
  // Works without a server: with no PostgreSQL session, DatabaseTables looks for the file below
  // the installation root and returns an empty set when it is not there.
  EXPECT_TRUE(setuptest::DatabaseTables("BRENLODB82").empty());
}

// The database exists but cannot be used: the box names the statement and the two numbers, and the
// operational database is not set up either.
TEST_F(SetupConfig, ADatabaseThatCannotBeUsedStopsTheSetUp) {
  setuptest::MessageBoxes boxes;
  // A directory under the database's file name makes it exist and yet impossible to open. The name
  // is still free here, as the fixture connects without creating the database.
  ASSERT_TRUE(brenlo::paths::MakeDirs(brenlo::paths::InstallRoot() + "/SQLDATA/BRENLODB81.db"));
  EXPECT_EQ(DBSetupDB(), 0);
  ASSERT_FALSE(boxes.Texts().empty());
  // The version is read from the application instead of being written out, so the expected text
  // follows the server in use.
  EXPECT_EQ(boxes.Texts().back(), brenlo::text::Format("Error 1: USE BRENLODB81 V=%d N=0", KWDBApp().m_ServerVersion));
  // A database that was found but could not be used does not count as newly created.
  EXPECT_EQ(DBIsNew(), 0);
  EXPECT_TRUE(setuptest::DatabaseTables("BRENLODB82").empty());
}

}  // namespace
