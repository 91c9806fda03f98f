// Small RAII helpers over the SQLite C interface for the layer's own statements.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace brenlo::sql {

// Runs SQL text without results; throws ServerError with SQLite's message on failure.
void ExecSqlite(sqlite3* db, const std::string& utf8);

// A prepared statement owned by this object.
class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& utf8);
  ~Stmt();
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& Bind(int index, int64_t value);
  Stmt& Bind(int index, const std::string& utf8);
  Stmt& BindNull(int index);
  bool Step();  // true on a row; throws on an error
  void Reset();
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string Text(int col) const;
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Double-quotes an identifier for SQLite.
std::string SqliteName(const std::string& name);

}  // namespace brenlo::sql
