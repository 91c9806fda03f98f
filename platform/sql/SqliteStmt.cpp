/*
 * Wraps SQLite's C calls so that a failure to run, prepare or step SQL becomes a ServerError 50000
 * carrying SQLite's message.
 */
#include "platform/sql/SqliteStmt.h"

#include "platform/sql/ServerError.h"

namespace brenlo::sql {

void ExecSqlite(sqlite3* db, const std::string& utf8) {
  char* msg = nullptr;
  if (sqlite3_exec(db, utf8.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    std::string text = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    throw ServerError(50000, text);
  }
}

Stmt::Stmt(sqlite3* db, const std::string& utf8) : db_(db) {
  // On failure SQLite leaves stmt_ null, so throwing here, which skips the destructor, leaks no
  // statement.
  if (sqlite3_prepare_v2(db, utf8.c_str(), static_cast<int>(utf8.size()), &stmt_, nullptr) != SQLITE_OK)
    throw ServerError(50000, sqlite3_errmsg(db));
}

Stmt::~Stmt() { sqlite3_finalize(stmt_); }

Stmt& Stmt::Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); return *this; }
Stmt& Stmt::Bind(int index, const std::string& utf8) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so utf8 may be gone before Step.
  sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  return *this;
}
Stmt& Stmt::BindNull(int index) { sqlite3_bind_null(stmt_, index); return *this; }

bool Stmt::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string text = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw ServerError(50000, text);
}

// sqlite3_reset alone keeps the bound values; clearing turns them to NULL.
void Stmt::Reset() { sqlite3_reset(stmt_); sqlite3_clear_bindings(stmt_); }

std::string Stmt::Text(int col) const {
  const unsigned char* p = sqlite3_column_text(stmt_, col);
  // NULL reads as an empty string; the byte count keeps embedded zeros.
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
}

std::string SqliteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    // Doubling keeps a quote inside the name: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace brenlo::sql
