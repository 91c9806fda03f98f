// Creation and upgrade of the configuration, operational and users databases on the calling thread's
// pooled connection.
#include "db/setup/SetupDB.h"

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/setup/Conversions.h"
#include "db/setup/SeedRows.h"
#include "db/setup/SetupSql.h"
#include "db/setup/SetupSteps.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"

namespace brenlo::setup {
namespace {

// Statements go through the library's executor, which reports a failure to the library log. The
// look-ups read the connection's descriptions of the tables (all of them in one pass at the first),
// checked against changes of the schema at the first look-up and after every statement the sink sent
// (which may have changed it; a check then also keeps the next statement from dropping the
// descriptions just read).
class LibrarySink : public StatementSink {
 public:
  bool Exec(const std::string& sql) override {
    sent_ = true;
    return KWDBApp().Exec(sql.c_str()) != 0;
  }

  int ColumnKind(const std::string& table, const std::string& column) override {
    brenlo::sql::Connection* c = Catalogue();
    return c ? ColumnValueKind(*c, table, column) : -1;
  }

  bool DefaultConstraint(const std::string& table, const std::string& column, std::string& name) override {
    brenlo::sql::Connection* c = Catalogue();
    return c && ColumnDefaultName(*c, table, column, name);
  }

  void Convert(ConversionId id, const std::string& table) override {
    sent_ = true;
    RunConversion(id, table);
  }

  const brenlo::sql::TableInfo* Describe(const std::string& table) override {
    brenlo::sql::Connection* c = Catalogue();
    return c ? TableDescription(*c, table) : nullptr;
  }

  // As the library's executor reports a statement that failed.
  void Refused(const std::string&, const brenlo::sql::ServerError& error) override {
    CDBConn* conn = KWDBApp().GetConnection(1);
    if (!conn) return;
    conn->Connection().Impl().AddError(error.Native(), error.what());
    KWDBApp().ReportError(error, kExecFailureLocation);
  }

 private:
  static constexpr int kExecFailureLocation = 21;   // where CKWDB5App::Exec reports a failure
  bool sent_ = true;   // a statement may have changed the schema since the last check

  bool read_ = false;   // the whole catalogue has been read in one pass

  brenlo::sql::Connection* Catalogue() {
    CDBConn* conn = KWDBApp().GetConnection(1);
    if (!conn) return nullptr;
    if (sent_) RefreshCatalogue(conn->Connection());
    if (!read_) ReadCatalogue(conn->Connection());
    sent_ = false;
    read_ = true;
    return &conn->Connection();
  }
};

// Steps 1 to 3 of creating a database: "USE Master", the connection, CREATE DATABASE. Returns the
// connection, or null (after the message box when `boxes`) when one of them failed; `created` tells
// whether CREATE DATABASE succeeded.
CDBConn* CreateDatabase(const std::string* fixedName, bool boxes, std::string& name, bool& created) {
  created = false;
  if (!KWDBApp().Exec("USE Master")) {
    if (boxes) DBMessageBox("Could not do use MASTER", "", 0);
    return nullptr;
  }
  CDBConn* conn = KWDBApp().GetConnection(1);
  if (!conn) {
    if (boxes) DBMessageBox("Could not get connection", "", 0);
    return nullptr;
  }
  name = fixedName ? *fixedName : conn->m_DefaultDB;
  // A damaged database is kept aside and said so, never made anew over it without a word.
  if (const std::string kept = conn->Connection().SetAsideDamaged(name); !kept.empty())
    DBLogPrintf("Database %s is damaged: kept as %s, made anew", name.c_str(), kept.c_str());
  created = KWDBApp().Exec(
                CreateDatabaseSql(name, KWDBApp().m_ServerVersion, CKWDB5App::DataFolder()).c_str()) != 0;
  return conn;
}

// The set-up of a database with a fixed name and no checks beyond its selection: when the database
// cannot be selected nothing more runs, so that no table lands in whatever database is current.
int SetupFixedDatabase(const char* dbName, std::span<const TableDef> tables) {
  const std::string fixed = dbName;
  std::string name;
  bool created = false;
  if (!CreateDatabase(&fixed, false, name, created)) return 1;
  if (KWDBApp().Exec(("USE " + name).c_str())) {
    LibrarySink sink;
    RunTableSteps(tables, sink);
  } else {
    DBLogPrintf("Set-up of %s stopped: the database cannot be selected", name.c_str());
  }
  RestoreDefaultDatabase();
  return 1;
}

}  // namespace

void RestoreDefaultDatabase() {
  CDBConn* conn = KWDBApp().GetConnection(0);
  if (!conn) return;
  try {
    conn->Connection().UseDatabase(conn->m_DefaultDB);
  } catch (const brenlo::sql::SqlError& e) {
    KWDBApp().ReportError(e, 21);
  }
}

SeedSink LibrarySeedSink() {
  return [](const std::string& sql) { KWDBApp().ExecSeed(sql.c_str()); };
}

}  // namespace brenlo::setup

using namespace brenlo::setup;

int SetupDB1() {
  std::string name;
  bool created = false;
  if (!CreateDatabase(nullptr, true, name, created)) return 0;
  if (created) KWDBApp().m_NewDatabase = 1;
  const std::string use = "USE " + name;
  if (!KWDBApp().Exec(use.c_str())) {
    const std::string text = "Error 1: " + use +
                             brenlo::text::Format(" V=%d N=%d", KWDBApp().m_ServerVersion,
                                                  KWDBApp().m_NewDatabase);
    DBMessageBox(text.c_str(), "", 0);
    return 0;
  }
  LibrarySink sink;
  RunTableSteps(ConfigTables(), sink);
  RestoreDefaultDatabase();
  return 1;
}

int SetupOpDB() { return SetupFixedDatabase("BRENLODB82", OperationalTables()); }

int SetupUsersDB() { return SetupFixedDatabase("BRENLOQUIL", UsersTables()); }

extern "C" {
KWDB8_API int DBSetupDB1() { return SetupDB1(); }
KWDB8_API int DBSetupDB2() { return SetupOpDB(); }
KWDB8_API int DBSetupDB3() { return SetupUsersDB(); }
KWDB8_API int DBSetupInitialAccess() { return SetupInitialAccess(); }
}
