// The catalogue tables: "brenlo$columns" (one row per column, in creation order), "brenlo$objects"
// (keys, unique constraints, indexes and named defaults) and "brenlo$identity" (last identity value).
#include "platform/sql/Catalogue.h"

#include <sqlite3.h>

#include "platform/sql/OleDate.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlLexer.h"
#include "platform/sql/SqliteStmt.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// Makes the text kept in the "cols" field, which SplitColumns turns back into the same list: {"A",
// "B"} is stored as "A,B". An empty list gives an empty text.
std::string JoinColumns(const std::vector<std::string>& cols) {
  std::string s;
  for (const auto& c : cols) {
    if (!s.empty()) s += ',';
    s += c;
  }
  return s;
}

// The inverse of JoinColumns. For "A,B" the first round takes "A", the second starts at 2 and
// takes "B", and b then stands at 4, past the size of 3, which ends the loop. An empty text gives
// no columns rather than one with an empty name.
std::vector<std::string> SplitColumns(const std::string& s) {
  std::vector<std::string> out;
  size_t b = 0;
  while (b <= s.size() && !s.empty()) {
    size_t e = s.find(',', b);
    if (e == std::string::npos) e = s.size();
    out.push_back(s.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

}  // namespace

int TableInfo::Find(const std::string& column) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (brenlo::text::EqualNoCase(columns[i].name, column)) return static_cast<int>(i);
  return -1;
}

const ObjectInfo* TableInfo::FindObject(const std::string& name, const char* kind) const {
  for (const auto& o : objects)
    if (brenlo::text::EqualNoCase(o.name, name) && (!kind || o.kind == kind)) return &o;
  return nullptr;
}

// The object must name the very column that Keep found to be SQLite's row number. While rowKey is
// -1 the answer is false before `columns` is indexed.
bool TableInfo::IsRowKey(const ObjectInfo& o) const {
  return rowKey >= 0 && o.kind == "PK" && o.columns.size() == 1 &&
         brenlo::text::EqualNoCase(o.columns[0], columns[static_cast<size_t>(rowKey)].name);
}

// Judges from the declaration alone, whereas rowKey is read back from SQLite by Keep. A key over
// two columns, a TINYINT or DECIMAL key and a key column that allows nulls give -1.
int RowKeyCandidate(const TableInfo& table) {
  const ObjectInfo* key = nullptr;
  for (const ObjectInfo& o : table.objects)
    if (o.kind == "PK") key = &o;
  if (!key || key->columns.size() != 1) return -1;
  int idx = table.Find(key->columns[0]);
  if (idx < 0) return -1;
  const ColumnInfo& c = table.columns[static_cast<size_t>(idx)];
  const bool integer = c.type.kind == ColKind::BigInt || c.type.kind == ColKind::Int || c.type.kind == ColKind::SmallInt;
  return integer && c.notNull ? idx : -1;
}

// Leaves its result in defaultNow or defaultValue, both reset first so that a second run carries
// nothing over. False means the text is no form known here; the conversion at the end can also
// throw SqlError, which ReadColumn catches.
bool EvaluateDefault(ColumnInfo& column) {
  column.defaultNow = false;
  column.defaultValue = Stored{};
  if (column.defaultSql.empty()) return true;
  std::vector<Token> tokens = Tokenize(column.defaultSql);
  size_t b = 0, e = tokens.size() - 1;  // drop End
  // Strips paired outer brackets: "((0))" needs two rounds to leave the 0. "()" ends with b equal
  // to e and is refused.
  while (e - b >= 2 && tokens[b].IsOp("(") && tokens[e - 1].IsOp(")")) { ++b; --e; }
  if (e == b) return false;
  const Token& first = tokens[b];
  // A call takes three tokens, the name and its two brackets; CURRENT_TIMESTAMP written without
  // brackets is taken just below.
  if (e - b >= 3 && (first.IsWord("GETDATE") || first.IsWord("CURRENT_TIMESTAMP") || first.IsWord("GETUTCDATE"))) {
    column.defaultNow = true;
    return true;
  }
  if (first.IsWord("CURRENT_TIMESTAMP")) { column.defaultNow = true; return true; }
  bool negative = false;
  if (first.IsOp("-") || first.IsOp("+")) { negative = first.IsOp("-"); ++b; }
  if (e - b != 1) return false;
  const Token& t = tokens[b];
  Variant v;
  switch (t.kind) {
    case Token::Integer: case Token::Number: {
      Decimal d;
      std::string text = (negative ? "-" : "") + t.text;
      // Tried as an exact decimal first, so that 0.1 does not pass through a double; a number that
      // Decimal cannot take falls back to one.
      if (Decimal::Parse(text, d)) v = Variant::FromDecimal(d);
      else {
        double x = 0;
        if (!brenlo::text::ParseDouble(text, x)) return false;
        v = Variant::FromR8(x);
      }
      // A number given for a date counts days from 1 January 1900.
      if (column.type.kind == ColKind::DateTime) v = Variant::FromDate(v.AsR8() + 2.0);
      break;
    }
    case Token::String: v = Variant::FromText(t.text); break;
    case Token::Hex: {
      // An odd number of digits gets a leading zero: ABC becomes 0ABC, the two bytes 0A and BC.
      std::string d = t.text.size() % 2 ? "0" + t.text : t.text;
      std::vector<uint8_t> bytes;
      for (size_t k = 0; k + 1 < d.size(); k += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(d.substr(k, 2), nullptr, 16)));
      v = Variant::FromBytes(std::move(bytes));
      break;
    }
    case Token::Word:
      if (!t.IsWord("NULL")) return false;
      v = Variant::Null();
      break;
    default: return false;
  }
  // From here the default obeys the column's own limits: 300 for a TINYINT throws here.
  column.defaultValue = ToStored(v, &column.type);
  return true;
}

Catalogue::Catalogue(sqlite3* db, std::string schema) : db_(db), schema_(std::move(schema)) {}

std::string Catalogue::Prefix() const {
  return brenlo::text::EqualNoCase(schema_, "main") ? std::string() : SqliteName(schema_) + ".";
}

void Catalogue::Ensure() {
  std::string p = Prefix();
  ExecSqlite(db_, "CREATE TABLE IF NOT EXISTS " + p + "\"brenlo$columns\" (tbl TEXT NOT NULL COLLATE NOCASE, "
                  "ord INTEGER NOT NULL, name TEXT NOT NULL COLLATE NOCASE, type TEXT NOT NULL, nonull INTEGER NOT NULL, "
                  "dflt TEXT, dfltname TEXT, ident INTEGER NOT NULL DEFAULT 0, seed INTEGER, incr INTEGER, "
                  "PRIMARY KEY (tbl, name));"
                  "CREATE TABLE IF NOT EXISTS " + p + "\"brenlo$objects\" (tbl TEXT NOT NULL COLLATE NOCASE, "
                  "name TEXT NOT NULL COLLATE NOCASE, kind TEXT NOT NULL, cols TEXT NOT NULL, uniq INTEGER NOT NULL);"
                  "CREATE TABLE IF NOT EXISTS " + p + "\"brenlo$identity\" (tbl TEXT PRIMARY KEY COLLATE NOCASE, last INTEGER);");
}

// Asks SQLite's own schema and not the catalogue, so a table without catalogue rows counts too,
// while a view does not.
bool Catalogue::TableExists(const std::string& name) {
  Stmt s(db_, "SELECT 1 FROM " + Prefix() + "sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
  s.Bind(1, name);
  return s.Step();
}

namespace {

// ReadColumn takes these fields by position, from 1 (name) to 8 (incr), and the callers take tbl
// at 0; a change of order here has to be made there too.
const char kColumnFields[] = "SELECT tbl, name, type, nonull, dflt, dfltname, ident, seed, incr FROM ";

// The column of the current row of a kColumnFields statement; false when its type is damaged.
bool ReadColumn(const Stmt& s, ColumnInfo& c) {
  c.name = s.Text(1);
  if (!ParseColumnType(s.Text(2), c.type)) return false;
  c.notNull = s.Int(3) != 0;
  c.defaultSql = s.Text(4);
  c.defaultName = s.Text(5);
  c.identity = s.Int(6) != 0;
  c.seed = s.IsNull(7) ? 1 : s.Int(7);
  c.increment = s.IsNull(8) ? 1 : s.Int(8);
  try {
    EvaluateDefault(c);
  } catch (const SqlError&) {
    c.defaultValue = Stored{};  // a default the column cannot take fails at the insert instead
  }
  return true;
}

// The identity index is taken before the push, when the size equals the position the new column is
// about to get.
void AddColumn(TableInfo& info, ColumnInfo&& c) {
  if (c.identity) info.identity = static_cast<int>(info.columns.size());
  info.columns.push_back(std::move(c));
}

}  // namespace

// An unknown table is not remembered, so asking again queries again. The pointer belongs to the
// cache and lasts until the description is forgotten; a caller that needs it longer takes it
// through Shared.
const TableInfo* Catalogue::Table(const std::string& name) {
  std::string key = brenlo::text::ToUpper(name);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second.get();
  auto info = std::make_shared<TableInfo>();
  {
    Stmt s(db_, kColumnFields + Prefix() + "\"brenlo$columns\" WHERE tbl=? ORDER BY ord");
    s.Bind(1, name);
    while (s.Step()) {
      info->name = s.Text(0);
      ColumnInfo c;
      if (!ReadColumn(s, c)) throw ServerError(50000, "Damaged catalogue entry for " + name);
      AddColumn(*info, std::move(c));
    }
  }
  if (info->columns.empty()) return nullptr;
  return Keep(key, std::move(info));
}

// The order by table brings a table's columns as one run of rows. A new name closes the run before
// it through `keep`, and the call after the loop closes the last one.
void Catalogue::ReadAllTables() {
  Stmt s(db_, kColumnFields + Prefix() + "\"brenlo$columns\" ORDER BY tbl, ord");
  std::shared_ptr<TableInfo> info;
  std::string key;
  bool damaged = false;
  auto keep = [&] {
    // A table read already stays as it is; a damaged one is left for Table to report.
    if (info && !damaged && !cache_.count(key)) Keep(key, std::move(info));
    info.reset();
  };
  while (s.Step()) {
    std::string table = s.Text(0);
    if (!info || brenlo::text::ToUpper(table) != key) {
      keep();
      info = std::make_shared<TableInfo>();
      info->name = table;
      key = brenlo::text::ToUpper(table);
      damaged = false;
    }
    ColumnInfo c;
    if (ReadColumn(s, c)) AddColumn(*info, std::move(c));
    else damaged = true;
  }
  keep();
}

const TableInfo* Catalogue::Keep(const std::string& key, std::shared_ptr<TableInfo> info) {
  // The first description kept reads the objects of the whole database. After that, erase tests
  // and clears the mark left by Forget in one step: it gives 1 for a forgotten table, whose
  // objects are read again, and 0 otherwise.
  if (!objectsRead_) ReadObjects();
  else if (objectsForgotten_.erase(key)) ReadObjectsOf(key, info->name);
  auto objects = objects_.find(key);
  if (objects != objects_.end()) info->objects = objects->second;
  // A key column that SQLite declares INTEGER PRIMARY KEY is the table's row number.
  for (const ObjectInfo& o : info->objects) {
    if (o.kind != "PK" || o.columns.size() != 1) continue;
    const char* decl = nullptr;
    int primary = 0;
    // The declared type has to be INTEGER itself: SQLite makes such a primary key the rowid, while
    // one declared INT gets an index of its own. A failed lookup leaves rowKey as it was.
    if (sqlite3_table_column_metadata(db_, schema_.c_str(), info->name.c_str(), o.columns[0].c_str(), &decl, nullptr,
                                      nullptr, &primary, nullptr) == SQLITE_OK &&
        primary && decl && brenlo::text::EqualNoCase(decl, "INTEGER"))
      info->rowKey = info->Find(o.columns[0]);
  }
  // Taken before the move, which leaves `info` empty.
  const TableInfo* raw = info.get();
  cache_[key] = std::move(info);
  return raw;
}

// The address decides, not the name alone: when the cache has since read the table anew, the
// caller gets a copy of the description it passed in, not the newer one.
std::shared_ptr<const TableInfo> Catalogue::Shared(const TableInfo& info) const {
  auto it = cache_.find(brenlo::text::ToUpper(info.name));
  if (it != cache_.end() && it->second.get() == &info) return it->second;
  return std::make_shared<TableInfo>(info);
}

namespace {

// One row of the objects table: its name, kind, columns and uniqueness (from column "name" on).
ObjectInfo ObjectFromRow(Stmt& s, int name) {
  ObjectInfo o;
  o.name = s.Text(name);
  o.kind = s.Text(name + 1);
  o.columns = SplitColumns(s.Text(name + 2));
  o.unique = s.Int(name + 3) != 0;
  return o;
}

}  // namespace

void Catalogue::ReadObjectsOf(const std::string& key, const std::string& table) {
  // Cleared first because the rows are appended, and a second read would double them. A table
  // without objects ends without an entry, which Keep treats as an empty list.
  objects_.erase(key);
  Stmt s(db_, "SELECT tbl, name, kind, cols, uniq FROM " + Prefix() + "\"brenlo$objects\" WHERE tbl=? ORDER BY rowid");
  s.Bind(1, table);
  while (s.Step()) objects_[key].push_back(ObjectFromRow(s, 1));
}

void Catalogue::ReadObjects() {
  objects_.clear();
  // The full read covers the tables forgotten before it, so their marks go as well.
  objectsForgotten_.clear();
  Stmt s(db_, "SELECT tbl, name, kind, cols, uniq FROM " + Prefix() + "\"brenlo$objects\" ORDER BY rowid");
  while (s.Step()) objects_[brenlo::text::ToUpper(s.Text(0))].push_back(ObjectFromRow(s, 1));
  objectsRead_ = true;
}

// Index names are left out, since SQL Server requires them to be unique within their table only.
// `table` receives the owner of the constraint, or the name itself when it is a table's, and stays
// unchanged when the answer is false.
bool Catalogue::ObjectNameUsed(const std::string& name, std::string* table) {
  Stmt s(db_, "SELECT tbl FROM " + Prefix() + "\"brenlo$objects\" WHERE name=? AND kind<>'IX'");
  s.Bind(1, name);
  if (s.Step()) {
    if (table) *table = s.Text(0);
    return true;
  }
  if (TableExists(name)) {
    if (table) *table = name;
    return true;
  }
  return false;
}

void Catalogue::Forget(const std::string& table) {
  const std::string key = brenlo::text::ToUpper(table);
  cache_.erase(key);
  // Before the full read no mark is needed, as that read will take the current rows anyway.
  if (objectsRead_) {
    objects_.erase(key);
    objectsForgotten_.insert(key);
  }
  ++forgets_;
}

// Remove clears the old rows first, so the column and object rows left are those of `t`. It also
// forgets the cached description, so `t` has to be a copy or one held through Shared, not a bare
// pointer from Table.
void Catalogue::Store(const TableInfo& t) {
  ++writes_;
  std::string p = Prefix();
  Remove(t.name);
  Stmt cols(db_, "INSERT INTO " + p + "\"brenlo$columns\" (tbl, ord, name, type, nonull, dflt, dfltname, ident, seed, incr) "
                 "VALUES (?,?,?,?,?,?,?,?,?,?)");
  for (size_t i = 0; i < t.columns.size(); ++i) {
    const ColumnInfo& c = t.columns[i];
    cols.Reset();
    cols.Bind(1, t.name).Bind(2, static_cast<int64_t>(i)).Bind(3, c.name).Bind(4, c.type.ToSql())
        .Bind(5, static_cast<int64_t>(c.notNull ? 1 : 0));
    if (c.defaultSql.empty()) cols.BindNull(6).BindNull(7);
    else cols.Bind(6, c.defaultSql).Bind(7, c.defaultName);
    cols.Bind(8, static_cast<int64_t>(c.identity ? 1 : 0)).Bind(9, c.seed).Bind(10, c.increment);
    cols.Step();
  }
  Stmt objs(db_, "INSERT INTO " + p + "\"brenlo$objects\" (tbl, name, kind, cols, uniq) VALUES (?,?,?,?,?)");
  for (const ObjectInfo& o : t.objects) {
    objs.Reset();
    objs.Bind(1, t.name).Bind(2, o.name).Bind(3, o.kind).Bind(4, JoinColumns(o.columns))
        .Bind(5, static_cast<int64_t>(o.unique ? 1 : 0));
    objs.Step();
  }
  if (t.identity >= 0) {
    // Remove leaves the identity row alone and OR IGNORE keeps one that exists, so a table stored
    // again after a change goes on from its last value. NULL marks a sequence that has given
    // nothing yet.
    Stmt id(db_, "INSERT OR IGNORE INTO " + p + "\"brenlo$identity\" (tbl, last) VALUES (?, NULL)");
    id.Bind(1, t.name);
    id.Step();
  } else {
    Stmt id(db_, "DELETE FROM " + p + "\"brenlo$identity\" WHERE tbl=?");
    id.Bind(1, t.name);
    id.Step();
  }
  // Remove has touched the generation already, so one Store moves it twice; Touch joins both steps
  // into one run for OwnChange.
  Touch();
  Forget(t.name);
}

void Catalogue::Remove(const std::string& table) {
  ++writes_;
  std::string p = Prefix();
  for (const char* t : {"\"brenlo$columns\"", "\"brenlo$objects\""}) {
    Stmt s(db_, "DELETE FROM " + p + t + " WHERE tbl=?");
    s.Bind(1, table);
    s.Step();
  }
  Forget(table);
  Touch();
}

// Takes the identity row along, so the numbering goes on under the new name.
void Catalogue::Rename(const std::string& from, const std::string& to) {
  ++writes_;
  std::string p = Prefix();
  for (const char* t : {"\"brenlo$columns\"", "\"brenlo$objects\"", "\"brenlo$identity\""}) {
    Stmt s(db_, "UPDATE " + p + t + " SET tbl=? WHERE tbl=?");
    s.Bind(1, to).Bind(2, from);
    s.Step();
  }
  Forget(from);
  Forget(to);
  Touch();
}

// Advances and reads in one statement: with seed 1 and increment 1 the first call turns NULL into
// 1 and the second gives 2. The table passed in must have an identity column.
int64_t Catalogue::NextIdentity(const TableInfo& table) {
  const ColumnInfo& c = table.columns[static_cast<size_t>(table.identity)];
  Stmt s(db_, "UPDATE " + Prefix() + "\"brenlo$identity\" SET last = CASE WHEN last IS NULL THEN ? ELSE last + ? END "
              "WHERE tbl=? RETURNING last");
  s.Bind(1, c.seed).Bind(2, c.increment).Bind(3, table.name);
  // No row at all, unlike a NULL in the row, means the sequence must be created; the seed is then
  // both stored and given out.
  if (!s.Step()) {
    Stmt ins(db_, "INSERT INTO " + Prefix() + "\"brenlo$identity\" (tbl, last) VALUES (?, ?)");
    ins.Bind(1, table.name).Bind(2, c.seed);
    ins.Step();
    return c.seed;
  }
  return s.Int(0);
}

// With increment 1 and a last value of 5, an explicit 10 moves the sequence to 10 and an explicit
// 3 changes nothing. With a negative increment the smaller value moves it. The table must have an
// identity column here too.
void Catalogue::SeenIdentity(const TableInfo& table, int64_t value) {
  const ColumnInfo& c = table.columns[static_cast<size_t>(table.identity)];
  // An explicit value beyond the sequence moves it on (in the direction of the increment).
  std::string cmp = c.increment >= 0 ? "?>last" : "?<last";
  Stmt s(db_, "UPDATE " + Prefix() + "\"brenlo$identity\" SET last=? WHERE tbl=? AND (last IS NULL OR " + cmp + ")");
  s.Bind(1, value).Bind(2, table.name).Bind(3, value);
  s.Step();
}

bool Catalogue::CurrentIdentity(const std::string& tableName, int64_t& value) {
  const TableInfo* t = Table(tableName);
  if (!t || t->identity < 0) return false;
  Stmt s(db_, "SELECT last FROM " + Prefix() + "\"brenlo$identity\" WHERE tbl=?");
  s.Bind(1, t->name);
  if (s.Step() && !s.IsNull(0)) value = s.Int(0);
  else value = t->columns[static_cast<size_t>(t->identity)].seed;
  return true;
}

void Catalogue::Touch() {
  const int64_t g = Generation();
  // SQLite's user_version is a signed 32-bit number; the mask keeps it from going negative and
  // leads from 0x7fffffff back to 0.
  const int64_t next = (g + 1) & 0x7fffffff;
  ExecSqlite(db_, "PRAGMA " + Prefix() + "user_version=" + std::to_string(next));
  // A generation other than the one written last means another connection moved it, or that this
  // is the first write, so a new run starts. Steps 7 to 8 and 8 to 9 make the run 7 to 9; if 12 is
  // found next, the run becomes 12 to 13.
  if (touchedTo_ != g) touchedFrom_ = g;
  touchedTo_ = next;
}

int64_t Catalogue::Generation() {
  Stmt s(db_, "PRAGMA " + Prefix() + "user_version");
  return s.Step() ? s.Int(0) : 0;
}

}  // namespace brenlo::sql
