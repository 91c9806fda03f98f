// Statements and catalogue look-ups of the database set-up that depend on the server.
#include "db/setup/SetupSql.h"

#include "platform/sql/Catalogue.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionImpl.h"

namespace brenlo::setup {

std::string CreateDatabaseSql(const std::string& name, int serverVersion, const std::string& dataFolder) {
  std::string sql = "CREATE DATABASE " + name;
  if (serverVersion < 10)
    sql += " ON (NAME=" + name + ",FILENAME=" +
           brenlo::sql::QuoteLiteral("C:\\" + dataFolder + "\\DATA\\" + name + ".MDF") + ")";
  return sql;
}

// The server's catalogue of columns and their default constraints (sysconstraints joined to syscolumns).
bool ColumnDefaultName(brenlo::sql::Connection& connection, const std::string& table,
                       const std::string& column, std::string& name) {
  try {
    const brenlo::sql::TableInfo* info = connection.Impl().Current().Cat().Table(table);
    const int index = info ? info->Find(column) : -1;
    if (index < 0) return false;
    const brenlo::sql::ColumnInfo& c = info->columns[static_cast<size_t>(index)];
    if (!c.HasDefault() || c.defaultName.empty()) return false;
    name = c.defaultName;
    return true;
  } catch (const brenlo::sql::SqlError&) {
    return false;
  }
}

}  // namespace brenlo::setup
