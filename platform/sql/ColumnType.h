// The SQL Server column types of the system's tables, how each is stored in SQLite and how its values
// cross the SQLite boundary (exact scaled integers for DECIMAL and MONEY, OLE dates for DATETIME,
// UTF-8 for text, bytes for IMAGE and BINARY).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sql/Variant.h"

struct sqlite3_stmt;
struct sqlite3_value;

namespace brenlo::sql {

enum class ColKind : uint8_t {
  Int, SmallInt, TinyInt, BigInt, Bit, Decimal, Money, SmallMoney, Float, Real, DateTime,
  Char, VarChar, Text, Binary, VarBinary, Image,
};

struct ColumnType {
  ColKind kind = ColKind::Int;
  int length = -1;      // CHAR/VARCHAR/BINARY/VARBINARY(n); -1 when unbounded
  int precision = 18;   // DECIMAL(p,s)
  int scale = 0;

  bool IsText() const { return kind == ColKind::Char || kind == ColKind::VarChar || kind == ColKind::Text; }
  bool IsBinary() const { return kind == ColKind::Binary || kind == ColKind::VarBinary || kind == ColKind::Image; }
  bool IsScaled() const { return kind == ColKind::Decimal || kind == ColKind::Money || kind == ColKind::SmallMoney; }
  int StorageScale() const { return kind == ColKind::Decimal ? scale : IsScaled() ? 4 : 0; }
  // The declared type as SQLite keeps it ("DECIMAL(5,2)", "CHAR(10)", "FLOAT(24)"); it parses back.
  std::string ToSql() const;
  VarType Delivered() const;
  bool operator==(const ColumnType& o) const {
    return kind == o.kind && length == o.length && precision == o.precision && scale == o.scale;
  }
};

// 10^digits for 0 <= digits <= 18: the unit of a scaled value with that many decimals.
int64_t ScalePower(int digits);

// Parses a SQL Server type text ("int", "DECIMAL (5, 2)", "varchar(40)", "FLOAT(24)", "nvarchar(max)").
bool ParseColumnType(const std::string& text, ColumnType& out);

// A value in the form SQLite stores it.
struct Stored {
  enum Kind : uint8_t { Null, Int, Real, Text, Blob } kind = Null;
  int64_t i = 0;
  double d = 0;
  std::string s;  // UTF-8 text or the bytes of a blob
};

// Converts a value into the stored form of a column of the type (null type: the value's own kind).
// Fails as SQL Server: 8152 for text or bytes too long, 245/8114 for a value the type cannot take,
// 8115 for an overflow.
Stored ToStored(const Variant& value, const ColumnType* type);
// A whole number of a DECIMAL, MONEY or SMALLMONEY type's stored units (10^-StorageScale()), as the
// column stores it; fails with 8115 beyond the type's precision, as ToStored does.
int64_t StoredUnits(int64_t units, const ColumnType& type);
// Reads result column col of a stepped statement as the column type delivers it (null type: by the
// stored kind). CHAR(n) reads padded to n.
Variant FromStored(sqlite3_stmt* stmt, int col, const ColumnType* type);
// The same value written over out in place: a row read again and again into one set of values
// allocates nothing for its numbers, nor for its texts and byte arrays once they fit.
void FromStoredInto(sqlite3_stmt* stmt, int col, const ColumnType* type, Variant& out);
Variant FromSqliteValue(sqlite3_value* value, const ColumnType* type);
Variant FromStoredValue(const Stored& value, const ColumnType* type);
// copy false: the text or bytes are read where they stand, so value must outlive the statement's
// run (until it is reset) and the statement must be bound anew before it runs again.
void BindStored(sqlite3_stmt* stmt, int index, const Stored& value, bool copy = true);

}  // namespace brenlo::sql
