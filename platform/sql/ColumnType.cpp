// Column types and the conversion of values into and out of SQLite's storage.
#include "platform/sql/ColumnType.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// The one spelling of each kind, used for ToSql and, in lower case, for error messages. Synonyms
// such as NUMERIC or NVARCHAR are gone by then, because ParseColumnType has already mapped them to
// a kind.
const char* ColumnTypeName(ColKind k) {
  switch (k) {
    case ColKind::Int: return "INT";
    case ColKind::SmallInt: return "SMALLINT";
    case ColKind::TinyInt: return "TINYINT";
    case ColKind::BigInt: return "BIGINT";
    case ColKind::Bit: return "BIT";
    case ColKind::Decimal: return "DECIMAL";
    case ColKind::Money: return "MONEY";
    case ColKind::SmallMoney: return "SMALLMONEY";
    case ColKind::Float: return "FLOAT";
    case ColKind::Real: return "REAL";
    case ColKind::DateTime: return "DATETIME";
    case ColKind::Char: return "CHAR";
    case ColKind::VarChar: return "VARCHAR";
    case ColKind::Text: return "TEXT";
    case ColKind::Binary: return "BINARY";
    case ColKind::VarBinary: return "VARBINARY";
    case ColKind::Image: return "IMAGE";
  }
  return "INT";
}

// Shifts each character by the distance between the cases, which works because the names above
// consist of the letters A to Z; a name with a digit or a blank would come out garbled.
std::string LowerTypeName(const ColumnType& t) {
  std::string s = ColumnTypeName(t.kind);
  for (char& c : s) c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A text is quoted in the message under error 245; other values get 8114, which names the target
// type alone. It does not return, so callers need no value after it.
[[noreturn]] void ThrowConversion(const Variant& value, const ColumnType& type) {
  if (value.Type() == VarType::Text)
    ThrowServer(245, "Conversion failed when converting the varchar value '%s' to data type %s.",
                value.RawText().c_str(), LowerTypeName(type).c_str());
  ThrowServer(8114, "Error converting data type to %s.", LowerTypeName(type).c_str());
}

[[noreturn]] void ThrowOverflowTo(const ColumnType& type) {
  ThrowServer(8115, "Arithmetic overflow error converting expression to data type %s.", LowerTypeName(type).c_str());
}

// Entry n is 10 to the power n. 10^18 is the largest power of ten that fits in 64 signed bits, so
// indexes must stay within 0 to 18.
const int64_t kScale10[19] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
                              100000000LL, 1000000000LL, 10000000000LL, 100000000000LL,
                              1000000000000LL, 10000000000000LL, 100000000000000LL,
                              1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
                              1000000000000000000LL};

// Integer value of a variant for an integer column; texts as SQL Server reads them.
int64_t IntegerFor(const Variant& value, const ColumnType& type) {
  try {
    return value.ChangeType(VarType::I8).RawInt();
  } catch (const SqlError& e) {
    // An overflow inside the conversion is reported as error 8115 for the column's type; other
    // failures mean that the value could not be read as a number.
    if (e.Code() == kErrOverflow) ThrowOverflowTo(type);
    ThrowConversion(value, type);
  }
}

// Brings a value to the whole number of smallest units that the column stores, 123.45 at scale 2
// being 12345. Money columns take the same path, with the scale given by StorageScale.
Stored ScaledFor(const Variant& value, const ColumnType& type) {
  Decimal d;
  try {
    d = value.ChangeType(VarType::Decimal).RawDecimal();
  } catch (const SqlError& e) {
    if (e.Code() == kErrOverflow) ThrowOverflowTo(type);
    ThrowConversion(value, type);
  }
  int scale = type.StorageScale();
  Stored out;
  out.kind = Stored::Int;
  if (d.scale <= scale) {
    int64_t f = kScale10[scale - d.scale];
    // Tested by division, since the product itself could overflow before a comparison. When it
    // fits, 1.5 (mantissa 15, scale 1) going to scale 4 is multiplied by 1000 and gives 15000.
    if (d.mantissa > std::numeric_limits<int64_t>::max() / f || d.mantissa < std::numeric_limits<int64_t>::min() / f)
      ThrowOverflowTo(type);
    out.i = d.mantissa * f;
  } else {
    // Fewer decimals than given: rounded half away from zero, as SQL Server rounds.
    int64_t p = kScale10[d.scale - scale];
    // Division truncates towards zero and the remainder takes the sign of the mantissa, so the
    // size of the remainder is compared with half of p and the correction follows the sign. 2.345
    // to scale 2 has q 234 and r 5; 5 * 2 reaches 10, giving 235, and -2.345 gives -235.
    int64_t q = d.mantissa / p, r = d.mantissa % p;
    if ((r < 0 ? -r : r) * 2 >= p) q += d.mantissa < 0 ? -1 : 1;
    out.i = q;
  }
  // Checked after the rounding, which can add a digit: 999.995 for DECIMAL(5,2) rounds to 100000
  // units and is refused.
  out.i = StoredUnits(out.i, type);
  return out;
}

// Fills a CHAR value with blanks up to its declared length when it is delivered; ToStored does not
// add them. "ab" in a CHAR(5) is stored as two characters and read back as five. It expects text
// already in the one-byte code page, where bytes and characters count the same.
std::string PaddedText(std::string text, const ColumnType* type) {
  if (type && type->kind == ColKind::Char && type->length > 0 && static_cast<int>(text.size()) < type->length)
    text.append(static_cast<size_t>(type->length) - text.size(), ' ');
  return text;
}

}  // namespace

// Checks units already scaled and returns them unchanged, or throws. DECIMAL(5,2) has the limit
// 10^5, so 99999 units (999.99) pass and 100000 do not. SMALLMONEY has the range of a 32-bit
// integer, and the other kinds pass without a check.
int64_t StoredUnits(int64_t units, const ColumnType& type) {
  if (type.kind == ColKind::Decimal) {
    // From precision 19 on the power would lie beyond the table and beyond 64 bits, so the largest
    // integer stands in for it.
    const int64_t limit = type.precision >= 19 ? std::numeric_limits<int64_t>::max() : kScale10[type.precision];
    if (units >= limit || units <= -limit) ThrowOverflowTo(type);
  } else if (type.kind == ColKind::SmallMoney) {
    if (units > 2147483647LL || units < -2147483648LL) ThrowOverflowTo(type);
  }
  return units;
}

// Digits outside the table are clamped: -1 gives 1 and 20 gives 10^18.
int64_t ScalePower(int digits) { return kScale10[digits < 0 ? 0 : digits > 18 ? 18 : digits]; }

// The text written to the catalogue, which ParseColumnType must be able to read back to the same
// type. Length -1 is written as (MAX); FLOAT and REAL need no argument because the parser has
// already chosen between them.
std::string ColumnType::ToSql() const {
  std::string s = ColumnTypeName(kind);
  switch (kind) {
    case ColKind::Decimal: return brenlo::text::Format("DECIMAL(%d,%d)", precision, scale);
    case ColKind::Char: case ColKind::VarChar: case ColKind::Binary: case ColKind::VarBinary:
      if (length < 0) return s + "(MAX)";
      return s + brenlo::text::Format("(%d)", length);
    default: return s;
  }
}

// The variant type in which values of the column are handed out. It has to agree with the kinds
// DeliverStored and FromStoredInto produce, since both choose by column kind on their own. BINARY,
// VARBINARY and IMAGE share the default.
VarType ColumnType::Delivered() const {
  switch (kind) {
    case ColKind::Int: return VarType::I4;
    case ColKind::SmallInt: return VarType::I2;
    case ColKind::TinyInt: return VarType::UI1;
    case ColKind::BigInt: return VarType::I8;
    case ColKind::Bit: return VarType::Bool;
    case ColKind::Decimal: return VarType::Decimal;
    case ColKind::Money: case ColKind::SmallMoney: return VarType::Currency;
    case ColKind::Float: return VarType::R8;
    case ColKind::Real: return VarType::R4;
    case ColKind::DateTime: return VarType::Date;
    case ColKind::Char: case ColKind::VarChar: case ColKind::Text: return VarType::Text;
    default: return VarType::Bytes;
  }
}

// Reads a declaration in any letter case, with blanks, tabs and square brackets dropped first:
// "[decimal] (10, 2)" becomes "DECIMAL(10,2)", split into the name and the arguments 10 and 2.
// `out` is written only on success.
bool ParseColumnType(const std::string& text, ColumnType& out) {
  std::string t;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '[' || c == ']') continue;
    t += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  std::string name = t, args;
  size_t paren = t.find('(');
  if (paren != std::string::npos) {
    if (t.back() != ')') return false;
    name = t.substr(0, paren);
    args = t.substr(paren + 1, t.size() - paren - 2);
  }
  // -2 stands for an argument not given and -1 for MAX, so that a missing length can be told from
  // an unlimited one.
  int a1 = -2, a2 = -2;
  if (!args.empty()) {
    size_t comma = args.find(',');
    std::string first = args.substr(0, comma);
    long long v = 0;
    if (first == "MAX") a1 = -1;
    else if (brenlo::text::ParseInt(first, v) && v >= 0 && v <= 1000000000) a1 = static_cast<int>(v);
    else return false;
    // The second argument is a scale; it is read for whatever type has one, but only the decimal
    // types use it.
    if (comma != std::string::npos) {
      if (!brenlo::text::ParseInt(args.substr(comma + 1), v) || v < 0 || v > 38) return false;
      a2 = static_cast<int>(v);
    }
  }
  ColumnType r;
  if (name == "INT" || name == "INTEGER") r.kind = ColKind::Int;
  else if (name == "SMALLINT") r.kind = ColKind::SmallInt;
  else if (name == "TINYINT") r.kind = ColKind::TinyInt;
  else if (name == "BIGINT") r.kind = ColKind::BigInt;
  else if (name == "BIT") r.kind = ColKind::Bit;
  else if (name == "DECIMAL" || name == "NUMERIC" || name == "DEC") {
    r.kind = ColKind::Decimal;
    r.precision = a1 > 0 ? a1 : 18;
    r.scale = a2 >= 0 ? a2 : 0;
    // A wider precision is lowered, not refused: DECIMAL(38,4) becomes DECIMAL(18,4). The scale is
    // compared afterwards, so DECIMAL(38,20) is refused because 20 exceeds 18.
    if (r.precision > 18) r.precision = 18;  // kept as a 64-bit scaled integer
    if (r.scale > r.precision) return false;
  } else if (name == "MONEY") r.kind = ColKind::Money;
  else if (name == "SMALLMONEY") r.kind = ColKind::SmallMoney;
  else if (name == "FLOAT") r.kind = (a1 >= 1 && a1 <= 24) ? ColKind::Real : ColKind::Float;
  else if (name == "REAL") r.kind = ColKind::Real;
  else if (name == "DATETIME" || name == "SMALLDATETIME" || name == "DATE" || name == "DATETIME2") r.kind = ColKind::DateTime;
  else if (name == "CHAR" || name == "NCHAR" || name == "CHARACTER") { r.kind = ColKind::Char; r.length = a1 == -2 ? 1 : a1; }
  else if (name == "VARCHAR" || name == "NVARCHAR") { r.kind = ColKind::VarChar; r.length = a1 == -2 ? 1 : a1; }
  else if (name == "SYSNAME") { r.kind = ColKind::VarChar; r.length = 128; }
  else if (name == "TEXT" || name == "NTEXT") r.kind = ColKind::Text;
  else if (name == "BINARY") { r.kind = ColKind::Binary; r.length = a1 == -2 ? 1 : a1; }
  else if (name == "VARBINARY") { r.kind = ColKind::VarBinary; r.length = a1 == -2 ? 1 : a1; }
  else if (name == "IMAGE") r.kind = ColKind::Image;
  else return false;
  // MAX belongs to the variable-length types, so CHAR(MAX) and BINARY(MAX) are refused here, and a
  // length of 0 just below for all four types that take one.
  if ((r.kind == ColKind::Char || r.kind == ColKind::Binary) && r.length < 0) return false;
  if (r.length == 0) return false;
  out = r;
  return true;
}

// Converts a value into the form bound to SQLite, throwing the server's error when the column
// cannot take it. A null or empty variant returns before that, so whether the column allows nulls
// is not decided here.
Stored ToStored(const Variant& value, const ColumnType* type) {
  Stored out;
  if (value.IsNull() || value.IsEmpty()) return out;
  // Without a column type the value's own type decides. Currency and decimals then become
  // floating-point numbers, because no scale would be stored beside a whole number to read it back
  // by.
  if (!type) {
    switch (value.Type()) {
      case VarType::R4: case VarType::R8: case VarType::Date:
        out.kind = Stored::Real; out.d = value.RawDouble(); return out;
      case VarType::Text: out.kind = Stored::Text; out.s = brenlo::text::Cp1252ToUtf8(value.RawText()); return out;
      case VarType::Bytes:
        out.kind = Stored::Blob; out.s.assign(value.RawBytes().begin(), value.RawBytes().end()); return out;
      case VarType::Currency: case VarType::Decimal:
        out.kind = Stored::Real; out.d = value.AsR8(); return out;
      case VarType::Bool: out.kind = Stored::Int; out.i = value.RawInt() ? 1 : 0; return out;
      default: out.kind = Stored::Int; out.i = value.RawInt(); return out;
    }
  }
  const ColumnType& t = *type;
  switch (t.kind) {
    case ColKind::Int: case ColKind::SmallInt: case ColKind::TinyInt: case ColKind::BigInt: {
      if (value.Type() == VarType::Bytes) ThrowConversion(value, t);
      int64_t x = IntegerFor(value, t);
      // The bounds start as those of BIGINT and are narrowed by kind, so 256 for a TINYINT or
      // 40000 for a SMALLINT ends in error 8115.
      int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
      if (t.kind == ColKind::Int) { lo = -2147483648LL; hi = 2147483647LL; }
      if (t.kind == ColKind::SmallInt) { lo = -32768; hi = 32767; }
      if (t.kind == ColKind::TinyInt) { lo = 0; hi = 255; }
      if (x < lo || x > hi) ThrowOverflowTo(t);
      out.kind = Stored::Int; out.i = x;
      return out;
    }
    case ColKind::Bit: {
      if (value.Type() == VarType::Bytes) ThrowConversion(value, t);
      try {
        // Non-zero numbers are stored as 1, so a BIT column holds 0 or 1 however the value was
        // given.
        out.i = value.ChangeType(VarType::Bool).RawInt() != 0 ? 1 : 0;
      } catch (const SqlError&) {
        ThrowConversion(value, t);
      }
      out.kind = Stored::Int;
      return out;
    }
    case ColKind::Decimal: case ColKind::Money: case ColKind::SmallMoney:
      if (value.Type() == VarType::Bytes) ThrowConversion(value, t);
      return ScaledFor(value, t);
    case ColKind::Float: case ColKind::Real: {
      if (value.Type() == VarType::Bytes) ThrowConversion(value, t);
      double d = 0;
      try {
        d = value.ChangeType(VarType::R8).RawDouble();
      } catch (const SqlError&) {
        ThrowConversion(value, t);
      }
      if (t.kind == ColKind::Real) {
        // The range is tested before the cast, since converting a double beyond float's range is
        // undefined. The cast then drops the digits that a REAL cannot hold, so the stored number
        // equals the one read back.
        if (std::fabs(d) > std::numeric_limits<float>::max()) ThrowOverflowTo(t);
        d = static_cast<float>(d);
      }
      out.kind = Stored::Real; out.d = d;
      return out;
    }
    case ColKind::DateTime: {
      if (value.Type() == VarType::Bytes) ThrowConversion(value, t);
      try {
        out.d = value.ChangeType(VarType::Date).RawDouble();
      } catch (const SqlError&) {
        ThrowServer(241, "Conversion failed when converting date and/or time from character string.");
      }
      out.kind = Stored::Real;
      return out;
    }
    case ColKind::Char: case ColKind::VarChar: case ColKind::Text: {
      if (value.Type() == VarType::Bytes) ThrowConversion(value, t);
      // a text value is read where it stands; anything else is converted first
      std::string converted;
      if (value.Type() != VarType::Text) converted = value.AsText();
      // The view points either into `value` or into `converted`, which is declared outside the
      // condition so that it lives as long as the view.
      std::string_view text = value.Type() == VarType::Text ? std::string_view(value.RawText()) : std::string_view(converted);
      // The length counts characters of the one-byte code page, so it is tested before the change
      // to UTF-8, where one character can take several bytes. For VARCHAR(3), "ab" followed by
      // three blanks is cut to "ab" and one blank, while "abcd" throws.
      if (t.length >= 0 && static_cast<int>(text.size()) > t.length) {
        // Blanks beyond the length go silently; anything else does not fit.
        if (text.find_first_not_of(' ', static_cast<size_t>(t.length)) != std::string_view::npos)
          ThrowServer(8152, "String or binary data would be truncated.");
        text = text.substr(0, static_cast<size_t>(t.length));
      }
      out.kind = Stored::Text; out.s = brenlo::text::Cp1252ToUtf8(text);
      return out;
    }
    case ColKind::Binary: case ColKind::VarBinary: case ColKind::Image: {
      // Blob bytes travel in the same string member as text. A text given for a binary column goes
      // in byte for byte, without the change to UTF-8.
      if (value.Type() == VarType::Bytes) out.s.assign(value.RawBytes().begin(), value.RawBytes().end());
      else if (value.Type() == VarType::Text) out.s = value.RawText();
      else ThrowServer(257, "Implicit conversion from data type %s to %s is not allowed. Use the CONVERT function to run this query.",
                       "int", LowerTypeName(t).c_str());
      if (t.length >= 0 && static_cast<int>(out.s.size()) > t.length)
        ThrowServer(8152, "String or binary data would be truncated.");
      out.kind = Stored::Blob;
      return out;
    }
  }
  return out;
}

namespace {

// A whole number may have been stored as a floating-point one; it is rounded to the nearest
// integer instead of cut off, so 2.9999999 reads as 3.
int64_t StoredInteger(int storageType, sqlite3_int64 i, double d) {
  return storageType == SQLITE_FLOAT ? static_cast<int64_t>(std::llround(d)) : static_cast<int64_t>(i);
}

template <typename Getter>
Variant DeliverStored(int storageType, const ColumnType* type, Getter&& get) {
  // A stored null is delivered as null before the column type is looked at.
  if (storageType == SQLITE_NULL) return Variant::Null();
  if (!type) {
    switch (storageType) {
      case SQLITE_INTEGER: {
        int64_t i = get.Int();
        // Without a type, an integer comes back as I4 when it fits 32 bits and as I8 otherwise:
        // 2147483647 is I4, 2147483648 is I8.
        if (i >= -2147483648LL && i <= 2147483647LL) return Variant::FromI4(static_cast<int32_t>(i));
        return Variant::FromI8(i);
      }
      case SQLITE_FLOAT: return Variant::FromR8(get.Real());
      case SQLITE_BLOB: return Variant::FromBytes(get.Bytes());
      default: return Variant::FromText(brenlo::text::Utf8ToCp1252(get.Text()));
    }
  }
  // Asks for the floating-point reading only when the storage is one; StoredInteger then picks
  // between the two.
  auto integer = [&] { return StoredInteger(storageType, get.Int(), storageType == SQLITE_FLOAT ? get.Real() : 0.0); };
  switch (type->kind) {
    case ColKind::Int: return Variant::FromI4(static_cast<int32_t>(integer()));
    case ColKind::SmallInt: return Variant::FromI2(static_cast<int16_t>(integer()));
    case ColKind::TinyInt: return Variant::FromI4(static_cast<int32_t>(integer())).ChangeType(VarType::UI1);
    case ColKind::BigInt: return Variant::FromI8(integer());
    case ColKind::Bit: return Variant::FromBool(integer() != 0);
    // The units get their scale back from the column: 12345 with scale 2 is 123.45. Changing a
    // column's scale without rewriting its rows would therefore change their values.
    case ColKind::Decimal: return Variant::FromDecimal({integer(), static_cast<uint8_t>(type->scale)});
    case ColKind::Money: case ColKind::SmallMoney: return Variant::FromCurrency(integer());
    case ColKind::Float: return Variant::FromR8(get.Real());
    case ColKind::Real: return Variant::FromR4(static_cast<float>(get.Real()));
    case ColKind::DateTime: return Variant::FromDate(get.Real());
    case ColKind::Char: case ColKind::VarChar: case ColKind::Text: {
      std::string text = brenlo::text::Utf8ToCp1252(get.Text());
      // Cut after the change to the one-byte code page, so that the length counts characters as
      // ToStored does; the padding for CHAR comes last.
      if (type->length >= 0 && static_cast<int>(text.size()) > type->length) text.resize(static_cast<size_t>(type->length));
      return Variant::FromText(PaddedText(std::move(text), type));
    }
    default: {
      std::vector<uint8_t> bytes = get.Bytes();
      // A BINARY value shorter than its length is filled with zero bytes on delivery: two bytes in
      // a BINARY(4) come back as four.
      if (type->kind == ColKind::Binary && type->length > 0 && static_cast<int>(bytes.size()) < type->length)
        bytes.resize(static_cast<size_t>(type->length), 0);
      return Variant::FromBytes(std::move(bytes));
    }
  }
}

// One of three readers with the same four methods, which let DeliverStored serve a statement's
// column, a function's value and a Stored alike.
struct StmtColumn {
  sqlite3_stmt* stmt;
  int col;
  int64_t Int() const { return sqlite3_column_int64(stmt, col); }
  double Real() const { return sqlite3_column_double(stmt, col); }
  std::string Text() const {
    // The text is fetched before its size, because fetching can convert the value and the byte
    // count has to be that of the converted text. A null pointer gives an empty string.
    const unsigned char* p = sqlite3_column_text(stmt, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
  }
  std::vector<uint8_t> Bytes() const {
    // SQLite returns a null pointer for a blob of no bytes, which becomes an empty vector.
    const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, col));
    int n = sqlite3_column_bytes(stmt, col);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
  }
};

struct ValueColumn {
  sqlite3_value* v;
  int64_t Int() const { return sqlite3_value_int64(v); }
  double Real() const { return sqlite3_value_double(v); }
  std::string Text() const {
    // The same order as in StmtColumn: the pointer first, then the size that belongs to it.
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
  }
  std::vector<uint8_t> Bytes() const {
    const uint8_t* p = static_cast<const uint8_t*>(sqlite3_value_blob(v));
    int n = sqlite3_value_bytes(v);
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
  }
};

// Holds a reference, so it must not outlive the Stored it reads; FromStoredValue builds it for the
// length of one call. Text and blobs share the member s.
struct StoredColumn {
  const Stored& s;
  int64_t Int() const { return s.kind == Stored::Real ? static_cast<int64_t>(s.d) : s.i; }
  double Real() const { return s.kind == Stored::Int ? static_cast<double>(s.i) : s.d; }
  std::string Text() const { return s.s; }
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(s.s.begin(), s.s.end()); }
};

int StorageTypeOf(const Stored& s) {
  switch (s.kind) {
    case Stored::Null: return SQLITE_NULL;
    case Stored::Int: return SQLITE_INTEGER;
    case Stored::Real: return SQLITE_FLOAT;
    case Stored::Text: return SQLITE_TEXT;
    default: return SQLITE_BLOB;
  }
}

}  // namespace

// Delivers a value held in memory by the same rules as one read from a row, so a value just
// converted by ToStored looks as it will when selected.
Variant FromStoredValue(const Stored& value, const ColumnType* type) {
  return DeliverStored(StorageTypeOf(value), type, StoredColumn{value});
}

Variant FromStored(sqlite3_stmt* stmt, int col, const ColumnType* type) {
  return DeliverStored(sqlite3_column_type(stmt, col), type, StmtColumn{stmt, col});
}

// Does the work of FromStored in a variant that the caller reuses from row to row. Common cases
// return from the switch; whatever breaks out of it, and a column without a type, goes to the
// general path at the end, so both paths must give equal results. DECIMAL and REAL columns take
// that path too.
void FromStoredInto(sqlite3_stmt* stmt, int col, const ColumnType* type, Variant& out) {
  // The column is taken once and read through its value: each sqlite3_column_ call of its own would
  // look the column up, enter and leave the connection's lock and check its error state again. The
  // connections are opened without SQLite's mutexes, so the value's readers need no lock; a text
  // SQLite cannot make (out of memory) is read again below through the column calls.
  sqlite3_value* value = sqlite3_column_value(stmt, col);
  // The storage type is read before the text or blob calls, which may convert the value.
  const int storage = sqlite3_value_type(value);
  if (storage == SQLITE_NULL) return out.SetNull();
  if (type) {
    const auto integer = [&] {
      return storage == SQLITE_FLOAT ? static_cast<int64_t>(std::llround(sqlite3_value_double(value)))
                                     : static_cast<int64_t>(sqlite3_value_int64(value));
    };
    switch (type->kind) {
      case ColKind::Int: return out.SetI4(static_cast<int32_t>(integer()));
      case ColKind::SmallInt: return out.SetI2(static_cast<int16_t>(integer()));
      case ColKind::TinyInt: {
        // As a whole number taken to UI1: one out of its range fails below, as that change does.
        const int32_t i = static_cast<int32_t>(integer());
        if (i >= 0 && i <= 255) return out.SetUI1(static_cast<uint8_t>(i));
        break;
      }
      case ColKind::BigInt: return out.SetI8(integer());
      case ColKind::Bit: return out.SetBool(integer() != 0);
      case ColKind::Money: case ColKind::SmallMoney: return out.SetCurrency(integer());
      case ColKind::Float: return out.SetR8(sqlite3_value_double(value));
      case ColKind::DateTime: return out.SetDate(sqlite3_value_double(value));
      case ColKind::Char: case ColKind::VarChar: case ColKind::Text: {
        // ASCII is the same text in both encodings: taken as it stands.
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (!p) break;
        size_t n = static_cast<size_t>(sqlite3_value_bytes(value));
        size_t ascii = 0;
        while (ascii < n && static_cast<unsigned char>(p[ascii]) < 0x80) ++ascii;
        // One byte of 0x80 or above sends the whole text to the general path, which converts it.
        if (ascii != n) break;
        // As the text is pure ASCII here, its bytes are its characters and can be cut at the
        // declared length. `pad` carries the full width for CHAR and is 0 for the other text
        // kinds.
        if (type->length >= 0 && n > static_cast<size_t>(type->length)) n = static_cast<size_t>(type->length);
        const size_t pad = type->kind == ColKind::Char && type->length > 0 ? static_cast<size_t>(type->length) : 0;
        return out.SetText(p, n, pad);
      }
      case ColKind::Binary: case ColKind::VarBinary: case ColKind::Image: {
        const auto* p = static_cast<const uint8_t*>(sqlite3_value_blob(value));
        // The size counts only with a pointer; an empty blob gives a null pointer and length 0.
        const size_t n = p ? static_cast<size_t>(sqlite3_value_bytes(value)) : 0;
        const size_t pad = type->kind == ColKind::Binary && type->length > 0 ? static_cast<size_t>(type->length) : 0;
        return out.SetBytes(p, n, pad);
      }
      default: break;
    }
  }
  out = FromStored(stmt, col, type);
}

Variant FromSqliteValue(sqlite3_value* value, const ColumnType* type) {
  return DeliverStored(sqlite3_value_type(value), type, ValueColumn{value});
}

// With `copy` false SQLite keeps a pointer into v.s, so `v` must stay alive and unchanged until
// the parameter is bound again or the statement is finalized. With `copy` true it may go at once.
// Numbers are taken by value either way.
void BindStored(sqlite3_stmt* stmt, int index, const Stored& v, bool copy) {
  const sqlite3_destructor_type keep = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
  switch (v.kind) {
    case Stored::Null: sqlite3_bind_null(stmt, index); break;
    case Stored::Int: sqlite3_bind_int64(stmt, index, v.i); break;
    case Stored::Real: sqlite3_bind_double(stmt, index, v.d); break;
    // data() of an empty string is not null, so an empty text is bound as an empty text and not as
    // NULL.
    case Stored::Text: sqlite3_bind_text(stmt, index, v.s.data(), static_cast<int>(v.s.size()), keep); break;
    case Stored::Blob: sqlite3_bind_blob(stmt, index, v.s.data(), static_cast<int>(v.s.size()), keep); break;
  }
}

}  // namespace brenlo::sql
