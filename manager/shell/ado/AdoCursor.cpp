// Cursors over the SQL layer's recordsets and over rows in memory; type numbers of fields.
#include "manager/shell/ado/AdoCursor.h"

#include "platform/sql/ColumnType.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

namespace brenlo::manager::ado {

using brenlo::sql::ColKind;
using brenlo::sql::SqlError;

namespace {

// Provides two cursors behind one interface, and the type numbers their fields report. SqlCursor
// forwards to a SQL-layer recordset, either over its whole set or over a listed subset of its
// positions; MemoryCursor works on rows in shared vectors. Clones share the subset or the rows but
// keep a position of their own. In memory a change waits in a buffer until Update or a move
// commits it, while SqlCursor leaves pending changes to its recordset.
[[noreturn]] void ThrowNoRow() {
  throw SqlError(brenlo::sql::kErrBof,
                 "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
}

}  // namespace

int TypeOfColumn(const brenlo::sql::ColumnType& t) {
  switch (t.kind) {
    case ColKind::Int: return adInteger;
    case ColKind::SmallInt: return adSmallInt;
    case ColKind::TinyInt: return adUnsignedTinyInt;
    case ColKind::BigInt: return adBigInt;
    case ColKind::Bit: return adBoolean;
    case ColKind::Decimal: return adNumeric;
    case ColKind::Money: case ColKind::SmallMoney: return adCurrency;
    case ColKind::Float: return adDouble;
    case ColKind::Real: return adSingle;
    case ColKind::DateTime: return adDBTimeStamp;
    case ColKind::Char: return adChar;
    case ColKind::VarChar: return adVarChar;
    case ColKind::Text: return adLongVarChar;
    case ColKind::Binary: return adBinary;
    case ColKind::VarBinary: return adVarBinary;
    case ColKind::Image: return adLongVarBinary;
  }
  // Reached just for a kind outside the list above; the field then counts as a variant.
  return adVariant;
}

// Used where a column has no declared type. The way back through VariantOfType is not exact: UI8
// becomes adBigInt and returns as I8.
int TypeOfVariant(VarType kind) {
  switch (kind) {
    case VarType::I2: return adSmallInt;
    case VarType::I4: return adInteger;
    case VarType::R4: return adSingle;
    case VarType::R8: return adDouble;
    case VarType::Currency: return adCurrency;
    case VarType::Date: return adDBTimeStamp;
    case VarType::Text: return adVarChar;
    case VarType::Bool: return adBoolean;
    case VarType::Decimal: return adNumeric;
    case VarType::UI1: return adUnsignedTinyInt;
    case VarType::I8: case VarType::UI8: return adBigInt;
    case VarType::Bytes: return adLongVarBinary;
    default: return adVariant;
  }
}

// Empty means the type has no value kind of its own, as with adVariant or adChapter;
// MemoryCursor::Put then keeps a value as it comes.
VarType VariantOfType(int type) {
  switch (type) {
    case adSmallInt: return VarType::I2;
    case adInteger: return VarType::I4;
    case adSingle: return VarType::R4;
    case adDouble: return VarType::R8;
    case adCurrency: return VarType::Currency;
    case adDate: case adDBTimeStamp: return VarType::Date;
    case adBoolean: return VarType::Bool;
    case adUnsignedTinyInt: return VarType::UI1;
    case adBigInt: return VarType::I8;
    case adNumeric: return VarType::Decimal;
    case adBinary: case adVarBinary: case adLongVarBinary: return VarType::Bytes;
    case adChar: case adVarChar: case adLongVarChar: case adBSTR: return VarType::Text;
    default: return VarType::Empty;
  }
}

bool ValuesEqual(const Variant& a, const Variant& b) {
  // Null or empty equals just its own kind, so Null differs from Empty, from 0 and from "".
  if (a.IsNull() || b.IsNull() || a.IsEmpty() || b.IsEmpty()) return a.Type() == b.Type();
  try {
    // One text side is enough to compare as text, without regard to case or trailing blanks: "Bar
    // " equals "BAR", as a padded char column needs.
    if (a.Type() == VarType::Text || b.Type() == VarType::Text)
      return brenlo::text::EqualNoCase(brenlo::text::TrimRight(a.AsText()), brenlo::text::TrimRight(b.AsText()));
    if (a.Type() == VarType::Bytes || b.Type() == VarType::Bytes) return a.RawBytes() == b.RawBytes();
    // Numbers of different kinds meet as doubles, so an integer 1 equals a currency 1.
    return a.AsR8() == b.AsR8();
  } catch (const SqlError&) {
    // Values that cannot be converted for the comparison count as different instead of raising an
    // error.
    return false;
  }
}

// ---- rows of the SQL layer ----

namespace {

// Without a subset, positions are those of the recordset. With one, pos_ is an index into the
// list: for {4, 9}, position 1 stands for row 9 of the set. Rows deleted since stay in the list
// and are skipped on moving.
class SqlCursor : public Cursor {
 public:
  SqlCursor(std::unique_ptr<brenlo::sql::Recordset> rs, std::shared_ptr<std::vector<long>> subset,
            std::vector<std::pair<int, Variant>> newRowValues)
      : rs_(std::move(rs)), subset_(std::move(subset)), newRowValues_(std::move(newRowValues)) {
    if (subset_) Settle(0, 1);
  }

  std::vector<FieldMeta> Fields() const override {
    std::vector<FieldMeta> out;
    for (int i = 0; i < rs_->FieldCount(); ++i) {
      FieldMeta m;
      m.name = rs_->FieldName(i);
      brenlo::sql::ColumnType t;
      // The declared type comes first; a computed column has none and takes its type from the
      // value.
      m.type = rs_->FieldDeclaredType(i, t) ? TypeOfColumn(t) : TypeOfVariant(rs_->FieldType(i));
      m.size = rs_->FieldDefinedSize(i);
      // A field without a known size still reports one: 255 for text, 8 for other types.
      if (m.size == 0) m.size = m.type == adVarChar ? 255 : 8;
      out.push_back(m);
    }
    return out;
  }

  bool IsEOF() const override {
    if (!subset_) return rs_->IsEOF();
    // While a row is being added it is the current one, so neither end is reported, even in an
    // empty subset.
    return !adding_ && pos_ >= static_cast<long>(subset_->size());
  }
  bool IsBOF() const override {
    if (!subset_) return rs_->IsBOF();
    return !adding_ && (pos_ < 0 || subset_->empty());
  }
  void First() override { subset_ ? Settle(0, 1) : rs_->MoveFirst(); }
  void Last() override { subset_ ? Settle(static_cast<long>(subset_->size()) - 1, -1) : rs_->MoveLast(); }
  void Next() override {
    if (!subset_) return rs_->MoveNext();
    if (IsEOF()) ThrowNoRow();
    // From the last row this ends at pos_ equal to the list's size, which is EOF; a further Next
    // throws.
    Settle(pos_ + 1, 1);
  }
  void Prev() override {
    if (!subset_) return rs_->MovePrevious();
    if (IsBOF()) ThrowNoRow();
    Settle(pos_ - 1, -1);
  }
  long Count() const override {
    if (!subset_) return rs_->RecordCount();
    long n = 0;
    // Walks the list with a clone so the current row stays put. A listed row counts when the move
    // really lands on it; one that is gone throws or lands elsewhere.
    auto probe = rs_->Clone();
    for (long p : *subset_) {
      try {
        probe->MoveToPosition(p);
        if (probe->Position() == p) ++n;
      } catch (const SqlError&) {
      }
    }
    return n;
  }
  long RowsRead() const override { return subset_ ? Count() : rs_->KeysRead(); }
  // The list is known in full from the start, so there is nothing left to read in steps.
  bool RowsComplete() const override { return subset_ || rs_->KeysComplete(); }
  void ReadRows(long more) override {
    if (!subset_) rs_->ReadKeys(more);
  }
  // A subset's rows are no run of the set's: read each by itself.
  void ReadAhead(long rows) override {
    if (!subset_) rs_->ReadAhead(rows);
  }
  long Position() const override { return subset_ ? pos_ : rs_->Position(); }
  void MoveTo(long position) override {
    if (!subset_) {
      rs_->MoveToPosition(position);
      // The move may end on another row when the wanted one is gone, so the place reached is
      // checked.
      if (rs_->Position() != position) ThrowNoRow();
      return;
    }
    if (position < 0 || position >= static_cast<long>(subset_->size())) ThrowNoRow();
    rs_->MoveToPosition((*subset_)[static_cast<size_t>(position)]);
    if (rs_->Position() != (*subset_)[static_cast<size_t>(position)]) ThrowNoRow();
    // Changed last: a failed move throws before pos_ is touched.
    pos_ = position;
  }
  bool Deleted() const override { return rs_->IsDeleted(); }
  Variant Get(int field) const override { return rs_->GetValue(field); }
  void Put(int field, const Variant& value) override { rs_->PutValue(field, value); }
  void AddNew() override {
    rs_->AddNew();
    adding_ = true;
    // Preset values go in directly after AddNew, so what the caller puts later can still replace
    // them.
    for (const auto& [field, value] : newRowValues_) rs_->PutValue(field, value);
  }
  void Update() override {
    // Remembered because the flag is cleared before the list is extended. It is cleared after
    // rs_->Update, so an update that throws leaves the row still being added.
    bool wasAdding = adding_;
    rs_->Update();
    adding_ = false;
    if (subset_ && wasAdding) {
      // The new row joins the list even if it was not among the rows first chosen. The list is
      // shared, so clones see it too.
      subset_->push_back(rs_->Position());
      pos_ = static_cast<long>(subset_->size()) - 1;
    }
  }
  void CancelUpdate() override {
    rs_->CancelUpdate();
    // Puts the recordset back on the row that was current before AddNew, or on the next one that
    // still exists.
    if (adding_ && subset_) Settle(pos_, 1);
    adding_ = false;
  }
  void Delete() override { rs_->Delete(); }
  void Reread() override {
    long p = rs_->Position();
    // Moving to the place it is already on makes the recordset fetch the row again; a negative
    // position means there is no row.
    if (p >= 0) rs_->MoveToPosition(p);
  }
  // The recordset's Find would search the whole set and stop on rows outside the subset. Find
  // below does not check this itself, so callers ask here first.
  bool CanFind() const override { return !subset_; }
  bool Find(const std::string& criteria, int direction) override { return rs_->Find(criteria, direction); }
  std::unique_ptr<Cursor> Clone() const override {
    // The clone gets its own recordset and, with a subset, starts on its first existing row, not
    // on this cursor's.
    return std::make_unique<SqlCursor>(rs_->Clone(), subset_, newRowValues_);
  }

 private:
  // Moves to the nearest row of the subset from p in direction dir that still exists.
  void Settle(long p, int dir) {
    pos_ = p;
    long n = static_cast<long>(subset_->size());
    // With {4, 9, 12} and row 9 deleted, Settle(1, 1) passes over it and stops on 12 with pos_ 2.
    while (pos_ >= 0 && pos_ < n) {
      long target = (*subset_)[static_cast<size_t>(pos_)];
      try {
        rs_->MoveToPosition(target);
        if (rs_->Position() == target) return;
      } catch (const SqlError&) {
      }
      pos_ += dir;
    }
    // Nothing found: pos_ rests just outside the list, -1 before it or n after it, which IsBOF and
    // IsEOF test for.
    pos_ = pos_ < 0 ? -1 : n;
  }

  std::unique_ptr<brenlo::sql::Recordset> rs_;
  std::shared_ptr<std::vector<long>> subset_;
  std::vector<std::pair<int, Variant>> newRowValues_;
  long pos_ = -1;
  bool adding_ = false;
};

// ---- rows in memory ----

struct MemoryRows {
  std::vector<FieldMeta> fields;
  // Rows are appended and never removed, so a position stays valid as a bookmark for the cursors
  // that share them.
  std::vector<std::vector<Variant>> rows;
  // Runs parallel to rows, one mark for each; both must grow together.
  std::vector<bool> deleted;
};

// Changes collect in pending_, for a new row under adding_ and for an existing one under edited_.
// Commit writes them into the shared rows, where clones can see them.
class MemoryCursor : public Cursor {
 public:
  explicit MemoryCursor(std::shared_ptr<MemoryRows> rows) : rows_(std::move(rows)) { Settle(0, 1); }

  std::vector<FieldMeta> Fields() const override { return rows_->fields; }
  bool IsEOF() const override { return !adding_ && pos_ >= Size(); }
  bool IsBOF() const override { return !adding_ && (pos_ < 0 || Size() == 0); }
  void First() override { Commit(); Settle(0, 1); }
  void Last() override { Commit(); Settle(Size() - 1, -1); }
  void Next() override {
    // Commits first: a row being added becomes the last one, and the step from there leads to EOF.
    Commit();
    if (pos_ >= Size()) ThrowNoRow();
    Settle(pos_ + 1, 1);
  }
  void Prev() override {
    Commit();
    if (pos_ < 0) ThrowNoRow();
    Settle(pos_ - 1, -1);
  }
  long Count() const override {
    long n = 0;
    for (bool d : rows_->deleted) n += d ? 0 : 1;
    return n;
  }
  long Position() const override { return pos_; }
  void MoveTo(long position) override {
    Commit();
    if (position < 0 || position >= Size() || rows_->deleted[static_cast<size_t>(position)]) ThrowNoRow();
    pos_ = position;
  }
  // A clone may have deleted the row this cursor stands on, so the mark is looked up in the shared
  // rows.
  bool Deleted() const override { return HasRow() && !adding_ && rows_->deleted[static_cast<size_t>(pos_)]; }
  Variant Get(int field) const override {
    CheckField(field);
    if (adding_) return pending_[static_cast<size_t>(field)];
    if (!HasRow() || Deleted()) ThrowNoRow();
    // This cursor sees its own uncommitted changes; others still read the stored row.
    auto& row = edited_ ? pending_ : rows_->rows[static_cast<size_t>(pos_)];
    return row[static_cast<size_t>(field)];
  }
  void Put(int field, const Variant& value) override {
    CheckField(field);
    if (!adding_) {
      if (!HasRow() || Deleted()) ThrowNoRow();
      // The first change copies the whole row, so fields not put keep their values when the copy
      // is written back.
      if (!edited_) pending_ = rows_->rows[static_cast<size_t>(pos_)];
      edited_ = true;
    }
    VarType kind = VariantOfType(rows_->fields[static_cast<size_t>(field)].type);
    // Converts to the field's kind on the way in, so "12" put into an adInteger field is held as
    // the number 12. Null and empty stay as they are.
    pending_[static_cast<size_t>(field)] =
        value.IsNull() || value.IsEmpty() || kind == VarType::Empty ? value : value.ChangeType(kind);
  }
  void AddNew() override {
    Commit();
    saved_ = pos_;
    adding_ = true;
    // Fields not put later are stored as Null.
    pending_.assign(rows_->fields.size(), Variant::Null());
  }
  void Update() override { Commit(); }
  void CancelUpdate() override {
    if (adding_) pos_ = saved_;
    adding_ = edited_ = false;
  }
  void Delete() override {
    // A row not yet committed has no place in the shared rows, so deleting it means dropping the
    // buffer.
    if (adding_) return CancelUpdate();
    if (!HasRow() || Deleted()) ThrowNoRow();
    edited_ = false;
    // The cursor stays on the deleted row: Deleted answers true, and Get throws until it is moved.
    rows_->deleted[static_cast<size_t>(pos_)] = true;
  }
  std::unique_ptr<Cursor> Clone() const override { return std::make_unique<MemoryCursor>(rows_); }

 private:
  long Size() const { return static_cast<long>(rows_->rows.size()); }
  bool HasRow() const { return pos_ >= 0 && pos_ < Size(); }
  void CheckField(int field) const {
    if (field < 0 || field >= static_cast<int>(rows_->fields.size()))
      throw SqlError(brenlo::sql::kErrItemNotFound,
                     "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  }
  void Commit() {
    if (adding_) {
      // Row and mark are appended together, and the new row becomes the current one at the end.
      rows_->rows.push_back(pending_);
      rows_->deleted.push_back(false);
      pos_ = Size() - 1;
    } else if (edited_ && HasRow()) {
      rows_->rows[static_cast<size_t>(pos_)] = pending_;
    }
    // Cleared in every case, so a second Commit without changes does nothing.
    adding_ = edited_ = false;
  }
  void Settle(long p, int dir) {
    pos_ = p;
    while (pos_ >= 0 && pos_ < Size()) {
      if (!rows_->deleted[static_cast<size_t>(pos_)]) return;
      pos_ += dir;
    }
    pos_ = pos_ < 0 ? -1 : Size();
  }

  std::shared_ptr<MemoryRows> rows_;
  long pos_ = -1;
  long saved_ = -1;
  bool adding_ = false;
  bool edited_ = false;
  std::vector<Variant> pending_;
};

}  // namespace

std::unique_ptr<Cursor> MakeSqlCursor(std::unique_ptr<brenlo::sql::Recordset> rs, std::shared_ptr<std::vector<long>> subset,
                                      std::vector<std::pair<int, Variant>> newRowValues) {
  return std::make_unique<SqlCursor>(std::move(rs), std::move(subset), std::move(newRowValues));
}

std::unique_ptr<Cursor> MakeMemoryCursor(const std::vector<FieldMeta>& fields, std::vector<std::vector<Variant>> rows) {
  auto m = std::make_shared<MemoryRows>();
  m->fields = fields;
  // Sized from rows before they are moved away on the next line; afterwards the count would no
  // longer be reliable.
  m->deleted.assign(rows.size(), false);
  m->rows = std::move(rows);
  return std::make_unique<MemoryCursor>(m);
}

}  // namespace brenlo::manager::ado
