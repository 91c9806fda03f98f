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

void RefreshCatalogue(brenlo::sql::Connection& connection) {
  try {
    connection.Impl().RefreshCatalogue();
  } catch (const brenlo::sql::SqlError&) {
    connection.ClearErrors();
  }
}

void ReadCatalogue(brenlo::sql::Connection& connection) {
  try {
    connection.Impl().ReadAllTables();
  } catch (const brenlo::sql::SqlError&) {
    connection.ClearErrors();   // each table is then read when it is looked at
  }
}

const brenlo::sql::TableInfo* TableDescription(brenlo::sql::Connection& connection, const std::string& table) {
  try {
    return connection.Impl().TableDescription(table);
  } catch (const brenlo::sql::SqlError&) {
    connection.ClearErrors();
    return nullptr;
  }
}

namespace {
// A column of the server's catalogue (syscolumns, with its default constraint from sysconstraints);
// null when the table or the column does not exist.
const brenlo::sql::ColumnInfo* CatalogueColumn(brenlo::sql::Connection& connection, const std::string& table,
                                               const std::string& column) {
  const brenlo::sql::TableInfo* info = TableDescription(connection, table);
  const int index = info ? info->Find(column) : -1;
  return index < 0 ? nullptr : &info->columns[static_cast<size_t>(index)];
}
}  // namespace

int ColumnValueKind(brenlo::sql::Connection& connection, const std::string& table, const std::string& column) {
  const brenlo::sql::ColumnInfo* c = CatalogueColumn(connection, table, column);
  return c ? static_cast<int>(c->type.Delivered()) : -1;
}

bool ColumnDefaultName(brenlo::sql::Connection& connection, const std::string& table,
                       const std::string& column, std::string& name) {
  const brenlo::sql::ColumnInfo* c = CatalogueColumn(connection, table, column);
  if (!c || !c->HasDefault() || c->defaultName.empty()) return false;
  name = c->defaultName;
  return true;
}

}  // namespace brenlo::setup
