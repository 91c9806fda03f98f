/*
 * Carries out T-SQL definition statements (tables, columns, constraints, indexes, renames) on
 * SQLite while keeping the catalogue's own description of each table in step. The public functions
 * take a token range [b, e), parse it into TableInfo, ColumnInfo and ObjectInfo, run the matching
 * SQLite DDL and then store the new description. Checks that need no SQLite change mostly come
 * before the DDL, and a DdlScope savepoint ties the DDL and the catalogue write together, so a
 * throw before Commit undoes both. Defaults live in the catalogue, not in the SQLite schema, apart
 * from the one SQLite wants when a NOT NULL column is added. Changes SQLite's ALTER TABLE cannot
 * make go through a full table rebuild.
 */
#include "platform/sql/SqlDdl.h"

#include <sqlite3.h>

#include <atomic>
#include <ctime>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/OleDate.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqliteStmt.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

using DdlTokens = std::vector<Token>;

// A statement's changes to SQLite's schema and the catalogue, all or none.
class DdlScope {
 public:
  // The write count is taken before the savepoint opens, so the destructor can tell whether this
  // statement reached the catalogue. A savepoint may be opened inside a transaction that is
  // already running, so a failed DDL statement undoes its own work and leaves the earlier work of
  // that transaction in place.
  DdlScope(DbHandle& h, Catalogue& cat) : h_(h), cat_(cat), writes_(cat.Writes()) {
    ExecSqlite(h.Db(), "SAVEPOINT brenlo_ddl");
  }
  // Runs on the way out of an exception too, so it calls sqlite3_exec directly and ignores the
  // result instead of throwing. ROLLBACK TO undoes the changes but leaves the savepoint on
  // SQLite's stack; the RELEASE after it takes it off.
  ~DdlScope() {
    if (!done_) {
      sqlite3_exec(h_.Db(), "ROLLBACK TO brenlo_ddl; RELEASE brenlo_ddl", nullptr, nullptr, nullptr);
      // Descriptions read after a catalogue write of this statement are undone with it; a statement
      // refused before its first write (an object that exists) leaves them as they are.
      if (cat_.Writes() != writes_) cat_.ForgetAll();
    }
  }
  void Commit() {
    ExecSqlite(h_.Db(), "RELEASE brenlo_ddl");
    // Set after the RELEASE: if that throws, done_ is still false and the destructor rolls the
    // statement back.
    done_ = true;
  }

 private:
  DbHandle& h_;
  Catalogue& cat_;
  // The catalogue's write count when the scope opened; a different count at rollback means cached
  // descriptions may hold what was just undone.
  uint64_t writes_;
  bool done_ = false;
};

// Runs SQLite DDL, turning its failure into a server error.
void RunDdl(DbHandle& h, const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(h.Db(), sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    // The message is copied before it is freed. SQLite may give none, and then the handle's last
    // error text is used. Callers search this text for SQLite's own wording and for constraint
    // names, so it must be passed on unchanged.
    std::string text = msg ? msg : sqlite3_errmsg(h.Db());
    sqlite3_free(msg);
    throw ServerError(50000, text);
  }
}

// Text of tokens [b, e) as T-SQL again (for defaults kept in the catalogue).
std::string TokensText(const DdlTokens& t, size_t b, size_t e) {
  std::string s;
  for (size_t i = b; i < e; ++i) {
    const Token& k = TokenAt(t, i);
    // Decides where a space goes between tokens. None goes before ')' or ',', after '(', or
    // between a word and its '('. The tokens of decimal(10,2) come back as "decimal(10, 2)": the
    // comma joins the 10, and the 2 gets a space because the text then ends in a comma.
    if (!s.empty() && !(k.IsOp(")") || k.IsOp(",")) && s.back() != '(' && !(k.IsOp("(") && i > b && TokenAt(t, i - 1).kind == Token::Word))
      s += ' ';
    switch (k.kind) {
      case Token::String: {
        s += '\'';
        // The token holds the string's bare text, so each quote inside is doubled again to make a
        // valid literal.
        for (char c : k.text) {
          s += c;
          if (c == '\'') s += '\'';
        }
        s += '\'';
        break;
      }
      case Token::Quoted: s += "[" + k.text + "]"; break;
      case Token::Hex: s += "0x" + k.text; break;
      default: s += k.text;
    }
  }
  return s;
}

// Name of a table, possibly "DB..T" or "dbo.T"; returns the position after it.
size_t DdlObjectName(const DdlTokens& t, size_t i, size_t e, std::string& db, std::string& name) {
  std::vector<std::string> parts;
  if (i >= e || !TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  parts.push_back(TokenAt(t, i++).text);
  while (i < e && TokenAt(t, i).IsOp(".")) {
    ++i;
    // Two dots in a row stand for an omitted schema, kept as an empty part so the count still
    // tells a database from a schema. DB..T gives "DB", "", "T".
    if (i < e && TokenAt(t, i).IsOp(".")) { parts.push_back(""); continue; }
    if (i < e && TokenAt(t, i).IsName()) parts.push_back(TokenAt(t, i++).text);
  }
  name = parts.back();
  // A database is taken only from a name of three parts or more. dbo.T has two, so its schema is
  // dropped and db stays empty.
  db = parts.size() >= 3 ? parts[0] : std::string();
  return i;
}

// Writes a stored value as an SQLite literal, for DDL, where values cannot be bound. Quotes in
// text are doubled (it's becomes 'it''s'), a blob becomes X'..' with two hex digits a byte, and 17
// significant digits are enough to read a double back exactly.
std::string LiteralSql(const Stored& s) {
  switch (s.kind) {
    case Stored::Null: return "NULL";
    case Stored::Int: return std::to_string(s.i);
    case Stored::Real: return brenlo::text::Format("%.17g", s.d);
    case Stored::Text: {
      std::string out = "'";
      for (char c : s.s) {
        out += c;
        if (c == '\'') out += '\'';
      }
      return out + "'";
    }
    case Stored::Blob: {
      std::string out = "X'";
      for (unsigned char c : s.s) out += brenlo::text::Format("%02X", c);
      return out + "'";
    }
  }
  return "NULL";
}

// Builds one column's SQLite definition from its catalogue description. The caller passes the
// default, already in SQLite's form, and an empty one writes no DEFAULT clause. With rowKey the
// type, collation and length check are all left out, since SQLite accepts no variation of that
// declaration.
std::string ColumnSql(const ColumnInfo& c, const std::string& sqliteDefault, bool rowKey = false) {
  std::string n = SqliteName(c.name);
  // The key kept as the row number: SQLite makes a column its row number only when it is declared
  // exactly so. The catalogue keeps its declared type.
  if (rowKey) return n + " INTEGER PRIMARY KEY NOT NULL";
  std::string s = n + " " + c.type.ToSql();
  if (c.type.IsText()) s += " COLLATE BRENLO";
  // An identity column is left without NOT NULL in SQLite although the catalogue marks it so:
  // AddColumns adds it first and numbers the existing rows afterwards, and SQLite refuses to add a
  // NOT NULL column that has no default.
  if (c.notNull && !c.identity) s += " NOT NULL";
  if (!sqliteDefault.empty()) s += " DEFAULT " + sqliteDefault;
  // Declared lengths become a named CHECK, as SQLite does not enforce them itself. For text,
  // trailing spaces beyond the length are tolerated: with length 3, 'ab' followed by two spaces is
  // 4 long but 2 when trimmed, so it passes, while 'abcd' fails both tests. RebuildTable looks for
  // the constraint's name in the failure text, so the two must be changed together.
  if (c.type.length > 0 && (c.type.IsText() || c.type.IsBinary())) {
    std::string len = std::to_string(c.type.length);
    if (c.type.IsText())
      s += " CONSTRAINT \"brenlo$len\" CHECK(length(" + n + ")<=" + len + " OR length(rtrim(" + n + ",' '))<=" + len + ")";
    else
      s += " CONSTRAINT \"brenlo$len\" CHECK(length(" + n + ")<=" + len + ")";
  }
  return s;
}

// Creates the SQLite index behind a key, unique constraint or plain index. Building a unique index
// also tests the rows already there, and that failure is turned into the server's duplicate key
// error.
void CreateSqliteIndex(DbHandle& h, Catalogue& cat, const TableInfo& table, const ObjectInfo& o) {
  if (table.IsRowKey(o)) return;  // the rows themselves are in the key's order
  // SQLite takes the schema prefix on the index name and wants the table after ON without one.
  std::string sql = std::string("CREATE ") + (o.unique ? "UNIQUE " : "") + "INDEX " + cat.Prefix() +
                    SqliteName(o.SqliteIndexName(table.name)) + " ON " + SqliteName(table.name) + " (";
  for (size_t k = 0; k < o.columns.size(); ++k) {
    if (k) sql += ",";
    sql += SqliteName(o.columns[k]);
  }
  sql += ")";
  try {
    RunDdl(h, sql);
  } catch (const ServerError& e) {
    if (std::string(e.what()).find("UNIQUE constraint failed") != std::string::npos) {
      // A plain index (IX) and a constraint's index report the same failure, but the constraint's
      // message also says that the constraint was not created.
      if (o.kind == "IX")
        ThrowServer(1505, "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 'dbo.%s' and the index name '%s'.",
                    table.name.c_str(), o.name.c_str());
      ThrowServer(1505, "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 'dbo.%s' and the index name '%s'. Could not create constraint '%s'.",
                  table.name.c_str(), o.name.c_str(), o.name.c_str());
    }
    throw;
  }
}

// "(a, b DESC)" into column names; checks them against the table.
size_t ColumnList(const DdlTokens& t, size_t i, size_t e, const TableInfo& table, std::vector<std::string>& cols, int missingError) {
  if (i >= e || !TokenAt(t, i).IsOp("(")) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  ++i;
  while (i < e && !TokenAt(t, i).IsOp(")")) {
    // Commas and sort directions are passed over, so (a, b DESC) yields the columns a and b and
    // keeps no direction.
    if (TokenAt(t, i).IsOp(",") || TokenAt(t, i).IsWord("ASC") || TokenAt(t, i).IsWord("DESC")) { ++i; continue; }
    if (!TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
    int idx = table.Find(TokenAt(t, i).text);
    if (idx < 0) {
      if (missingError == 1911) ThrowServer(1911, "Column name '%s' does not exist in the target table or view.", TokenAt(t, i).text.c_str());
      ThrowServer(1911, "Column name '%s' does not exist in the target table or view.", TokenAt(t, i).text.c_str());
    }
    // The table's own spelling is stored, not the statement's. The lookup works on the description
    // as it stands, so in CREATE TABLE a key item can name only columns defined before it.
    cols.push_back(table.columns[static_cast<size_t>(idx)].name);
    ++i;
  }
  if (i >= e) ThrowServer(102, "Incorrect syntax near ')'.");
  return i + 1;
}

// Tells where a column definition stops: at the comma before the next item or at the ')' closing
// the list, when not inside parentheses.
bool EndsItem(const Token& k, int depth) { return depth == 0 && (k.IsOp(",") || k.IsOp(")")); }

// Looks in the working copy as well as in the catalogue, because objects added earlier in the same
// statement are in the copy alone until Store is called.
void CheckNameFree(Catalogue& cat, const TableInfo& table, const std::string& name) {
  if (table.FindObject(name) || cat.ObjectNameUsed(name))
    throw ObjectExistsError(name);
}

// A key or unique constraint item: [CONSTRAINT n] PRIMARY KEY|UNIQUE [CLUSTERED|NONCLUSTERED] (cols).
size_t KeyConstraint(const DdlTokens& t, size_t i, size_t e, const std::string& givenName, TableInfo& table, ObjectInfo& out) {
  bool pk = TokenAt(t, i).IsWord("PRIMARY");
  out.kind = pk ? "PK" : "UQ";
  out.unique = true;
  ++i;
  if (pk) {
    if (!TokenAt(t, i).IsWord("KEY")) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
    ++i;
  }
  if (TokenAt(t, i).IsWord("CLUSTERED") || TokenAt(t, i).IsWord("NONCLUSTERED")) ++i;
  i = ColumnList(t, i, e, table, out.columns, 1911);
  // An unnamed constraint gets a generated name, so that the catalogue and later DROP CONSTRAINT
  // statements have one to refer to.
  out.name = givenName.empty() ? GeneratedObjectName(pk ? "PK" : "UQ", table.name, "") : givenName;
  // WITH (...) options and ON [PRIMARY]
  if (i < e && TokenAt(t, i).IsWord("WITH") && TokenAt(t, i + 1).IsOp("(")) {
    while (i < e && !TokenAt(t, i).IsOp(")")) ++i;
    ++i;
  }
  // Skips ON and the filegroup name after it, which have no counterpart in SQLite.
  if (i < e && TokenAt(t, i).IsWord("ON")) i += 2;
  return i;
}

// One column definition: name type [IDENTITY(s,i)] [NULL|NOT NULL] [CONSTRAINT n] [DEFAULT v]
// [PRIMARY KEY|UNIQUE]. Keys it declares go to keys.
size_t ColumnDefinition(const DdlTokens& t, size_t i, size_t e, const std::string& tableName, ColumnInfo& col,
                        std::vector<ObjectInfo>& keys) {
  if (!TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  col.name = TokenAt(t, i++).text;
  // The type is a name with an optional parenthesised part. It is turned back into text from tb to
  // i, so that ParseColumnType sees "varchar(50)" as one string.
  size_t tb = i;
  if (i < e && TokenAt(t, i).IsName()) ++i;
  if (i < e && TokenAt(t, i).IsOp("(")) {
    while (i < e && !TokenAt(t, i).IsOp(")")) ++i;
    if (i >= e) ThrowServer(102, "Incorrect syntax near '('.");
    ++i;
  }
  std::string typeText = TokensText(t, tb, i);
  if (!ParseColumnType(typeText, col.type)) ThrowServer(2715, "Column, parameter, or variable #1: Cannot find data type %s.", typeText.c_str());
  // A column that says nothing about nulls allows them. IDENTITY, NOT NULL and PRIMARY KEY switch
  // this on, and a plain NULL does not switch it off again.
  col.notNull = false;
  // Holds the name given by CONSTRAINT until the DEFAULT or key after it takes it. It is cleared
  // when used, so a second unnamed constraint on the same column gets a generated name of its own.
  std::string pendingName;
  int depth = 0;
  while (i < e && !EndsItem(TokenAt(t, i), depth)) {
    const Token& k = TokenAt(t, i);
    if (k.IsWord("IDENTITY")) {
      col.identity = true;
      col.notNull = true;
      ++i;
      if (TokenAt(t, i).IsOp("(")) {
        // IDENTITY without arguments, or with ones that are not plain integers, counts 1, 2, 3.
        // IDENTITY(100,10) gives seed 100 and increment 10. An increment of 0 is replaced by 1, as
        // otherwise each row would get the same number.
        long long seed = 1, incr = 1;
        if (TokenAt(t, i + 1).kind == Token::Integer) brenlo::text::ParseInt(TokenAt(t, i + 1).text, seed);
        if (TokenAt(t, i + 2).IsOp(",") && TokenAt(t, i + 3).kind == Token::Integer) brenlo::text::ParseInt(TokenAt(t, i + 3).text, incr);
        col.seed = seed;
        col.increment = incr == 0 ? 1 : incr;
        while (i < e && !TokenAt(t, i).IsOp(")")) ++i;
        if (i >= e) ThrowServer(102, "Incorrect syntax near 'IDENTITY'.");
        ++i;
      }
    } else if (k.IsWord("NOT") && TokenAt(t, i + 1).IsWord("NULL")) {
      col.notNull = true;
      i += 2;
    } else if (k.IsWord("NULL")) {
      ++i;
    } else if (k.IsWord("CONSTRAINT")) {
      pendingName = TokenAt(t, i + 1).text;
      i += 2;
    } else if (k.IsWord("DEFAULT")) {
      size_t db = ++i;
      int d = 0;
      // Finds the end of the default's expression. Commas and keywords end it only outside
      // parentheses: in DEFAULT (convert(int, 5)) NOT NULL the comma stands at depth 2 and is
      // kept, and NOT at depth 0 stops the loop. A ')' at depth 0 belongs to the column list
      // around it and is left for the caller.
      while (i < e) {
        if (TokenAt(t, i).IsOp("(")) ++d;
        else if (TokenAt(t, i).IsOp(")")) { if (d == 0) break; --d; }
        else if (d == 0 && (TokenAt(t, i).IsOp(",") || TokenAt(t, i).IsWord("NOT") || TokenAt(t, i).IsWord("NULL") || TokenAt(t, i).IsWord("CONSTRAINT") ||
                            TokenAt(t, i).IsWord("PRIMARY") || TokenAt(t, i).IsWord("UNIQUE") || TokenAt(t, i).IsWord("IDENTITY")))
          break;
        ++i;
      }
      col.defaultSql = TokensText(t, db, i);
      col.defaultName = pendingName.empty() ? GeneratedObjectName("DF", tableName, col.name) : pendingName;
      pendingName.clear();
      if (!EvaluateDefault(col)) ThrowServer(50000, "The default '%s' of column '%s' is not supported.", col.defaultSql.c_str(), col.name.c_str());
    } else if (k.IsWord("PRIMARY") || k.IsWord("UNIQUE")) {
      ObjectInfo key;
      bool pk = k.IsWord("PRIMARY");
      key.kind = pk ? "PK" : "UQ";
      key.unique = true;
      // A key written on the column itself becomes the same kind of object as a table-level one
      // with a single column, so both kinds are later checked and created alike.
      key.columns.push_back(col.name);
      key.name = pendingName.empty() ? GeneratedObjectName(key.kind.c_str(), tableName, "") : pendingName;
      pendingName.clear();
      if (pk) col.notNull = true;
      i += pk ? 2 : 1;
      if (TokenAt(t, i).IsWord("CLUSTERED") || TokenAt(t, i).IsWord("NONCLUSTERED")) ++i;
      keys.push_back(key);
    } else if (k.IsWord("COLLATE")) {
      // The collation's name is passed over; ColumnSql gives text columns the BRENLO collation
      // whatever the statement asks for.
      i += 2;
    } else if (k.IsWord("ROWGUIDCOL") || k.IsWord("SPARSE")) {
      ++i;
    } else {
      ThrowServer(102, "Incorrect syntax near '%s'.", k.text.c_str());
    }
  }
  return i;
}

// How a stored value of one type becomes that of another, in SQL over the column.
std::string ConvertExpr(const std::string& col, const ColumnType& from, const ColumnType& to) {
  // Writes a power of ten as digits, for SQL text: 4 gives "10000" and 0 gives "1".
  auto pow10 = [](int n) { std::string s = "1"; s.append(static_cast<size_t>(n), '0'); return s; };
  int fs = from.StorageScale(), ts = to.StorageScale();
  bool fromNum = !from.IsText() && !from.IsBinary();
  bool toInt = to.kind == ColKind::Int || to.kind == ColKind::SmallInt || to.kind == ColKind::TinyInt || to.kind == ColKind::BigInt;
  if (to.IsText()) {
    // A scaled value is stored as an integer multiplied by 10 to its scale. Multiplying by 1.0
    // first keeps SQLite from dividing integers and losing the fraction: 12345 at scale 4 becomes
    // 1.2345, not 1.
    if (from.IsScaled()) return "CAST(" + col + "*1.0/" + pow10(fs) + " AS TEXT)";
    return "CAST(" + col + " AS TEXT)";
  }
  if (to.IsBinary()) return "CAST(" + col + " AS BLOB)";
  // The value as a plain number, whatever it is stored as: scaled integers are divided back,
  // numbers stay as they are, and text and binary are cast. The branches below build on it.
  std::string real = from.IsScaled() ? "(" + col + "*1.0/" + pow10(fs) + ")" : fromNum ? col : "CAST(" + col + " AS REAL)";
  // NULL needs a branch of its own: NULL<>0 is not true in SQL, so without it a missing value
  // would fall to ELSE and become 0.
  if (to.kind == ColKind::Bit) return "CASE WHEN " + col + " IS NULL THEN NULL WHEN " + real + "<>0 THEN 1 ELSE 0 END";
  if (to.IsScaled()) {
    // Going to an equal or larger scale is pure integer multiplication and loses nothing: 150 at
    // scale 2 becomes 150*100 = 15000 at scale 4. Going to a smaller scale takes the line below
    // and rounds: 12345 at scale 4 is 1.2345, times 100 is 123.45, stored as 123.
    if (from.IsScaled() && ts >= fs) return col + "*" + pow10(ts - fs);
    return "CAST(ROUND(" + real + "*" + pow10(ts) + ") AS INTEGER)";
  }
  if (toInt) return from.IsScaled() || !fromNum ? "CAST(ROUND(" + real + ") AS INTEGER)" : col;
  return real;
}

// Defaults have no index in SQLite and are skipped; the other objects are handed to
// CreateSqliteIndex, which leaves out the row number key by itself.
void RecreateIndexes(DbHandle& h, Catalogue& cat, const TableInfo& table) {
  for (const ObjectInfo& o : table.objects)
    if (o.kind != "DF") CreateSqliteIndex(h, cat, table, o);
}

// The SQLite name is passed apart from the description, so that RebuildTable can create the new
// shape under a temporary name. Column defaults are not written here; they stay in the catalogue.
void CreateSqliteTable(DbHandle& h, Catalogue& cat, const TableInfo& table, const std::string& sqliteName) {
  std::string sql = "CREATE TABLE " + cat.Prefix() + SqliteName(sqliteName) + " (";
  for (size_t k = 0; k < table.columns.size(); ++k) {
    if (k) sql += ", ";
    // rowKey is a position in columns, or -1 for none, so at most one column gets the row number
    // declaration.
    sql += ColumnSql(table.columns[k], std::string(), static_cast<int>(k) == table.rowKey);
  }
  RunDdl(h, sql + ")");
}

// Rebuilds a table on a changed description, converting column from's values (index -1: none).
void RebuildTable(DbHandle& h, Catalogue& cat, const TableInfo& oldTable, const TableInfo& newTable) {
  std::string tmp = newTable.name + "$rebuild";
  CreateSqliteTable(h, cat, newTable, tmp);
  // The rows keep their row numbers (a key kept as the row number carries its own).
  std::string cols = newTable.rowKey >= 0 ? "" : "rowid", vals = cols;
  for (const ColumnInfo& c : newTable.columns) {
    // Columns are matched by name, not by position. One that the old table lacks is left out of
    // the copy, and one that the new table lacks is never read.
    int o = oldTable.Find(c.name);
    if (o < 0) continue;
    const ColumnInfo& oc = oldTable.columns[static_cast<size_t>(o)];
    if (!cols.empty()) {
      cols += ",";
      vals += ",";
    }
    cols += SqliteName(c.name);
    // An unchanged type is copied as stored; converting it could only cost precision.
    vals += (oc.type == c.type ? SqliteName(c.name) : ConvertExpr(SqliteName(c.name), oc.type, c.type));
  }
  try {
    RunDdl(h, "INSERT INTO " + cat.Prefix() + SqliteName(tmp) + " (" + cols + ") SELECT " + vals + " FROM " +
                  cat.Prefix() + SqliteName(oldTable.name));
  } catch (const ServerError& e) {
    std::string m = e.what();
    // The copy itself tests the new lengths and nullability, because the new table carries those
    // constraints. SQLite's failure text tells which one broke: the length CHECK by its name, a
    // null by the words NOT NULL.
    if (m.find("brenlo$len") != std::string::npos) ThrowServer(8152, "String or binary data would be truncated.");
    if (m.find("NOT NULL") != std::string::npos)
      ThrowServer(515, "Cannot insert the value NULL into column of table '%s'; column does not allow nulls. UPDATE fails.", newTable.name.c_str());
    throw;
  }
  // The order matters: the old table must be gone before its name can be taken over. Its indexes
  // go with it, which frees their names for RecreateIndexes. RENAME TO takes a bare name, without
  // the schema prefix.
  RunDdl(h, "DROP TABLE " + cat.Prefix() + SqliteName(oldTable.name));
  RunDdl(h, "ALTER TABLE " + cat.Prefix() + SqliteName(tmp) + " RENAME TO " + SqliteName(newTable.name));
  RecreateIndexes(h, cat, newTable);
}

// Reads at most one row, so the cost does not grow with the table.
bool TableHasRows(DbHandle& h, Catalogue& cat, const std::string& table) {
  Stmt s(h.Db(), "SELECT 1 FROM " + cat.Prefix() + SqliteName(table) + " LIMIT 1");
  return s.Step();
}

// Returns the catalogue's own description. Callers that change it work on a copy and hand that to
// Store, so a failure half way leaves the catalogue's version as it was.
const TableInfo& ExistingTable(Catalogue& cat, const std::string& name) {
  const TableInfo* info = cat.Table(name);
  if (!info)
    ThrowServer(4902, "Cannot find the object \"%s\" because it does not exist or you do not have permissions.", name.c_str());
  return *info;
}

// The column definitions of ALTER TABLE ADD from i; all or none: one column that exists fails the
// whole statement.
std::vector<ColumnInfo> AddedColumns(const TableInfo& table, const DdlTokens& t, size_t& i, size_t e,
                                     std::vector<ObjectInfo>& keys) {
  if (i >= e) ThrowServer(102, "Incorrect syntax near 'ADD'.");
  std::vector<ColumnInfo> added;
  while (i < e) {
    ColumnInfo col;
    i = ColumnDefinition(t, i, e, table.name, col, keys);
    added.push_back(col);
    if (i < e && TokenAt(t, i).IsOp(",")) ++i;
    else break;
  }
  // Each new column is compared with the table and with the columns before it in the same
  // statement, without regard to case. This runs after the whole list is parsed, so a syntax error
  // is reported before a duplicate.
  for (size_t a = 0; a < added.size(); ++a) {
    bool dup = table.Find(added[a].name) >= 0;
    for (size_t b = 0; b < a; ++b) dup = dup || brenlo::text::EqualNoCase(added[a].name, added[b].name);
    if (dup)
      throw ColumnExistsError(added[a].name, table.name);
  }
  return added;
}

// Adds the parsed columns one by one to SQLite and to the working copy, then creates the keys they
// declared, then stores the description. It opens no scope of its own: undoing the earlier columns
// when a later one fails is left to the scope AlterTable holds.
void AddColumns(DbHandle& h, Catalogue& cat, TableInfo& table, const DdlTokens& t, size_t& i, size_t e) {
  std::vector<ObjectInfo> keys;
  std::vector<ColumnInfo> added = AddedColumns(table, t, i, e, keys);
  bool rows = TableHasRows(h, cat, table.name);
  for (ColumnInfo& col : added) {
    if (col.identity && table.identity >= 0)
      ThrowServer(2744, "Multiple identity columns specified for table '%s'. Only one identity column per table is allowed.", table.name.c_str());
    if (col.HasDefault()) CheckNameFree(cat, table, col.defaultName);
    std::string sqliteDefault;
    // Only a NOT NULL column passes a default to SQLite, which fills the existing rows with it. A
    // nullable column that has a default leaves the existing rows NULL.
    if (col.notNull && !col.identity) {
      if (col.HasDefault()) {
        Stored now;
        // A default meaning the current time is evaluated once, here, because SQLite accepts only
        // a constant when adding a column. All existing rows therefore get the same moment.
        if (col.defaultNow) { now.kind = Stored::Real; now.d = OleDateNow(); }
        sqliteDefault = LiteralSql(col.defaultNow ? now : col.defaultValue);
      } else if (rows) {
        ThrowServer(4901, "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition specified, or the column being added is an identity or timestamp column, or alternatively if none of the previous conditions are satisfied the table must be empty to allow addition of this column. Column '%s' cannot be added to non-empty table '%s' because it does not satisfy these conditions.",
                    col.name.c_str(), table.name.c_str());
      } else {
        // SQLite asks for a default it never uses: the layer names every column in its INSERTs.
        sqliteDefault = col.type.IsText() ? "''" : col.type.IsBinary() ? "X''" : "0";
      }
    }
    RunDdl(h, "ALTER TABLE " + cat.Prefix() + SqliteName(table.name) + " ADD COLUMN " + ColumnSql(col, sqliteDefault));
    if (col.HasDefault()) table.objects.push_back({col.defaultName, "DF", {col.name}, false});
    table.columns.push_back(col);
    if (col.identity) {
      table.identity = static_cast<int>(table.columns.size() - 1);
      // Existing rows are numbered in their order: by their row number, or by their key where that
      // is the row number.
      const std::string tableSql = cat.Prefix() + SqliteName(table.name);
      // With seed 100 and increment 10, row numbers 1, 2, 3 get 100, 110, 120. Where the row
      // number is a key its values may lie far apart, so rows are ranked first: keys 5, 9 and 40
      // have ranks 1, 2 and 3 and get the same three values.
      const std::string seed = std::to_string(col.seed), increment = std::to_string(col.increment);
      if (table.rowKey < 0)
        RunDdl(h, "UPDATE " + tableSql + " SET " + SqliteName(col.name) + "=" + seed + "+(rowid-1)*" + increment);
      else
        RunDdl(h, "UPDATE " + tableSql + " SET " + SqliteName(col.name) + "=" + seed + "+(\"brenlo$rank\".n-1)*" + increment +
                      " FROM (SELECT rowid AS id, row_number() OVER (ORDER BY rowid) AS n FROM " + tableSql +
                      ") AS \"brenlo$rank\" WHERE " + tableSql + ".rowid=\"brenlo$rank\".id");
    }
  }
  // Keys wait until all the columns have been added, since an index can only be built on columns
  // SQLite already has.
  for (ObjectInfo& key : keys) {
    CheckNameFree(cat, table, key.name);
    table.objects.push_back(key);
    CreateSqliteIndex(h, cat, table, key);
  }
  cat.Store(table);
  if (table.identity >= 0 && rows) {
    const ColumnInfo& c = table.columns[static_cast<size_t>(table.identity)];
    // Reports the highest value in use to the catalogue, so that its record of the identity takes
    // in the rows numbered above. An empty table gives NULL and reports nothing.
    Stmt q(h.Db(), "SELECT MAX(" + SqliteName(c.name) + ") FROM " + cat.Prefix() + SqliteName(table.name));
    if (q.Step() && !q.IsNull(0)) cat.SeenIdentity(table, q.Int(0));
  }
}

}  // namespace

// Makes names such as DF__Customers__Active__ followed by eight hex digits; table and column are
// cut to 16 characters. The counter makes names generated within the same second differ, and being
// atomic it can be shared by threads. Names from earlier runs could still match, so callers check
// the result against the catalogue.
std::string GeneratedObjectName(const char* kind, const std::string& table, const std::string& column) {
  static std::atomic<unsigned> counter{0};
  unsigned n = (static_cast<unsigned>(time(nullptr)) * 2654435761u) ^ (++counter * 40503u);
  std::string name = std::string(kind) + "__" + table.substr(0, 16) + "__";
  if (!column.empty()) name += column.substr(0, 16) + "__";
  return name + brenlo::text::Format("%08X", n);
}

// Builds the error without throwing it, so the throw stays visible at the call and each caller
// reports the same number and text.
ServerError ObjectExistsError(const std::string& name) {
  return ServerError(2714, brenlo::text::Format("There is already an object named '%s' in the database.", name.c_str()));
}

ServerError ColumnExistsError(const std::string& column, const std::string& table) {
  return ServerError(2705, brenlo::text::Format("Column names in each table must be unique. Column name '%s' in table "
                                                "'%s' is specified more than once.",
                                                column.c_str(), table.c_str()));
}

ServerError IndexExistsError(const std::string& index, const std::string& table) {
  return ServerError(1913, brenlo::text::Format("The operation failed because an index or statistics with name '%s' "
                                                "already exists on table '%s'.",
                                                index.c_str(), table.c_str()));
}

// Parses the whole statement into a description and checks it before SQLite is touched. Keys
// declared on columns and as items of their own collect in one list, so the rules on them are
// checked once, at the end.
void CreateTable(DbHandle& h, const DdlTokens& t, size_t b, size_t e) {
  std::string db, name;
  size_t i = DdlObjectName(t, b + 2, e, db, name);
  Catalogue& cat = h.Cat(db);
  if (cat.ObjectNameUsed(name) || cat.Table(name))
    throw ObjectExistsError(name);
  // Names beginning with brenlo$ are kept for the layer's own tables, such as brenlo$identity, and
  // those beginning with sqlite_ are reserved by SQLite. Both are refused as if the object
  // existed.
  if (brenlo::text::ToUpper(name).rfind("BRENLO$", 0) == 0 || brenlo::text::ToUpper(name).rfind("SQLITE_", 0) == 0)
    throw ObjectExistsError(name);
  if (i >= e || !TokenAt(t, i).IsOp("(")) ThrowServer(102, "Incorrect syntax near '%s'.", name.c_str());
  ++i;
  TableInfo table;
  table.name = name;
  std::vector<ObjectInfo> keys;
  while (i < e && !TokenAt(t, i).IsOp(")")) {
    std::string cname;
    size_t j = i;
    // Looks ahead with j and leaves i on the item's start. A name introduced by CONSTRAINT must be
    // followed by PRIMARY or UNIQUE; other kinds of named constraint are refused as a syntax
    // error.
    if (TokenAt(t, j).IsWord("CONSTRAINT")) { cname = TokenAt(t, j + 1).text; j += 2; }
    if (TokenAt(t, j).IsWord("PRIMARY") || TokenAt(t, j).IsWord("UNIQUE")) {
      ObjectInfo key;
      i = KeyConstraint(t, j, e, cname, table, key);
      keys.push_back(key);
    } else if (j != i) {
      ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, j).text.c_str());
    } else {
      ColumnInfo col;
      i = ColumnDefinition(t, i, e, name, col, keys);
      if (table.Find(col.name) >= 0)
        throw ColumnExistsError(col.name, name);
      if (col.identity) {
        if (table.identity >= 0)
          ThrowServer(2744, "Multiple identity columns specified for table '%s'. Only one identity column per table is allowed.", name.c_str());
        // Taken before the column is appended, so the size is the position the column is about to
        // get.
        table.identity = static_cast<int>(table.columns.size());
      }
      if (col.HasDefault()) table.objects.push_back({col.defaultName, "DF", {col.name}, false});
      table.columns.push_back(col);
    }
    if (i < e && TokenAt(t, i).IsOp(",")) ++i;
    else if (i < e && !TokenAt(t, i).IsOp(")")) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  }
  if (i >= e) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, e - 1).text.c_str());
  if (table.columns.empty()) ThrowServer(102, "Incorrect syntax near ')'.");
  int pks = 0;
  for (const ObjectInfo& k : keys) pks += k.kind == "PK";
  if (pks > 1) ThrowServer(8110, "Cannot add multiple PRIMARY KEY constraints to table '%s'.", name.c_str());
  for (const ObjectInfo& k : keys) table.objects.push_back(k);
  // Constraint names are unique across the database, not just within the table, and compare
  // without case. Each is held against those before it in this statement and then against the
  // catalogue.
  for (size_t a = 0; a < table.objects.size(); ++a) {
    for (size_t c = 0; c < a; ++c)
      if (brenlo::text::EqualNoCase(table.objects[a].name, table.objects[c].name))
        throw ObjectExistsError(table.objects[a].name);
    if (cat.ObjectNameUsed(table.objects[a].name))
      throw ObjectExistsError(table.objects[a].name);
  }
  // Must come after the keys are in table.objects and before the table is created: ColumnSql
  // declares the chosen column as the row number, and CreateSqliteIndex then skips that key.
  table.rowKey = RowKeyCandidate(table);
  DdlScope scope(h, cat);
  CreateSqliteTable(h, cat, table, name);
  RecreateIndexes(h, cat, table);
  cat.Store(table);
  scope.Commit();
}

// The index is built in SQLite before the catalogue learns of it, so duplicates in the existing
// rows stop the statement with nothing stored.
void CreateIndex(DbHandle& h, const DdlTokens& t, size_t b, size_t e) {
  size_t i = b + 1;
  bool unique = false;
  if (TokenAt(t, i).IsWord("UNIQUE")) { unique = true; ++i; }
  if (TokenAt(t, i).IsWord("CLUSTERED") || TokenAt(t, i).IsWord("NONCLUSTERED")) ++i;
  if (!TokenAt(t, i).IsWord("INDEX")) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  ++i;
  if (!TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  std::string indexName = TokenAt(t, i++).text;
  if (!TokenAt(t, i).IsWord("ON")) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  std::string db, tableName;
  i = DdlObjectName(t, i + 1, e, db, tableName);
  Catalogue& cat = h.Cat(db);
  TableInfo table = ExistingTable(cat, tableName);
  // An index name has to be free only among this table's keys and indexes; defaults are not
  // counted.
  for (const ObjectInfo& o : table.objects)
    if (o.kind != "DF" && brenlo::text::EqualNoCase(o.name, indexName))
      throw IndexExistsError(indexName, table.name);
  ObjectInfo o;
  o.name = indexName;
  o.kind = "IX";
  o.unique = unique;
  ColumnList(t, i, e, table, o.columns, 1911);
  DdlScope scope(h, cat);
  CreateSqliteIndex(h, cat, table, o);
  table.objects.push_back(o);
  cat.Store(table);
  scope.Commit();
}

// Works on a copy of the table's description and stores it at the end of each branch. The scope
// covers all branches, so a statement listing several changes is applied as a whole or not at all.
void AlterTable(DbHandle& h, const DdlTokens& t, size_t b, size_t e) {
  std::string db, name;
  size_t i = DdlObjectName(t, b + 2, e, db, name);
  Catalogue& cat = h.Cat(db);
  const TableInfo& described = ExistingTable(cat, name);
  // Steps over WITH CHECK or WITH NOCHECK.
  if (TokenAt(t, i).IsWord("WITH")) i += 2;
  {
    // Columns that exist already (an upgrade step run again at every start) fail before the table's
    // description is copied and a savepoint taken.
    size_t k = i + 1;
    if (TokenAt(t, k).IsWord("COLUMN")) ++k;
    const Token& what = TokenAt(t, k);
    // The keys found in this trial parse are thrown away; AddColumns parses the same tokens again
    // from i and creates them.
    std::vector<ObjectInfo> keys;
    if (TokenAt(t, i).IsWord("ADD") && !(what.IsWord("CONSTRAINT") || what.IsWord("PRIMARY") || what.IsWord("UNIQUE") || what.IsWord("DEFAULT")))
      AddedColumns(described, t, k, e, keys);
  }
  TableInfo table = described;
  DdlScope scope(h, cat);
  if (TokenAt(t, i).IsWord("ADD")) {
    ++i;
    if (TokenAt(t, i).IsWord("COLUMN")) ++i;
    if (TokenAt(t, i).IsWord("CONSTRAINT") || TokenAt(t, i).IsWord("PRIMARY") || TokenAt(t, i).IsWord("UNIQUE") || TokenAt(t, i).IsWord("DEFAULT")) {
      while (i < e) {
        std::string cname;
        if (TokenAt(t, i).IsWord("CONSTRAINT")) { cname = TokenAt(t, i + 1).text; i += 2; }
        if (TokenAt(t, i).IsWord("DEFAULT")) {
          size_t vb = ++i;
          int d = 0;
          // The default's expression runs up to the FOR that names its column; a FOR inside
          // parentheses does not end it.
          while (i < e && !(d == 0 && TokenAt(t, i).IsWord("FOR"))) {
            if (TokenAt(t, i).IsOp("(")) ++d;
            if (TokenAt(t, i).IsOp(")")) --d;
            ++i;
          }
          if (i >= e || !TokenAt(t, i + 1).IsName()) ThrowServer(102, "Incorrect syntax near 'DEFAULT'.");
          int idx = table.Find(TokenAt(t, i + 1).text);
          if (idx < 0) ThrowServer(1752, "Column '%s' in table '%s' is invalid for creating a default constraint.", TokenAt(t, i + 1).text.c_str(), table.name.c_str());
          ColumnInfo& col = table.columns[static_cast<size_t>(idx)];
          if (cname.empty()) cname = GeneratedObjectName("DF", table.name, col.name);
          CheckNameFree(cat, table, cname);
          if (col.HasDefault()) ThrowServer(1781, "Column already has a DEFAULT bound to it.");
          ColumnInfo probe = col;
          // A default added to an existing column changes the description alone: no SQLite DDL is
          // run and the rows keep their values.
          probe.defaultSql = TokensText(t, vb, i);
          if (!EvaluateDefault(probe)) ThrowServer(50000, "The default '%s' is not supported.", probe.defaultSql.c_str());
          col = probe;
          col.defaultName = cname;
          table.objects.push_back({cname, "DF", {col.name}, false});
          i += 2;
        } else if (TokenAt(t, i).IsWord("PRIMARY") || TokenAt(t, i).IsWord("UNIQUE")) {
          ObjectInfo key;
          i = KeyConstraint(t, i, e, cname, table, key);
          CheckNameFree(cat, table, key.name);
          if (key.kind == "PK")
            for (const ObjectInfo& o : table.objects)
              if (o.kind == "PK") ThrowServer(1779, "Table '%s' already has a primary key defined on it.", table.name.c_str());
          // Existing rows are tested here: duplicates make the unique index fail, and the scope
          // takes back the constraints this statement added before it.
          CreateSqliteIndex(h, cat, table, key);
          table.objects.push_back(key);
        } else {
          ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
        }
        if (i < e && TokenAt(t, i).IsOp(",")) ++i;
        else break;
      }
      cat.Store(table);
    } else {
      AddColumns(h, cat, table, t, i, e);
    }
  } else if (TokenAt(t, i).IsWord("ALTER") && TokenAt(t, i + 1).IsWord("COLUMN")) {
    i += 2;
    if (!TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
    int idx = table.Find(TokenAt(t, i).text);
    if (idx < 0)
      ThrowServer(4924, "ALTER TABLE ALTER COLUMN failed because column '%s' does not exist in table '%s'.", TokenAt(t, i).text.c_str(), table.name.c_str());
    size_t tb = ++i;
    if (i < e && TokenAt(t, i).IsName()) ++i;
    if (i < e && TokenAt(t, i).IsOp("(")) {
      while (i < e && !TokenAt(t, i).IsOp(")")) ++i;
      ++i;
    }
    // A second copy is needed because RebuildTable compares the old and new descriptions to find
    // which columns to convert.
    TableInfo changed = table;
    ColumnInfo& col = changed.columns[static_cast<size_t>(idx)];
    if (!ParseColumnType(TokensText(t, tb, i), col.type))
      ThrowServer(2715, "Column, parameter, or variable #1: Cannot find data type %s.", TokensText(t, tb, i).c_str());
    // Nullability is set anew and not inherited: ALTER COLUMN c int on a NOT NULL column makes it
    // nullable. An identity column stays NOT NULL whatever is written.
    col.notNull = false;
    if (i < e && TokenAt(t, i).IsWord("NOT")) col.notNull = true;
    if (col.identity) col.notNull = true;
    if (col.HasDefault()) {
      // The default's value is worked out again for the new type. If that throws, the value is
      // reset and the type change goes on.
      try {
        EvaluateDefault(col);
      } catch (const SqlError&) {
        col.defaultValue = Stored{};
      }
    }
    // A key column that changes to a type or nullability a row number cannot keep goes back to a key
    // index beside the table.
    if (changed.rowKey >= 0 && RowKeyCandidate(changed) != changed.rowKey) changed.rowKey = -1;
    const ColumnInfo& before = table.columns[static_cast<size_t>(idx)];
    // When neither type nor nullability differs, the costly rebuild and the catalogue write are
    // both skipped.
    if (!(before.type == col.type) || before.notNull != col.notNull) {
      RebuildTable(h, cat, table, changed);
      cat.Store(changed);
    }
  } else if (TokenAt(t, i).IsWord("DROP")) {
    ++i;
    if (TokenAt(t, i).IsWord("COLUMN")) {
      ++i;
      while (i < e) {
        if (!TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
        int idx = table.Find(TokenAt(t, i).text);
        if (idx < 0)
          ThrowServer(4924, "ALTER TABLE DROP COLUMN failed because column '%s' does not exist in table '%s'.", TokenAt(t, i).text.c_str(), table.name.c_str());
        std::string col = table.columns[static_cast<size_t>(idx)].name;
        // Keys and indexes on the column block the drop and must be removed first. A default does
        // not, as it belongs to the column.
        for (const ObjectInfo& o : table.objects) {
          if (o.kind == "DF") continue;
          for (const std::string& c : o.columns)
            if (brenlo::text::EqualNoCase(c, col))
              ThrowServer(5074, "The object '%s' is dependent on column '%s'.", o.name.c_str(), col.c_str());
        }
        // Judged against what the earlier drops in the list have left: dropping a and b from a
        // table of just those two passes for a, fails for b, and the scope then brings a back.
        if (table.columns.size() == 1)
          ThrowServer(4923, "ALTER TABLE DROP COLUMN failed because '%s' is the only data column in table '%s'. A table must have at least one data column.",
                      col.c_str(), table.name.c_str());
        RunDdl(h, "ALTER TABLE " + cat.Prefix() + SqliteName(table.name) + " DROP COLUMN " + SqliteName(col));
        // The column's default goes with it.
        std::vector<ObjectInfo> kept;
        for (const ObjectInfo& o : table.objects)
          if (!(o.kind == "DF" && brenlo::text::EqualNoCase(o.columns[0], col))) kept.push_back(o);
        table.objects = kept;
        table.columns.erase(table.columns.begin() + idx);
        // The identity is held as a position, which the erase may have shifted or removed, so it
        // is found again from the columns' own flags.
        table.identity = -1;
        for (size_t c = 0; c < table.columns.size(); ++c)
          if (table.columns[c].identity) table.identity = static_cast<int>(c);
        ++i;
        if (i < e && TokenAt(t, i).IsOp(",")) ++i;
        else break;
      }
      cat.Store(table);
    } else {
      if (TokenAt(t, i).IsWord("CONSTRAINT")) ++i;
      if (!TokenAt(t, i).IsName()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
      std::string cname = TokenAt(t, i).text;
      // Points into table.objects, so it must not be used once that list is replaced further down.
      // A plain index is refused here and goes through DROP INDEX.
      const ObjectInfo* o = table.FindObject(cname);
      if (!o || o->kind == "IX") ThrowServer(3728, "'%s' is not a constraint.", cname.c_str());
      if (o->kind == "DF") {
        int idx = table.Find(o->columns[0]);
        if (idx >= 0) {
          ColumnInfo& col = table.columns[static_cast<size_t>(idx)];
          col.defaultSql.clear();
          col.defaultName.clear();
          EvaluateDefault(col);
        }
      }
      // A key kept as the row number has no SQLite index to drop. It is part of the table's
      // declaration, so removing it takes the rebuild below.
      const bool rowKey = table.IsRowKey(*o);
      if (o->kind != "DF" && !rowKey) RunDdl(h, "DROP INDEX " + cat.Prefix() + SqliteName(o->SqliteIndexName(table.name)));
      std::vector<ObjectInfo> kept;
      for (const ObjectInfo& k : table.objects)
        if (!brenlo::text::EqualNoCase(k.name, cname)) kept.push_back(k);
      if (rowKey) {
        // Without its key the table takes duplicates: its rows move to a table of their own row numbers.
        TableInfo unkeyed = table;
        // The key must be out of the description before the rebuild, which recreates an index for
        // each object still listed. The old key values carry over as the rows' numbers.
        unkeyed.objects = kept;
        unkeyed.rowKey = -1;
        RebuildTable(h, cat, table, unkeyed);
        table.rowKey = -1;
      }
      table.objects = kept;
      cat.Store(table);
    }
  } else {
    ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t, i).text.c_str());
  }
  scope.Commit();
}

void DropObject(DbHandle& h, const DdlTokens& t, size_t b, size_t e) {
  const Token& kind = TokenAt(t, b + 1);
  size_t i = b + 2;
  if (kind.IsWord("TABLE")) {
    // Each table has a scope of its own: in DROP TABLE a, b with b missing, a stays dropped.
    while (i < e) {
      std::string db, name;
      i = DdlObjectName(t, i, e, db, name);
      Catalogue& cat = h.Cat(db);
      const TableInfo* info = cat.Table(name);
      if (!info) ThrowServer(3701, "Cannot drop the table '%s', because it does not exist or you do not have permission.", name.c_str());
      // Copied because the description is about to be removed from the catalogue. It is also the
      // stored spelling, which may differ in case from the statement's.
      std::string real = info->name;
      DdlScope scope(h, cat);
      RunDdl(h, "DROP TABLE " + cat.Prefix() + SqliteName(real));
      cat.Remove(real);
      // The identity record is kept by table name; left behind, it would be found by a later table
      // of the same name.
      Stmt id(h.Db(), "DELETE FROM " + cat.Prefix() + "\"brenlo$identity\" WHERE tbl=?");
      id.Bind(1, real);
      id.Step();
      scope.Commit();
      if (i < e && TokenAt(t, i).IsOp(",")) ++i;
      else break;
    }
  } else if (kind.IsWord("INDEX")) {
    // DROP INDEX Table.Index or DROP INDEX Index ON Table
    std::string db, first, tableName, indexName;
    std::vector<std::string> parts;
    // Gathers the name's parts up to ON or the end. T.IX gives "T", "IX"; IX ON T stops at ON with
    // just "IX", and the table is read after it. For dbo.T.IX the last two parts count, and the
    // table is looked up in the current database.
    while (i < e && (TokenAt(t, i).IsName() || TokenAt(t, i).IsOp("."))) {
      if (TokenAt(t, i).IsName() && !TokenAt(t, i).IsWord("ON")) parts.push_back(TokenAt(t, i).text);
      if (TokenAt(t, i).IsWord("ON")) break;
      ++i;
    }
    if (i < e && TokenAt(t, i).IsWord("ON")) {
      if (parts.empty()) ThrowServer(102, "Incorrect syntax near 'ON'.");
      indexName = parts.back();
      DdlObjectName(t, i + 1, e, db, tableName);
    } else {
      if (parts.size() < 2) ThrowServer(159, "Must specify the table name and index name for the DROP INDEX statement.");
      indexName = parts.back();
      tableName = parts[parts.size() - 2];
    }
    Catalogue& cat = h.Cat(db);
    const TableInfo* info = cat.Table(tableName);
    // Finds plain indexes only, so the index behind a key or unique constraint cannot be dropped
    // this way; that takes ALTER TABLE DROP CONSTRAINT.
    const ObjectInfo* o = info ? info->FindObject(indexName, "IX") : nullptr;
    if (!o) ThrowServer(3701, "Cannot drop the index '%s.%s', because it does not exist or you do not have permission.", tableName.c_str(), indexName.c_str());
    TableInfo table = *info;
    DdlScope scope(h, cat);
    RunDdl(h, "DROP INDEX " + cat.Prefix() + SqliteName(o->SqliteIndexName(table.name)));
    std::vector<ObjectInfo> kept;
    for (const ObjectInfo& k : table.objects)
      if (!(k.kind == "IX" && brenlo::text::EqualNoCase(k.name, indexName))) kept.push_back(k);
    table.objects = kept;
    cat.Store(table);
    scope.Commit();
  } else {
    ThrowServer(50000, "DROP %s is not supported by this server.", kind.text.c_str());
  }
}

// Carries out sp_rename for a column or a table. The string and name tokens are taken by position:
// the object, the new name, then an optional type, where COLUMN selects a column and its absence a
// table.
void Rename(DbHandle& h, const DdlTokens& t, size_t b, size_t e) {
  std::vector<std::string> args;
  for (size_t i = b; i < e; ++i) {
    if (TokenAt(t, i).kind == Token::String || TokenAt(t, i).IsName()) {
      if (TokenAt(t, i).kind == Token::Variable) continue;
      args.push_back(TokenAt(t, i).text);
    }
  }
  if (args.size() < 2) ThrowServer(201, "Procedure or function 'sp_rename' expects parameter '@newname', which was not supplied.");
  std::string object = args[0], newName = args[1];
  bool column = args.size() >= 3 && brenlo::text::EqualNoCase(args[2], "COLUMN");
  // Strips one pair of brackets, since the names arrive inside a string and the tokenizer has not
  // done it: [T] becomes T.
  auto unbracket = [](std::string s) {
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
    return s;
  };
  // Renaming works on the current database, so the SQL below carries no schema prefix.
  Catalogue& cat = h.Cat();
  DdlScope scope(h, cat);
  if (column) {
    size_t dot = object.rfind('.');
    if (dot == std::string::npos)
      ThrowServer(15248, "Either the parameter @objname is ambiguous or the claimed @objtype (COLUMN) is wrong.");
    // Splits from the right: dbo.T.Old gives column Old and table dbo.T, which is cut again at its
    // last dot to T.
    std::string tableName = object.substr(0, dot);
    size_t dot2 = tableName.rfind('.');
    if (dot2 != std::string::npos) tableName = tableName.substr(dot2 + 1);
    tableName = unbracket(tableName);
    std::string colName = unbracket(object.substr(dot + 1));
    const TableInfo* info = cat.Table(tableName);
    int idx = info ? info->Find(colName) : -1;
    if (idx < 0) ThrowServer(15248, "Either the parameter @objname is ambiguous or the claimed @objtype (COLUMN) is wrong.");
    // A new name that differs from the old only in case finds the column itself and is allowed.
    if (info->Find(newName) >= 0 && !brenlo::text::EqualNoCase(newName, colName))
      ThrowServer(15335, "Error: The new name '%s' is already in use as a COLUMN name and would cause a duplicate that is not permitted.", newName.c_str());
    TableInfo table = *info;
    std::string old = table.columns[static_cast<size_t>(idx)].name;
    RunDdl(h, "ALTER TABLE " + SqliteName(table.name) + " RENAME COLUMN " + SqliteName(old) + " TO " + SqliteName(newName));
    table.columns[static_cast<size_t>(idx)].name = newName;
    // SQLite updates its own indexes when a column is renamed, but the catalogue's objects list
    // columns by name and have to follow here.
    for (ObjectInfo& o : table.objects)
      for (std::string& c : o.columns)
        if (brenlo::text::EqualNoCase(c, old)) c = newName;
    cat.Store(table);
  } else {
    std::string tableName = unbracket(object);
    const TableInfo* info = cat.Table(tableName);
    if (!info) ThrowServer(15248, "Either the parameter @objname is ambiguous or the claimed @objtype (OBJECT) is wrong.");
    if (cat.ObjectNameUsed(newName)) ThrowServer(15335, "Error: The new name '%s' is already in use as a object name and would cause a duplicate that is not permitted.", newName.c_str());
    // Copied before the catalogue is changed, as the old description is needed to find the old
    // index names and the copy to create the new ones.
    TableInfo table = *info;
    std::string old = table.name;
    // SQLite index names are derived from the table's name. They are dropped under the old one
    // before the rename and created again under the new one, or later statements would look for
    // names that do not exist.
    for (const ObjectInfo& o : table.objects)
      if (o.kind != "DF" && !table.IsRowKey(o)) RunDdl(h, "DROP INDEX " + SqliteName(o.SqliteIndexName(old)));
    RunDdl(h, "ALTER TABLE " + SqliteName(old) + " RENAME TO " + SqliteName(newName));
    cat.Rename(old, newName);
    table.name = newName;
    RecreateIndexes(h, cat, table);
  }
  scope.Commit();
}

}  // namespace brenlo::sql
