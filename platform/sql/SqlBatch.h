// Runs a batch of T-SQL as the system writes it: statements without separators, IF [NOT] EXISTS ...
// ELSE, IF (SELECT ...) = 'x', BEGIN ... END, USE, SET IDENTITY_INSERT, CREATE DATABASE, the data and
// definition statements, and the login statements that mean nothing here.
#pragma once
#include <string>
#include <vector>

#include "platform/sql/Variant.h"

struct sqlite3_stmt;

namespace brenlo::sql {

class ConnectionImpl;
class DbHandle;
struct KeptStatement;
struct Stored;
struct Translated;

// Runs the batch; returns the rows the last data statement changed. Statement failures are added to
// the connection's errors; the first one is thrown after the batch (or at once when it ends it).
long RunBatch(ConnectionImpl& conn, const std::string& tsql, const std::vector<Variant>* bound);

// Runs one statement with bound values as RunBatch does, through what `kept` keeps of it from its
// earlier runs: on SQLite its translation when that still holds on the current database (else the
// text is run and its new translation kept); on PostgreSQL the session's own kept translation.
long RunKeptStatement(ConnectionImpl& conn, const std::string& tsql, const std::vector<Variant>& bound, KeptStatement& kept);

// Prepares a translated statement on the handle (from its cache), binds its parameters and maps
// SQLite's failure into SQL Server's error. The statement belongs to the cache; the parameters are
// bound where they stand, so they must last until the statement is reset.
sqlite3_stmt* PrepareTranslated(DbHandle& h, const Translated& tr);
// The same with the statement's parameters taken from params (a kept translation filled anew).
sqlite3_stmt* PrepareWith(DbHandle& h, const Translated& tr, const std::vector<Stored>& params);
// The same for a kept statement: the statement it took from the cache last time while the cache
// still holds it, else the cache's (kept for the next run).
// changed (the kept statement's own params only): the values to bind again, the others being bound as
// they stand from its last run.
sqlite3_stmt* PrepareKept(DbHandle& h, const Translated& tr, const std::vector<Stored>& params, KeptStatement& kept,
                          const std::vector<char>* changed = nullptr);
// Steps a prepared statement to its end; returns the rows it changed.
long StepToEnd(DbHandle& h, sqlite3_stmt* stmt, const Translated* tr);
// Maps the handle's last SQLite failure into SQL Server's error and throws it.
[[noreturn]] void ThrowSqliteError(DbHandle& h, int rc, const Translated* tr);

}  // namespace brenlo::sql
