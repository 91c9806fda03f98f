// The data monitor on one till's root: change scripts and their markers, rollback, reload flags,
// update files of several scripts, the master's input folders, the hand-out into outboxes and the
// dated folders of the start and end of day.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "db/KWDB5App.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "till/base/Config.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/exchange/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/opdb/DayState.h"
#include "till/peripherals/BioFP.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/StockCounters.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using brenlo::exchange::DataMonMake;
using brenlo::exchange::DataMonRelease;

class DataMonTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    saletest::SaleTest::SetUp();
    brenlo::network::SetMasterTillOverride(3);
    CachedCfgSys.Master = 3;
    TillLow = 1;
    TillHigh = 4;
    Product(1001, "Tea", {120});
    ClearReloadFlags();
    brenlo::exchange::ExchHooks() = brenlo::exchange::ExchangeHooks{};
    brenlo::exchange::ExchHooks().keyListChanged = [](int list) { Lists().push_back(list); };
    Lists().clear();
    mon_ = DataMonMake();
  }
  void TearDown() override {
    DataMonRelease();
    brenlo::exchange::ExchHooks() = brenlo::exchange::ExchangeHooks{};
    brenlo::network::SetMasterTillOverride(0);
    CachedCfgSys.Master = 0;
    saletest::SaleTest::TearDown();
  }
  static std::vector<int>& Lists() {
    static std::vector<int> lists;
    return lists;
  }
  // A script file below the root, lines ended CR LF.
  std::string Script(const std::string& relative, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    root_->Write(relative, text);
    return root_->Path(relative);
  }
  static double Price(uint64_t plu) {
    CProduct t;
    double price = -1;
    if (t.OpenGet(brenlo::text::Format("SELECT Price1 FROM Products WHERE PLU=%llu",
                                       static_cast<unsigned long long>(plu)).c_str()))
      t.GetField("Price1", price);
    return price;
  }
  static long Rows(const std::string& sql) {
    CProduct t;
    return t.Count(sql.c_str());
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(root_->Path(relative)); }
  // An outbox's update file without the lines that tag each segment with its script.
  std::string Outbox(const std::string& relative) const {
    std::string box = root_->Read(relative), out;
    for (size_t at = 0; at < box.size();) {
      size_t end = box.find('\n', at);
      end = end == std::string::npos ? box.size() : end + 1;
      if (box.compare(at, 14, "-- handed out ") != 0) out += box.substr(at, end - at);
      at = end;
    }
    return out;
  }

  CDataMon* mon_ = nullptr;
};

TEST_F(DataMonTest, FirstLineMarkersDecidePerTillRole) {
  struct Case {
    const char* first;
    int till;            // this till (the master is 3)
    int dataMaster;      // DataMasterTill of the system row, 0 none
    bool runs;
  } cases[] = {
      {"-->NOTMASTER", 3, 0, false},   // the master that is data master skips it
      {"-->NOTMASTER", 3, 3, false},
      {"-->NOTMASTER", 3, 2, true},    // a separate data master: the master runs it
      {"-->NOTMASTER", 2, 0, true},    // any other till runs it
      {"-->NOT005", 5, 0, false},
      {"-->NOT005", 2, 0, true},
      {"-->NOT5", 5, 0, true},         // three digits or nothing
      {"-->dummy", 2, 0, false},       // case ignored
      {"-- -->NOTMASTER", 3, 0, true}, // only a first line that begins with it
      {"-->TIMESTAMP: 1", 3, 0, true},
  };
  int price = 200;
  for (const Case& c : cases) {
    g_TillNo = static_cast<uint16_t>(c.till);
    mon_->dataMasterTill = c.dataMaster;
    ++price;
    const std::string path = Script("UPDSQL/T.SQL", {c.first, "-->TABLE: CfgTills",
                                                     brenlo::text::Format("UPDATE Products SET Price1=%d.00", price),
                                                     " WHERE PLU=1001", "--->GO"});
    ClearReloadFlags();
    EXPECT_EQ(mon_->ExecSQL(path), 1) << c.first;
    EXPECT_EQ(Price(1001) == price, c.runs) << c.first << " on till " << c.till;
    // The flags of a script meant for others are still set.
    EXPECT_TRUE(DataMonFlagSet(kReloadCfgTill)) << c.first;
  }
  g_TillNo = 3;
}

TEST_F(DataMonTest, AScriptsCommandIsCarriedOutOnATillItsBatchesSkip) {
  g_TillNo = 5;
  const std::string path = Script("UPDSQL/B.SQL", {"-->NOT005", "-->CMD: BIOMETRICS 41 2 7", "-->CMD: REBOOT",
                                                   "UPDATE Products SET Price1=6.00 WHERE PLU=1001", "--->GO"});
  // Without a fingerprint library the update is said once to have nowhere to go.
  EXPECT_EQ(mon_->ExecSQL(path), 1);
  EXPECT_EQ(LogCount("CDevBioFP::RecordUpdateRegister: no fingerprint library loaded"), 1);
  static int identity = 0, role = 0, finger = 0;
  static const CDevBioFP::Entries library = [] {
    CDevBioFP::Entries l;
    l.RecordUpdateRegister = [](uint32_t i, uint16_t r, uint16_t f) {
      identity = static_cast<int>(i);
      role = r;
      finger = f;
      return 1;
    };
    return l;
  }();
  CDevBioFP::BindEntries(&library);
  EXPECT_EQ(mon_->ExecSQL(path), 1);
  EXPECT_EQ(identity, 41);
  EXPECT_EQ(role, 2);
  EXPECT_EQ(finger, 7);
  EXPECT_DOUBLE_EQ(Price(1001), 1.20);   // the batches are not for till 5
  CDevBioFP::BindEntries(nullptr);
  g_TillNo = 3;
}

// A script's rows of one shape, each after the one before, give what each gives when it is read and
// translated on its own (its table's name written in another case makes it a shape of its own): the
// same rows, the same failures reported with their line, with quoted texts, NULLs, numbers and a
// statement of another shape between them.
TEST_F(DataMonTest, RowsOfOneShapeGiveWhatEachGivesAsAShapeOfItsOwn) {
  ASSERT_EQ(DBExec("CREATE TABLE ShapeRows (Id INT NOT NULL PRIMARY KEY, Name VARCHAR(8) NULL, Price MONEY NULL, "
                   "Qty INT NULL)"), 1);
  const struct {
    const char* row;
    const char* error;   // the failure reported, none when null
  } rows[] = {
      {"(1, 'One', 1.25, 5)", nullptr},
      {"(2, 'O''Brien', 0.5, -3)", nullptr},
      {"(3, NULL, NULL, 7)", nullptr},
      {"(4, 'TooLongName', 1.00, 1)", "String or binary data would be truncated."},
      {"(1, 'Again', 1.00, 1)", "Violation of PRIMARY KEY constraint"},
      {"(5, '', 1000000.0001, 0)", nullptr},
      {"(6, 'Big', 2, 12345678901)", "Arithmetic overflow error converting expression to data type int."},
      {"(7, 'Qty', 1.00, 'many')", "Conversion failed when converting the varchar value 'many' to data type int."},
      {"UPDATE ShapeRows SET Qty = 99 WHERE Id = 1", nullptr},
      {"(8, 'caf\xe9', -7.5, 8)", nullptr},
      {"(NULL, 'NoKey', 1, 1)", "Cannot insert the value NULL into column 'Id'"},
      {"(9, 'Nine', .25, +9)", nullptr},
  };
  // The rows picked, each in a shape of its own when apart; the table's contents after, and the
  // rollback reported.
  int spelt = 0;   // the spellings of the table's name used so far, each a shape not seen before
  auto run = [&](const std::vector<size_t>& picked, bool apart) {
    EXPECT_EQ(DBExec("DELETE FROM ShapeRows"), 1);
    std::vector<std::string> lines;
    for (const size_t r : picked) {
      std::string table = "ShapeRows";
      const int spelling = apart ? ++spelt : 0;
      for (size_t c = 0; c < table.size(); ++c)
        if ((spelling >> c) & 1) table[c] = static_cast<char>(table[c] ^ 0x20);   // the letter's other case
      const char* row = rows[r].row;
      lines.push_back(row[0] == '(' ? "INSERT INTO " + table + " (Id, Name, Price, Qty) VALUES " + row : std::string(row));
      lines.push_back("--->GO");
    }
    const size_t logged = LogText().size();
    KWDBApp().ClearLastErrorCode();
    mon_->ExecSQL(Script(apart ? "UPDSQL/APART.SQL" : "UPDSQL/SHAPE.SQL", lines));
    int32_t code = 0;
    std::string reported;
    DBGetError(code, reported);
    std::istringstream log(LogText().substr(logged));
    for (std::string line; std::getline(log, line);)
      if (const size_t at = line.find("Rollback after error"); at != std::string::npos) {
        std::string said = line.substr(at);
        while (!said.empty() && (said.back() == '\r' || said.back() == ' ')) said.pop_back();
        reported += " | " + said;
      }
    std::string table;
    CProduct t;
    if (t.OpenGet("SELECT Id, Name, Price, Qty FROM ShapeRows ORDER BY Id"))
      for (; !t.EndOfFile(); t.MoveNext()) {
        long id = 0, qty = 0;
        std::string name = "(null)";
        double price = 0;
        t.GetField("Id", id);
        if (!t.IsNull("Name")) t.GetField("Name", name);
        t.GetField("Price", price);
        t.GetField("Qty", qty);
        table += brenlo::text::Format("%ld|%s|%s|%ld\n", id, name.c_str(),
                                      t.IsNull("Price") ? "(null)" : brenlo::text::Format("%.4f", price).c_str(), qty);
      }
    return std::make_pair(table, reported);
  };
  // Every row, each failed one skipped.
  mon_->transactionMode = 0;
  std::vector<size_t> all;
  for (size_t r = 0; r < std::size(rows); ++r) all.push_back(r);
  const auto shaped = run(all, false);
  EXPECT_EQ(shaped.first, run(all, true).first);
  EXPECT_EQ(shaped.first, "1|One|1.2500|99\n2|O'Brien|0.5000|-3\n3|(null)|(null)|7\n5||1000000.0001|0\n8|caf\xe9|-7.5000|8\n"
                          "9|Nine|0.2500|9\n");
  // In one transaction each failure, after rows of its shape and before one, rolls the script back and
  // is reported with its own line.
  mon_->transactionMode = 1;
  for (size_t r = 0; r < std::size(rows); ++r) {
    if (!rows[r].error) continue;
    const std::vector<size_t> picked = {0, 1, 5, r, 11};
    const auto one = run(picked, false);
    EXPECT_EQ(one, run(picked, true)) << rows[r].row;
    EXPECT_EQ(one.first, "") << rows[r].row;
    EXPECT_EQ(one.second.rfind(rows[r].error, 0), 0u) << one.second;
    EXPECT_TRUE(one.second.ends_with(" at line 8")) << one.second;   // the "--->GO" of the failed row
  }
}

TEST_F(DataMonTest, AFailedBatchRollsTheWholeScriptBackAndReportsIt) {
  const std::vector<std::string> script = {"UPDATE Products SET Price1=2.00 WHERE PLU=1001", "--->GO",
                                           "INSERT INTO NoSuchTable (A) VALUES (1)", "--->GO",
                                           "INSERT INTO Depts (DptNo, Name) VALUES (7, 'Late')", "--->GO"};
  const std::string path = Script("UPDSQL/R.SQL", script);
  DataMonSetFlag(kReloadCfgSys);   // an earlier script's flag goes with the rollback
  EXPECT_EQ(mon_->ExecSQL(path), 0);
  EXPECT_DOUBLE_EQ(Price(1001), 1.20);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=7"), 0);
  EXPECT_EQ(DataMonFlagNames(), "");
  EXPECT_EQ(LogCount("Datamon:ExecSQL Rollback after error"), 1);
  EXPECT_EQ(LogCount("at line 4"), 1);   // the "--->GO" of the failed batch

  // Without transaction mode the failed batch is skipped and the others run.
  mon_->transactionMode = 0;
  EXPECT_EQ(mon_->ExecSQL(path), 1);
  EXPECT_DOUBLE_EQ(Price(1001), 2.00);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=7"), 1);
}

TEST_F(DataMonTest, TheTillStatusTableShowsEachUpdatesOutcome) {
  CachedCfgSys.Tills = 4;
  CGlobalStatus::Reset();
  CGlobalStatus::SetUsePexonBOS(true);
  ASSERT_EQ(CGlobalStatus::Init(), 1);
  struct Case {
    std::vector<std::string> script;
    int transactionMode;
    int status;   // this till's program status afterwards
  } cases[] = {
      {{"UPDATE Products SET Price1=2.00 WHERE PLU=1001", "--->GO"}, 1, 10},
      {{"UPDATE Nowhere SET A=1", "--->GO"}, 1, -4},                         // rolled back
      {{"UPDATE Products SET Price1=2.50 WHERE PLU=1001", "--->GO"}, 1, 10},
      {{"UPDATE Products SET Price1=3.00 WHERE PLU=1001", "--->GO", "UPDATE Nowhere SET A=1", "--->GO"}, 0, -4},
  };
  for (const Case& c : cases) {
    mon_->transactionMode = c.transactionMode;
    mon_->ExecSQL(Script("UPDSQL/S.SQL", c.script));
    EXPECT_EQ(CGlobalStatus::GetProgramStatus(3), c.status) << c.script[0];
  }
  // The other status setters of a till's record, as the master keeps them.
  EXPECT_EQ(CGlobalStatus::SetServerFlag(2, 1), 1);
  EXPECT_EQ(CGlobalStatus::SetStatusText(2, std::string(300, 'x')), 1);   // kept to 200 characters
  EXPECT_EQ(CGlobalStatus::SetServerFlag(9, 1), 0);                       // no such till
  CGlobalStatus::SetUsePexonBOS(false);
  CGlobalStatus::Reset();
}

TEST_F(DataMonTest, UnreadableOrIncompleteScriptsRunNothing) {
  EXPECT_EQ(mon_->ExecSQL(root_->Path("UPDSQL/NONE.SQL")), 0);
  const std::string cut = Script("UPDSQL/C.SQL", {"-->FILEBEGIN", "UPDATE Products SET Price1=3.00", "--->GO"});
  EXPECT_EQ(mon_->ExecSQL(cut), 0);
  EXPECT_DOUBLE_EQ(Price(1001), 1.20);
  EXPECT_EQ(LogCount("CDataMon::ExecSQL incomplete file C.SQL"), 1);
  const std::string whole =
      Script("UPDSQL/W.SQL", {"-->fileBegin", "UPDATE Products SET Price1=3.00", "--->GO", "-->FILEEND  "});
  EXPECT_EQ(mon_->ExecSQL(whole), 1);
  EXPECT_DOUBLE_EQ(Price(1001), 3.00);
  // Text after the last "--->GO" is not run; a continuation line joins its batch without a break.
  const std::string tail = Script("UPDSQL/X.SQL", {"UPDATE Products", " SET Price1=4.00 WHERE PLU=1001", "--->GO",
                                                   "UPDATE Products SET Price1=5.00"});
  EXPECT_EQ(mon_->ExecSQL(tail), 1);
  EXPECT_DOUBLE_EQ(Price(1001), 4.00);
}

TEST_F(DataMonTest, StatementsAndTableLinesSetTheirReloadFlags) {
  struct Case {
    const char* batch;
    const char* flags;
    std::vector<int> lists;   // key lists marked (-1 every list)
  } cases[] = {
      {"UPDATE CfgSys SET Tills=4", "cfgsys pass", {}},
      {"INSERT Printers (TillNo) VALUES (1)", "printers pass", {}},
      {"update [Forex] set Rate=1", "forex pass", {}},
      {"UPDATE dbo.Forex SET Rate=1", "forex pass", {}},
      {"INSERT BRENLODB81.dbo.Printers (TillNo) VALUES (1)", "printers pass", {}},
      {"UPDATE [BRENLODB81]..[CfgSys] SET Tills=4", "cfgsys pass", {}},
      {"DELETE FROM MixMatchPlus WHERE X=1", "mixmatch pass", {}},
      {"INSERT Promos (PromNo) VALUES (1)", "promos pass", {}},
      {"UPDATE PayMeths SET Name='x'", "pass", {}},
      {"UPDATE Products SET Price1=1", "", {}},
      {"SELECT * FROM CfgSys", "", {}},
      {"DELETE ListItems WHERE ListNo=3", "", {}},              // no FROM: not a table change
      {"DELETE FROM ListItems WHERE ListNo=3", "listsdeleted pass", {}},
      {"UPDATE ListItems SET Pos=1 WHERE ListNo  = 12", "pass", {12}},
      {"UPDATE ListHdrs SET Name='a' WHERE listno=x", "pass", {}},
      {"UPDATE Servers SET Name='b'", "pass", {-1}},
      {"INSERT FlexTextLines (A) VALUES (1)", "texts pass", {}},
      // Each table of the list, in any case, bracketed or named with its database and owner.
      {"INSERT FlexTextHdrs (A) VALUES (1)", "texts pass", {}},
      {"UPDATE PluModifiers SET A=1", "plumods pass", {}},
      {"insert offergroupentries (A) values (1)", "mixmatch pass", {}},
      {"UPDATE TimePlans SET A=1", "mixmatch pass", {}},
      {"UPDATE TIMEPLANENTRYS SET A=1", "mixmatch pass", {}},
      {"UPDATE CfgTills SET A=1", "cfgtill pass", {}},
      {"UPDATE Tables SET Name='x'", "pass", {}},
      {"INSERT TableStatusLevels (A) VALUES (1)", "tablestatus pass", {}},
      {"UPDATE PromoPackages SET A=1", "packages pass", {}},
      {"delete from printers", "printers pass", {}},
      {"DELETE FROM [ListHdrs] WHERE ListNo=4", "listsdeleted pass", {}},
      {"UPDATE [dbo].[Promos] SET A=1", "promos pass", {}},
      {"UPDATE A.B.C.Forex SET Rate=1", "forex pass", {}},
      {"UPDATE AVeryLongNameOfADatabaseOnAServer.dbo.Forex SET Rate=1", "forex pass", {}},
      {"\t UPDATE\tCfgSys\tSET Tills=4", "cfgsys pass", {}},
      {"UPDATE ListItems SET Pos=1 WHERE ListNo=\t= 7", "pass", {7}},
      {"UPDATE ListItems SET Pos=1 WHERE LISTNO=123456789012", "pass", {123456789}},
      // Names that are none of them: a part, a longer name, an empty last part, a byte beyond ASCII.
      {"UPDATE Printer SET A=1", "", {}},
      {"UPDATE Printers2 SET A=1", "", {}},
      {"UPDATE PrintersPrintersPrintersPrinters SET A=1", "", {}},
      {"UPDATE ForexForexForexForexForex.Forex SET Rate=1", "forex pass", {}},
      {"UPDATE Forex. SET Rate=1", "", {}},
      {"UPDATE Forex\xC9 SET Rate=1", "", {}},
      {"INSERT INTO Printers (TillNo) VALUES (1)", "", {}},   // the scripts write no INTO
      {"UPDATEX CfgSys SET Tills=4", "", {}},
      {"DELETE Printers", "", {}},
  };
  for (const Case& c : cases) {
    ClearReloadFlags();
    Lists().clear();
    const std::string path = Script("UPDSQL/F.SQL", {c.batch, "--->GO"});
    mon_->transactionMode = 0;   // the statements need not run for their flags
    mon_->ExecSQL(path);
    EXPECT_EQ(DataMonFlagNames(), c.flags) << c.batch;
    EXPECT_EQ(Lists(), c.lists) << c.batch;
  }
  // Statements of one script one after the other: each names its own table, whatever the one before
  // it named.
  const struct {
    std::vector<std::string> batches;
    const char* flags;
    std::vector<int> lists;
  } runs[] = {
      {{"INSERT INTO Printers (TillNo) VALUES (1)", "INSERT Printers (TillNo) VALUES (2)"}, "printers pass", {}},
      {{"UPDATE Printer SET A=1", "UPDATE Printer SET A=2", "UPDATE Printers SET A=1"}, "printers pass", {}},
      {{"UPDATE Products SET A=1", "UPDATE Products\tSET A=2", "UPDATE Products.Forex SET Rate=1"}, "forex pass", {}},
      {{"DELETE FROM Products", "DELETE FROM ProductsX", "DELETE FROM Printers WHERE A=1"}, "printers pass", {}},
      {{"UPDATE Products SET A=1", "UPDATE Products", "UPDATE Products  SET A=3"}, "", {}},
      {{"UPDATE Products SET A=1", "UPDATE CfgSys SET Tills=4", "UPDATE Products SET A=2"}, "cfgsys pass", {}},
      {{"UPDATE Servers SET Name='a'", "UPDATE Servers SET Name='b'"}, "pass", {-1, -1}},
      {{"UPDATE ListItems SET Pos=1 WHERE ListNo=3", "UPDATE ListItems SET Pos=1 WHERE ListNo=4"}, "pass", {3, 4}},
  };
  for (const auto& r : runs) {
    ClearReloadFlags();
    Lists().clear();
    std::vector<std::string> lines;
    for (const std::string& b : r.batches) {
      lines.push_back(b);
      lines.push_back("--->GO");
    }
    mon_->ExecSQL(Script("UPDSQL/H.SQL", lines));
    EXPECT_EQ(DataMonFlagNames(), r.flags) << r.batches.back();
    EXPECT_EQ(Lists(), r.lists) << r.batches.back();
  }
  const struct {
    const char* line;
    const char* flags;
  } tableLines[] = {
      {"-->TABLE: TableStatusLevels", "tablestatus pass"},
      {"-->TABLE: [dbo].[CfgTills] and more", "cfgtill pass"},
      {"-->TABLE:   Forex", "forex pass"},
      {"-->TABLE: ", ""},
      {"-->TABLE: Products", ""},
      {"-->table: Forex", ""},
  };
  for (const auto& c : tableLines) {
    ClearReloadFlags();
    mon_->ExecSQL(Script("UPDSQL/G.SQL", {c.line, "--->GO"}));
    EXPECT_EQ(DataMonFlagNames(), c.flags) << c.line;
  }
}

TEST_F(DataMonTest, ScriptsReadTheSameWhateverTheirLineEnds) {
  struct Case {
    const char* text;
    int result;    // of ExecSQL
    double price;  // of PLU 1001 afterwards
  } cases[] = {
      {"UPDATE Products SET Price1=2.00 WHERE PLU=1001\n--->GO\n", 1, 2.00},
      {"UPDATE Products SET Price1=2.10 WHERE PLU=1001\r\n--->GO\r\n", 1, 2.10},
      {"UPDATE Products SET Price1=2.20 WHERE PLU=1001\r\n--->GO", 1, 2.20},   // no line end after the last
      {"UPDATE Products SET Price1=2.30\n WHERE PLU=1001\r\n--->GO\r\n", 1, 2.30},
      {"UPDATE Products SET Price1=2.40\rWHERE PLU=1001\r\n--->GO\r\n", 1, 2.40},   // a CR inside a line stays
      {"--->GO\r\n\r\n  \r\nUPDATE Products SET Price1=2.50 WHERE PLU=1001\r\n--->GO\r\n", 1, 2.50},
      {"-->FILEBEGIN   \r\nUPDATE Products SET Price1=2.60 WHERE PLU=1001\r\n--->GO\r\n-->fileend  \r\n", 1, 2.60},
      {"-->FILEBEGIN\nUPDATE Products SET Price1=2.70 WHERE PLU=1001\n--->GO\n", 0, 2.60},   // incomplete
      {"-->FILEBEGIN\nUPDATE Products SET Price1=2.80 WHERE PLU=1001\n--->GO\n-->FILEEND", 1, 2.80},
      {"UPDATE Products SET Price1=2.90 WHERE PLU=1001\r\n--->GOES ON\r\n", 1, 2.90},   // a "--->GO" line
      {"UPDATE Products SET Price1=3.00 WHERE PLU=1001\r\n-->GO\r\n--->GO\r\n", 1, 3.00},
      {"UPDATE Products SET Price1=3.10 WHERE PLU=1001", 1, 3.00},   // no "--->GO": nothing runs
      {"", 1, 3.00},
  };
  for (const Case& c : cases) {
    root_->Write("UPDSQL/E.SQL", c.text);
    EXPECT_EQ(mon_->ExecSQL(root_->Path("UPDSQL/E.SQL")), c.result) << c.text;
    EXPECT_DOUBLE_EQ(Price(1001), c.price) << c.text;
  }
}

TEST_F(DataMonTest, AnUpdateFileRunsEachSegmentAndKeepsAFailedOne) {
  const std::string path = Script("DATA/UPD.SQL", {"UPDATE Products SET Price1=6.00 WHERE PLU=1001", "--->GO",
                                                   "--ENDSEGMENT", "-->NOT003",
                                                   "UPDATE Products SET Price1=7.00 WHERE PLU=1001", "--->GO",
                                                   "--endsegment", "INSERT INTO Nowhere (A) VALUES (1)", "--->GO",
                                                   "--ENDSEGMENT", "INSERT INTO Depts (DptNo, Name) VALUES (9, 'Nine')",
                                                   "--->GO"});
  EXPECT_EQ(mon_->SplitAndExecSQL(path), 1);
  EXPECT_DOUBLE_EQ(Price(1001), 6.00);   // the second segment is not for till 3
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=9"), 1);
  EXPECT_FALSE(Exists("DATA/UPDSEG.SQL"));
  int kept = 0;
  for (auto& e : std::filesystem::directory_iterator(root_->Path("INRejects"))) {
    ++kept;
    EXPECT_NE(brenlo::text::Format("%s", root_->Read("INRejects/" + e.path().filename().string()).c_str()).find("Nowhere"),
              std::string::npos);
  }
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(mon_->SplitAndExecSQL(root_->Path("DATA/NONE.SQL")), 0);
}

TEST_F(DataMonTest, TheInputFoldersTakeFourFilesACycleOldestFirst) {
  for (int i = 0; i < 6; ++i) {
    const std::string rel = brenlo::text::Format("UPDSQL/NOW/S%d.SQL", i);
    Script(rel, {brenlo::text::Format("INSERT INTO Depts (DptNo, Name) VALUES (%d, 'D')", 20 + i), "--->GO"});
    brenlo::file::FileSetTimes(root_->Path(rel), 1700000000u + (6 - i) * 10u);   // S5 oldest
  }
  int counter = 0;
  mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo>=20"), 4);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo IN (20, 21)"), 0);   // the newest wait
  mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo>=20"), 6);
  EXPECT_TRUE(std::filesystem::is_empty(root_->Path("UPDSQL/NOW")));
  // Handed out to tills 1, 2 and 4, each script a segment.
  const std::string outbox = root_->Read("DistSQL/Till002/UPD.SQL");
  EXPECT_NE(Outbox("DistSQL/Till002/UPD.SQL").find("VALUES (25, 'D')\r\n--->GO\r\n--ENDSEGMENT\r\n"), std::string::npos);
  EXPECT_EQ(root_->Read("DistSQL/Till001/UPD.SQL"), outbox);
  EXPECT_FALSE(Exists("DistSQL/Till003/UPD.SQL"));   // not to itself
  EXPECT_EQ(brenlo::exchange::DataMonTillCounter(2), 6);
  EXPECT_EQ(brenlo::exchange::DataMonTillCounter(3), 0);
  EXPECT_EQ(brenlo::exchange::DataMonTillCounter(0), -1);
}

TEST_F(DataMonTest, ACycleWaitsForTheKeyListWarmUp) {
  static bool warming;
  warming = true;   // set again for each run of the test in the same process
  brenlo::exchange::ExchHooks().listWarmUpRunning = [] { return warming; };
  Script("UPDSQL/NOW/W.SQL", {"UPDATE Products SET Price1=4.40 WHERE PLU=1001", "--->GO"});
  int counter = 0;
  mon_->Cycle(counter);
  EXPECT_TRUE(Exists("UPDSQL/NOW/W.SQL"));
  EXPECT_DOUBLE_EQ(Price(1001), 1.20);
  warming = false;
  mon_->Cycle(counter);
  EXPECT_FALSE(Exists("UPDSQL/NOW/W.SQL"));
  EXPECT_DOUBLE_EQ(Price(1001), 4.40);
}

TEST_F(DataMonTest, FailedAndLockedScriptsOfTheInputFolder) {
  // A script that fails is rejected and not handed on; the stored price stays.
  Script("UPDSQL/NOW/BAD.SQL", {"UPDATE Products SET Price1=8.00 WHERE PLU=1001", "--->GO", "UPDATE Nowhere SET A=1",
                                "--->GO"});
  // A script its writer still holds waits, logged once.
  const std::string held = Script("COMMSIN/NOW/HELD.SQL", {"UPDATE Products SET Price1=9.00 WHERE PLU=1001", "--->GO"});
  brenlo::file::FileLock lock;
  ASSERT_TRUE(lock.Lock(held, false));
  int counter = 0;
  mon_->Cycle(counter);
  mon_->Cycle(counter);
  EXPECT_DOUBLE_EQ(Price(1001), 1.20);
  EXPECT_EQ(LogCount("CDataMon::Import fail"), 1);
  EXPECT_TRUE(Exists("INRejects/BAD.SQL"));
  EXPECT_FALSE(Exists("DistSQL/Till002/UPD.SQL"));
  EXPECT_EQ(LogCount("CDataMon::Import pending"), 1);
  EXPECT_TRUE(Exists("COMMSIN/NOW/HELD.SQL"));
  lock.Unlock();
  mon_->Cycle(counter);
  EXPECT_DOUBLE_EQ(Price(1001), 9.00);
  EXPECT_FALSE(Exists("COMMSIN/NOW/HELD.SQL"));
  EXPECT_NE(root_->Read("DistSQL/Till002/UPD.SQL").find("Price1=9.00"), std::string::npos);
}

TEST_F(DataMonTest, TheHandOutKeepsAFileUntilEveryOutboxTookIt) {
  WriteSettings("SLAVEDATAUPDATEOFF=4, 300\r\n");
  mon_->LoadSlaveUpdateOff();
  EXPECT_FALSE(mon_->SlaveUpdateAllowed(4));
  EXPECT_TRUE(mon_->SlaveUpdateAllowed(2));
  // Till 2's update file cannot be opened: a folder stands in its place.
  std::filesystem::create_directories(root_->Path("DistSQL/Till002/UPD.SQL"));
  Script("DistSQL/A.SQL", {"UPDATE Products SET Price1=1.50", "--->GO"});
  root_->Write("DistSQL/P.JPG", "jpeg");
  root_->Write("DistSQL/YQX_1.JPG", "page");
  mon_->PollNow(1);   // the off list: till 4 waits for the hand-out to all
  mon_->PollNow(0);
  EXPECT_TRUE(Exists("DistSQL/A.SQL"));
  EXPECT_EQ(LogCount("PollNow open fail 10 (2)"), 2);
  EXPECT_EQ(root_->Read("DistSQL/Till001/P.JPG"), "");
  EXPECT_EQ(root_->Read("DistSQL/Till001/Images/P.JPG"), "jpeg");
  EXPECT_EQ(root_->Read("DistSQL/Till004/YQX_1.JPG"), "page");
  EXPECT_FALSE(Exists("DistSQL/P.JPG"));   // every outbox took the picture
  std::filesystem::remove(root_->Path("DistSQL/Till002/UPD.SQL"));
  mon_->PollNow(0);
  EXPECT_FALSE(Exists("DistSQL/A.SQL"));
  // Each outbox has the script once.
  for (const char* till : {"Till001", "Till002", "Till004"}) {
    const std::string box = Outbox(std::string("DistSQL/") + till + "/UPD.SQL");
    EXPECT_EQ(box, "UPDATE Products SET Price1=1.50\r\n--->GO\r\n--ENDSEGMENT\r\n") << till;
  }
  EXPECT_EQ(brenlo::exchange::DataMonTillCounter(1), 3);
  EXPECT_EQ(brenlo::exchange::DataMonTillCounter(2), 3);
}

// A script of the input folder cut short by a kill while it ran ("<name>.SQP", renamed so before its
// run) is run again from its start at the next cycle and handed out once, never rejected; one cut
// short beside a new script of its name goes first.
TEST_F(DataMonTest, AScriptCutShortWhileItRanIsRunAgainAndHandedOutOnce) {
  struct Case {
    const char* left;   // what the kill left in the input folder
    bool newOfItsName;  // a new "P.SQL" arrived meanwhile
    double price;       // Tea's price after the cycle
  };
  const Case cases[] = {{"COMMSIN/NOW/P.SQP", false, 2.50}, {"UPDSQL/NOW/P.SQP", true, 3.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    Script(c.left, {"UPDATE Products SET Price1=2.50 WHERE PLU=1001", "--->GO"});
    std::string folder = c.left;
    folder.resize(folder.rfind('/'));
    if (c.newOfItsName) {
      Script(folder + "/P.SQL", {"UPDATE Products SET Price1=3.75 WHERE PLU=1001", "--->GO"});
      brenlo::file::FileSetTimes(root_->Path(folder + "/P.SQL"), 1700000000u);   // listed first
    }
    int counter = 0;
    for (int i = 0; i < 3; ++i) mon_->Cycle(counter);
    EXPECT_DOUBLE_EQ(Price(1001), c.price);
    EXPECT_TRUE(std::filesystem::is_empty(root_->Path(folder)));
    EXPECT_FALSE(Exists("INRejects/P.SQP") || Exists("INRejects/P.SQL"));
    const std::string box = Outbox("DistSQL/Till002/UPD.SQL");
    const std::string once = "Price1=2.50 WHERE PLU=1001\r\n--->GO\r\n--ENDSEGMENT\r\n";
    EXPECT_NE(box.find(once), std::string::npos) << box;
    EXPECT_EQ(box.find(once), box.rfind(once)) << box;
    EXPECT_EQ(c.newOfItsName, box.find("Price1=3.75") != std::string::npos) << box;
    std::filesystem::remove_all(root_->Path("DistSQL"));
  }
  EXPECT_EQ(LogCount("was cut short: run again from its start"), 2);
}

// A script whose statements committed before the master was stopped, its hand-out not done, is
// handed out at the next cycle and not run a second time: its insert would fail on its own row and
// the script would be rejected, never reaching the other tills. One cut short before its commit
// (no record of its run) runs again.
TEST_F(DataMonTest, AScriptThatRanBeforeItsHandOutIsHandedOutNotRunAgain) {
  const std::vector<std::string> insert = {"INSERT INTO Depts (DptNo, Name) VALUES (7, 'Soups')", "--->GO"};
  // The hand-out fails once after the run: a folder stands where the script is to go.
  Script("COMMSIN/NOW/D.SQL", insert);
  std::filesystem::create_directories(root_->Path("DistSQL/D.SQL"));
  int counter = 0;
  mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=7"), 1);
  EXPECT_TRUE(Exists("COMMSIN/NOW/D.SQP"));
  EXPECT_FALSE(Exists("INRejects/D.SQP") || Exists("INRejects/D.SQL"));
  std::filesystem::remove(root_->Path("DistSQL/D.SQL"));
  // A script of another name taken up before it in the next cycle leaves its mark alone.
  Script("COMMSIN/NOW/E.SQL", {"UPDATE Products SET Price1=2.50 WHERE PLU=1001", "--->GO"});
  brenlo::file::FileSetTimes(root_->Path("COMMSIN/NOW/E.SQL"), 1700000000u);   // listed first
  // As a restarted monitor finds it.
  DataMonRelease();
  mon_ = DataMonMake();
  for (int i = 0; i < 3; ++i) mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=7"), 1);
  EXPECT_TRUE(std::filesystem::is_empty(root_->Path("COMMSIN/NOW")));
  EXPECT_FALSE(Exists("INRejects/D.SQP") || Exists("INRejects/D.SQL"));
  const std::string box = Outbox("DistSQL/Till002/UPD.SQL");
  EXPECT_NE(box.find("VALUES (7, 'Soups')"), std::string::npos) << box;
  EXPECT_NE(box.find("Price1=2.50"), std::string::npos) << box;
  EXPECT_EQ(LogCount("ran before it was cut short: handed out"), 1);
  EXPECT_EQ(LogCount("was cut short: run again from its start"), 0);

  // A second script of the same name and text, cut short before its commit: it runs.
  ASSERT_EQ(DBExec("DELETE FROM Depts WHERE DptNo=7"), 1);
  Script("COMMSIN/NOW/D.SQP", insert);
  for (int i = 0; i < 3; ++i) mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=7"), 1);
  EXPECT_EQ(LogCount("was cut short: run again from its start"), 1);
  EXPECT_FALSE(Exists("INRejects/D.SQP") || Exists("INRejects/D.SQL"));
}

// The hand-out to the outboxes is on record from before the first outbox takes it: a monitor killed
// half way (some outboxes have the script, others not; the record still without them; a till fetching
// its file) and started again gives each outbox the script once.
TEST_F(DataMonTest, AHandOutCutShortGivesEachOutboxTheScriptOnce) {
  struct Case {
    const char* name;
    bool recordCut;     // the kill came between the outboxes' segments and the pass's record of them
    bool fetching;      // till 1 had renamed its update file for fetching (UPD.SQM) meanwhile
  };
  const Case cases[] = {{"recorded", false, false}, {"record cut", true, false}, {"record cut, fetching", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Till 2's update file cannot be written: a folder stands in its place.
    std::filesystem::create_directories(root_->Path("DistSQL/Till002/UPD.SQL"));
    Script("DistSQL/A.SQL", {"UPDATE Products SET Price1=1.50", "--->GO"});
    mon_->PollNow(0);
    ASSERT_TRUE(Exists("DistSQL/A.SQL"));
    if (c.recordCut) {
      const std::string record = root_->Read("DistSQL/Handout/A.SQL");
      ASSERT_NE(record.find("\r\n"), std::string::npos) << record;
      root_->Write("DistSQL/Handout/A.SQL", record.substr(0, record.find("\r\n") + 2));   // its tag alone
    }
    if (c.fetching)
      std::filesystem::rename(root_->Path("DistSQL/Till001/UPD.SQL"), root_->Path("DistSQL/Till001/UPD.SQM"));
    DataMonRelease();
    mon_ = DataMonMake();
    std::filesystem::remove(root_->Path("DistSQL/Till002/UPD.SQL"));
    mon_->PollNow(0);
    EXPECT_FALSE(Exists("DistSQL/A.SQL"));
    EXPECT_FALSE(Exists("DistSQL/Handout/A.SQL"));
    const std::string segment = "UPDATE Products SET Price1=1.50\r\n--->GO\r\n--ENDSEGMENT\r\n";
    EXPECT_EQ(Outbox(c.fetching ? "DistSQL/Till001/UPD.SQM" : "DistSQL/Till001/UPD.SQL"), segment);
    if (c.fetching) {
      EXPECT_EQ(Outbox("DistSQL/Till001/UPD.SQL"), "");
    }
    for (const char* till : {"Till002", "Till004"})
      EXPECT_EQ(Outbox(std::string("DistSQL/") + till + "/UPD.SQL"), segment) << till;
    std::filesystem::remove_all(root_->Path("DistSQL"));
  }
}

// A script replaced by a newer one of its name while an outbox still waits for it: every outbox takes
// the newer one, those that took the first as well as the one that waited; and an outbox whose update
// file cannot be written takes nothing of it, then the whole segment once it can.
TEST_F(DataMonTest, AScriptReplacedWhileAnOutboxWaitsGoesToEveryOutbox) {
  std::filesystem::create_directories(root_->Path("DistSQL/Till002/UPD.SQL"));
  Script("DistSQL/A.SQL", {"UPDATE Products SET Price1=1.50", "--->GO"});
  mon_->PollNow(0);
  ASSERT_TRUE(Exists("DistSQL/A.SQL"));
  EXPECT_EQ(LogCount("PollNow open fail 10 (2)"), 1);
  Script("DistSQL/A.NEW", {"UPDATE Products SET Price1=2.50", "--->GO"});
  std::filesystem::rename(root_->Path("DistSQL/A.NEW"), root_->Path("DistSQL/A.SQL"));
  std::filesystem::remove(root_->Path("DistSQL/Till002/UPD.SQL"));
  mon_->PollNow(0);
  EXPECT_FALSE(Exists("DistSQL/A.SQL"));
  EXPECT_FALSE(Exists("DistSQL/Handout/A.SQL"));
  const std::string first = "UPDATE Products SET Price1=1.50\r\n--->GO\r\n--ENDSEGMENT\r\n";
  const std::string second = "UPDATE Products SET Price1=2.50\r\n--->GO\r\n--ENDSEGMENT\r\n";
  EXPECT_EQ(Outbox("DistSQL/Till001/UPD.SQL"), first + second);
  EXPECT_EQ(Outbox("DistSQL/Till002/UPD.SQL"), second);
  EXPECT_EQ(Outbox("DistSQL/Till004/UPD.SQL"), first + second);
  EXPECT_FALSE(Exists("DistSQL/Till003/UPD.SQL")) << "the master takes none";
  std::filesystem::remove_all(root_->Path("DistSQL"));
}

TEST_F(DataMonTest, CsvTablesFullOrChangesAndTheOtherKinds) {
  Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (50, 1, 'Old')");
  Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (51, 1, 'Kept')");
  struct Case {
    const char* name;
    const char* content;
    long rows50, rows52;   // departments 50 and 52 afterwards
    bool rejected;
  } cases[] = {
      {"GROUPUPD.CSV", "5,Nothing\r\n", 1, 0, false},   // not a name the monitor knows: no effect
      {"DEPTUPD.CSV", "52,New,1\r\n", 1, 1, false},     // changes only
      {"DEPT.CSV", "52,Only,1\r\n", 0, 1, false},       // the whole table
      {"PAY51.TXT", "text", 0, 1, true},                  // payment methods are 1 to 50
      {"PAY8.TXT", "text", 0, 1, true},                   // no payment method 8: not taken
      {"NOTES.TXT", "text", 0, 1, true},                  // a text file of no known kind
      {"XYZ.DAT", "old", 0, 1, true},                     // old-format files: no such kind
      {"MM.DAT", "old", 0, 1, false},                     // taken, nothing loaded
      {"KBMAC02.DAT", "old", 0, 1, false},                // a macro file without macros: none kept
      {"CFGSYS.DAT", "old", 0, 1, true},                  // ends before its ninth line
      {"CFGT000.DAT", "old", 0, 1, true},                 // till numbers from 1
  };
  int counter = 0;
  for (const Case& c : cases) {
    root_->Write(std::string("COMMSIN/NOW/") + c.name, c.content);
    mon_->Cycle(counter);
    EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=50"), c.rows50) << c.name;
    EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=52"), c.rows52) << c.name;
    EXPECT_EQ(Exists(std::string("INRejects/") + c.name), c.rejected) << c.name;
    EXPECT_FALSE(Exists(std::string("COMMSIN/NOW/") + c.name)) << c.name;
  }
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=51"), 0);
  EXPECT_EQ(LogCount("CDataMon::ImportDat CFGSYS.DAT not loaded"), 1);
  EXPECT_FALSE(Exists("DATA/CFGSYS.DAT"));   // the loader's copy is gone
  // The rows the imports wrote reach the other tills as a script.
  const std::string outbox = root_->Read("DistSQL/Till002/UPD.SQL");
  EXPECT_NE(outbox.find("-->TABLE: Depts"), std::string::npos);
  EXPECT_NE(outbox.find("'Only'"), std::string::npos);
}

// Old-format files dropped into the master's inbox, CR LF as the old programs wrote them: each loads
// into its table and reaches the other tills; a printer file without the old settings file is refused.
TEST_F(DataMonTest, OldDataFilesLoadIntoTheirTablesAndReachTheOtherTills) {
  const auto lines = [](std::initializer_list<const char*> list) {
    std::string text;
    for (const char* l : list) text += std::string(l) + "\r\n";
    return text;
  };
  struct Case {
    const char* name;
    std::string content;
    const char* rows;   // a query that must find a row afterwards ("" none)
    bool rejected;
  } cases[] = {
      {"PLUMOD.DAT", lines({"Half 0.50", "Double 2.00", "", "", "", "", "", "", "Large 1.25"}),
       "SELECT * FROM PLUModifiers WHERE ModNo=9 AND Name='Large'", false},
      {"PAYMETH.DAT", lines({"2 \"Card\" 0 1 0 0 0 0 1 1", "3 \"Cheque\""}),
       "SELECT * FROM PayMeths WHERE PymNo=3 AND Name='Card'", false},
      {"SCHED002.DAT", lines({"2 D1111100 11:00 14:30 PRICE 4 $D=Lunch", "1 * 24:00 10:00 PRICE 1"}),
       "SELECT * FROM TimePlanEntrys WHERE PlanNo=2 AND EntryNo=1 AND IPam1=14 AND Monday=1 AND Sunday=0 "
       "AND StartHours=11 AND EndMins=30 AND Name='Lunch'", false},
      {"CFGP001.DAT", lines({"# till 1", "A RECEIPT COM2 THERM80 40 2 1", "B KITCHEN RPT4"}),
       "SELECT * FROM Printers WHERE TillNo=1 AND Name='KITCHEN' AND Link=3 AND Chan=4 AND Active=0", false},
  };
  root_->Write("Data/Till001/Orvant.INI", "[RMDEV]\r\nRPrinter=12 4\r\n");
  int counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root_->Write(std::string("COMMSIN/NOW/") + c.name, c.content);
    mon_->Cycle(counter);
    EXPECT_EQ(Rows(c.rows), 1);
    EXPECT_EQ(Exists(std::string("INRejects/") + c.name), c.rejected);
  }
  EXPECT_EQ(Rows("SELECT * FROM PLUModifiers"), 3);
  EXPECT_EQ(Rows("SELECT * FROM PayMeths WHERE PymNo=4"), 0);   // a line without its flags defines nothing
  EXPECT_EQ(Rows("SELECT * FROM TimePlanEntrys WHERE PlanNo=2"), 1);   // 24:00 is refused
  EXPECT_EQ(Rows("SELECT * FROM Printers WHERE TillNo=1"), 2);
  const std::string outbox = root_->Read("DistSQL/Till002/UPD.SQL");
  for (const char* table : {"PLUModifiers", "PayMeths", "TimePlanEntrys", "Printers"})
    EXPECT_NE(outbox.find(std::string("-->TABLE: ") + table), std::string::npos) << table;
  // Without the old settings file the printers of the till are not written.
  std::filesystem::remove(root_->Path("Data/Till001/Orvant.INI"));
  Sql("DELETE FROM Printers");
  root_->Write("COMMSIN/NOW/CFGP001.DAT", cases[3].content);
  mon_->Cycle(counter);
  EXPECT_TRUE(Exists("INRejects/CFGP001.DAT"));
  EXPECT_EQ(Rows("SELECT * FROM Printers"), 0);
}

// The master's stock counters set up from "STOCK.CSV": a good file writes each counter and lists it once;
// a file with a bad line (an id of 1000, a mode not known) changes nothing and is kept in the rejects.
TEST_F(DataMonTest, StockCountersComeFromStockCsv) {
  const int master = g_IsMaster;
  g_IsMaster = 1;
  struct Case {
    const char* name;
    const char* content;
    bool rejected;
    const char* log;
  } cases[] = {
      {"good", "1,Steak,10,8,E,0\r\n\r\n25,Lobster,4,4,M,2\r\n", false, "STOCK.CSV: 2 stock counters set"},
      {"again", "1,Steak,12,12,3,1\r\n", false, "STOCK.CSV: 1 stock counters set"},
      {"bad mode", "2,Soup,5,5,E,0\r\n3,Pie,5,5,X,0\r\n", true, "STOCK.CSV line 2: mode not E, 1 to 7 or M"},
      {"id 1000", "1000,Cake,5,5,E,0\r\n", true, "STOCK.CSV line 1: id not 1 to 999"},
      {"long name", "4,A name of twenty chars,5,5,E,0\r\n", true, "STOCK.CSV line 1: name longer than 19"},
      {"twice", "5,Tart,1,1,E,0\r\n5,Tart,1,1,E,0\r\n", true, "STOCK.CSV line 2: id given twice"},
  };
  int counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(root_->Path("INRejects/STOCK.CSV"));
    root_->Write("COMMSIN/NOW/STOCK.CSV", c.content);
    mon_->Cycle(counter);
    EXPECT_EQ(Exists("INRejects/STOCK.CSV"), c.rejected);
    EXPECT_FALSE(Exists("COMMSIN/NOW/STOCK.CSV"));
    EXPECT_EQ(LogCount(c.log), 1);
  }
  stock_def steak, lobster, soup;
  steak.id = 1;
  lobster.id = 25;
  soup.id = 2;
  ASSERT_EQ(StockRecGet(steak), 0);
  EXPECT_STREQ(steak.name, "Steak");
  EXPECT_EQ(steak.par, 12);
  EXPECT_EQ(steak.current, 12);
  EXPECT_EQ(steak.resetMode, '3');
  EXPECT_EQ(steak.flags, kStockListed);
  ASSERT_EQ(StockRecGet(lobster), 0);
  EXPECT_EQ(lobster.current, 4);
  EXPECT_EQ(lobster.resetMode, 'M');
  EXPECT_EQ(lobster.flags, kStockListed | kStockRefunds);
  EXPECT_EQ(StockRecGet(soup), 1) << "a rejected file sets nothing";
  std::vector<uint8_t> index;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(root_->Path("DATA/STOCK.IX"), index));
  EXPECT_EQ(index, (std::vector<uint8_t>{1, 0, 0, 0, 25, 0, 0, 0}));
  g_IsMaster = master;
}

// Old-format servers and departments (records of the older till program, "1A" live, "ZZ" deleted)
// load through the old loader; the departments' extras come from the till's own settings file.
TEST_F(DataMonTest, OldServerAndDepartmentFilesLoadThroughTheOldLoader) {
  auto record = [](const char* status, uint16_t number, size_t size, size_t nameAt, const char* name, uint16_t group = 0) {
    std::string r(size, '\0');
    std::memcpy(&r[0], status, 2);
    std::memcpy(&r[2], &number, 2);
    if (group) std::memcpy(&r[4], &group, 2);
    std::memcpy(&r[nameAt], name, std::strlen(name));
    return r;
  };
  root_->Write("COMMSIN/NOW/SRVR.DAT", record("1A", 7, 758, 4, "Ann") + record("ZZ", 8, 758, 4, "Gone"));
  int counter = 0;
  mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Servers WHERE SrvNo=7 AND Name='Ann'"), 1);
  EXPECT_EQ(Rows("SELECT * FROM Servers WHERE SrvNo=8"), 0);
  EXPECT_FALSE(Exists("INRejects/SRVR.DAT"));
  EXPECT_FALSE(Exists("DATA/SRVR.DAT"));   // the loader's copy is gone

  root_->Write("Data/Till001/Orvant.INI", "[KWNET]\r\nDEPTTICKET3=60\r\n");
  root_->Write("COMMSIN/NOW/DEPT.DAT", record("1A", 60, 36, 6, "Soups", 4));
  mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=60 AND GrpNo=4 AND Name='Soups' AND Tickets=3"), 1);
  EXPECT_FALSE(Exists("INRejects/DEPT.DAT"));
  // Without the old settings file the departments load all the same, without their extras.
  std::filesystem::remove(root_->Path("Data/Till001/Orvant.INI"));
  root_->Write("COMMSIN/NOW/DEPT.DAT", record("1A", 61, 36, 6, "Salads", 4));
  mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=61 AND Name='Salads'"), 1);
  EXPECT_FALSE(Exists("INRejects/DEPT.DAT"));
}

TEST_F(DataMonTest, KeyListsAndScreensAreLoadedAndHandedOnUnderTheirReadersNames) {
  root_->Write("COMMSIN/NOW/L12.LST",
               "[FLIST]\r\nL \"Drinks\" LIST2X4 2 1 0 0 1 3 0 0 0\r\nP 1 2 0\r\nI 21 1001 <Tea> 3 4 1 10 20 15.00\r\n");
  root_->Write("COMMSIN/NOW/SCRDEF3.DEF",
               "[FLOFF]\r\nP 1 2 0\r\nI 30 7 <Sign on> 3 4 1 1 1 10.00\r\n[FTRADE]\r\nP 1 2 0\r\n"
               "I 21 100 <Tea> 0 1 1 1 1 10.00\r\n[FPAY]\r\nP 1 2 0\r\nI 50 1 <Cash> 3 3 1 1 1 10.00\r\n[FBASE]\r\n");
  root_->Write("COMMSIN/NOW/L13.LST", "no list here\r\n");
  int counter = 0;
  mon_->Cycle(counter);
  EXPECT_EQ(Rows("SELECT * FROM ListHdrs WHERE ListNo=12"), 1);
  EXPECT_EQ(Rows("SELECT * FROM ListItems WHERE ListNo=12"), 1);
  EXPECT_GT(Rows("SELECT * FROM ListItems WHERE ListNo BETWEEN 1030 AND 1039"), 0);   // screen 3's lists
  EXPECT_EQ(Lists(), (std::vector<int>{12}));   // the master's own key list rebuilt
  EXPECT_TRUE(DataMonFlagSet(kReloadPass));
  EXPECT_TRUE(Exists("DATA/SCRDEF03.DEF"));
  for (const char* file : {"L00012.LST", "SCRDEF03.DEF"})
    EXPECT_TRUE(Exists(std::string("DistSQL/Till002/") + file)) << file;
  EXPECT_FALSE(Exists("INRejects/L12.LST"));
  EXPECT_FALSE(Exists("INRejects/SCRDEF3.DEF"));
  EXPECT_TRUE(Exists("INRejects/L13.LST"));   // a file the list reader cannot read
  EXPECT_TRUE(std::filesystem::is_empty(root_->Path("COMMSIN/NOW")));
}

TEST_F(DataMonTest, AFullScriptRequestBringsTheTillItsPicturesAndPages) {
  root_->Write("Data/Images/LOGO.JPG", "jpeg");
  root_->Write("Data/ProdInfo/YQX_1.HTM", "<p>one</p>");
  root_->Write("Data/ProdInfo/YQX_1_files/pic.png", "png");
  root_->Write("Data/ProdInfo/YQX_2.HTM", "<p>two</p>");
  root_->Write("Data/ProdInfo/OTHER.HTM", "not a page");
  EXPECT_EQ(brenlo::exchange::DBUpdateRequest(2, 0), 0);
  EXPECT_EQ(brenlo::exchange::DBUpdateRequest(0, 1), 1);   // waiting
  mon_->MakeDBScripts();
  EXPECT_EQ(brenlo::exchange::DBUpdateRequest(0, 1), 0);
  EXPECT_TRUE(Exists("DistSQL/Common/DB002.SQL"));
  EXPECT_FALSE(Exists("DistSQL/Common/DB004.SQL"));   // only the till that asked
  EXPECT_EQ(root_->Read("DistSQL/Till002/Images/LOGO.JPG"), "jpeg");
  EXPECT_EQ(root_->Read("DistSQL/Till002/YQX_2.HTM"), "<p>two</p>");
  EXPECT_TRUE(Exists("DistSQL/Till002/YQX_1.ZIP"));
  EXPECT_FALSE(Exists("DistSQL/Till002/YQX_1.HTM"));
  EXPECT_FALSE(Exists("DistSQL/Till002/OTHER.HTM"));
  EXPECT_FALSE(Exists("DistSQL/Till004/Images/LOGO.JPG"));
  EXPECT_EQ(brenlo::exchange::DataMonTillCounter(2), 1);
  EXPECT_EQ(brenlo::exchange::DataMonTillCounter(4), 0);
}

// The database script a till asked for holds the servers' passwords and the customers: it is its
// owner's alone, the whole configuration it was copied from does not stay, and one never fetched
// goes after its time.
TEST_F(DataMonTest, AFullScriptIsTheOwnersOnlyAndGoesWhenNotFetched) {
  EXPECT_EQ(brenlo::exchange::DBUpdateRequest(2, 0), 0);
  EXPECT_EQ(brenlo::exchange::DBUpdateRequest(3, 0), 0);
  mon_->MakeDBScripts();
  for (const char* made : {"DistSQL/Common/DB002.SQL", "DistSQL/Common/DB003.SQL"}) {
    struct stat st {};
    ASSERT_EQ(::stat(root_->Path(made).c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << made;
  }
  EXPECT_FALSE(Exists("DistSQL/Common/DB.SQL"));
  const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
  brenlo::file::FileSetTimes(root_->Path("DistSQL/Common/DB003.SQL"),
                             now - CDataMon::kDBScriptLifeSeconds - 1);
  EXPECT_EQ(mon_->ExpireDBScripts(now), 1);
  EXPECT_TRUE(Exists("DistSQL/Common/DB002.SQL"));
  EXPECT_FALSE(Exists("DistSQL/Common/DB003.SQL"));
}

// The change scripts handed out carry the servers' passwords and the customers: each outbox's update
// file is for the till's user alone, made new under any umask or found wider.
TEST_F(DataMonTest, TheOutboxesChangeScriptsAreTheTillUsersAlone) {
  const mode_t umask = ::umask(002);
  root_->Write("DistSQL/Till001/UPD.SQL", "");
  ASSERT_EQ(::chmod(root_->Path("DistSQL/Till001/UPD.SQL").c_str(), 0664), 0);
  Script("UPDSQL/NOW/S1.SQL", {"INSERT INTO Depts (DptNo, Name) VALUES (31, 'D')", "--->GO"});
  int counter = 0;
  mon_->Cycle(counter);
  ::umask(umask);
  for (const char* box : {"DistSQL/Till001/UPD.SQL", "DistSQL/Till002/UPD.SQL", "DistSQL/Till004/UPD.SQL"}) {
    struct stat st {};
    ASSERT_EQ(::stat(root_->Path(box).c_str(), &st), 0) << box;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << box;
    EXPECT_NE(Outbox(box).find("VALUES (31, 'D')"), std::string::npos) << box;
  }
}

TEST_F(DataMonTest, ALoadedConfigurationIsRecordedInTheTillVariables) {
  struct Case {
    const char* path;
    const char* file;
    const char* stored;   // DBLoadFile
  } cases[] = {{"C:\\Tpro\\DistSQL\\Common\\DB003.SQL", "", "DB003.SQL"},
               {"from Master", nullptr, "from Master"},
               {"C:\\Tpro\\DATA\\DEMO.SQL", "DEMO2.SQL", "DEMO2.SQL"}};
  for (const Case& c : cases) {
    CYQUtil::SetDBLoadInfo("Manual Update DB", c.path, c.file);
    std::string text;
    int32_t value = 0;
    CTillVars vars;
    ASSERT_TRUE(vars.GetText("DBLoadFile", 0, text, value)) << c.path;
    EXPECT_EQ(text, c.stored);
    ASSERT_TRUE(vars.GetText("DBLoadPath", 0, text, value));
    EXPECT_EQ(text, c.path);
    ASSERT_TRUE(vars.GetText("DBLoadSource", 0, text, value));
    EXPECT_EQ(text, "Manual Update DB");
    ASSERT_TRUE(vars.GetText("DBLoadTime", 0, text, value));
    EXPECT_EQ(text.size(), 17u) << text;   // dd.mm.yy HH:MM:SS
  }
}

TEST_F(DataMonTest, AChangedRowGoesToTheDataMastersUpdateFolder) {
  auto sent = [&] {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(root_->Path("UPDSQL/NOW"))) names.push_back(e.path().filename().string());
    return names;
  };
  CProduct product;
  ASSERT_TRUE(product.Equ(1001));
  // The update folder cannot take it: the work file stays for the next row.
  std::filesystem::remove_all(root_->Path("UPDSQL/NOW"));
  root_->Write("UPDSQL/NOW", "not a folder");
  EXPECT_EQ(CYQUtil::SqlUpdateFile(product, "Products"), 0);
  EXPECT_TRUE(Exists("WORK/Products_003.SQL"));
  EXPECT_EQ(LogCount("CYQUtil::SqlUpdateFile copy to"), 1);
  std::filesystem::remove(root_->Path("UPDSQL/NOW"));
  EXPECT_EQ(CYQUtil::SqlUpdateFile(product, "Products"), 1);
  EXPECT_FALSE(Exists("WORK/Products_003.SQL"));
  const std::vector<std::string> names = sent();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("Products_003_", 0), 0u) << names[0];
  const std::string script = root_->Read("UPDSQL/NOW/" + names[0]);
  EXPECT_EQ(script.rfind("-->NOT003\r\n", 0), 0u) << script;
  // The master's monitor leaves it to the other tills (this till already has the row).
  Sql("UPDATE Products SET Price1=7.77 WHERE PLU=1001");
  int counter = 0;
  mon_->Cycle(counter);
  EXPECT_DOUBLE_EQ(Price(1001), 7.77);
  EXPECT_TRUE(sent().empty());
  EXPECT_NE(root_->Read("DistSQL/Till002/UPD.SQL").find("-->NOT003"), std::string::npos);
}

TEST_F(DataMonTest, PaymentTextsAndLoyaltyFilesOfTheInputFolder) {
  Sql("INSERT INTO PayMeths (PymNo, Name) VALUES (7, 'Card')");
  static std::vector<std::string> calls;
  calls.clear();
  brenlo::transaction::TransactionHooks& h = brenlo::transaction::TranHooks();
  const brenlo::transaction::TransactionHooks saved = h;
  int counter = 0;
  // Without the loyalty link the files are kept in the reject folder, said once.
  root_->Write("COMMSIN/NOW/LOYHOT.TXT", "123\r\n");
  mon_->Cycle(counter);
  EXPECT_TRUE(Exists("INRejects/LOYHOT.TXT"));
  EXPECT_EQ(LogCount("Loyalty hot list not available"), 1);

  h.loyaltyHotListLoad = [](const char* path) {
    calls.push_back(std::string("hot ") + std::filesystem::path(path).filename().string());
    return 1;
  };
  h.loyaltyCreditImport = [](const char* path) {
    calls.push_back(std::string("credits ") + std::filesystem::path(path).filename().string());
    return 1;
  };
  h.loyaltyCreditReset = [] {
    calls.push_back("reset");
    return 1;
  };
  // Two lines of text become payment method 7's text, scripted for the other tills.
  root_->Write("COMMSIN/NOW/PAY7.TXT", "Thank you\r\nfor paying by card\r\n");
  root_->Write("COMMSIN/NOW/LOYHOT.TXT", "123\r\n");
  root_->Write("COMMSIN/NOW/LOYSTAFFRESET.CSV", "");
  mon_->Cycle(counter);
  CPayMeth methods;
  std::string text;
  ASSERT_TRUE(methods.TextGet(7, text));
  EXPECT_EQ(text, "Thank you\nfor paying by card\n");
  EXPECT_FALSE(Exists("INRejects/PAY7.TXT"));
  const std::string outbox = root_->Read("DistSQL/Till002/UPD.SQL");
  EXPECT_NE(outbox.find("-->TABLE: PayMeths"), std::string::npos) << outbox;
  EXPECT_NE(outbox.find("for paying by card"), std::string::npos) << outbox;
  // The hot list is loaded here and handed to the other tills as it is.
  EXPECT_EQ(root_->Read("DistSQL/Till001/LOYHOT.TXT"), "123\r\n");
  std::sort(calls.begin(), calls.end());   // one cycle: their order is the folder's
  EXPECT_EQ(calls, (std::vector<std::string>{"hot LOYHOT.TXT", "reset"}));

  // The day's staff credits wait, logged once, until the day is open.
  calls.clear();
  root_->Write("COMMSIN/NOW/LOYSTAFFSTART1.CSV", "1234,10.00\r\n");
  mon_->Cycle(counter);
  mon_->Cycle(counter);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Exists("COMMSIN/NOW/LOYSTAFFSTART1.CSV"));
  EXPECT_EQ(LogCount("CDataMon::Import pending"), 1);
  CTillData data;
  tillstate_def day;
  std::snprintf(day.DTSOD2, sizeof day.DTSOD2, "%s", "20260105060000");
  ASSERT_EQ(data.SaveTillState(0, day), 0);
  mon_->Cycle(counter);
  EXPECT_EQ(calls, (std::vector<std::string>{"credits LOYSTAFFSTART1.CSV"}));
  EXPECT_FALSE(Exists("COMMSIN/NOW/LOYSTAFFSTART1.CSV"));
  h = saved;
}

TEST_F(DataMonTest, TheExportFoldersAndTheDaysSetNumber) {
  auto folder = [&](const std::string& path) { return std::filesystem::path(path).lexically_relative(root_->Path("")).string(); };
  SysSetting("Numb", 1);
  // Which folder the export goes to.
  struct Case {
    const char* expoPath;     // the system row's ExpoPath and ExpoPathBak
    const char* expoPathBak;
    const char* settings;     // this till's settings file
    const char* made;         // a folder that exists below the root
    const char* exportFolder;
  } cases[] = {
      {"", "", "", nullptr, "COMMSOUT"},
      {"C:\\Tpro\\OUT", "", "", "OUT", "OUT"},
      {"C:\\Tpro\\GONE", "C:\\Tpro\\SPARE", "", "SPARE", "SPARE"},      // the backup takes over
      {"C:\\Tpro\\GONE", "C:\\Tpro\\GONE2", "", nullptr, "COMMSOUT"},
      {"", "", "EXPATH=C:\\Tpro\\EXP\r\n", "EXP", "EXP"},
  };
  for (const Case& c : cases) {
    Sql(brenlo::text::Format("UPDATE CfgSys SET ExpoPath='%s', ExpoPathBak='%s' WHERE Numb=1", c.expoPath, c.expoPathBak));
    WriteSettings(c.settings);
    if (c.made) std::filesystem::create_directories(root_->Path(c.made));
    mon_->InitFolders();
    EXPECT_EQ(folder(mon_->exportFolder), c.exportFolder) << c.expoPath << c.settings;
  }
  // The row's ExpoMulticon -1 leaves it to the settings file's MULTICON.
  Sql("UPDATE CfgSys SET ExpoPath='', ExpoPathBak='C:\\Tpro\\BAK', ExpoMulticon=-1 WHERE Numb=1");
  // Several sets a day: each start of day on the same date takes the next number; the end of day
  // reads back the last start of day's date and set.
  WriteSettings("MULTICON=1\r\n");
  brenlo::exchange::DataMonSetToday(20260105);
  struct Step {
    int sod;
    long today;
    int set;
    long exportDate;
  } steps[] = {{1, 20260105, 0, 20260105}, {1, 20260105, 1, 20260105}, {0, 20260106, 1, 20260105},
               {1, 20260106, 0, 20260106}};
  for (const Step& st : steps) {
    brenlo::exchange::DataMonSetToday(st.today);
    mon_->sodMode = st.sod;
    mon_->InitFolders();
    EXPECT_EQ(mon_->exportSet, st.set) << st.today;
    EXPECT_EQ(brenlo::exchange::DataMonExportDate(), st.exportDate) << st.today;
  }
  mon_->sodMode = 0;
  EXPECT_EQ(folder(mon_->exportDayFolder), "COMMSOUT/20260106");
  EXPECT_EQ(folder(mon_->backupDayFolder), "BAK/20260106");
  EXPECT_TRUE(Exists("BAK/20260106"));
  std::string text;
  int32_t value = -1;
  ASSERT_TRUE(CTillVars().GetText("SODfx", 0, text, value));
  EXPECT_EQ(text, "20260106");
  EXPECT_EQ(value, 0);
  brenlo::exchange::DataMonSetToday(0);
}

TEST_F(DataMonTest, DatedFoldersWaitForTheirDayAndGoAtItsEnd) {
  Script("UPDSQL/20260105/D.SQL", {"INSERT INTO Depts (DptNo, Name) VALUES (31, 'Dated')", "--->GO"});
  Script("UPDSQL/2026010X/E.SQL", {"INSERT INTO Depts (DptNo, Name) VALUES (32, 'Bad')", "--->GO"});
  brenlo::exchange::DataMonSetToday(20260104);
  brenlo::exchange::DataMonStartOfDay();
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=31"), 0);
  brenlo::exchange::DataMonSetToday(20260105);
  brenlo::exchange::DataMonStartOfDay();
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=31"), 1);
  EXPECT_TRUE(Exists("UPDSQL/20260105/D.SQL"));   // kept until the end of the day
  EXPECT_NE(root_->Read("DistSQL/Till001/UPD.SQL").find("'Dated'"), std::string::npos);
  brenlo::exchange::DataMonEndOfDay();
  EXPECT_FALSE(Exists("UPDSQL/20260105"));
  EXPECT_TRUE(Exists("UPDSQL/2026010X/E.SQL"));
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=32"), 0);
  brenlo::exchange::DataMonSetToday(0);
}

TEST_F(DataMonTest, FurtherFoldersFeedTheInputFolder) {
  SysSetting("ImportExEnable", 1);
  Sql("UPDATE CfgSys SET ImportExFolder1=' FEED\\${POS} ', ImportExFolder3='FEED\\shared' WHERE Numb=1");
  root_->Write("FEED/003/DEPT.CSV", "60,Fed,1\r\n");
  root_->Write("FEED/shared/A.SQL", "UPDATE Products SET Price1=3.30 WHERE PLU=1001\r\n--->GO\r\n");
  brenlo::exchange::ImportExPass();
  EXPECT_TRUE(Exists("COMMSIN/NOW/DEPT.CSV"));
  EXPECT_TRUE(Exists("COMMSIN/NOW/A.SQL"));
  EXPECT_FALSE(Exists("FEED/003/DEPT.CSV"));
  EXPECT_FALSE(Exists("FEED/shared/A.SQL"));
  EXPECT_EQ(LogCount("CDataMon::ImportEx fetch file OK"), 2);
  int counter = 0;
  mon_->Cycle(counter);
  EXPECT_DOUBLE_EQ(Price(1001), 3.30);
  EXPECT_EQ(Rows("SELECT * FROM Depts WHERE DptNo=60"), 1);
}

TEST_F(DataMonTest, TheTradingThreadReloadsWhatTheScriptsChanged) {
  static std::vector<std::string> prompts;
  prompts.clear();
  brenlo::exchange::ExchHooks().reloadPrompt = [](const char* text) { prompts.emplace_back(text); };
  SysSetting("Tills", 7);
  Sql("UPDATE CfgSys SET [Master]=2, [EowDay]=0, [Mode86]=1 WHERE Numb=1");
  PeriodName = "Weekly";
  mon_->transactionMode = 0;
  mon_->ExecSQL(Script("UPDSQL/Z.SQL", {"UPDATE CfgSys SET Tills=7", "--->GO", "UPDATE Forex SET Rate=1", "--->GO",
                                        "-->TABLE: Promos", "--->GO", "-->TABLE: MixMatchPlus", "--->GO"}));
  EXPECT_EQ(DataMonFlagNames(), "cfgsys mixmatch promos forex pass");
  brenlo::exchange::ReloadChanged();
  EXPECT_EQ(DataMonFlagNames(), "");
  EXPECT_EQ(CachedCfgSys.Tills, 7);
  EXPECT_EQ(CachedCfgSys.Master, 3);   // the master stays the one this till runs with
  EXPECT_STREQ(PeriodName, "Period");  // the week naming read again
  EXPECT_EQ(C86Feature::CurrentMode(), 1);
  EXPECT_EQ(Rows("SELECT * FROM Products WHERE PLU=100000000001000"), 1);   // the offers' products made
  EXPECT_EQ(g_RecomputeOffers.exchange(0), 1);
  for (const char* line : {"Reloading cfgsys", "Reloading mix-match data", "Reloading exchange", "Reloading special prices"})
    EXPECT_EQ(LogCount(line), 1) << line;
  EXPECT_EQ(prompts, (std::vector<std::string>{"Refreshing mix-match data...", "Refreshing exchange data...",
                                               "Refreshing special prices...", ""}));
  // Nothing set: nothing done.
  brenlo::exchange::ReloadChanged();
  EXPECT_EQ(LogCount("Reloading cfgsys"), 1);
}

TEST_F(DataMonTest, TheCardEndOfDayRunsOnceAfterTheMastersDayClosed) {
  static int runs = 0;
  runs = 0;
  brenlo::exchange::ExchHooks().eftEndOfDay = [] { return ++runs == 2 ? 35 : 0; };
  g_TillNo = 2;
  struct Step {
    int masterDay;   // the master's day as the status exchange brought it
    int session;     // this till's session state
    int runs;        // card end-of-day runs so far
  } steps[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1},   // closed once: one run
               {1, 1, 1}, {0, 1, 1},                                      // a session still open
               {1, 0, 1}, {0, 0, 2}};                                     // the terminal's error logged
  for (const Step& s : steps) {
    MasterDayKnown().started = s.masterDay;
    SetTillStateCached(2, s.session);
    mon_->CheckMasterDayEnd();
    EXPECT_EQ(runs, s.runs);
  }
  EXPECT_EQ(LogCount("EOD detected, attempting EFT EOD processing"), 2);
  EXPECT_EQ(LogCount("EOD detected but session still open!"), 1);
  EXPECT_EQ(LogCount("EFT EOD Error 35 at EOD"), 1);
  MasterDayKnown() = MasterDay{};
  g_TillNo = 3;
}

TEST_F(DataMonTest, TheMonitorThreadIsStoppedAndJoined) {
  DataMonRelease();
  mon_ = nullptr;
  auto waitFor = [](auto done) {
    for (int i = 0; i < 600 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
  };
  // Stopped before its monitor was made (a fatal start): the thread ends and is joined at once.
  brenlo::exchange::DataMonStart();
  EXPECT_TRUE(brenlo::exchange::DataMonThreadRunning());
  EXPECT_TRUE(brenlo::exchange::DataMonStop());
  EXPECT_FALSE(brenlo::exchange::DataMonThreadRunning());
  EXPECT_EQ(brenlo::exchange::DataMon(), nullptr);
  EXPECT_EQ(LogCount("ThreadDataMon started"), 0);
  // Started again and running its cycle: stopped, joined, its monitor gone.
  brenlo::exchange::DataMonStart();
  ASSERT_TRUE(waitFor([] { return brenlo::exchange::DataMon() != nullptr; }));
  EXPECT_TRUE(brenlo::exchange::DataMonStop());
  EXPECT_FALSE(brenlo::exchange::DataMonThreadRunning());
  EXPECT_EQ(brenlo::exchange::DataMon(), nullptr);
  EXPECT_EQ(LogCount("ThreadDataMon started"), 1);
  EXPECT_TRUE(brenlo::exchange::DataMonStop());   // nothing left to stop
  mon_ = DataMonMake();
}

TEST_F(DataMonTest, SoldOutScriptsGoToThisTillsUpdateFolder) {
  EXPECT_EQ(brenlo::exchange::SoldOutExec(1001, 1, [](const char*, const char*) { return false; }), 0);
  EXPECT_FALSE(Exists("UPDSQL/NOW/SoldOut.SQL"));
  EXPECT_EQ(brenlo::exchange::SoldOutExec(1001, 1, nullptr), 0);
  EXPECT_EQ(brenlo::exchange::SoldOutClear(), 0);
  EXPECT_EQ(root_->Read("UPDSQL/NOW/SoldOut.SQL"), "UPDATE Products SET [V$SoldOut]=1 WHERE PLU=1001\r\n--->GO\r\n");
  EXPECT_EQ(root_->Read("UPDSQL/NOW/SoldOutClear.SQL"), "UPDATE Products SET [V$SoldOut]=0\r\n--->GO\r\n");
  DataMonRelease();
  mon_ = nullptr;
  EXPECT_EQ(brenlo::exchange::SoldOutClear(), 1);
  mon_ = DataMonMake();
}

}  // namespace
