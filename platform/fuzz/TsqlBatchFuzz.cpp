// T-SQL batches as the system writes them, run on a connection to a small database: every failure
// must be an SqlError, never a crash or another exception.
#include <cstdint>
#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/sql/Connection.h"

namespace {

brenlo::sql::Connection& Db() {
  static brenlo::paths::TempRoot root;
  static brenlo::sql::Connection conn;
  if (!conn.IsOpen()) {
    conn.Open("Provider=SQLOLEDB;Server=\\BRENLOSQL;Database=BRENLODB81");
    conn.Execute("CREATE DATABASE BRENLODB81");
    conn.Execute("USE BRENLODB81");
    conn.Execute("CREATE TABLE Items (ID INT NOT NULL PRIMARY KEY, Name VARCHAR(20) NULL, Price MONEY NULL,"
                 " Qty DECIMAL(9,3) NULL, Flag BIT NULL, Stamp DATETIME NULL, Code CHAR(4) NULL,"
                 " Seq INT IDENTITY(1,1) NOT NULL)");
    conn.Execute("INSERT INTO Items (ID, Name, Price, Qty, Flag, Stamp, Code)"
                 " VALUES (1, 'Beer', 2.5, 1.5, 1, '2026-12-17 10:00:00', 'AB')");
  }
  return conn;
}

}  // namespace

// The database is made before the first input, whose time must not include it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Db();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brenlo::sql::Connection& conn = Db();
  try {
    conn.Execute(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const brenlo::sql::SqlError&) {
  }
  conn.ClearErrors();
  return 0;
}
