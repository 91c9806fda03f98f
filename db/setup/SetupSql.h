// Statements, catalogue look-ups and connection handling of the database set-up that depend on the server.
#pragma once
#include "db/KWDB8Api.h"
#include <string>

namespace brenlo::sql {
class Connection;
struct TableInfo;
}  // namespace brenlo::sql

namespace brenlo::setup {

// "CREATE DATABASE <name>", with the data file named below the server's data folder for servers
// before version 10: ... ON (NAME=<name>,FILENAME='C:\<folder>\DATA\<name>.MDF').
KWDB8_API std::string CreateDatabaseSql(const std::string& name, int serverVersion, const std::string& dataFolder);

// Drops the descriptions of the current database's tables that a change of its schema made stale, as
// every statement does first (the connection's own changes drop them at once; another connection's
// are found by this check).
void RefreshCatalogue(brenlo::sql::Connection& connection);

// Reads the descriptions of all tables of the current database in one pass (a set-up looks at each).
void ReadCatalogue(brenlo::sql::Connection& connection);

// The description of a table of the current database in the server's catalogue, read once and kept
// until a change of the schema drops it; null when the table does not exist or the catalogue cannot
// be read.
const brenlo::sql::TableInfo* TableDescription(brenlo::sql::Connection& connection, const std::string& table);

// The kind of value a column of the current database delivers (brenlo::sql::VarType as a number); -1
// when the table or the column does not exist.
int ColumnValueKind(brenlo::sql::Connection& connection, const std::string& table, const std::string& column);

// The name of the default constraint of a column of the current database; false when the column has
// no default (or the table or column does not exist).
bool ColumnDefaultName(brenlo::sql::Connection& connection, const std::string& table,
                       const std::string& column, std::string& name);

// Gives the calling thread's pooled connection its own default database again (after a set-up or
// seeding that selected another one).
void RestoreDefaultDatabase();

}  // namespace brenlo::setup
