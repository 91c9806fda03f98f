// The rows of a recordset on PostgreSQL. A SELECT of one table's columns is keyed: the row ids (the
// rows' ctid) are fixed at open, and the rows are read by id a page at a time as the cursor reaches
// them, so that a walk neither holds the table in memory nor drops or repeats a row that changes on the
// way; writes go by id and give the row's new id. Any other SELECT is read whole at open (read-only).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sql/Catalogue.h"
#include "platform/sql/PgSession.h"

namespace brenlo::sql {

class PgRows {
 public:
  // Opens on T-SQL SELECT text. fields: the columns; keyed: rows by id (ids filled), else rows filled.
  static std::shared_ptr<PgRows> Open(PgSession& session, const std::string& tsql, std::vector<PgField>& fields,
                                      bool& keyed, std::vector<int64_t>& ids, std::vector<std::vector<Variant>>& rows);

  // The row of ids[pos] (read with the next ones in direction dir); false when it no longer exists.
  bool Row(const std::vector<int64_t>& ids, long pos, int dir, std::vector<Variant>& out);
  // Writes by id through the server, each behind a savepoint of its own in a transaction.
  int64_t Insert(const std::vector<std::string>& columns, const std::vector<Variant>& values);
  int64_t Update(int64_t id, const std::vector<std::string>& columns, const std::vector<Variant>& values);
  void Delete(int64_t id);

  // The base table of a keyed recordset as the catalogue describes tables, for typed puts.
  const TableInfo& Table() const { return *info_; }
  const PgTable& ServerTable() const { return table_; }

 private:
  PgRows(PgSession& s) : s_(s) {}
  PgSession& s_;
  PgTable table_;
  std::shared_ptr<const TableInfo> info_;
  std::string rowSql_;                 // the rows of a list of ids, first column the id
  std::vector<PgField> fields_;
  std::unordered_map<int64_t, std::vector<Variant>> page_;  // read ahead, each taken once
  long pageSize_ = 0;
  int pageDir_ = 0;
  long pageNext_ = -1;                 // the position after the last page read
  uint64_t pageWrites_ = 0;            // the session's writes when the page was read
};

// A ctid ("(block,offset)") as a number and back.
int64_t PgRowId(const std::string& ctid);
int64_t PgRowId(const char* ctid);
std::string PgRowIdText(int64_t id);

}  // namespace brenlo::sql
