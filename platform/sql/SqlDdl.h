// The data-definition statements the system's creation and upgrade steps write: CREATE TABLE,
// ALTER TABLE (ADD columns or constraints, ALTER COLUMN, DROP COLUMN / CONSTRAINT), CREATE and DROP
// INDEX, DROP TABLE and sp_rename. Each keeps the catalogue and SQLite's schema in step, and an
// object that exists already fails with SQL Server's number and text.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/sql/ServerError.h"
#include "platform/sql/SqlLexer.h"

namespace brenlo::sql {

class DbHandle;

void CreateTable(DbHandle& h, const std::vector<Token>& t, size_t b, size_t e);
void CreateIndex(DbHandle& h, const std::vector<Token>& t, size_t b, size_t e);
void AlterTable(DbHandle& h, const std::vector<Token>& t, size_t b, size_t e);
void DropObject(DbHandle& h, const std::vector<Token>& t, size_t b, size_t e);
// EXEC sp_rename 'Table.Column', 'NewName', 'COLUMN' and sp_rename 'Table', 'NewName'.
void Rename(DbHandle& h, const std::vector<Token>& t, size_t b, size_t e);

// A name for a key or default that the statement leaves unnamed, as SQL Server makes one
// ("DF__Table__Column__1A2B3C4D").
std::string GeneratedObjectName(const char* kind, const std::string& table, const std::string& column);

// The failures of a creation whose object exists, as the statements above raise them (so that a
// caller that knows the object exists can report the same failure without sending the statement).
ServerError ObjectExistsError(const std::string& name);                              // 2714
ServerError ColumnExistsError(const std::string& column, const std::string& table);  // 2705
ServerError IndexExistsError(const std::string& index, const std::string& table);    // 1913

}  // namespace brenlo::sql
