/*
 * Gives each database test a fresh temporary root, a connected default database and a log it can
 * search. SetUp installs CaptureLog as the library's sink, and tests read the lines back through
 * LogLines and CountLogLines. The log is shared by all threads and guarded by one mutex. CItem is
 * the sample table on top of this, moving rows between the recordset and m_Rec.
 */
#include "db/tests/core_Support.h"

#include <cstdarg>
#include <mutex>

#include "db/KWDB8.h"
#include "platform/text/Text.h"

namespace kwdbtest {

const char* const kBase = "Provider=SQLOLEDB;Server=\\BRENLOSQL";

namespace {
std::mutex g_logMutex;
std::vector<std::string> g_log;
}  // namespace

void CaptureLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string line = brenlo::text::FormatV(fmt, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.push_back(std::move(line));
}

// Returns a copy, so callers can loop over it while other threads go on logging.
std::vector<std::string> LogLines() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_log;
}

void ClearLog() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_log.clear();
}

// Counts lines, not occurrences, by substring: "DBConn count 5" would also match "DBConn count
// 50".
int CountLogLines(const std::string& text) {
  int n = 0;
  for (const std::string& line : LogLines())
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

void CoreDbTest::SetUp() {
  root_ = std::make_unique<brenlo::paths::TempRoot>();
  if (OnPostgres()) {
    if (!brenlo::testkit::TestPgServer()) GTEST_SKIP() << brenlo::testkit::kNoTestPgServer;
    pgPrefix_ = brenlo::testkit::MapTestPgServer();
    ASSERT_FALSE(pgPrefix_.empty());
  }
  ClearLog();
  DBSetLog(&CaptureLog);
  ASSERT_EQ(DBConnect(kBase, "", "", "BRENLODB81"), 1);
  DBExec("CREATE DATABASE BRENLODB81");
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  // Drops what connecting and creating the database logged, so a test counts from zero.
  ClearLog();
}

void CoreDbTest::TearDown() {
  // Connections close first, because PostgreSQL does not drop a database that still has sessions.
  DBClose();
  DBSetLog(nullptr);
  brenlo::testkit::DropTestPgDatabases(pgPrefix_);
  root_.reset();
}

const char* const kCreateItems =
    "CREATE TABLE Items (ID INT NOT NULL PRIMARY KEY, Name VARCHAR(20) NULL, Price MONEY NULL, Qty INT NULL,"
    " Flag BIT NULL, Ratio FLOAT NULL, Img IMAGE NULL, Stamp DATETIME NULL, Big BIGINT NULL)";

CItem::CItem() {
  m_TableName = "Items";
  m_Keys[0] = "ID";
  m_Order = "ID";
}

int CItem::StructureTo() {
  ++m_Loads;
  // Starts from a fresh record, so a NULL Price leaves the default instead of the previous row's
  // value.
  ItemRec rec;
  GetField("ID", rec.id);
  GetField("Name", rec.name, sizeof rec.name);
  if (!IsNull("Price")) GetFieldAmt("Price", rec.price);
  GetField("Qty", rec.qty);
  m_Rec = rec;
  return 1;
}

int CItem::StructureFrom() {
  SetField("ID", m_Rec.id);
  SetField("Name", m_Rec.name);
  SetFieldAmt("Price", m_Rec.price);
  SetField("Qty", m_Rec.qty);
  return 1;
}

int CItem::ImportCSVBody(CStdioFile& file, int mode) {
  if (mode) DeleteAll();
  std::string line;
  int stored = 0;
  while (file.ReadString(line)) {
    int pos = 0;
    std::string name;
    ItemRec rec;
    if (!CSVParse(line.c_str(), pos, rec.id) || !CSVParse(line.c_str(), pos, name) ||
        !CSVParse(line.c_str(), pos, rec.price) || name.size() >= sizeof rec.name) {
      // A zero result ends the import; otherwise only this line is skipped.
      if (!ImportCSVError(line.c_str())) break;
      continue;
    }
    // An ID already stored is updated, so of two lines with the same ID the later wins.
    if (!OpenGet(("SELECT * FROM Items WHERE ID=" + std::to_string(rec.id)).c_str()) && !AddNew()) continue;
    std::snprintf(rec.name, sizeof rec.name, "%s", name.c_str());
    m_Rec = rec;
    stored += Update(0);
  }
  return stored > 0 ? 1 : 0;
}

}  // namespace kwdbtest
