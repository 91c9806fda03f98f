/*
 * Turns databases into comparable text for the set-up tests and captures what the library reports
 * while they run. Layout and RowsText query through KWDBApp()'s connection, so they see the
 * currently selected database. Snapshot therefore selects its database first, joins both texts for
 * each name from DatabaseTables, then selects BRENLODB81 again. Message boxes and log lines arrive
 * through callbacks that are installed before a test's work and taken out after it.
 */
#include "db/tests/setup_Support.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/tests/records_Support.h"
#include "platform/paths/Paths.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

namespace setuptest {

void NewRootTest::SetUp() {
  root_ = std::make_unique<brenlo::paths::TempRoot>();
  kwdbtest::ClearLog();
  DBSetLog(&kwdbtest::CaptureLog);
  // A failed assertion leaves this function at once; googletest then skips the test body but still
  // runs TearDown.
  ASSERT_EQ(DBConnect(kwdbtest::kBase, "", "", "BRENLODB81"), 1);
  KWDBApp().m_NewDatabase = 0;
  // The second clearing drops what connecting logged, so LoggedErrorNumbers counts from the test's
  // own calls.
  kwdbtest::ClearLog();
}

// The connection is closed while the log callback and the root still exist; the root goes last,
// when the library has let go of the files below it.
void NewRootTest::TearDown() {
  DBClose();
  DBSetLog(nullptr);
  root_.reset();
}

namespace {

// Guards g_boxes, so that a box raised on another thread cannot race with Texts().
std::mutex g_boxMutex;
std::vector<std::string> g_boxes;

// Answers 1 at once, so no test waits for a user. A null text is recorded as an empty string,
// which keeps the count of boxes right.
int CatchBox(const char* text, const char*, unsigned) {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  g_boxes.push_back(text ? text : "");
  return 1;
}

// Opens a recordset on the calling thread's connection; false when it cannot be opened.
bool SetupOpenRows(brenlo::sql::Recordset& rs, const std::string& sql) {
  CDBConn* conn = KWDBApp().GetConnection(1);
  if (!conn) return false;
  try {
    rs.Open(conn->Connection(), sql, brenlo::sql::CursorType::Static, false);
    return true;
  } catch (const brenlo::sql::SqlError&) {
    // Without this the errors of the failed open would stay on the connection for later calls to
    // find.
    conn->Connection().ClearErrors();
    return false;
  }
}

// Keeps null apart from empty text and writes bytes as hex, so 0A FF becomes "0x0AFF". A value
// that cannot be turned into text gives "<?>" instead of ending the whole listing with an
// exception.
std::string SetupValueText(const brenlo::sql::Variant& v) {
  using brenlo::sql::VarType;
  if (v.IsNull()) return "<null>";
  if (v.Type() == VarType::Bytes) {
    std::string hex;
    for (uint8_t b : v.RawBytes()) hex += brenlo::text::Format("%02X", b);
    return "0x" + hex;
  }
  try {
    return v.AsText();
  } catch (const brenlo::sql::SqlError&) {
    return "<?>";
  }
}

}  // namespace

// The recorded list and the callback are shared by all instances, so keep one alive at a time: a
// second would empty the first one's list, and its destructor would stop the catching for both.
MessageBoxes::MessageBoxes() {
  {
    std::lock_guard<std::mutex> lock(g_boxMutex);
    g_boxes.clear();
  }
  DBSetMessageBox(&CatchBox);
}

MessageBoxes::~MessageBoxes() { DBSetMessageBox(nullptr); }

std::vector<std::string> MessageBoxes::Texts() const {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  return g_boxes;
}

std::vector<std::string> Layout(const std::string& table) {
  std::vector<std::string> out;
  brenlo::sql::Recordset rs;
  // The condition 1=0 matches no row, so the field descriptions come back without data. The
  // brackets allow table names that are reserved words.
  if (!SetupOpenRows(rs, "SELECT * FROM [" + table + "] WHERE 1=0")) return out;
  for (int i = 0; i < rs.FieldCount(); ++i)
    out.push_back(brenlo::text::Format("%s:%d:%ld", rs.FieldName(i).c_str(), static_cast<int>(rs.FieldType(i)),
                                       rs.FieldDefinedSize(i)));
  return out;
}

std::vector<std::string> ColumnNames(const std::string& table) {
  std::vector<std::string> out;
  // Cuts at the first colon, so "PLU:3:0" gives "PLU".
  for (const std::string& entry : Layout(table)) out.push_back(entry.substr(0, entry.find(':')));
  return out;
}

std::vector<std::string> RowsText(const std::string& table) {
  std::vector<std::string> out;
  brenlo::sql::Recordset rs;
  if (!SetupOpenRows(rs, "SELECT * FROM [" + table + "]")) return out;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string line;
    // Each value ends with a bar, so a row of 1, null and empty text reads "1|<null>||".
    for (int i = 0; i < rs.FieldCount(); ++i) line += SetupValueText(rs.GetValue(i)) + "|";
    out.push_back(line);
  }
  // Sorted as plain text, so "10|" comes before "2|". This makes two listings comparable whatever
  // order the server returned the rows in.
  std::sort(out.begin(), out.end());
  return out;
}

std::set<std::string> DatabaseTables(const std::string& database) {
  std::set<std::string> tables;
  CDBConn* conn = KWDBApp().GetConnection(1);
  // A PostgreSQL session can list just its current database; any other name gives an empty set, so
  // select the database first, as Snapshot does. Without such a session the SQLite file is read
  // directly, whichever database is selected.
  if (brenlo::sql::PgSession* pg = conn ? conn->Connection().Impl().Pg() : nullptr) {
    // On PostgreSQL: the tables of the current database by the names they were created with.
    if (!brenlo::text::EqualNoCase(pg->CurrentName(), database)) return tables;
    // The table's description, where there is one, takes precedence over relname. Relkind 'r'
    // keeps indexes, views and sequences out.
    brenlo::sql::PgResult r = pg->Exec(
        "SELECT coalesce(obj_description(oid, 'pg_class'), relname) FROM pg_class WHERE relkind = 'r' AND "
        "relnamespace = 'public'::regnamespace");
    for (int i = 0; i < r.Rows(); ++i) tables.insert(brenlo::text::Utf8ToCp1252(r.Text(i, 0)));
    return tables;
  }
  const std::string file = brenlo::paths::InstallRoot() + "/SQLDATA/" +
                           brenlo::paths::FindNoCase(brenlo::paths::InstallRoot() + "/SQLDATA", database + ".db");
  sqlite3* db = nullptr;
  // Opened read-only and without the create flag, so looking for a missing database does not bring
  // it into being; the set just stays empty.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &stmt, nullptr) ==
        SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Names such as "sqlite_sequence" would otherwise turn up as extras when the set is
        // compared with the defined tables.
        if (name.find('$') == std::string::npos && name.rfind("sqlite_", 0) != 0) tables.insert(name);
      }
      sqlite3_finalize(stmt);
    }
  }
  // Stands outside the success branch because SQLite usually hands back a handle even when opening
  // fails; closing a null handle does nothing.
  sqlite3_close(db);
  return tables;
}

std::string Snapshot(const std::string& database) {
  std::string text;
  // A failed selection becomes part of the text, so two failed snapshots would compare equal; a
  // caller should also check for a table it expects.
  if (!DBSetDefaultDB(database.c_str())) return "<cannot select " + database + ">";
  for (const std::string& table : DatabaseTables(database)) {
    text += "TABLE " + table + "\n";
    for (const std::string& column : Layout(table)) text += "  " + column + "\n";
    for (const std::string& row : RowsText(table)) text += "  " + row + "\n";
  }
  DBSetDefaultDB("BRENLODB81");
  return text;
}

// An empty string still counts as text; null alone switches to the number. The trace names the
// SELECT and the column, since failures from a loop over cases would otherwise look alike.
void ExpectColumn(const char* select, const char* column, int number, const char* text) {
  SCOPED_TRACE(std::string(select) + " " + column);
  if (text) {
    EXPECT_EQ(recordstest::Value(select, column), text);
  } else {
    EXPECT_EQ(recordstest::IntValue(select, column), number);
  }
}

std::multiset<int> LoggedErrorNumbers() {
  std::multiset<int> numbers;
  for (const std::string& line : kwdbtest::LogLines()) {
    if (line.rfind("Error at ", 0) != 0) continue;
    // "Error at " is nine characters long, so the search from 9 finds the blank after the next
    // word, and what follows is read as hex: "Error at Step 6F3" gives 1779. Repeated numbers are
    // kept, so the size of the result counts errors.
    const size_t hex = line.find(' ', 9);
    if (hex != std::string::npos) numbers.insert(static_cast<int>(std::strtol(line.c_str() + hex + 1, nullptr, 16)));
  }
  return numbers;
}

}  // namespace setuptest
