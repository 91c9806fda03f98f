// Recordsets: the row ids of the source are fixed at open and each row is read by its id when the
// cursor reaches it, so changes made while walking neither drop nor repeat a row. SELECTs that do not
// stand on one table (joins, groups, aggregates) are read whole at open and cannot be updated.
#include "platform/sql/Recordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/FieldFinder.h"
#include "platform/sql/OleDate.h"
#include "platform/sql/PgRecordset.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlBatch.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/sql/SqlSelectNames.h"
#include "platform/sql/SqlTranslator.h"
#include "platform/sql/SqliteStmt.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

struct RecordsetField {
  std::string name;
  bool typed = false;
  ColumnType type;
  int column = -1;  // column of the base table, -1 for an expression
  VarType kind = VarType::Empty;
};

// The row ids of a keyset that Open left unread: its statement on a read-only connection of its own,
// whose read transaction began while Open's statement still read, so that the ids still to come are
// those the database held then, whatever is written meanwhile.
// The connection comes from the handle's shelf when one is left there and goes back to it.
struct KeyStream {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::weak_ptr<DbHandle::ReaderShelf> shelf;
  KeyStream() = default;
  KeyStream(const KeyStream&) = delete;
  KeyStream& operator=(const KeyStream&) = delete;
  ~KeyStream() {
    sqlite3_finalize(stmt);   // ends the read transaction
    auto kept = shelf.lock();
    if (db && kept && !kept->spare) kept->spare = db;
    else sqlite3_close_v2(db);
  }
};

namespace {

// The row id of a step of a keys statement: its last column (after the select list where the order
// names the list's items).
int64_t RowIdOf(sqlite3_stmt* keys) { return sqlite3_column_int64(keys, sqlite3_column_count(keys) - 1); }

}  // namespace

// The rows a recordset and its clones walk.
struct RecordsetRows {
  std::vector<int64_t> ids;                        // row ids (keyed recordsets), as far as read
  std::unique_ptr<KeyStream> rest;                 // the ids still to read; null once all are
  std::vector<std::vector<Variant>> rows;          // whole rows (read-only recordsets)
  std::set<int64_t> deleted;
  // Whether the ids stand in ascending (or descending) order, as those of a table read in the order
  // of its row numbers do: a row's position is then found by a binary search, at the same cost at any
  // size. Otherwise the position of each row id is mapped at the first look-up by key and kept right
  // as rows are added or their row number changes.
  bool ascending = true, descending = true;
  std::unordered_map<int64_t, long> positions;
  bool positionsBuilt = false;

  void Add(int64_t id) {
    if (!ids.empty()) {
      ascending = ascending && id > ids.back();
      descending = descending && id < ids.back();
    }
    ids.push_back(id);
  }
  // Reads up to n more ids of the stream; a failure drops the rest and throws.
  void ReadMore(long n) {
    if (!rest) return;
    int rc = SQLITE_ROW;
    for (long k = 0; k < n && (rc = sqlite3_step(rest->stmt)) == SQLITE_ROW; ++k) Add(RowIdOf(rest->stmt));
    if (rc == SQLITE_ROW) return;
    std::string failure = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(rest->db);
    rest.reset();
    if (!failure.empty()) throw SqlError(kErrFail, "The rows of the recordset could not be read: " + failure);
  }
  // Whether position p is one of the rows, reading ids as far as needed.
  bool Within(long p) {
    while (p >= static_cast<long>(ids.size()) && rest) ReadMore(std::max(p + 1 - static_cast<long>(ids.size()), 4096L));
    return p >= 0 && p < static_cast<long>(ids.size());
  }
  // The number of rows, all ids read.
  long Count() {
    while (rest) ReadMore(LONG_MAX);
    return static_cast<long>(ids.size());
  }

  void Append(int64_t id) {
    Count();   // a new row comes after every row of the set
    Add(id);
    if (positionsBuilt) positions[id] = static_cast<long>(ids.size()) - 1;
  }
  void Renumber(long pos, int64_t id) {
    int64_t& old = ids[static_cast<size_t>(pos)];
    if (positionsBuilt) {
      positions.erase(old);
      positions[id] = pos;
    }
    old = id;
    const size_t k = static_cast<size_t>(pos);
    if (k > 0) {
      ascending = ascending && ids[k - 1] < id;
      descending = descending && ids[k - 1] > id;
    }
    if (k + 1 < ids.size()) {
      ascending = ascending && id < ids[k + 1];
      descending = descending && id > ids[k + 1];
    }
  }
  // The position of the row id among the rows, -1 when it is not one of them. In order, ids are read
  // only as far as the one sought.
  long PositionOf(int64_t id) {
    auto passed = [&] { return ascending ? ids.back() >= id : ids.back() <= id; };
    while (rest && (ascending || descending) && (ids.empty() || !passed())) ReadMore(4096);
    if (ascending || descending) {
      const int64_t* v = ids.data();
      size_t lo = 0, hi = ids.size();   // the id, if there, stands in [lo, hi)
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (v[mid] == id) return static_cast<long>(mid);
        if (ascending ? v[mid] < id : v[mid] > id) lo = mid + 1;
        else hi = mid;
      }
      return -1;
    }
    if (!positionsBuilt) {
      Count();
      positions.reserve(ids.size());
      for (size_t k = 0; k < ids.size(); ++k) positions.emplace(ids[k], static_cast<long>(k));
      positionsBuilt = true;
    }
    auto at = positions.find(id);
    return at == positions.end() ? -1 : at->second;
  }
};

namespace {

const int32_t kErrDeletedRow = static_cast<int32_t>(0x80040E23);   // DB_E_DELETEDROW
const int32_t kErrNotUpdatable = static_cast<int32_t>(0x800A0CB3);  // adErrFeatureNotAvailable

[[noreturn]] void ThrowNoCurrent() {
  throw SqlError(kErrBof, "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
}

long FieldSizeOf(const RecordsetField& f) {
  if (!f.typed) return 0;
  switch (f.type.kind) {
    case ColKind::Char: case ColKind::VarChar: case ColKind::Binary: case ColKind::VarBinary:
      return f.type.length < 0 ? 2147483647L : f.type.length;
    case ColKind::Text: case ColKind::Image: return 2147483647L;
    case ColKind::SmallInt: return 2;
    case ColKind::TinyInt: return 1;
    case ColKind::Bit: return 2;
    case ColKind::Decimal: return 19;
    case ColKind::Real: case ColKind::Int: case ColKind::SmallMoney: return 4;
    default: return 8;
  }
}

// One criterion of ADO's Find: "Column op value".
struct Criterion {
  std::string column, op;
  Variant value;
  bool like = false;
};

bool ParseCriterion(std::string_view text, Criterion& c) {
  size_t i = 0, n = text.size();
  auto skip = [&] { while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i; };
  skip();
  if (i < n && text[i] == '[') {
    size_t e = text.find(']', i);
    if (e == std::string_view::npos) return false;
    c.column.assign(text.substr(i + 1, e - i - 1));
    i = e + 1;
  } else {
    size_t b = i;
    while (i < n && text[i] != ' ' && text[i] != '=' && text[i] != '<' && text[i] != '>') ++i;
    c.column.assign(text.substr(b, i - b));
  }
  skip();
  const std::string_view at = text.substr(i);
  if (at.size() >= 2 && (at.substr(0, 2) == "<=" || at.substr(0, 2) == ">=" || at.substr(0, 2) == "<>")) {
    c.op.assign(at.substr(0, 2));
    i += 2;
  } else if (!at.empty() && (at[0] == '=' || at[0] == '<' || at[0] == '>')) {
    c.op.assign(at.substr(0, 1));
    ++i;
  } else if (at.size() >= 4 && brenlo::text::EqualNoCase(at.substr(0, 4), "LIKE")) {
    c.op = "LIKE";
    c.like = true;
    i += 4;
  } else {
    return false;
  }
  skip();
  std::string_view rest = text.substr(i);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.empty() || c.column.empty()) return false;
  if (rest.front() == '\'' || rest.front() == '"') {
    // A doubled quote stands for one; the text ends at the first single one.
    const char q = rest.front();
    std::string v;
    size_t k = 1;
    for (;;) {
      const size_t e = rest.find(q, k);
      if (e == std::string_view::npos) return false;
      v.append(rest.substr(k, e - k));
      if (e + 1 < rest.size() && rest[e + 1] == q) {
        v += q;
        k = e + 2;
        continue;
      }
      break;
    }
    c.value = Variant::FromText(std::move(v));
  } else if (rest.front() == '#') {
    if (rest.back() != '#' || rest.size() < 2) return false;
    double d = 0;
    if (!ParseDateText(std::string(rest.substr(1, rest.size() - 2)), d)) return false;
    c.value = Variant::FromDate(d);
  } else if (brenlo::text::EqualNoCase(rest, "NULL")) {
    c.value = Variant::Null();
  } else {
    Decimal d;
    double x = 0;
    if (Decimal::Parse(std::string(rest), d)) c.value = Variant::FromDecimal(d);
    else if (brenlo::text::ParseDouble(rest, x)) c.value = Variant::FromR8(x);
    else return false;
  }
  return true;
}

int CriterionCompare(const Variant& a, const Variant& b) {
  if (a.Type() == VarType::Text || b.Type() == VarType::Text) {
    // Compared as the database compares its stored texts (UTF-8), so that a walk and a query agree.
    std::string x = brenlo::text::Cp1252ToUtf8(a.AsText()), y = brenlo::text::Cp1252ToUtf8(b.AsText());
    return CompareCollated(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()));
  }
  double x = a.AsR8(), y = b.AsR8();
  return x < y ? -1 : x > y ? 1 : 0;
}

bool CriterionMatches(const Criterion& c, const Variant& v) {
  if (c.value.IsNull()) {
    bool isNull = v.IsNull();
    return c.op == "=" ? isNull : c.op == "<>" ? !isNull : false;
  }
  if (v.IsNull() || v.IsEmpty()) return false;
  try {
    if (c.like) {
      std::string pattern = c.value.AsText();
      for (char& ch : pattern)
        if (ch == '*') ch = '%';
      pattern = brenlo::text::Cp1252ToUtf8(pattern);
      std::string text = brenlo::text::Cp1252ToUtf8(v.AsText());
      return LikeCollated(text.data(), static_cast<int>(text.size()), pattern.data(), static_cast<int>(pattern.size()), 0);
    }
    int r = CriterionCompare(v, c.value);
    if (c.op == "=") return r == 0;
    if (c.op == "<>") return r != 0;
    if (c.op == "<") return r < 0;
    if (c.op == ">") return r > 0;
    if (c.op == "<=") return r <= 0;
    return r >= 0;
  } catch (const SqlError&) {
    return false;  // a value that cannot be compared with the criterion does not match
  }
}

// A read transaction around a search, so that its reads see one state of the database and take the
// file's lock once; none when the connection already is in a transaction.
class ReadTransaction {
 public:
  explicit ReadTransaction(DbHandle& h) : db_(h.Db()) {
    if (sqlite3_get_autocommit(db_)) began_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~ReadTransaction() {
    if (began_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  sqlite3* db_;
  bool began_ = false;
};

}  // namespace

class RecordsetImpl {
 public:
  Connection* conn = nullptr;
  ConnectionImpl* ci = nullptr;
  std::weak_ptr<char> life;                 // the connection's: ci and handle are valid while it lasts
  DbHandle* handle = nullptr;
  CursorType cursor = CursorType::Keyset;
  bool open = false;
  bool keyed = false;                       // rows read by id (updatable)
  std::shared_ptr<const TableInfo> table;         // the base table of a keyed recordset
  std::string tableSql;                     // its name in SQL text (for writes)
  std::string fromSql, qualifier;           // the table as the row statement names it
  std::string rowList;                      // "SELECT <list>" of the row statement
  std::string rowSql;
  std::vector<Stored> rowParams;
  std::vector<RecordsetField> fields;
  std::shared_ptr<RecordsetRows> set;
  long pos = -1;
  // The current row's values (keyed recordsets). On the server they are converted as they are read,
  // from the page's row as the server sent it (pgRow, while it stands; pgHave tells which are).
  mutable std::vector<Variant> current;
  PgRowRef pgRow;
  mutable std::vector<char> pgHave;
  mutable Variant shown;                    // a pending row's default, as Value gives it
  bool currentDeleted = false;
  bool adding = false;
  long savedPos = -1;
  std::map<int, Variant> puts;
  std::shared_ptr<PgRows> pg;               // the rows on a PostgreSQL server
  int moveDir = 1;                          // the direction the cursor last moved in

  long keysFirst = 0;                       // ids read at Open when more may follow; 0: all
  bool readWhole = false;                   // rows read by the SELECT at Open, read-only (SQLite)

  // Rows read ahead by one statement (SQLite), by row id: each serves once, while the connection's
  // counts of changes and of rollbacks stay those at their read.
  long aheadRows = 0;
  std::unordered_map<int64_t, std::vector<Variant>> ahead;
  int64_t aheadChanges = 0;
  uint64_t aheadRollbacks = 0;
  bool AheadHolds() const { return sqlite3_total_changes64(handle->Db()) == aheadChanges && handle->rollbacks == aheadRollbacks; }

  // The number of rows (every id read).
  long Size() const { return keyed ? set->Count() : static_cast<long>(set->rows.size()); }
  // Whether p is the position of a row, reading ids only as far as p.
  bool Within(long p) const { return keyed ? set->Within(p) : p >= 0 && p < static_cast<long>(set->rows.size()); }
  // The same for the tests that cannot throw: ids that cannot be read are left out, the failure is
  // in the connection's errors.
  bool WithinNoThrow(long p) const {
    try {
      return Within(p);
    } catch (const SqlError& e) {
      if (ci && !life.expired()) ci->Fail(e);
      return Within(p);
    }
  }

  // Puts the ids after the first of a keyset in a stream on a connection of its own, whose read
  // transaction begins while the keys' statement on h (stepped up to ids) still reads: ids is kept
  // where the two agree and continued with the stream's (rest is null when the stream already read
  // the last). False, ids unchanged, where the other connection cannot see what h sees (a
  // transaction open on h, a database not in WAL mode, a table of another database).
  static bool StreamRest(DbHandle& h, const Translated& keys, RecordsetRows& rows) {
    std::vector<int64_t>& ids = rows.ids;
    const char* file = sqlite3_db_filename(h.Db(), "main");
    if (!sqlite3_get_autocommit(h.Db()) || !file || !*file) return false;
    auto s = std::make_unique<KeyStream>();
    s->shelf = h.Readers();
    if (auto kept = s->shelf.lock(); kept && kept->spare) {
      s->db = std::exchange(kept->spare, nullptr);
    } else {
      if (sqlite3_open_v2(file, &s->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(std::exchange(s->db, nullptr));
        return false;
      }
      sqlite3_busy_timeout(s->db, 10000);
      sqlite3_db_config(s->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
      RegisterFunctions(s->db, &h);
    }
    sqlite3_stmt* mode = nullptr;
    bool wal = sqlite3_prepare_v2(s->db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
               sqlite3_step(mode) == SQLITE_ROW &&
               brenlo::text::EqualNoCase(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    if (!wal || sqlite3_prepare_v2(s->db, keys.sql.c_str(), -1, &s->stmt, nullptr) != SQLITE_OK) return false;
    const int n = sqlite3_bind_parameter_count(s->stmt);
    for (int k = 0; k < n && k < static_cast<int>(keys.params.size()); ++k) BindStored(s->stmt, k + 1, keys.params[static_cast<size_t>(k)]);
    for (size_t k = 0; k < ids.size(); ++k) {
      const int rc = sqlite3_step(s->stmt);
      if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) return false;
        ids.resize(k);   // rows went between the two reads: the stream's are the set
        return true;
      }
      const int64_t id = RowIdOf(s->stmt);
      if (id != ids[k]) {
        ids.resize(k);
        rows.Add(id);
        break;
      }
    }
    rows.rest = std::move(s);
    return true;
  }

  bool Alive() const { return open && !life.expired(); }

  void CheckOpen() const {
    if (!Alive()) throw SqlError(kErrClosed, "Operation is not allowed when the object is closed.");
  }

  // Reads the row at pos; false when it no longer exists.
  bool Load() {
    currentDeleted = false;
    // The values of the row before are written over in place where the row is read by its statement.
    if (!Within(pos)) {
      ClearRow();
      return true;
    }
    if (!keyed) {   // the row is read where the set holds it (Row)
      ClearRow();
      return true;
    }
    int64_t id = set->ids[static_cast<size_t>(pos)];
    if (set->deleted.count(id)) {
      ClearRow();
      currentDeleted = true;
      return false;
    }
    if (pg) {
      pgRow = PgRowRef();
      if (pg->Row(set->ids, pos, moveDir, pgRow)) {
        current.resize(fields.size());
        pgHave.assign(fields.size(), 0);
        return true;
      }
      ClearRow();
      currentDeleted = true;  // deleted by another cursor or connection
      return false;
    }
    if (aheadRows > 1) ClearRow();
    if (aheadRows > 1 && TakeAhead(id)) return true;
    sqlite3_stmt* stmt = handle->Prepare(rowSql);
    if (!stmt) {
      ClearRow();
      ThrowSqliteError(*handle, sqlite3_errcode(handle->Db()), nullptr);
    }
    for (size_t k = 0; k < rowParams.size(); ++k) BindStored(stmt, static_cast<int>(k + 1), rowParams[k]);
    sqlite3_bind_int64(stmt, static_cast<int>(rowParams.size() + 1), id);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      try {
        current.resize(fields.size());
        for (size_t k = 0; k < fields.size(); ++k)
          FromStoredInto(stmt, static_cast<int>(k), fields[k].typed ? &fields[k].type : nullptr, current[k]);
      } catch (...) {
        ClearRow();
        sqlite3_reset(stmt);
        throw;
      }
      sqlite3_reset(stmt);
      return true;
    }
    ClearRow();
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) ThrowSqliteError(*handle, rc, nullptr);
    currentDeleted = true;  // deleted by another cursor or connection
    return false;
  }

  // The row of id from those read ahead, reading them first from pos on when it is not one of them;
  // false when the row is to be read by itself (not found: deleted, or read ahead before a change).
  bool TakeAhead(int64_t id) {
    if (!ahead.empty() && !AheadHolds()) ahead.clear();
    auto row = ahead.find(id);
    if (row == ahead.end()) {
      ahead.clear();
      ReadAheadFrom(pos);
      row = ahead.find(id);
      if (row == ahead.end()) return false;
    }
    if (row->second.empty()) {   // not found at the read
      ahead.erase(row);
      return false;
    }
    current = std::move(row->second);
    ahead.erase(row);
    return true;
  }

  // Reads the rows from p on in the direction of the move, up to aheadRows of the ids read so far
  // (none deleted through this recordset), with one statement: the row statement's list and the row
  // id, for a list of ids. The ids are bound in slots of 8, 16, 32 ... (the last id repeated), so that
  // a few statements serve every size.
  void ReadAheadFrom(long p) {
    std::vector<int64_t> wanted;
    for (long q = p; q >= 0 && q < static_cast<long>(set->ids.size()) && static_cast<long>(wanted.size()) < aheadRows; q += moveDir)
      if (!set->deleted.count(set->ids[static_cast<size_t>(q)])) wanted.push_back(set->ids[static_cast<size_t>(q)]);
    if (wanted.size() < 2) return;
    size_t slots = 8;
    while (slots < wanted.size()) slots *= 2;
    const size_t first = rowParams.size() + 1;
    std::string sql = rowList + "," + qualifier + ".rowid FROM " + fromSql + " WHERE " + qualifier + ".rowid IN (";
    for (size_t k = 0; k < slots; ++k) sql += (k ? ",?" : "?") + std::to_string(first + k);
    sql += ")";
    sqlite3_stmt* stmt = handle->Prepare(sql);
    if (!stmt) ThrowSqliteError(*handle, sqlite3_errcode(handle->Db()), nullptr);
    for (size_t k = 0; k < rowParams.size(); ++k) BindStored(stmt, static_cast<int>(k + 1), rowParams[k]);
    for (size_t k = 0; k < slots; ++k) sqlite3_bind_int64(stmt, static_cast<int>(first + k), wanted[std::min(k, wanted.size() - 1)]);
    const int idColumn = static_cast<int>(fields.size());
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::vector<Variant>& row = ahead[sqlite3_column_int64(stmt, idColumn)];
      row.reserve(fields.size());
      for (size_t k = 0; k < fields.size(); ++k)
        row.push_back(FromStored(stmt, static_cast<int>(k), fields[k].typed ? &fields[k].type : nullptr));
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
      ahead.clear();
      ThrowSqliteError(*handle, rc, nullptr);
    }
    for (int64_t id : wanted) ahead.try_emplace(id);
    aheadChanges = sqlite3_total_changes64(handle->Db());
    aheadRollbacks = handle->rollbacks;
  }

  // MoveFirst places a keyed recordset on SQLite at its first position without reading the row there:
  // the first call that needs the row settles it (Settle), so that a Find by a unique key straight
  // after reads only the row it finds.
  bool unsettled = false;
  bool CanDefer() const { return keyed && !pg && aheadRows <= 1 && !adding && puts.empty(); }
  void Settled() {
    if (!unsettled) return;
    unsettled = false;
    Settle(pos, moveDir);
  }
  // The same for the tests that cannot throw: a row that cannot be read leaves the recordset where
  // Settle stopped, the failure in the connection's errors.
  void SettledNoThrow() {
    try {
      Settled();
    } catch (const SqlError& e) {
      if (ci && !life.expired()) ci->Fail(e);
    }
  }

  // Moves to the nearest existing row from p in direction dir (p may be out of range).
  void Settle(long p, int d) {
    moveDir = d;
    pos = p;
    while (Within(pos)) {
      if (Load()) return;
      pos += d;
    }
    pos = pos < 0 ? -1 : Size();
    ClearRow();
    currentDeleted = false;
  }

  void LeavePending() {
    if (adding) {
      adding = false;
      puts.clear();
    }
  }

  bool HasRow() const { return adding || Within(pos); }

  const RecordsetField& Field(int index) const {
    if (index < 0 || index >= static_cast<int>(fields.size()))
      throw SqlError(kErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    return fields[static_cast<size_t>(index)];
  }

  // Fields by name as a record class reads them row after row (FieldFinder), over the fields of this
  // open, their names taken at the first look-up.
  mutable FieldFinder finder;
  mutable bool finderSet = false;

  int Index(std::string_view name) const {
    if (!finderSet || finder.Names().size() != fields.size()) {
      std::vector<std::string> names;
      names.reserve(fields.size());
      for (const RecordsetField& f : fields) names.push_back(f.name);
      finder.Reset(std::move(names));
      finderSet = true;
    }
    return finder.Find(name);
  }

  void ForgetFound() { finderSet = false; }

  int IndexOrThrow(const std::string& name) const {
    int i = Index(name);
    if (i < 0) throw SqlError(kErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    return i;
  }

  const Variant& Value(int index) const {
    CheckOpen();
    const RecordsetField& f = Field(index);
    auto put = puts.find(index);
    if (put != puts.end()) return put->second;
    if (adding) {
      // A new row shows the column's default until it is saved.
      shown = Variant();
      if (f.column < 0) return shown;
      const ColumnInfo& c = table->columns[static_cast<size_t>(f.column)];
      if (c.defaultNow)
        shown = Variant::FromDate(OleDateNow());
      else if (c.HasDefault() && !c.identity)
        shown = FromStoredValue(c.defaultValue, &c.type);
      return shown;
    }
    if (!HasRow()) ThrowNoCurrent();
    if (currentDeleted) throw SqlError(kErrDeletedRow, "Row handle referred to a deleted row or a row marked for deletion.");
    return keyed ? Cell(static_cast<size_t>(index)) : set->rows[static_cast<size_t>(pos)][static_cast<size_t>(index)];
  }

  // The current row's values: a keyed recordset's as read into current, the others' where the set
  // holds them (they never change), without a copy at each move.
  const std::vector<Variant>& Row() const {
    if (!keyed) return set->rows[static_cast<size_t>(pos)];
    if (pgRow.result)
      for (size_t k = 0; k < current.size(); ++k) Cell(k);
    return current;
  }
  // Value k of a keyed recordset's current row.
  const Variant& Cell(size_t k) const {
    if (pgRow.result && !pgHave[k]) {
      current[k] = pg->Value(pgRow, k);
      pgHave[k] = 1;
    }
    return current[k];
  }
  void ClearRow() {
    current.clear();
    pgRow = PgRowRef();
  }

  void Put(int index, const Variant& value) {
    CheckOpen();
    const RecordsetField& f = Field(index);
    if (!keyed || f.column < 0) throw SqlError(kErrNotUpdatable, "Current Recordset does not support updating.");
    if (!HasRow()) ThrowNoCurrent();
    // A new row goes in whatever row was current, also one just deleted.
    if (currentDeleted && !adding) throw SqlError(kErrDeletedRow, "Row handle referred to a deleted row or a row marked for deletion.");
    const ColumnType& type = table->columns[static_cast<size_t>(f.column)].type;
    Stored stored;
    try {
      stored = ToStored(value, &type);
    } catch (const ServerError& e) {
      if (e.Native() == 8152) throw;
      throw SqlError(kErrTypeMismatch, e.what());
    }
    puts[index] = FromStoredValue(stored, &type);
  }

  // Writes through the connection's batch runner, so that defaults, identity and the checks apply.
  void Write(const std::string& tsql, const std::vector<Variant>& params) { RunBatch(*ci, tsql, &params); }

  // The names and values of the puts, for a write on the PostgreSQL server.
  void PgPuts(std::vector<std::string>& columns, std::vector<Variant>& values) const {
    for (const auto& [index, value] : puts) {
      columns.push_back(pg->ServerTable().columns[static_cast<size_t>(fields[static_cast<size_t>(index)].column)].pgName);
      values.push_back(value);
    }
  }

  void Update() {
    CheckOpen();
    if (!adding && puts.empty()) return;
    ahead.clear();
    if (pg) {
      std::vector<std::string> columns;
      std::vector<Variant> values;
      PgPuts(columns, values);
      if (adding) {
        set->Append(pg->Insert(columns, values));
        adding = false;
        puts.clear();
        Settle(Size() - 1, 1);
        return;
      }
      if (!HasRow()) ThrowNoCurrent();
      set->Renumber(pos, pg->Update(set->ids[static_cast<size_t>(pos)], columns, values));
      puts.clear();
      Load();
      return;
    }
    std::vector<Variant> params;
    if (adding) {
      std::string cols, vals;
      for (const auto& [index, value] : puts) {
        if (!cols.empty()) { cols += ","; vals += ","; }
        cols += QuoteName(table->columns[static_cast<size_t>(fields[static_cast<size_t>(index)].column)].name);
        vals += "?";
        params.push_back(value);
      }
      std::string sql = "INSERT INTO " + tableSql + (cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + vals + ")");
      Write(sql, params);
      int64_t id = sqlite3_last_insert_rowid(ci->Current().Db());
      set->Append(id);
      adding = false;
      puts.clear();
      Settle(Size() - 1, 1);
      return;
    }
    if (!HasRow()) ThrowNoCurrent();
    std::string sets;
    for (const auto& [index, value] : puts) {
      if (!sets.empty()) sets += ",";
      sets += QuoteName(table->columns[static_cast<size_t>(fields[static_cast<size_t>(index)].column)].name) + "=?";
      params.push_back(value);
    }
    params.push_back(Variant::FromI8(set->ids[static_cast<size_t>(pos)]));
    Write("UPDATE " + tableSql + " SET " + sets + " WHERE rowid=?", params);
    // A key kept as the row number moves the row to the new key's number: the recordset follows it.
    for (const auto& [index, value] : puts)
      if (fields[static_cast<size_t>(index)].column == table->rowKey && table->rowKey >= 0)
        set->Renumber(pos, value.AsI8());
    puts.clear();
    Load();
  }

  void OpenOnServer(PgSession& session, const std::string& sql) {
    auto rows = std::make_shared<RecordsetRows>();
    std::vector<PgField> pgFields;
    pg = PgRows::Open(session, sql, pgFields, keyed, rows->ids, rows->rows);
    rows->ascending = rows->descending = false;   // the server's ids are not looked up by position
    table.reset();
    if (keyed) table = std::shared_ptr<const TableInfo>(pg, &pg->Table());
    fields.clear();
    for (size_t k = 0; k < pgFields.size(); ++k) {
      const PgField& p = pgFields[k];
      RecordsetField f;
      f.name = p.name;
      f.typed = p.typed;
      f.type = p.type;
      if (keyed) {
        const std::vector<PgColumn>& columns = pg->ServerTable().columns;
        for (size_t c = 0; c < columns.size(); ++c)
          if (columns[c].attnum == p.tableColumn) f.column = static_cast<int>(c);
        if (f.column >= 0 && !f.typed) f.type = table->columns[static_cast<size_t>(f.column)].type;
        f.typed = f.column >= 0 || f.typed;
      }
      f.kind = f.typed ? f.type.Delivered() : rows->rows.empty() ? VarType::Empty : rows->rows[0][k].Type();
      fields.push_back(f);
    }
    set = rows;
    open = true;
    adding = false;
    puts.clear();
    Settle(0, 1);
  }

  void NoMatch(int dir) {
    pos = dir > 0 ? Size() : -1;
    ClearRow();
    currentDeleted = false;
  }

  // Whether the table keeps the column as its row number or leads a key or an index with it.
  bool Indexed(int column) const {
    if (column == table->rowKey) return true;
    const std::string& name = table->columns[static_cast<size_t>(column)].name;
    for (const ObjectInfo& o : table->objects)
      if ((o.kind == "PK" || o.kind == "UQ" || o.kind == "IX") && !o.columns.empty() &&
          brenlo::text::EqualNoCase(o.columns[0], name))
        return true;
    return false;
  }

  // Whether no two rows share a value of the column: its row number, or a key or unique index of it alone.
  bool Unique(int column) const {
    if (column == table->rowKey) return true;
    const std::string& name = table->columns[static_cast<size_t>(column)].name;
    for (const ObjectInfo& o : table->objects)
      if ((o.kind == "PK" || o.kind == "UQ" || (o.kind == "IX" && o.unique)) && o.columns.size() == 1 &&
          brenlo::text::EqualNoCase(o.columns[0], name))
        return true;
    return false;
  }

  // The stored value to look an equality up by through the table's index, where the database compares
  // the column as the walk does: a text with a text column (both by the collation), a whole number
  // with a whole-number column. False when the walk must decide.
  bool KeyOf(const Criterion& c, int index, Stored& out) {
    if (c.like || c.op != "=" || c.value.IsNull() || c.value.IsEmpty()) return false;
    const RecordsetField& f = fields[static_cast<size_t>(index)];
    if (LookUpOf(index).kind == KeyKind::None) return false;
    const ColumnType& type = table->columns[static_cast<size_t>(f.column)].type;
    if (type.IsText()) {
      if (c.value.Type() != VarType::Text) return false;
      try {
        out = ToStored(c.value, &type);
      } catch (const SqlError&) {
        return false;
      }
      return out.kind == Stored::Text;
    }
    if (type.kind != ColKind::Int && type.kind != ColKind::SmallInt && type.kind != ColKind::TinyInt &&
        type.kind != ColKind::BigInt)
      return false;
    if (c.value.Type() == VarType::Text) return false;
    double x = 0;
    try {
      x = c.value.AsR8();
    } catch (const SqlError&) {
      return false;
    }
    // Beyond 2^53 the walk's comparison in doubles no longer tells whole numbers apart.
    if (!(std::fabs(x) <= 9007199254740992.0) || x != std::floor(x)) return false;
    out.kind = Stored::Int;
    out.i = static_cast<int64_t>(x);
    return true;
  }

  // How each field is looked up by key, worked out at its first look-up: not (a walk), through an
  // index, or through a unique one; and the statement: a unique column's reads the row whole with its
  // id (one statement for the look-up and the row), any other's the ids alone, the row found then
  // read by itself.
  enum class KeyKind : char { Unknown, None, Indexed, Unique };
  struct KeyLookUp {
    KeyKind kind = KeyKind::Unknown;
    std::string sql;
  };
  std::vector<KeyLookUp> keyLookUps;

  KeyLookUp& LookUpOf(int index) {
    if (keyLookUps.size() != fields.size()) keyLookUps.assign(fields.size(), KeyLookUp());
    KeyLookUp& l = keyLookUps[static_cast<size_t>(index)];
    if (l.kind != KeyKind::Unknown) return l;
    const int column = fields[static_cast<size_t>(index)].column;
    l.kind = column < 0 || !Indexed(column) ? KeyKind::None : Unique(column) ? KeyKind::Unique : KeyKind::Indexed;
    if (l.kind == KeyKind::None) return l;
    // Written into one buffer: the first look-up after a list is opened builds it while the list's
    // reading has left little of this in the processor's caches.
    const std::string name = SqliteName(table->columns[static_cast<size_t>(column)].name);
    const bool unique = l.kind == KeyKind::Unique;
    const std::string number = unique ? std::to_string(rowParams.size() + 1) : std::string("1");
    std::string& sql = l.sql;
    sql.reserve((unique ? rowList.size() + 1 : 7) + 2 * qualifier.size() + fromSql.size() + name.size() + number.size() + 22);
    if (unique) sql.append(rowList).append(",");
    else sql.append("SELECT ");
    sql.append(qualifier).append(".rowid FROM ").append(fromSql).append(" WHERE ").append(qualifier).append(".");
    sql.append(name).append("=?").append(number);
    return l;
  }

  // The rows whose column equals key, through the index; the nearest to pos in direction dir.
  bool FindByKey(int index, const Stored& key, int dir) {
    const KeyLookUp& l = LookUpOf(index);
    const bool whole = l.kind == KeyKind::Unique;
    sqlite3_stmt* stmt = handle->Prepare(l.sql);
    if (!stmt) ThrowSqliteError(*handle, sqlite3_errcode(handle->Db()), nullptr);
    if (whole)
      for (size_t k = 0; k < rowParams.size(); ++k) BindStored(stmt, static_cast<int>(k + 1), rowParams[k]);
    BindStored(stmt, whole ? static_cast<int>(rowParams.size() + 1) : 1, key);
    const int idColumn = whole ? static_cast<int>(fields.size()) : 0;
    long best = -1;
    int64_t bestId = 0;
    int rc;
    try {
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(stmt, idColumn);
        const long p = set->PositionOf(id);
        if (p < 0 || set->deleted.count(id)) continue;  // not one of this recordset's rows
        if (!(dir > 0 ? (p >= pos && (best < 0 || p < best)) : (p <= pos && (best < 0 || p > best)))) continue;
        best = p;
        bestId = id;
        if (!whole) continue;
        // The row as the row statement reads it, from the same list.
        current.resize(fields.size());
        for (size_t k = 0; k < fields.size(); ++k)
          FromStoredInto(stmt, static_cast<int>(k), fields[k].typed ? &fields[k].type : nullptr, current[k]);
      }
    } catch (...) {
      sqlite3_reset(stmt);
      NoMatch(dir);
      throw;
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
      if (whole) NoMatch(dir);
      ThrowSqliteError(*handle, rc, nullptr);
    }
    if (best >= 0) {
      pos = best;
      if (!whole) {
        if (Load()) return true;
      } else {
        currentDeleted = false;
        ahead.erase(bestId);   // served by this read, as a move onto it would take it
        return true;
      }
    }
    NoMatch(dir);
    return false;
  }

  // Walks from pos in direction dir, reading only the criterion's column of each row when it is a
  // column of the table; the row found is then read whole.
  bool WalkRows(const Criterion& c, int index, int dir) {
    const RecordsetField& f = fields[static_cast<size_t>(index)];
    sqlite3_stmt* one = nullptr;
    if (keyed && f.column >= 0 && !pg) {
      const std::string column = qualifier + "." + SqliteName(table->columns[static_cast<size_t>(f.column)].name);
      one = handle->Prepare("SELECT " + column + " FROM " + fromSql + " WHERE " + qualifier + ".rowid=?1");
      if (!one) ThrowSqliteError(*handle, sqlite3_errcode(handle->Db()), nullptr);
    }
    for (long p = pos; Within(p); p += dir) {
      if (!keyed) {
        if (!CriterionMatches(c, set->rows[static_cast<size_t>(p)][static_cast<size_t>(index)])) continue;
        pos = p;
        Load();
        return true;
      }
      const int64_t id = set->ids[static_cast<size_t>(p)];
      if (set->deleted.count(id)) continue;
      if (!one) {
        pos = p;
        if (Load() && CriterionMatches(c, Cell(static_cast<size_t>(index)))) return true;
        continue;
      }
      sqlite3_bind_int64(one, 1, id);
      const int rc = sqlite3_step(one);
      if (rc != SQLITE_ROW) {
        sqlite3_reset(one);
        if (rc != SQLITE_DONE) ThrowSqliteError(*handle, rc, nullptr);
        continue;  // deleted by another cursor or connection
      }
      const Variant v = FromStored(one, 0, f.typed ? &f.type : nullptr);
      sqlite3_reset(one);
      if (!CriterionMatches(c, v)) continue;
      pos = p;
      if (Load()) return true;
    }
    NoMatch(dir);
    return false;
  }
};

Recordset::Recordset() : impl_(std::make_unique<RecordsetImpl>()) {}
Recordset::~Recordset() = default;

namespace {

// Runs f; a failure goes to the connection's error list (when there is one) and is rethrown.
// A first row left unread by MoveFirst is read first unless settle is false.
template <typename F>
auto RecordsetGuard(RecordsetImpl& r, F&& f, bool settle = true) -> decltype(f()) {
  try {
    if (settle && r.Alive()) r.Settled();
    return f();
  } catch (const SqlError& e) {
    if (r.ci && !r.life.expired()) r.ci->Fail(e);
    throw;
  }
}

}  // namespace

void Recordset::Open(Connection& connection, const std::string& source, CursorType cursor, bool isTable) {
  RecordsetImpl& r = *impl_;
  Close();
  r.conn = &connection;
  r.ci = &connection.Impl();
  r.life = r.ci->Life();
  RecordsetGuard(r, [&] {
    r.cursor = cursor;
    std::string sql = source;
    if (isTable) {
      // A name as the system writes it ("Products", "[Products]", "DB..Products"); anything else is
      // taken as one name, never as SQL text.
      bool written = source.find_first_of("[.") != std::string::npos;
      for (char c : source)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '.' || c == '[' || c == ']'))
          written = false;
      sql = "SELECT * FROM " + (written ? source : QuoteName(source));
    }
    r.pg.reset();
    if (PgSession* session = r.ci->Pg()) {
      r.OpenOnServer(*session, sql);
      return;
    }
    DbHandle& h = r.ci->Current();
    h.Refresh();
    r.handle = &h;
    // A reader's query is translated once: opened again on this handle it is taken as kept, while the
    // tables it names stand as they were.
    const std::string keptAs = r.readWhole ? "\x01rows " + sql : std::string();
    const DbHandle::CachedBatch* kept = keptAs.empty() ? nullptr : h.FindTranslation(keptAs);
    std::vector<Token> tokens;
    size_t end = 0;
    Translated tr;
    if (kept) {
      tr = kept->tr;
    } else {
      tokens = Tokenize(sql);
      end = tokens.size() - 1;
      while (end > 0 && tokens[end - 1].IsOp(";")) --end;
      if (end == 0 || !tokens[0].IsWord("SELECT"))
        ThrowServer(102, "Incorrect syntax near '%s'.", tokens[0].text.c_str());
      tr = Translator(h, tokens, 0, end, nullptr).Statement();
      if (!keptAs.empty()) h.KeepTranslation(keptAs, tr, true);
    }
    auto rows = std::make_shared<RecordsetRows>();
    r.fields.clear();
    if (tr.simple) {
      r.keyed = true;
      r.table = tr.baseCat->Shared(*tr.baseTable);
      // The statements of a keyed recordset's rows and writes; rows read whole need none (read-only).
      // Writes name the database too, so that they reach this table after a USE of another one.
      const std::string list = r.readWhole ? std::string() : tr.sql.substr(tr.listBegin, tr.listEnd - tr.listBegin);
      if (r.readWhole) {
        r.tableSql.clear();
        r.rowParams.clear();
        r.fromSql.clear();
        r.qualifier.clear();
        r.rowList.clear();
        r.rowSql.clear();
      } else {
        r.tableSql = QuoteName(tr.baseCat->Prefix().empty() ? h.Name() : tr.baseCat->Schema()) + ".." +
                     QuoteName(r.table->name);
        r.rowParams = tr.params;
        r.fromSql = tr.tableSql;
        r.qualifier = tr.qualifier;
        r.rowList = "SELECT" + list;
        r.rowSql = r.rowList + " FROM " + tr.tableSql + " WHERE " + tr.qualifier + ".rowid=?" +
                   std::to_string(tr.params.size() + 1);
      }
      // Types the fields of a statement over the table's columns (the row statement, or the SELECT
      // itself when it reads the rows).
      auto typeFields = [&](sqlite3_stmt* rs) {
        int n = sqlite3_column_count(rs);
        for (int k = 0; k < n; ++k) {
          RecordsetField f;
          f.name = brenlo::text::Utf8ToCp1252(sqlite3_column_name(rs, k));
          const char* origin = sqlite3_column_origin_name(rs, k);
          if (origin) {
            // The columns of a whole-table SELECT come in the table's order: the same position is tried
            // first, so that opening a wide table does not search its columns once per column.
            const std::vector<ColumnInfo>& columns = r.table->columns;
            const bool same = k < static_cast<int>(columns.size()) &&
                              brenlo::text::EqualNoCase(columns[static_cast<size_t>(k)].name, origin);
            f.column = same ? k : r.table->Find(origin);
          }
          // A column of the table is typed as the catalogue declares it; anything else as SQLite does.
          if (f.column >= 0) {
            f.type = r.table->columns[static_cast<size_t>(f.column)].type;
            f.typed = true;
          } else if (h.DeclaredType(rs, k, f.type)) {
            f.typed = true;
          } else if (k < static_cast<int>(tr.hints.size()) && tr.hints[static_cast<size_t>(k)]) {
            f.typed = true;
            f.type = *tr.hints[static_cast<size_t>(k)];
          }
          f.kind = f.typed ? f.type.Delivered() : VarType::Empty;
          r.fields.push_back(f);
        }
      };
      if (r.readWhole) {
        // The SELECT itself reads the rows, typed as the keyed recordset types them; read-only.
        r.keyed = false;
        sqlite3_stmt* stmt = PrepareTranslated(h, tr);
        typeFields(stmt);
        const size_t n = r.fields.size();
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
          std::vector<Variant>& row = rows->rows.emplace_back(n);
          for (size_t k = 0; k < n; ++k)
            FromStoredInto(stmt, static_cast<int>(k), r.fields[k].typed ? &r.fields[k].type : nullptr, row[k]);
        }
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE) ThrowSqliteError(h, rc, &tr);
      } else {
        // The ids alone, unless the order names items of the list by their positions or aliases: then
        // the list stays before the id, so that those name the same items.
        Translated keys = tr;
        const bool listOrders = SelectNames(tokens, 0, end).OrdersByItem();
        keys.sql = "SELECT" + (listOrders ? list + "," : std::string()) + " " + tr.qualifier + ".rowid" + tr.sql.substr(tr.fromPos);
        sqlite3_stmt* ks = PrepareTranslated(h, keys);
        int rc = SQLITE_ROW;
        const size_t first = r.keysFirst > 0 ? static_cast<size_t>(r.keysFirst) : SIZE_MAX;
        while (rows->ids.size() < first && (rc = sqlite3_step(ks)) == SQLITE_ROW) rows->Add(RowIdOf(ks));
        if (rc == SQLITE_ROW && RecordsetImpl::StreamRest(h, keys, *rows)) rc = SQLITE_DONE;
        while (rc == SQLITE_ROW && (rc = sqlite3_step(ks)) == SQLITE_ROW) rows->Add(RowIdOf(ks));
        sqlite3_reset(ks);
        if (rc != SQLITE_DONE) ThrowSqliteError(h, rc, &keys);
        sqlite3_stmt* rs = h.Prepare(r.rowSql);
        if (!rs) ThrowSqliteError(h, sqlite3_errcode(h.Db()), nullptr);
        typeFields(rs);
      }
    } else {
      r.keyed = false;
      r.table.reset();
      sqlite3_stmt* stmt = PrepareTranslated(h, tr);
      int n = sqlite3_column_count(stmt);
      for (int k = 0; k < n; ++k) {
        RecordsetField f;
        f.name = brenlo::text::Utf8ToCp1252(sqlite3_column_name(stmt, k));
        if (h.DeclaredType(stmt, k, f.type)) f.typed = true;
        else if (k < static_cast<int>(tr.hints.size()) && tr.hints[static_cast<size_t>(k)]) {
          f.typed = true;
          f.type = *tr.hints[static_cast<size_t>(k)];
        }
        r.fields.push_back(f);
      }
      int rc;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<Variant> row;
        for (int k = 0; k < n; ++k)
          row.push_back(FromStored(stmt, k, r.fields[static_cast<size_t>(k)].typed ? &r.fields[static_cast<size_t>(k)].type : nullptr));
        rows->rows.push_back(std::move(row));
      }
      sqlite3_reset(stmt);
      if (rc != SQLITE_DONE) ThrowSqliteError(h, rc, &tr);
      for (int k = 0; k < n; ++k) {
        RecordsetField& f = r.fields[static_cast<size_t>(k)];
        f.kind = f.typed ? f.type.Delivered() : rows->rows.empty() ? VarType::Empty : rows->rows[0][static_cast<size_t>(k)].Type();
      }
    }
    r.set = rows;
    r.open = true;
    r.adding = false;
    r.puts.clear();
    r.Settle(0, 1);
  });
}

void Recordset::Close() {
  RecordsetImpl& r = *impl_;
  r.open = false;
  r.unsettled = false;
  r.ForgetFound();
  r.keyLookUps.clear();
  r.ahead.clear();
  r.set.reset();
  r.ClearRow();
  r.puts.clear();
  r.adding = false;
  r.pos = -1;
}

bool Recordset::IsOpen() const { return impl_->Alive(); }

bool Recordset::IsEOF() const {
  RecordsetImpl& r = *impl_;
  if (!r.Alive()) return true;
  r.SettledNoThrow();
  if (r.adding) return false;
  return !r.WithinNoThrow(r.pos < 0 ? 0 : r.pos);
}

bool Recordset::IsBOF() const {
  RecordsetImpl& r = *impl_;
  if (!r.Alive()) return true;
  r.SettledNoThrow();
  if (r.adding) return false;
  return r.pos < 0 || !r.WithinNoThrow(0);
}

void Recordset::MoveFirst() {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(
      r,
      [&] {
        r.CheckOpen();
        if (r.adding) r.Update();
        if (!r.CanDefer()) {
          r.unsettled = false;
          r.Settle(0, 1);
          return;
        }
        // The values of the row before stay, unread, for the read that settles to write over in place.
        r.unsettled = true;
        r.pos = 0;
        r.moveDir = 1;
        r.currentDeleted = false;
      },
      false);
}

void Recordset::MoveLast() {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    if (r.adding) r.Update();
    r.Settle(r.Size() - 1, -1);
    if (r.pos < 0 && r.Size() > 0) r.pos = r.Size();
  });
}

void Recordset::MoveNext() {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    if (r.adding || !r.puts.empty()) r.Update();
    if (r.pos >= 0 && !r.Within(r.pos)) ThrowNoCurrent();
    r.Settle(r.pos + 1, 1);
  });
}

void Recordset::MovePrevious() {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    if (r.adding || !r.puts.empty()) r.Update();
    if (r.pos < 0) ThrowNoCurrent();
    r.Settle(r.pos - 1, -1);
  });
}

void Recordset::Move(long n) {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    if (r.adding || !r.puts.empty()) r.Update();
    if (n == 0) return;
    if (!r.HasRow()) ThrowNoCurrent();
    int dir = n > 0 ? 1 : -1;
    long p = r.pos;
    for (long k = 0; k < (n > 0 ? n : -n); ++k) {
      p += dir;
      while (r.Within(p) && r.keyed && r.set->deleted.count(r.set->ids[static_cast<size_t>(p)])) p += dir;
      if (!r.Within(p)) break;
    }
    r.Settle(p, dir);
  });
}

long Recordset::RecordCount() const {
  const RecordsetImpl& r = *impl_;
  if (!r.Alive()) return -1;
  if (r.cursor == CursorType::Dynamic || r.cursor == CursorType::ForwardOnly) return -1;
  return r.Size() - static_cast<long>(r.set->deleted.size());
}

bool Recordset::Find(const std::string& criteria, int direction) {
  RecordsetImpl& r = *impl_;
  return RecordsetGuard(
      r,
      [&] {
        r.CheckOpen();
        Criterion c;
        if (!ParseCriterion(criteria, c))
          throw SqlError(static_cast<int32_t>(0x800A0BB9), "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
        int index = r.IndexOrThrow(c.column);
        int dir = direction < 0 ? -1 : 1;
        Stored key;
        if (r.unsettled) {
          // Forward from the first row, a unique key's row is found without the first row read: no
          // row of the list before the one found exists then. Anything else starts where the first
          // existing row stands.
          // (KeyOf has worked out the field's look-up when it holds.)
          if (dir > 0 && r.KeyOf(c, index, key) && r.keyLookUps[static_cast<size_t>(index)].kind == RecordsetImpl::KeyKind::Unique) {
            r.unsettled = false;
            if (r.FindByKey(index, key, dir)) return true;
            r.Settle(0, 1);
            if (!r.HasRow()) ThrowNoCurrent();
            r.NoMatch(dir);
            return false;
          }
          r.Settled();
        }
        if (r.adding || !r.puts.empty()) r.Update();
        if (!r.HasRow()) ThrowNoCurrent();
        if (!r.keyed || r.pg) return r.WalkRows(c, index, dir);
        const bool byKey = r.KeyOf(c, index, key);
        // A unique key's look-up is one statement, a read of its own; the others read more than once.
        if (byKey && r.LookUpOf(index).kind == RecordsetImpl::KeyKind::Unique) return r.FindByKey(index, key, dir);
        ReadTransaction read(*r.handle);
        if (byKey) return r.FindByKey(index, key, dir);
        return r.WalkRows(c, index, dir);
      },
      false);
}

int Recordset::FieldCount() const { return static_cast<int>(impl_->fields.size()); }

std::string Recordset::FieldName(int index) const {
  return RecordsetGuard(*impl_, [&] { return impl_->Field(index).name; });
}

int Recordset::FieldIndex(std::string_view name) const { return impl_->Index(name); }

VarType Recordset::FieldType(int index) const {
  return RecordsetGuard(*impl_, [&] { return impl_->Field(index).kind; });
}

long Recordset::FieldDefinedSize(int index) const {
  return RecordsetGuard(*impl_, [&] { return FieldSizeOf(impl_->Field(index)); });
}

Variant Recordset::GetValue(const std::string& name) const {
  return RecordsetGuard(*impl_, [&] { return impl_->Value(impl_->IndexOrThrow(name)); });
}

Variant Recordset::GetValue(int index) const {
  return RecordsetGuard(*impl_, [&] { return impl_->Value(index); });
}

const Variant& Recordset::ValueAt(int index) const {
  return RecordsetGuard(*impl_, [&]() -> const Variant& { return impl_->Value(index); });
}

void Recordset::PutValue(const std::string& name, const Variant& value) {
  RecordsetGuard(*impl_, [&] { impl_->Put(impl_->IndexOrThrow(name), value); });
}

void Recordset::PutValue(int index, const Variant& value) {
  RecordsetGuard(*impl_, [&] { impl_->Put(index, value); });
}

void Recordset::AddNew() {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    if (!r.keyed) throw SqlError(kErrNotUpdatable, "Current Recordset does not support updating.");
    if (r.adding || !r.puts.empty()) r.Update();
    r.savedPos = r.pos;
    r.adding = true;
    r.puts.clear();
  });
}

void Recordset::Update() {
  RecordsetGuard(*impl_, [&] { impl_->Update(); });
}

void Recordset::CancelUpdate() {
  RecordsetImpl& r = *impl_;
  if (!r.Alive()) return;
  bool wasAdding = r.adding;
  r.adding = false;
  r.puts.clear();
  if (wasAdding) r.pos = r.savedPos;
}

void Recordset::Delete() {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    if (!r.keyed) throw SqlError(kErrNotUpdatable, "Current Recordset does not support updating.");
    if (r.adding) {
      CancelUpdate();
      return;
    }
    if (!r.HasRow() || r.currentDeleted) ThrowNoCurrent();
    r.puts.clear();
    r.ahead.clear();
    int64_t id = r.set->ids[static_cast<size_t>(r.pos)];
    if (r.pg) r.pg->Delete(id);
    else r.Write("DELETE FROM " + r.tableSql + " WHERE rowid=?", {Variant::FromI8(id)});
    r.set->deleted.insert(id);
    r.currentDeleted = true;
  });
}

const std::vector<Variant>* Recordset::RowAsRead() const {
  RecordsetImpl& r = *impl_;
  if (r.Alive()) r.SettledNoThrow();
  if (!r.Alive() || r.adding || !r.puts.empty() || r.currentDeleted || !r.Within(r.pos)) return nullptr;
  const std::vector<Variant>& row = r.Row();
  return row.size() == r.fields.size() ? &row : nullptr;
}

bool Recordset::IsDeleted() const {
  RecordsetImpl& r = *impl_;
  if (!r.Alive()) return false;
  r.SettledNoThrow();
  return !r.adding && r.currentDeleted;
}

bool Recordset::HasPendingChanges() const { return impl_->adding || !impl_->puts.empty(); }

std::unique_ptr<Recordset> Recordset::Clone() const {
  const RecordsetImpl& r = *impl_;
  auto clone = std::make_unique<Recordset>();
  RecordsetGuard(*impl_, [&] {
    r.CheckOpen();
    RecordsetImpl& c = *clone->impl_;
    c.conn = r.conn;
    c.ci = r.ci;
    c.life = r.life;
    c.handle = r.handle;
    c.cursor = r.cursor;
    c.keyed = r.keyed;
    c.table = r.table;
    c.tableSql = r.tableSql;
    c.rowList = r.rowList;
    c.rowSql = r.rowSql;
    c.fromSql = r.fromSql;
    c.qualifier = r.qualifier;
    c.rowParams = r.rowParams;
    c.fields = r.fields;
    c.pg = r.pg;
    c.set = r.set;  // shared: rows the original appends are the clone's too
    c.open = true;
    c.Settle(0, 1);
  });
  return clone;
}

Connection* Recordset::ActiveConnection() const { return impl_->Alive() ? impl_->conn : nullptr; }

long Recordset::Position() const {
  RecordsetImpl& r = *impl_;
  if (!r.Alive()) return -1;
  r.SettledNoThrow();
  return r.pos;
}

void Recordset::MoveToPosition(long position) {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    if (r.adding || !r.puts.empty()) r.Update();
    if (!r.Within(position)) ThrowNoCurrent();
    r.Settle(position, 1);
  });
}

void Recordset::ReadKeysInSteps(long first) { impl_->keysFirst = first; }

void Recordset::ReadWhole(bool on) { impl_->readWhole = on; }

void Recordset::ReadAhead(long rows) {
  if (impl_->Alive()) impl_->SettledNoThrow();   // the first row is read as it was before the change
  impl_->aheadRows = rows;
  impl_->ahead.clear();
}

long Recordset::KeysRead() const {
  RecordsetImpl& r = *impl_;
  if (!r.Alive()) return 0;
  r.SettledNoThrow();
  return static_cast<long>(r.keyed ? r.set->ids.size() : r.set->rows.size());
}

bool Recordset::KeysComplete() const {
  RecordsetImpl& r = *impl_;
  if (!r.Alive()) return true;
  r.SettledNoThrow();
  return !r.set->rest;
}

void Recordset::ReadKeys(long more) {
  RecordsetImpl& r = *impl_;
  RecordsetGuard(r, [&] {
    r.CheckOpen();
    r.set->ReadMore(more);
  });
}

bool Recordset::FieldDeclaredType(int index, ColumnType& type) const {
  const RecordsetImpl& r = *impl_;
  if (index < 0 || index >= static_cast<int>(r.fields.size()) || !r.fields[static_cast<size_t>(index)].typed) return false;
  type = r.fields[static_cast<size_t>(index)].type;
  return true;
}

bool FindCriterion::Parse(const std::string& text, FindCriterion& out) {
  Criterion c;
  if (!ParseCriterion(text, c)) return false;
  out.column = c.column;
  out.op = c.op;
  out.value = c.value;
  out.like = c.like;
  return true;
}

bool FindCriterion::Matches(const Variant& v) const {
  Criterion c;
  c.column = column;
  c.op = op;
  c.value = value;
  c.like = like;
  return CriterionMatches(c, v);
}

}  // namespace brenlo::sql
