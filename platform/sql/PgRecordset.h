// The rows of a recordset on PostgreSQL. A SELECT of one table's columns is keyed: its rows are fixed at
// open, by the values of the table's key (its primary key, else a unique index of NOT NULL columns) or,
// for a table with neither, by ctid. The rows are read from the table a page at a time as the cursor
// reaches them, by the ctids they were last seen at and, those whose ctid no longer holds their key (a
// row another writer changed moves to a new ctid), by their keys; so a walk neither holds the table in
// memory nor drops or repeats a row that changes on the way, and a row changed elsewhere shows its new
// values (by ctid alone it is gone). Writes go by key. A row whose key text has a letter outside
// Windows-1252 (the form a key is kept in) is found and written by its ctid alone, as a row of a table
// without a key. Any other SELECT is read whole at open (read-only).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/Catalogue.h"
#include "platform/sql/PgSession.h"

namespace brenlo::sql {

// A row of a page as the server sent it: its columns are converted when read. It keeps the page's
// result while it stands, whatever the recordset or its clones read meanwhile.
struct PgRowRef {
  std::shared_ptr<const PgResult> result;
  int row = -1;
  int col = 0;   // the result's column of the first field
};

class PgRows {
 public:
  // Opens on T-SQL SELECT text. fields: the columns; keyed: rows by id (ids filled), else rows filled.
  static std::shared_ptr<PgRows> Open(PgSession& session, const std::string& tsql, std::vector<PgField>& fields,
                                      bool& keyed, std::vector<int64_t>& ids, std::vector<std::vector<Variant>>& rows);

  // The row of ids[pos] (read with the next ones in direction dir); false when it no longer exists.
  // An id is the row's number among those read at open (a row the recordset adds takes the next; a row
  // keeps its id when the recordset changes it, also its key).
  bool Row(const std::vector<int64_t>& ids, long pos, int dir, PgRowRef& out);
  // Field k of a row read by Row, as a Variant.
  Variant Value(const PgRowRef& row, size_t k) const;
  // Writes by id through the server, each behind a savepoint of its own in a transaction.
  int64_t Insert(const std::vector<std::string>& columns, const std::vector<Variant>& values);
  int64_t Update(int64_t id, const std::vector<std::string>& columns, const std::vector<Variant>& values);
  void Delete(int64_t id);

  // The base table of a keyed recordset as the catalogue describes tables, for typed puts.
  const TableInfo& Table() const { return *info_; }
  const PgTable& ServerTable() const { return table_; }

 private:
  PgRows(PgSession& s) : s_(s) {}
  std::string KeyName(size_t k) const;   // of key column k, quoted
  // The statement of the ids, ctids and keys (on the translated SELECT's list and what follows it), and
  // those of rows by their ctids and by their keys.
  std::string IdsSql(const std::string& list, const std::string& rest) const;
  void MakeStatements();
  // The key of result row `row`, its columns from `col` on (in text or in binary), as Known::key holds
  // it; exact is false where a text of it has a letter outside Windows-1252, which that form of it
  // cannot find again.
  std::string KeyAt(const PgResult& r, int row, int col, bool* exact = nullptr) const;
  // Whether every key column's binary value reads plainly (a whole number, or a text as it stands).
  bool BinaryKey() const;
  // Whether result row `row`, its key's columns from `col` on, is the key kept as Known::key holds it.
  bool SameKey(const PgResult& r, int row, int col, const std::string& key) const;
  // Whether the row of id is found by its ctid alone: a table without a key, or a key not kept exactly.
  bool ByCtid(int64_t id) const;
  // "key = $first AND ..." (by ctid: "ctid = $first") and the values of the row of id for it.
  std::string KeyCondition(int64_t id, size_t first) const;
  void KeyValues(int64_t id, std::vector<Variant>& params) const;
  std::string Returning(bool keyChanged) const;
  // Result row `row`, its fields from column col on, as the page's row of id.
  void Keep(const std::shared_ptr<const PgResult>& r, int row, int col, int64_t id);
  PgSession& s_;
  PgTable table_;
  std::shared_ptr<const TableInfo> info_;
  // By id: where the row was last seen and its key's values as the server writes them (Windows-1252,
  // each followed by a zero; empty for a table without a key).
  struct Known {
    int64_t ctid;
    std::string key;
    bool deleted;   // by this recordset
    bool byCtid = false;   // its key is not kept exactly (ByCtid)
  };
  std::vector<Known> known_;
  std::string byCtidSql_, byKeySql_;   // the rows of a list of ctids / of ids and keys
  std::string byRangeSql_;             // the rows from one ctid to another
  std::string byRangeKeysSql_;         // the same without their ctids (a table with a key)
  // The statement of the rows at the ctids of a page (ctid, id; in the order of the ctids), its values
  // put in params: those between the first and the last where they lie close together, else each by
  // its ctid; in the order of their ctids.
  const std::string& PageStatement(const std::vector<std::pair<int64_t, int64_t>>& atCtid, std::vector<Variant>& params) const;
  // The ctids and ids of count positions from pos in direction dir (the rows this recordset deleted
  // left out), in the order of the ctids; next: the position after them.
  std::vector<std::pair<int64_t, int64_t>> PageCtids(const std::vector<int64_t>& ids, long pos, int dir, long count, long& next) const;
  std::vector<PgField> fields_;
  // The rows read ahead, by id (a row's number among the recordset's rows), each taken once.
  class Page {
   public:
    bool Empty() const { return left_ == 0; }
    void Clear();
    void Keep(int64_t id, PgRowRef row);
    bool Take(int64_t id, PgRowRef& out);   // false when the page does not hold it
    void Erase(int64_t id);

   private:
    std::vector<int32_t> at_;      // by id: its place in rows_, -1 when not held
    std::vector<PgRowRef> rows_;
    std::vector<int64_t> ids_;     // the id of each of rows_
    size_t left_ = 0;              // rows held and not taken
  };
  Page page_;
  long pageSize_ = 0;
  int pageDir_ = 0;
  long pageNext_ = -1;                 // the position after the last page read
  uint64_t pageWrites_ = 0;            // the session's writes when the page was read
  // The page after the one held, asked for while a walk goes through that one (outside a transaction):
  // taken when the walk reaches it with nothing written since it was asked for, else read anew. Its
  // rows are the database's when it was asked for, as a page's rows are those at its read.
  struct Next {
    uint64_t ticket = 0;                 // the session's, 0: none asked for
    long pos = -1, next = -1, size = 0;  // its first position, the one after it, its rows
    int dir = 0;
    uint64_t writes = 0;                 // the session's writes when it was asked for
    std::vector<std::pair<int64_t, int64_t>> atCtid;
  };
  Next next_;
  bool nextAsked_ = false;             // for the page held
  void SendNext(const std::vector<int64_t>& ids);
  void DropNext();
};

// A ctid ("(block,offset)") as a number and back.
int64_t PgRowId(const std::string& ctid);
int64_t PgRowId(const char* ctid);
std::string PgRowIdText(int64_t id);

}  // namespace brenlo::sql
