/*
 * Gives each record test a private database and reads stored values back through plain selects.
 * SetUp prepares a template once, copies it into a fresh root, connects, and clears the log last
 * so that set-up messages do not count. The log is one list behind one lock, filled by the sink
 * and read by LogLines. TearDown closes the connection before the root goes away.
 */
#include "db/tests/records_Support.h"

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"

#include <cstdarg>
#include <mutex>

#include "platform/text/Text.h"

namespace recordstest {
namespace {

std::mutex g_recordsLogLock;
std::vector<std::string> g_recordsLog;

void RecordsLogSink(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string line = brenlo::text::FormatV(fmt, args);
  va_end(args);
  std::lock_guard<std::mutex> hold(g_recordsLogLock);
  g_recordsLog.push_back(std::move(line));
}

}  // namespace

// Returns a copy taken under the lock, so a caller can walk through it while new lines arrive.
std::vector<std::string> LogLines() {
  std::lock_guard<std::mutex> hold(g_recordsLogLock);
  return g_recordsLog;
}

void ClearLog() {
  std::lock_guard<std::mutex> hold(g_recordsLogLock);
  g_recordsLog.clear();
}

void RecordsDbTest::SetUp() {
  root_ = std::make_unique<brenlo::paths::TempRoot>();
  DBSetLog(&RecordsLogSink);
  // The configuration database is made once for this build of the program, then copied.
  static const std::string prepared = brenlo::paths::PreparedRoot("records_db_template", [] {
    // Closing before and after keeps an earlier connection out of the template and leaves its
    // files free to be copied.
    DBClose();
    const bool made = DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81") == 1 && SetupDB1() == 1;
    DBClose();
    return made;
  });
  ASSERT_TRUE(brenlo::paths::CopyPrepared(prepared, "SQLDATA", *root_)) << "database set-up failed";
  ASSERT_EQ(DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81"), 1);
  ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
  ClearLog();
}

void RecordsDbTest::TearDown() {
  DBClose();
  DBSetLog(nullptr);
  root_.reset();
}

bool Sql(const std::string& sql) {
  const bool ok = DBExec(sql.c_str()) == 1;
  EXPECT_TRUE(ok) << sql;
  return ok;
}

std::string Value(const std::string& select, const char* column) {
  RowProbe probe;
  if (!probe.OpenGet(select.c_str())) return "<no row>";
  std::string text;
  if (!probe.GetField(column, text)) return "<no column>";
  return text;
}

int IntValue(const std::string& select, const char* column) {
  RowProbe probe;
  // This start value survives when the row or the column is missing, so a failed read is not
  // mistaken for a stored 0.
  int value = -12345;
  if (probe.OpenGet(select.c_str())) probe.GetField(column, value);
  return value;
}

int AmtValue(const std::string& select, const char* column) {
  RowProbe probe;
  int value = -12345;
  if (probe.OpenGet(select.c_str())) probe.GetFieldAmt(column, value);
  return value;
}

long Rows(const std::string& select) {
  RowProbe probe;
  return probe.Count(select.c_str());
}

}  // namespace recordstest
