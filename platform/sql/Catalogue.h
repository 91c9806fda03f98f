// The layer's own catalogue inside each database file: declared column types in creation order,
// defaults with their constraint names, identity columns and their sequences, primary keys, unique
// constraints and indexes by their SQL Server names. SQLite's schema is made from it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sql/ColumnType.h"

struct sqlite3;

namespace brenlo::sql {

struct ColumnInfo {
  std::string name;
  ColumnType type;
  bool notNull = false;
  std::string defaultSql;    // the default as written (T-SQL), empty when none
  std::string defaultName;   // its constraint name
  bool identity = false;
  int64_t seed = 1, increment = 1;
  // The default ready to store: a constant, or the time of the insert for GETDATE().
  bool defaultNow = false;
  Stored defaultValue;
  bool HasDefault() const { return !defaultSql.empty(); }
};

// A primary key, unique constraint or index ("PK", "UQ", "IX"), or a default constraint ("DF").
struct ObjectInfo {
  std::string name;
  std::string kind;
  std::vector<std::string> columns;
  bool unique = false;
  std::string SqliteIndexName(const std::string& table) const { return table + "$" + name; }
};

struct TableInfo {
  std::string name;
  std::vector<ColumnInfo> columns;
  std::vector<ObjectInfo> objects;
  int identity = -1;  // column index of the identity column
  // Column index of a primary key kept as SQLite's row number (the rows stored in the key's order,
  // no index beside them); -1 when the key, if any, is a unique index beside the table. Read from
  // SQLite's schema, not kept in the catalogue.
  int rowKey = -1;
  // Whether the object is the key kept as the row number (it has no index of its own).
  bool IsRowKey(const ObjectInfo& o) const;
  int Find(const std::string& column) const;  // case-blind; -1 when none
  const ObjectInfo* FindObject(const std::string& name, const char* kind = nullptr) const;
};

// The column a new table keeps as its row number: the single column of its primary key when that is a
// BIGINT, INT or SMALLINT declared NOT NULL; -1 otherwise.
int RowKeyCandidate(const TableInfo& table);

// Reads a default's text ("(0)", "('A')", "getdate()", "-1") into a constant value for a column.
bool EvaluateDefault(ColumnInfo& column);

class Catalogue {
 public:
  // schema: "main" or the name under which the database is attached.
  Catalogue(sqlite3* db, std::string schema);

  // Creates the catalogue tables when missing.
  void Ensure();
  // The table's description (cached), or null when the database has no such table.
  const TableInfo* Table(const std::string& name);
  // Reads the descriptions of all tables not cached yet in one pass, for a caller about to look at
  // most of them (a table whose entry is damaged is left for Table to report).
  void ReadAllTables();
  // A description read through Table, kept alive for as long as the caller holds it (the one in the
  // cache, which is never changed in place, or a copy).
  std::shared_ptr<const TableInfo> Shared(const TableInfo& info) const;
  bool TableExists(const std::string& name);
  // Any table, constraint or default of this name (SQL Server keeps them in one name space).
  bool ObjectNameUsed(const std::string& name, std::string* table = nullptr);
  // Drops the table's description and its keys and indexes: read again, the table alone, at its next use.
  void Forget(const std::string& table);
  void ForgetAll() {
    cache_.clear();
    ForgetObjects();
    ++forgets_;
  }
  // Count of descriptions dropped: a pointer to a description stays valid while it is unchanged.
  uint64_t Forgets() const { return forgets_; }
  // Count of catalogue writes made through this object, so that a statement rolled back before its
  // first write keeps the descriptions read so far.
  uint64_t Writes() const { return writes_; }

  // Writes a table's description (replacing the old one) and marks the schema changed.
  void Store(const TableInfo& table);
  void Remove(const std::string& table);
  // Moves the description to a new table name.
  void Rename(const std::string& from, const std::string& to);

  // Identity sequence: the next value for a new row, and an explicit value that raises it.
  int64_t NextIdentity(const TableInfo& table);
  void SeenIdentity(const TableInfo& table, int64_t value);
  // Last value given (the seed when none yet); false when the table has no identity column.
  bool CurrentIdentity(const std::string& table, int64_t& value);

  const std::string& Schema() const { return schema_; }
  // The prefix for SQL text naming this database's objects ("" for main, "\"DB\"." otherwise).
  std::string Prefix() const;
  // Bumps the catalogue generation so that other connections reload their descriptions.
  void Touch();
  int64_t Generation();
  // Whether the generation went from `from` to `to` by this object's own writes alone: each of them
  // forgot the descriptions it changed, so the others stay good.
  bool OwnChange(int64_t from, int64_t to) const {
    return from != to && touchedFrom_ <= from && from < to && to == touchedTo_;
  }

 private:
  sqlite3* db_;
  std::string schema_;
  std::map<std::string, std::shared_ptr<TableInfo>> cache_;  // upper-case table name
  // The keys, indexes and defaults of every table, read in one pass when the first description is
  // read (the table of them has no index by table), until the catalogue changes; a table forgotten since
  // has its own read again when its description is (a creation or change of one table does not read
  // every other table's again).
  std::map<std::string, std::vector<ObjectInfo>> objects_;  // upper-case table name
  bool objectsRead_ = false;
  std::set<std::string> objectsForgotten_;  // upper-case table name
  void ReadObjects();
  void ReadObjectsOf(const std::string& key, const std::string& table);
  // Completes a description read from the columns with its keys and indexes and caches it.
  const TableInfo* Keep(const std::string& key, std::shared_ptr<TableInfo> info);
  void ForgetObjects() {
    objects_.clear();
    objectsForgotten_.clear();
    objectsRead_ = false;
  }
  uint64_t writes_ = 0;
  uint64_t forgets_ = 0;
  // The unbroken run of generations that this object's writes made, one after another.
  int64_t touchedFrom_ = -1, touchedTo_ = -1;
};

}  // namespace brenlo::sql
