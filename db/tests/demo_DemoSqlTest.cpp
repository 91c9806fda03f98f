// The demo site's data script (scripts/demo-site/DEMO.SQL): it loads into a new configuration database
// the way the till loads it, without a failing batch, and gives the rows the till and the tests rely on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/setup/SetupDB.h"
#include "db/tests/core_Support.h"
#include "db/tests/records_Support.h"
#include "db/tests/setup_Support.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/PgTestServer.h"

namespace {

// The script in the source tree, found from this file's own place (db/tests/ two levels below the top).
std::string DemoSqlSourcePath() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "demo-site" /
          "DEMO.SQL")
      .string();
}

std::string DemoSqlBytes() {
  std::ifstream in(DemoSqlSourcePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The library's log lines, one per line, for failure messages.
std::string DemoLogText() {
  std::string text;
  for (const std::string& line : kwdbtest::LogLines()) text += line + "\n";
  return text;
}

// A new configuration database as the till has it when it offers the demo data: created, the must-have
// rows written, and the script copied to "Data\DEMO.SQL" below the root as scripts/demo puts it.
class DemoSql : public setuptest::NewRootTest {
 protected:
  void SetUp() override {
    setuptest::NewRootTest::SetUp();
    ASSERT_EQ(DBSetupDB(), 1);
    ASSERT_EQ(DBIsNew(), 1);
    DBSetMustHaveData();
    const std::string script = DemoSqlBytes();
    ASSERT_FALSE(script.empty()) << "cannot read " << DemoSqlSourcePath();
    ASSERT_TRUE(root_->Write("Data/DEMO.SQL", script));
    kwdbtest::ClearLog();
  }

  // Loads the script by the name the till uses; expects no failed batch.
  void Load() {
    ASSERT_EQ(DBExecSQLFile("C:\\Tpro\\DATA\\DEMO.SQL"), 1);
    EXPECT_EQ(kwdbtest::CountLogLines("Error"), 0) << DemoLogText();
    EXPECT_TRUE(setuptest::LoggedErrorNumbers().empty()) << DemoLogText();
  }
};

TEST(DemoSqlFile, CrLfLinesAndNothingAfterTheLastGo) {
  const std::string script = DemoSqlBytes();
  ASSERT_FALSE(script.empty()) << "cannot read " << DemoSqlSourcePath();
  size_t lines = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '\n') continue;
    ++lines;
    EXPECT_TRUE(i > 0 && script[i - 1] == '\r') << "line " << lines << " does not end with CR LF";
  }
  EXPECT_EQ(script.back(), '\n');
  // The reader drops any statement text after the last GO line.
  const size_t lastGo = script.rfind("\r\n--->GO\r\n");
  ASSERT_NE(lastGo, std::string::npos);
  size_t pos = lastGo + 10;
  while (pos < script.size()) {
    const size_t end = script.find("\r\n", pos);
    const std::string line = script.substr(pos, end - pos);
    EXPECT_TRUE(line.compare(0, 2, "--") == 0 || line.find_first_not_of(' ') == std::string::npos)
        << "dropped after the last GO line: " << line;
    pos = end == std::string::npos ? script.size() : end + 2;
  }
}

TEST_F(DemoSql, LoadsWithoutAFailedBatch) { Load(); }

struct DemoCountCase {
  const char* select;
  long rows;
};

// What the script writes, with the seed rows of the set-up (department 0, group 0, payment method 1).
const DemoCountCase kDemoCounts[] = {
    {"SELECT * FROM CfgSys WHERE Numb=1", 1},
    {"SELECT * FROM CfgTills", 2},
    {"SELECT * FROM Groups", 8},
    {"SELECT * FROM Depts", 11},
    {"SELECT * FROM Products", 49},
    {"SELECT * FROM Products WHERE Dsp1<>0", 18},   // food and desserts print in the kitchen
    {"SELECT * FROM Barcodes", 6},
    {"SELECT * FROM PayMeths", 6},
    {"SELECT * FROM PayMeths WHERE PymNo=7 AND PaymentType=10", 1},   // On Account
    {"SELECT * FROM PayMeths WHERE PymNo=5 AND PaymentType=4", 1},    // Room
    {"SELECT * FROM Servers", 3},
    {"SELECT * FROM PresetSrvrs", 6},
    {"SELECT * FROM Tables", 12},
    {"SELECT * FROM TableAreas WHERE AreaID=1 AND AreaName='Restaurant' AND TblnoLo=1 AND TblnoHi=12", 1},
    {"SELECT * FROM ScreenModes", 1},
    {"SELECT * FROM ListHdrs", 5},
    {"SELECT * FROM ListItems", 118},
    {"SELECT * FROM ListItems WHERE ListNo=10", 45},
    {"SELECT * FROM ListItems WHERE ListNo=10 AND PageNo=1", 22},
    {"SELECT * FROM ListItems WHERE ListNo=10 AND PageNo=2", 13},
    {"SELECT * FROM ListItems WHERE ListNo=10 AND PageNo=3", 10},
    {"SELECT * FROM ListItems WHERE ListNo=11", 43},
    {"SELECT * FROM ListItems WHERE ListNo=11 AND PageNo=2 AND FuncType=1 AND FuncValue=96", 1},   // History
    {"SELECT * FROM ListItems WHERE ListNo=11 AND PageNo=2 AND FuncType=1 AND FuncValue IN (39, 77)", 2},   // Refund, Reports
    {"SELECT * FROM ListItems WHERE ListNo=11 AND PageNo=2 AND FuncType=1 AND FuncValue=137", 1},   // PLU Edit
    {"SELECT * FROM ListItems WHERE ListNo=11 AND PageNo=2 AND FuncType=1 AND FuncValue=95", 1},   // HH Files
    {"SELECT * FROM ListItems WHERE ListNo=12", 9},
    {"SELECT * FROM ListItems WHERE ListNo IN (11, 12) AND FuncType=1 AND FuncValue=108", 2},   // Time & Attendance
    {"SELECT * FROM ListItems WHERE ListNo=12 AND FuncType=1 AND FuncValue=109", 1},   // Noticeboard
    {"SELECT * FROM ListItems WHERE ListNo=13", 16},
    // The active tables' list and the Deposits key of the logon and payment lists.
    {"SELECT * FROM ListItems WHERE ListNo=14", 5},
    {"SELECT * FROM ListItems WHERE ListNo IN (12, 13) AND FuncType=1 AND FuncValue=110 AND ItemText='Deposits'", 2},
    // The user messages' keys: the viewer on the trading, logon and payment lists, the entry panel on two.
    {"SELECT * FROM ListItems WHERE FuncType=1 AND FuncValue=93 AND ListNo IN (11, 12, 13)", 3},
    {"SELECT * FROM ListItems WHERE FuncType=1 AND FuncValue=94 AND ListNo IN (11, 12)", 2},
    {"SELECT * FROM ListItems WHERE ListNo=11 AND PageNo=3 AND FuncType=1 AND FuncValue BETWEEN 131 AND 134", 4},   // customers
    {"SELECT * FROM ListItems WHERE ListNo IN (11, 13) AND FuncType=1 AND FuncValue=139", 2},   // VAT Shift
    {"SELECT * FROM ListItems WHERE ListNo=11 AND PageNo=3 AND FuncType=1 AND FuncValue IN (129, 84, 34, 140, 146)", 5},
    {"SELECT * FROM ListItems WHERE ListNo=13 AND ItemNo=10 AND FuncType=2 AND FuncValue=7", 1},   // On Account
    {"SELECT * FROM MixMatchPlus WHERE MMAction=2 AND MMParam1=500 AND OfferGroupID1=1 AND Count1=2", 1},
    {"SELECT * FROM OfferGroupEntries WHERE OfferGroupID=1 AND OfferGroupType=2 AND ID=5", 1},   // soft drinks
    {"SELECT * FROM TimePlanEntrys WHERE PlanNo=1 AND Type=1 AND IPam1=4", 1},   // happy hour: promotion 4
    {"SELECT * FROM CfgTills WHERE TimePlan=1", 2},
    {"SELECT * FROM TableStatusLevels WHERE SchemeNo=0 AND LevelNo BETWEEN 1 AND 5 AND Text<>''", 5},
    {"SELECT * FROM TableGroupAreas WHERE AreaID=1 AND AreaEnable<>0 AND TblnoLo=1 AND TblnoHi=12", 1},
    {"SELECT * FROM CfgSys WHERE TableGroupingEnable<>0", 1},
    {"SELECT * FROM CfgSys WHERE NoticeBoardEnable<>0", 1},
    {"SELECT * FROM CfgSys WHERE CustomersEnable<>0 AND AccountsEnable<>0 AND HotelPexonPOSEnable<>0", 1},
    {"SELECT * FROM Customers WHERE ID=8 AND LastName='Lee' AND CreditLimit=100 AND Tel1<>''", 1},
    {"SELECT * FROM Customers WHERE ID=9 AND LastName='Fox'", 1},
    {"SELECT * FROM Rooms WHERE RoomNo=21", 1},
    {"SELECT * FROM CfgTills WHERE TillNo=1 AND CustomerSwipeEnable<>0 AND CustomerSwipe='C%4' AND RctAddr1<>0 AND RctTel<>0 AND BillAddr1<>0", 1},
};

TEST_F(DemoSql, RowCounts) {
  Load();
  for (const DemoCountCase& c : kDemoCounts) EXPECT_EQ(recordstest::Rows(c.select), c.rows) << c.select;
}

// Rows that point at something the script (or the set-up) does not give: none may exist.
const char* const kDemoDanglingRows[] = {
    "SELECT * FROM Products WHERE Dept NOT IN (SELECT DptNo FROM Depts)",
    "SELECT * FROM Depts WHERE GrpNo NOT IN (SELECT GrpNo FROM Groups)",
    // An open price is asked at the sale; the leisure club's entries (department 10) are sold by the
    // check-in dialog, not from a key, the free ones at no price.
    "SELECT * FROM Products WHERE Price1<=0 AND PriceType<>0 AND Dept<>10",
    "SELECT * FROM Products WHERE Dept<>10 AND PLU NOT IN (SELECT FuncValue FROM ListItems WHERE FuncType=21)",
    "SELECT * FROM Barcodes WHERE PLU NOT IN (SELECT PLU FROM Products)",
    "SELECT * FROM ListItems WHERE FuncType=21 AND FuncValue NOT IN (SELECT PLU FROM Products)",
    "SELECT * FROM ListItems WHERE FuncType=1 AND FuncValue NOT IN (SELECT FuncNo FROM Functions)",
    "SELECT * FROM ListItems WHERE FuncType=2 AND FuncValue NOT IN (SELECT PymNo FROM PayMeths)",
    "SELECT * FROM ListItems WHERE FuncType=13 AND FuncValue NOT IN (SELECT Preset FROM PresetSrvrs)",
    "SELECT * FROM ListItems WHERE ListNo NOT IN (SELECT ListNo FROM ListHdrs)",
    "SELECT * FROM ListItems i, ListHdrs h WHERE h.ListNo=i.ListNo AND (i.PageNo<1 OR i.PageNo>h.NPages "
    "OR i.ItemNo<1 OR i.ItemNo>h.[Rows]*h.Cols)",
    "SELECT * FROM PresetSrvrs WHERE SrvNo NOT IN (SELECT SrvNo FROM Servers)",
    "SELECT * FROM PresetSrvrs WHERE TillNo NOT IN (SELECT TillNo FROM CfgTills)",
    "SELECT * FROM CfgTills WHERE KbNo NOT IN (SELECT ScrnNo FROM ScreenModes)",
    "SELECT * FROM ScreenModes WHERE ListTop NOT IN (SELECT ListNo FROM ListHdrs) OR FListTrading NOT IN "
    "(SELECT ListNo FROM ListHdrs) OR FListLoggedOff NOT IN (SELECT ListNo FROM ListHdrs) OR FListPayment "
    "NOT IN (SELECT ListNo FROM ListHdrs)",
    "SELECT * FROM Depts WHERE TicketsMode=-1",   // would be converted by the next set-up pass
    // a product in a VAT code without a rate would print no VAT
    "SELECT * FROM Products, CfgSys WHERE (VAT='A' AND Vatv1=0) OR (VAT='B' AND Vatv2=0) OR (VAT='C' AND Vatv3=0) "
    "OR (VAT='D' AND Vatv4=0) OR (VAT='E' AND Vatv5=0) OR (VAT='F' AND Vatv6=0)",
};

TEST_F(DemoSql, NothingPointsAtAMissingRow) {
  Load();
  for (const char* select : kDemoDanglingRows) EXPECT_EQ(recordstest::Rows(select), 0) << select;
}

TEST_F(DemoSql, RecordClassesReadTheRows) {
  Load();
  struct ProductCase {
    uint64_t plu;
    const char* description;
    int32_t price;   // hundredths, band 1
    uint16_t dept;
  };
  const ProductCase products[] = {
      {1001, "Pint of Lager", 520, 1},
      {1025, "House Red Bottle", 2200, 3},
      {2013, "Sirloin Steak", 2400, 8},
      {3005, "Ice Cream", 550, 9},
  };
  for (const ProductCase& c : products) {
    CProduct product;
    ASSERT_EQ(product.Equ(c.plu), 1) << c.plu;
    EXPECT_EQ(product.GetDescription(), c.description);
    EXPECT_EQ(product.getPrice(0), c.price) << c.plu;
    EXPECT_EQ(product.getPrice(1), 0) << c.plu;   // only band 1 is priced
    EXPECT_EQ(product.m_Rec.Dept, c.dept) << c.plu;
    EXPECT_EQ(product.m_Rec.VAT, 0) << c.plu;     // rate A
  }
  CProduct missing;
  EXPECT_EQ(missing.Equ(9999), 0);

  CCfgSys sys;
  ASSERT_EQ(sys.Equ(1), 1);
  EXPECT_EQ(sys.m_Rec.Master, 1);
  EXPECT_EQ(sys.m_Rec.Tills, 2);
  EXPECT_STREQ(sys.m_Rec.Vatr, "GB 123 4567 89");   // the VAT registration number the receipt prints
  EXPECT_FLOAT_EQ(sys.m_Rec.Vatv[0], 20.0f);
  EXPECT_FLOAT_EQ(sys.m_Rec.Vatv[1], 5.0f);
  for (int till = 1; till <= 2; ++till) {
    CCfgTill row;
    ASSERT_EQ(row.Equ(till), 1) << till;
    EXPECT_EQ(row.m_Rec.KbNo, 1);
    EXPECT_EQ(row.m_Rec.PrcDflt, 1);
    EXPECT_STREQ(row.GetRctMess(0), "Thank you for your visit");
  }
}

TEST_F(DemoSql, LoadingAgainChangesNothing) {
  Load();
  const std::string before = setuptest::Snapshot("BRENLODB81");
  ASSERT_FALSE(before.empty());
  Load();
  EXPECT_EQ(setuptest::Snapshot("BRENLODB81"), before);
}

TEST_F(DemoSql, FixedRowsFollowWithoutClash) {
  Load();
  DBSetFixedData();
  EXPECT_EQ(recordstest::Value("SELECT * FROM ListHdrs WHERE ListNo=0", "Description"), "-- No List --");
  EXPECT_EQ(recordstest::Rows("SELECT * FROM ListHdrs"), 6);
  EXPECT_EQ(recordstest::Rows("SELECT * FROM CfgTills WHERE PrcDflt=1"), 2);
  EXPECT_EQ(recordstest::Rows("SELECT * FROM Products"), 49);
}

}  // namespace

namespace {

// The demo site on one engine: set up, loaded from DEMO.SQL, then the change script run through
// DBExecSQLFile; gives the configuration database's tables and rows (ordered by key). With make set,
// the manager's changes are made first (two departments renamed, a product added) and written as a
// change script to that path instead.
std::string DemoSiteAfterScript(bool postgres, const std::string& script, const std::string* make) {
  brenlo::paths::TempRoot root;
  std::string prefix;
  if (postgres) prefix = brenlo::testkit::MapTestPgServer();
  kwdbtest::ClearLog();
  DBSetLog(&kwdbtest::CaptureLog);
  EXPECT_EQ(DBConnect(kwdbtest::kBase, "", "", "BRENLODB81"), 1);
  EXPECT_EQ(DBSetupDB(), 1);
  DBSetMustHaveData();
  EXPECT_TRUE(root.Write("Data/DEMO.SQL", DemoSqlBytes()));
  EXPECT_EQ(DBExecSQLFile("C:\\Tpro\\DATA\\DEMO.SQL"), 1);
  if (make) {
    EXPECT_EQ(DBExec("UPDATE Depts SET Name = 'Draught Beer' WHERE DptNo = 1"), 1);
    EXPECT_EQ(DBExec("UPDATE Depts SET Name = 'Soft Drinks & Mixers' WHERE DptNo = 2"), 1);
    EXPECT_EQ(DBExec("INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])"
                     " VALUES (1999, 'O''Hara''s Stout', 5.65, 1, 'A', 0, 1, 2, 0)"),
              1);
    EXPECT_EQ(ScriptStart(make->c_str()), 0);
    int depts = 0, products = 0;
    for (int table = 1; table <= 37; ++table) {
      char name[64] = {};
      if (ScriptGetName(table, name, sizeof name) != 0) continue;
      if (std::string(name) == "Depts") depts = table;
      if (std::string(name) == "Products") products = table;
    }
    EXPECT_GT(depts, 0);
    EXPECT_GT(products, 0);
    ScriptWrite(depts, 2, 1, 0, 0);
    ScriptWrite(depts, 2, 2, 0, 0);
    static const char kPlu[] = "1999";  // the products' key goes as text
    ScriptWrite(products, 1, reinterpret_cast<ScriptKey>(kPlu), 0, 0);
    EXPECT_EQ(ScriptStop(), 0);
  } else {
    EXPECT_TRUE(root.Write("Data/CHANGE.SQL", script));
    kwdbtest::ClearLog();
    EXPECT_EQ(DBExecSQLFile("C:\\Tpro\\DATA\\CHANGE.SQL"), 1);
    EXPECT_EQ(kwdbtest::CountLogLines("Error"), 0) << DemoLogText();
  }
  const std::string rows = setuptest::Snapshot("BRENLODB81");
  DBClose();
  DBSetLog(nullptr);
  brenlo::testkit::DropTestPgDatabases(prefix);
  return rows;
}

TEST(DemoEngines, TheManagersChangeScriptGivesTheSameRowsOnPostgres) {
  if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
  const std::string path = (std::filesystem::temp_directory_path() / ("brenlo_change_" + std::to_string(::getpid()) + ".sql")).string();
  DemoSiteAfterScript(false, "", &path);
  std::ifstream in(path, std::ios::binary);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  ASSERT_NE(script.find("Draught Beer"), std::string::npos) << script;
  ASSERT_NE(script.find("O''Hara''s Stout"), std::string::npos) << script;
  const std::string onSqlite = DemoSiteAfterScript(false, script, nullptr);
  const std::string onPostgres = DemoSiteAfterScript(true, script, nullptr);
  EXPECT_NE(onSqlite.find("Draught Beer"), std::string::npos);
  EXPECT_NE(onSqlite.find("O'Hara's Stout"), std::string::npos);
  EXPECT_EQ(onPostgres, onSqlite);
}

}  // namespace
