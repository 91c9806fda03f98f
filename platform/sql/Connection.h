// A connection to the system's databases: the stand-in for an ADO connection to SQL Server.
//
// Each database (BRENLODB81, BRENLODB82, BRENLOQUIL, BRENLODBWRK, ...) is one SQLite file below the
// installation root of the server named in the connection string. The connection runs the T-SQL
// that the system writes (translated to SQLite) with SQL Server's semantics: case- and
// trailing-blank-blind text comparison, exact DECIMAL/MONEY, BIT as -1, identity columns, CHAR(n)
// padding and length checks, failing re-creation of existing objects.
//
// Every failure throws SqlError and appends its entries to Errors(). A connection belongs to one
// thread at a time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/SqlError.h"
#include "platform/sql/Variant.h"

namespace brenlo::sql {

class ConnectionImpl;
class Recordset;
struct KeptStatement;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens from an OLE DB style connection string ("Provider=...;Server=MACHINE\INSTANCE;
  // Database=BRENLODB81;User Id=...;Password=..."). The machine part of "Server=" picks the
  // installation root (empty or this computer: our own root; another name: the share map; an
  // unknown computer fails). "Database=" (or "Initial Catalog=") is selected when it exists; a
  // missing one is not an error here (it may be created next).
  void Open(const std::string& connectionString);
  void Close();
  bool IsOpen() const;

  // Executes a batch of T-SQL text as the system writes it (several statements without separators,
  // IF EXISTS ... ELSE, BEGIN ... END, USE, SET IDENTITY_INSERT, CREATE DATABASE ...). Returns the
  // number of rows the last data statement changed.
  long Execute(const std::string& tsql);

  // Executes one statement with bound parameters ('?' placeholders), never splicing values into
  // the SQL text. Returns the rows changed.
  long ExecuteBound(const std::string& tsql, const std::vector<Variant>& params);
  // A single value of a SELECT with bound parameters (Empty when no row).
  Variant QueryValue(const std::string& tsql, const std::vector<Variant>& params = {});

  // USE db: selects a database of this server; USE Master is a no-op; a missing database fails.
  void UseDatabase(const std::string& name);
  std::string CurrentDatabase() const;
  bool DatabaseExists(const std::string& name) const;
  // A database of this computer's own files emptied by damage (a file of zero bytes, which the engine
  // would take for a new empty database) is given the name "<file>.damaged-<seconds>[-n]" beside it
  // (its journal files with it), so that it is kept and the set-up makes the database anew. The name
  // it was given; "" when the database is not empty or missing, on a server, or could not be renamed.
  // An empty file younger than 5 seconds is one another program is making: left alone.
  std::string SetAsideDamaged(const std::string& name);

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  // No transaction or batch open and no IDENTITY_INSERT on: the state a connection opens in, but for
  // its current database, its last identity and its error list.
  bool Settled() const;

  // A number for caches of rows read through this connection: equal to the one given before only when
  // the current database cannot have changed since (no change by this connection, no commit of another
  // one, the same database); a number once given is never given for another state or connection.
  // Where the engine cannot tell, each call gives a new number. Zero when the connection is closed.
  uint64_t ChangeStamp();

  // Provider properties; "DBMS Version" gives the version text of the server ("10.50.1600").
  std::string Property(const std::string& name) const;

  // The error list of the connection, oldest first, as ADO's Errors collection.
  const std::vector<ProviderError>& Errors() const;
  void ClearErrors();

  // The connection string with any password masked ("Password=****"), for messages and logs.
  std::string DisplayString() const;
  static std::string MaskPassword(const std::string& connectionString);

  ConnectionImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<ConnectionImpl> impl_;
};

// A statement with bound parameters ('?' placeholders) that its caller keeps and runs again and again
// with other values: translated once on the connection and prepared once, translated again only
// after the schema, the current database or IDENTITY_INSERT changed (or the connection reopened).
// Each run gives what ExecuteBound of the same text and values gives: the rows changed, the same
// failures thrown as SqlError and added to the connection's Errors(). It must not outlive the
// connection and belongs to the connection's thread.
class BoundStatement {
 public:
  BoundStatement(Connection& connection, std::string tsql);
  ~BoundStatement();
  BoundStatement(const BoundStatement&) = delete;
  BoundStatement& operator=(const BoundStatement&) = delete;

  // Runs the statement with these values for its '?'s, in order; returns the rows changed.
  long Execute(const std::vector<Variant>& params);
  const std::string& Text() const { return tsql_; }

 private:
  Connection& connection_;
  std::string tsql_;
  std::unique_ptr<KeptStatement> kept_;
};

// Batches run one after another whose outcome their caller learns only from the failures (a change
// script's batches): each runs as Execute runs it and either happens or fails alone, but the engine may
// go on before it knows (a PostgreSQL server gets many rows in one round trip). Each failure is added to
// the connection's Errors() and passed to `failed`, in order, by the time Finish (or the next call on
// the connection) returns. It must not outlive the connection.
class BatchStream {
 public:
  BatchStream(Connection& connection, std::function<void(const SqlError&)> failed);
  ~BatchStream();
  BatchStream(const BatchStream&) = delete;
  BatchStream& operator=(const BatchStream&) = delete;

  void Execute(const std::string& tsql);
  // Every failure of the batches so far has been passed on.
  void Finish();

 private:
  Connection& connection_;
  std::function<void(const SqlError&)> failed_;
  bool open_ = true;
};

// Quotes a text as a T-SQL string literal ('O''Brien'). The one escaping routine for statements that
// must be written as text (change scripts); everything else binds its values.
std::string QuoteLiteral(const std::string& text);
// Brackets a name ([Name]); a ']' inside is doubled.
std::string QuoteName(const std::string& name);

}  // namespace brenlo::sql
