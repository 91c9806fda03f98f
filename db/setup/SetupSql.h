// Statements and catalogue look-ups of the database set-up that depend on the server.
#pragma once
#include <string>

namespace brenlo::sql {
class Connection;
}

namespace brenlo::setup {

// "CREATE DATABASE <name>", with the data file named below the server's data folder for servers
// before version 10: ... ON (NAME=<name>,FILENAME='C:\<folder>\DATA\<name>.MDF').
std::string CreateDatabaseSql(const std::string& name, int serverVersion, const std::string& dataFolder);

// The name of the default constraint of a column of the current database; false when the column has
// no default (or the table or column does not exist).
bool ColumnDefaultName(brenlo::sql::Connection& connection, const std::string& table,
                       const std::string& column, std::string& name);

}  // namespace brenlo::setup
