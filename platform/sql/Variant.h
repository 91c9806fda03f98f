// A column value as the system's database code handles it: the OLE Automation variant kinds that the
// database provider delivered, with the provider's coercions between them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::sql {

// Variant type codes (their numbers are logged and compared by callers).
enum class VarType : uint16_t {
  Empty = 0, Null = 1, I2 = 2, I4 = 3, R4 = 4, R8 = 5, Currency = 6, Date = 7, Text = 8,
  Bool = 11, Decimal = 14, UI1 = 17, I8 = 20, UI8 = 21, Bytes = 0x2011,
};

// An exact decimal: value = mantissa / 10^scale. DECIMAL, NUMERIC and MONEY are carried this way
// and never as binary floating point.
struct Decimal {
  int64_t mantissa = 0;
  uint8_t scale = 0;
  static Decimal FromDouble(double d, int scale);   // rounded half away from zero
  double ToDouble() const;
  std::string ToString() const;                     // "12.50", "-0.29": C locale, scale digits
  static bool Parse(const std::string& s, Decimal& out);
};

class Variant {
 public:
  Variant() = default;                                   // Empty
  static Variant Null();
  static Variant FromI2(int16_t v);
  static Variant FromI4(int32_t v);
  static Variant FromI8(int64_t v);
  static Variant FromUI8(uint64_t v);
  static Variant FromR4(float v);
  static Variant FromR8(double v);
  static Variant FromBool(bool v);                      // true reads back as -1
  static Variant FromCurrency(int64_t tenThousandths);  // OLE CY: value * 10000
  static Variant FromDecimal(Decimal d);
  static Variant FromDate(double oleDate);              // days since 30 December 1899
  static Variant FromText(std::string cp1252);          // system text: Windows-1252 bytes
  static Variant FromBytes(std::vector<uint8_t> bytes);

  // The value From... of the same kind gives, written over this one in place: a text takes the room of
  // the text this one held, so that values filled anew for every row (a kept statement's) allocate
  // nothing once their texts fit.
  void SetI4(int32_t v) { Assign(VarType::I4, v); }
  void SetUI8(uint64_t v) { Assign(VarType::UI8, static_cast<int64_t>(v)); }
  void SetCurrency(int64_t tenThousandths) { Assign(VarType::Currency, tenThousandths); }
  void SetR8(double v) {
    Assign(VarType::R8, 0);
    d_ = v;
  }
  void SetText(const char* cp1252) {
    Assign(VarType::Text, 0);
    s_.assign(cp1252);
  }
  // n bytes of text, then blanks up to padTo characters.
  void SetText(const char* cp1252, size_t n, size_t padTo) {
    Assign(VarType::Text, 0);
    s_.assign(cp1252, n);
    if (n < padTo) s_.append(padTo - n, ' ');
  }
  // n bytes, then zeros up to padTo bytes (a BINARY(n) column's value).
  void SetBytes(const uint8_t* bytes, size_t n, size_t padTo = 0) {
    Assign(VarType::Bytes, 0);
    b_.assign(bytes, bytes + n);
    if (n < padTo) b_.resize(padTo, 0);
  }
  void SetNull() { Assign(VarType::Null, 0); }
  void SetI2(int16_t v) { Assign(VarType::I2, v); }
  void SetUI1(uint8_t v) { Assign(VarType::UI1, v); }
  void SetI8(int64_t v) { Assign(VarType::I8, v); }
  void SetBool(bool v) { Assign(VarType::Bool, v ? -1 : 0); }
  void SetDate(double oleDate) {
    Assign(VarType::Date, 0);
    d_ = oleDate;
  }

  VarType Type() const { return type_; }
  bool IsNull() const { return type_ == VarType::Null; }
  bool IsEmpty() const { return type_ == VarType::Empty; }

  // Coercion as the platform's VariantChangeType did it. Throws SqlError (type mismatch 0x80020005,
  // overflow 0x8002000A) when the value cannot take the kind; Null coerces only to Null.
  Variant ChangeType(VarType to) const;

  // Convenience readers through ChangeType (throw like it).
  int32_t AsI4() const;
  int64_t AsI8() const;
  double AsR8() const;
  std::string AsText() const;          // Windows-1252; Null gives ""
  Decimal AsDecimal() const;
  int64_t AsCurrency() const;          // ten-thousandths
  bool AsBool() const;

  // Raw access (valid for the matching kind only).
  int64_t RawInt() const { return i_; }
  double RawDouble() const { return d_; }
  const std::string& RawText() const { return s_; }
  const std::vector<uint8_t>& RawBytes() const { return b_; }
  Decimal RawDecimal() const { return {i_, scale_}; }

  bool operator==(const Variant& o) const;

 private:
  // The kind and the whole number, with every other member as a new Variant has it.
  void Assign(VarType type, int64_t whole) {
    // Only a text holds characters and only bytes hold bytes: a value of another kind has none to clear.
    if (type_ == VarType::Text) s_.clear();
    else if (type_ == VarType::Bytes) b_.clear();
    type_ = type;
    i_ = whole;
    scale_ = 0;
    d_ = 0;
  }

  VarType type_ = VarType::Empty;
  int64_t i_ = 0;          // integers, bool (-1/0), currency, decimal mantissa
  uint8_t scale_ = 0;      // decimal scale
  double d_ = 0;           // R4, R8, Date
  std::string s_;          // Text
  std::vector<uint8_t> b_; // Bytes
};

// A value as the tools print it: MONEY with four decimals, DECIMAL with its scale, text without its
// trailing blanks, NULL and Empty as "".
std::string DisplayText(const Variant& v);

}  // namespace brenlo::sql
