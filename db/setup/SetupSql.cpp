// Statements and catalogue look-ups of the database set-up that depend on the server.
#include "db/setup/SetupSql.h"

#include "platform/sql/Connection.h"

namespace brenlo::setup {

std::string CreateDatabaseSql(const std::string& name, int serverVersion, const std::string& dataFolder) {
  std::string sql = "CREATE DATABASE " + name;
  if (serverVersion < 10)
    sql += " ON (NAME=" + name + ",FILENAME=" +
           brenlo::sql::QuoteLiteral("C:\\" + dataFolder + "\\DATA\\" + name + ".MDF") + ")";
  return sql;
}

bool ColumnDefaultName(brenlo::sql::Connection& connection, const std::string& table,
                       const std::string& column, std::string& name) {
  (void)connection;
  (void)table;
  (void)column;
  (void)name;
  return false;
}

}  // namespace brenlo::setup
