// Statements, catalogue look-ups and connection handling of the database set-up that depend on the server.
#pragma once
#include "db/KWDB8Api.h"
#include <string>

namespace brenlo::sql {
class Connection;
}

namespace brenlo::setup {

// "CREATE DATABASE <name>", with the data file named below the server's data folder for servers
// before version 10: ... ON (NAME=<name>,FILENAME='C:\<folder>\DATA\<name>.MDF').
KWDB8_API std::string CreateDatabaseSql(const std::string& name, int serverVersion, const std::string& dataFolder);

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
