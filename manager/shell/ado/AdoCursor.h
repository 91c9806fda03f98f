// Inside of the recordset layer: the cursors a recordset walks (rows of a table or query through the
// SQL layer, optionally a subset of them for a shape's chapter; rows kept in memory; a shape's parent
// rows with their chapter field).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "manager/shell/ado/Ado.h"

namespace brenlo::manager::ado {

struct FieldMeta {
  std::string name;
  int type = adEmpty;
  long size = 0;
};

class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual std::vector<FieldMeta> Fields() const = 0;
  virtual bool IsEOF() const = 0;
  virtual bool IsBOF() const = 0;
  virtual void First() = 0;
  virtual void Last() = 0;
  virtual void Next() = 0;
  virtual void Prev() = 0;
  virtual long Count() const = 0;           // rows not deleted
  // Rows whose place is known so far, where a cursor reads them in steps (see
  // brenlo::sql::Recordset::ReadKeysInSteps); every row otherwise.
  virtual long RowsRead() const { return Count(); }
  virtual bool RowsComplete() const { return true; }
  virtual void ReadRows(long more) {}
  virtual void ReadAhead(long rows) {}
  virtual long Position() const = 0;
  virtual void MoveTo(long position) = 0;   // throws when there is no such row
  virtual bool Deleted() const = 0;
  virtual Variant Get(int field) const = 0;
  virtual void Put(int field, const Variant& value) = 0;
  virtual void AddNew() = 0;
  virtual void Update() = 0;
  virtual void CancelUpdate() = 0;
  virtual void Delete() = 0;
  virtual void Reread() {}
  virtual std::unique_ptr<Cursor> Clone() const = 0;
  // ADO Find from the current row by the data source itself (see brenlo::sql::Recordset::Find); false
  // from CanFind when the recordset walks the cursor's rows itself.
  virtual bool CanFind() const { return false; }
  virtual bool Find(const std::string& criteria, int direction) { return false; }
  virtual bool IsChapter(int field) const { return false; }
  virtual std::shared_ptr<Recordset> Chapter(int field, Connection* connection) { return nullptr; }
};

// Rows of a table or a single-table query, read by the SQL layer as the cursor reaches them. With a
// subset, only those rows (positions of the full set) are walked; new rows join the subset and take
// the given values (a chapter's relation) before their first put.
std::unique_ptr<Cursor> MakeSqlCursor(std::unique_ptr<brenlo::sql::Recordset> rs,
                                      std::shared_ptr<std::vector<long>> subset = nullptr,
                                      std::vector<std::pair<int, Variant>> newRowValues = {});
// Rows in memory with the given fields; clones share the rows.
std::unique_ptr<Cursor> MakeMemoryCursor(const std::vector<FieldMeta>& fields,
                                         std::vector<std::vector<Variant>> rows = {});
// A SHAPE text on a connection: its parent cursor with the chapter field.
std::unique_ptr<Cursor> MakeShapeCursor(const std::string& shape, Connection& connection);

// Values equal as the data source compares them (texts case- and trailing-blank-blind).
bool ValuesEqual(const Variant& a, const Variant& b);

}  // namespace brenlo::manager::ado
