#include "platform/sql/ReadRows.h"

#include <sqlite3.h>

#include "platform/sql/ColumnType.h"
#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlBatch.h"
#include "platform/sql/SqlLexer.h"
#include "platform/sql/SqlTranslator.h"
#include "platform/text/Text.h"

namespace brenlo::sql {
namespace {

// On the server: the rows of a recordset, each as it read it.
void ReadRowsOfRecordset(Connection& connection, const std::string& select, const ColumnsReader& columns,
                         const RowReader& row) {
  Recordset rs;
  rs.Open(connection, select, CursorType::ForwardOnly, false);
  if (columns) {
    std::vector<std::string> names;
    for (int k = 0; k < rs.FieldCount(); ++k) names.push_back(rs.FieldName(k));
    columns(std::move(names));
  }
  std::vector<Variant> values;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (const std::vector<Variant>* asRead = rs.RowAsRead()) {
      row(*asRead);
      continue;
    }
    values.resize(static_cast<size_t>(rs.FieldCount()));
    for (int k = 0; k < rs.FieldCount(); ++k) values[static_cast<size_t>(k)] = rs.ValueAt(k);
    row(values);
  }
}

// The statement's column types as a SELECT of expressions is typed (a column's declared type, else
// the item's); null for a column of no known type (its values as SQLite stores them).
std::vector<const ColumnType*> ColumnTypes(DbHandle& h, const Translated& tr, sqlite3_stmt* stmt,
                                           std::vector<ColumnType>& declared) {
  const int n = sqlite3_column_count(stmt);
  declared.assign(static_cast<size_t>(n), ColumnType{});
  std::vector<const ColumnType*> types(static_cast<size_t>(n), nullptr);
  for (int k = 0; k < n; ++k) {
    const size_t i = static_cast<size_t>(k);
    if (h.DeclaredType(stmt, k, declared[i])) types[i] = &declared[i];
    else if (i < tr.hints.size()) types[i] = tr.hints[i];
  }
  return types;
}

void ReadRowsOfStatement(ConnectionImpl& ci, const std::string& select, const ColumnsReader& columns,
                         const RowReader& row) {
  DbHandle& h = ci.Current();
  // The schema's look and the rows are read in one transaction of the engine: one lock taken and let go
  // of for both, where each took its own.
  struct HeldRead {
    DbHandle& h;
    sqlite3_stmt* held;
    ~HeldRead() { h.EndHeldRead(held); }
  } look{h, h.RefreshHoldingRead()};
  // Its translation is kept on the handle, while the tables it names stand as they were.
  const std::string keptAs = "\x03rows " + select;
  Translated tr;
  if (const DbHandle::CachedBatch* kept = h.FindTranslation(keptAs)) {
    tr = kept->tr;
  } else {
    const std::vector<Token> tokens = Tokenize(select);
    size_t end = tokens.size() - 1;
    while (end > 0 && tokens[end - 1].IsOp(";")) --end;
    if (end == 0 || !tokens[0].IsWord("SELECT")) ThrowServer(102, "Incorrect syntax near '%s'.", tokens[0].text.c_str());
    tr = Translator(h, tokens, 0, end, nullptr).Statement();
    h.KeepTranslation(keptAs, tr, true);
  }
  sqlite3_stmt* stmt = PrepareTranslated(h, tr);
  // The statement is the handle's: reset however the walk ends, so that it holds no lock after it.
  struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() { sqlite3_reset(stmt); }
  } reset{stmt};
  std::vector<ColumnType> declared;
  const std::vector<const ColumnType*> types = ColumnTypes(h, tr, stmt, declared);
  const int n = static_cast<int>(types.size());
  if (columns) {
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) names.push_back(brenlo::text::Utf8ToCp1252(sqlite3_column_name(stmt, k)));
    columns(std::move(names));
  }
  std::vector<Variant> values(types.size());
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int k = 0; k < n; ++k) FromStoredInto(stmt, k, types[static_cast<size_t>(k)], values[static_cast<size_t>(k)]);
    row(values);
  }
  if (rc != SQLITE_DONE) ThrowSqliteError(h, rc, &tr);
}

}  // namespace

void ReadRows(Connection& connection, const std::string& select, const RowReader& row) {
  ReadRows(connection, select, ColumnsReader(), row);
}

void ReadRows(Connection& connection, const std::string& select, const ColumnsReader& columns, const RowReader& row) {
  ConnectionImpl& ci = connection.Impl();
  if (!ci.IsOpen()) ci.Fail(SqlError(kErrClosed, "Operation is not allowed when the object is closed."));
  if (ci.Pg()) return ReadRowsOfRecordset(connection, select, columns, row);
  try {
    ReadRowsOfStatement(ci, select, columns, row);
  } catch (const SqlError& e) {
    ci.Fail(e);
  }
}

}  // namespace brenlo::sql
