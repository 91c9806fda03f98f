#include "platform/sql/SqlTranslator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/sql/ConnectionImpl.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlNumeric.h"
#include "platform/sql/SqliteStmt.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

bool IsSqlKeyword(const Token& t) {
  static const char* kWords[] = {
      "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "BETWEEN", "EXISTS",
      "ORDER", "BY", "GROUP", "HAVING", "ASC", "DESC", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT",
      "OUTER", "CROSS", "FULL", "DISTINCT", "UNION", "ALL", "CASE", "WHEN", "THEN", "ELSE", "END", "SET",
      "VALUES", "INTO", "INSERT", "UPDATE", "DELETE", "ESCAPE", "DEFAULT", "ANY", "SOME", "EXCEPT",
      "INTERSECT", "TOP", "WITH"};
  if (t.kind != Token::Word) return false;
  for (const char* w : kWords)
    if (t.IsWord(w)) return true;
  return false;
}

bool IsComparison(const Token& t) {
  if (t.kind != Token::Op) return false;
  return t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "<" || t.text == ">" ||
         t.text == "<=" || t.text == ">=" || t.text == "!<" || t.text == "!>";
}

const char* MappedFunction(const Token& t) {
  if (t.IsWord("ISNULL")) return "ifnull";
  if (t.IsWord("GETDATE") || t.IsWord("CURRENT_TIMESTAMP")) return "brenlo_getdate";
  if (t.IsWord("IDENT_CURRENT")) return "brenlo_ident_current";
  if (t.IsWord("LEN")) return "brenlo_len";
  if (t.IsWord("SUBSTRING")) return "substr";
  if (t.IsWord("DATALENGTH")) return "length";
  if (t.IsWord("SCOPE_IDENTITY")) return "brenlo_last_identity";
  if (t.IsWord("STR")) return "brenlo_str";
  if (t.IsWord("ROUND")) return "brenlo_round";
  return nullptr;
}

// DECIMAL and MONEY with decimals: stored as integers of their smallest unit.
bool IsScaledColumn(const ColumnType* type) { return type && type->IsScaled() && type->StorageScale() > 0; }

bool IsAggregate(const Token& t) {
  return t.IsWord("COUNT") || t.IsWord("MAX") || t.IsWord("MIN") || t.IsWord("SUM") || t.IsWord("AVG");
}

std::string JoinName(const std::vector<std::string>& parts) {
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) s += '.';
    s += parts[i];
  }
  return s;
}

std::vector<uint8_t> HexBytes(const std::string& digits) {
  std::string d = digits.size() % 2 ? "0" + digits : digits;
  std::vector<uint8_t> out;
  out.reserve(d.size() / 2);
  auto val = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (size_t i = 0; i + 1 < d.size(); i += 2) out.push_back(static_cast<uint8_t>(val(d[i]) * 16 + val(d[i + 1])));
  return out;
}

}  // namespace

Translator::Translator(DbHandle& handle, const std::vector<Token>& tokens, size_t begin, size_t end,
                       const std::vector<Variant>* bound)
    : handle_(handle), t_(tokens), begin_(begin), end_(end), bound_(bound) {
  CollectTables();
}

size_t Translator::NameEnd(size_t i, std::vector<std::string>& parts) const {
  parts.clear();
  if (i >= end_ || !TokenAt(t_, i).IsName()) return i;
  parts.push_back(TokenAt(t_, i).text);
  ++i;
  while (i < end_ && TokenAt(t_, i).IsOp(".")) {
    ++i;
    if (i < end_ && TokenAt(t_, i).IsOp(".")) { parts.push_back(""); continue; }
    if (i < end_ && TokenAt(t_, i).IsName()) { parts.push_back(TokenAt(t_, i).text); ++i; continue; }
    if (i < end_ && TokenAt(t_, i).IsOp("*")) { parts.push_back("*"); ++i; }
    break;
  }
  return i;
}

size_t Translator::ParseTableName(size_t i, bool mustExist, TableRef& ref) {
  std::vector<std::string> parts;
  size_t j = NameEnd(i, parts);
  if (parts.empty()) return i;
  std::string db = parts.size() >= 3 ? parts[0] : std::string();
  ref.cat = &handle_.Cat(db);
  ref.info = ref.cat->Table(parts.back());
  if (!ref.info && mustExist) ThrowServer(208, "Invalid object name '%s'.", JoinName(parts).c_str());
  ref.nameBegin = i;
  ref.nameEnd = j;
  size_t k = j;
  if (k < end_ && TokenAt(t_, k).IsWord("AS")) ++k;
  if (k < end_ && TokenAt(t_, k).IsName() && !EndsTableName(TokenAt(t_, k)) && !(k + 1 < end_ && TokenAt(t_, k + 1).IsOp("("))) {
    ref.alias = TokenAt(t_, k).text;
    k++;
  }
  return k;
}

void Translator::CollectTables() {
  bool selectHead = TokenAt(t_, begin_).IsWord("SELECT");
  int depth = 0;
  for (size_t i = begin_; i < end_; ++i) {
    const Token& t = TokenAt(t_, i);
    if (t.IsOp("(")) ++depth;
    if (t.IsOp(")")) --depth;
    bool list = false;
    size_t j = i + 1;
    if (t.IsWord("FROM")) list = true;
    else if (t.IsWord("JOIN") || t.IsWord("UPDATE")) {}
    else if (t.IsWord("INTO")) { if (selectHead) ThrowServer(50000, "SELECT INTO is not supported here."); }
    else if (i == begin_ && (t.IsWord("INSERT") || t.IsWord("DELETE")) && j < end_ && TokenAt(t_, j).IsName() &&
             !TokenAt(t_, j).IsWord("INTO") && !TokenAt(t_, j).IsWord("FROM")) {}
    else continue;
    // A parenthesised join ("JOIN ( A JOIN B ON ... ) ON ..."): its first table too.
    if (t.IsWord("FROM") || t.IsWord("JOIN"))
      while (j < end_ && TokenAt(t_, j).IsOp("(")) ++j;
    while (j < end_ && TokenAt(t_, j).IsName() && !IsSqlKeyword(TokenAt(t_, j))) {
      TableRef ref;
      ref.depth = depth;
      size_t k = ParseTableName(j, true, ref);
      refs_.push_back(ref);
      if (!list || k >= end_ || !TokenAt(t_, k).IsOp(",")) break;
      j = k + 1;
    }
  }
}

const TableRef* Translator::RefAt(size_t i) const {
  for (const auto& r : refs_)
    if (r.nameBegin == i) return &r;
  return nullptr;
}

const ColumnType* Translator::ResolveColumn(const std::vector<std::string>& parts, const TableRef** owner) const {
  if (parts.empty() || parts.back() == "*") return nullptr;
  const std::string& col = parts.back();
  for (const auto& r : refs_) {
    if (!r.info) continue;
    if (parts.size() >= 2) {
      const std::string& q = parts[parts.size() - 2];
      if (!brenlo::text::EqualNoCase(q, r.alias) && !brenlo::text::EqualNoCase(q, r.info->name)) continue;
    }
    int idx = r.info->Find(col);
    if (idx >= 0) {
      if (owner) *owner = &r;
      return &r.info->columns[static_cast<size_t>(idx)].type;
    }
  }
  return nullptr;
}

const ColumnType* Translator::ColumnTypeAt(size_t i) const {
  if (i >= end_ || !TokenAt(t_, i).IsName() || (TokenAt(t_, i).kind == Token::Word && IsSqlKeyword(TokenAt(t_, i)))) return nullptr;
  std::vector<std::string> parts;
  size_t j = NameEnd(i, parts);
  if (j < end_ && TokenAt(t_, j).IsOp("(")) return nullptr;
  return ResolveColumn(parts, nullptr);
}

std::string Translator::Param(const Stored& value) {
  out_.params.push_back(value);
  out_.sources.push_back(ParamSource{});
  return "?" + std::to_string(out_.params.size());
}

std::string Translator::RowKeyTail(const TableInfo& table) {
  const std::string column = table.name + "." + table.columns[static_cast<size_t>(table.rowKey)].name;
  return "," + Param(ToStored(Variant::FromText(column), nullptr)) + ")";
}

std::string Translator::ParamOfLiteral(const Stored& value) {
  ParamSource source = lastConvert_;
  source.bound = lastBound_;
  source.literal = lastLiteral_;
  source.negative = lastNegative_;
  if (source.bound >= 0) ++out_.boundUsed;
  if (source.literal >= 0) ++out_.literalsUsed;
  out_.params.push_back(value);
  out_.sources.push_back(source);
  lastBound_ = lastLiteral_ = -1;
  lastConvert_ = ParamSource{};
  return "?" + std::to_string(out_.params.size());
}

bool Translator::LiteralStartsAt(size_t i) const {
  const Token& t = TokenAt(t_, i);
  if (t.kind == Token::Integer || t.kind == Token::Number || t.kind == Token::String || t.kind == Token::Hex ||
      t.kind == Token::Param)
    return true;
  if ((t.IsOp("-") || t.IsOp("+")) && i + 1 < end_ &&
      (TokenAt(t_, i + 1).kind == Token::Integer || TokenAt(t_, i + 1).kind == Token::Number)) {
    if (i == begin_) return true;
    const Token& p = TokenAt(t_, i - 1);
    if (p.kind == Token::Op) return !p.IsOp(")");
    return p.kind == Token::Word && IsSqlKeyword(p);
  }
  return false;
}

namespace {

// The value of a literal token (a number after a sign when negative).
Variant LiteralValue(const Token& t, bool negative, bool& sqlNumber) {
  sqlNumber = false;
  switch (t.kind) {
    case Token::Integer: case Token::Number: {
      sqlNumber = true;
      const std::string signedText = negative ? "-" + t.text : std::string();
      const std::string& text = negative ? signedText : t.text;
      Decimal d;
      if (Decimal::Parse(text, d)) return d.scale == 0 ? Variant::FromI8(d.mantissa) : Variant::FromDecimal(d);
      double x = 0;
      if (!brenlo::text::ParseDouble(text, x)) ThrowServer(102, "Incorrect syntax near '%s'.", t.text.c_str());
      return Variant::FromR8(x);
    }
    case Token::String: return Variant::FromText(t.text);
    case Token::Hex: return Variant::FromBytes(HexBytes(t.text));
    default: ThrowServer(102, "Incorrect syntax near '%s'.", t.text.c_str());
  }
}

// Ranks of whole-number types in arithmetic, lowest first; numeric ranks above them all.
constexpr int kIntRank = 3, kBigIntRank = 4, kDecimalRank = 5;

int WholeRank(const ColumnType* type) {
  if (!type) return -1;
  switch (type->kind) {
    case ColKind::Bit: return 0;
    case ColKind::TinyInt: return 1;
    case ColKind::SmallInt: return 2;
    case ColKind::Int: return kIntRank;
    case ColKind::BigInt: return kBigIntRank;
    default: return -1;
  }
}

int WholeNumberRank(int64_t x) { return x >= INT32_MIN && x <= INT32_MAX ? kIntRank : kBigIntRank; }

// The rank of a number in arithmetic: a whole one is an int, or a bigint beyond int, one with a point a
// numeric with its decimals; -1 for what is not ranked here (float, money, text, NULL).
int NumberRank(const Variant& v, int& scale) {
  scale = 0;
  switch (v.Type()) {
    case VarType::I2: case VarType::I4: case VarType::UI1: case VarType::Bool: return kIntRank;
    case VarType::I8: return WholeNumberRank(v.AsI8());
    case VarType::UI8: return v.RawInt() >= 0 ? WholeNumberRank(v.RawInt()) : kDecimalRank;
    case VarType::Decimal: scale = v.AsDecimal().scale; return kDecimalRank;
    default: return -1;
  }
}

bool IsNumberValue(const Variant& v) {
  switch (v.Type()) {
    case VarType::I2: case VarType::I4: case VarType::I8: case VarType::UI1: case VarType::UI8: case VarType::R4:
    case VarType::R8: case VarType::Decimal: case VarType::Currency: case VarType::Bool: return true;
    default: return false;
  }
}

bool IsLiteralToken(const Token& t) {
  return t.kind == Token::Integer || t.kind == Token::Number || t.kind == Token::String || t.kind == Token::Hex;
}

}  // namespace

Variant Translator::LiteralAt(size_t& i, bool& sqlNumber) {
  bool negative = false;
  sqlNumber = false;
  lastBound_ = lastLiteral_ = -1;
  lastConvert_ = ParamSource{};
  if (TokenAt(t_, i).IsOp("-") || TokenAt(t_, i).IsOp("+")) { negative = TokenAt(t_, i).IsOp("-"); ++i; }
  const Token& t = TokenAt(t_, i++);
  if (t.kind == Token::Param) {
    if (!bound_ || nextBound_ >= bound_->size())
      ThrowServer(8178, "The parameterized query expects a parameter which was not supplied.");
    lastBound_ = static_cast<int>(nextBound_);
    return (*bound_)[nextBound_++];
  }
  Variant v = LiteralValue(t, negative, sqlNumber);
  lastLiteral_ = static_cast<int>(i - 1);
  lastNegative_ = negative;
  return v;
}

// Whether the '+' at i joins a bound text: a '?' beside it holds a text and the other side is another
// '?' or a call of a text function (LTRIM(...), CAST(... AS VARCHAR)), which holds no number that would
// convert the text as SQL Server does. The translation then holds for its values' kinds only: it is not
// kept. A '?' beside anything else adds as before (and the translation is kept).
bool Translator::BoundTextJoins(size_t i) {
  const Token& left = TokenAt(t_, i - 1);
  const Token& right = TokenAt(t_, i + 1);
  const Variant* leftValue = left.kind == Token::Param && bound_ && nextBound_ >= 1 ? &(*bound_)[nextBound_ - 1] : nullptr;
  const Variant* rightValue = right.kind == Token::Param && bound_ && nextBound_ < bound_->size() ? &(*bound_)[nextBound_] : nullptr;
  if (!leftValue && !rightValue) return false;
  bool textCall = false;
  if (!rightValue) {
    textCall = IsTextCall(t_, i + 1);
  } else if (!leftValue && left.IsOp(")")) {
    const size_t open = GroupOpen(t_, i - 1, begin_);
    textCall = open != begin_ - 1 && open > begin_ && IsTextCall(t_, open - 1);
  }
  if (!(leftValue && rightValue) && !textCall) return false;
  out_.reusable = false;
  if ((leftValue && IsNumberValue(*leftValue)) || (rightValue && IsNumberValue(*rightValue))) return false;
  return (leftValue && leftValue->Type() == VarType::Text) || (rightValue && rightValue->Type() == VarType::Text);
}

size_t Translator::LiteralEnd(size_t i) const {
  return (TokenAt(t_, i).IsOp("-") || TokenAt(t_, i).IsOp("+")) ? i + 2 : i + 1;
}

// Whether an operand of a condition begins at token i (nothing of an expression stands before it).
bool Translator::OperandStartsAt(size_t i, size_t from) const {
  if (i <= from) return true;
  const Token& p = TokenAt(t_, i - 1);
  if (p.IsOp("(")) {
    if (i - 1 <= from) return true;
    const Token& f = TokenAt(t_, i - 2);
    return !(f.IsName() && !IsSqlKeyword(f));  // not the argument of a function
  }
  return p.IsWord("WHERE") || p.IsWord("AND") || p.IsWord("OR") || p.IsWord("NOT") || p.IsWord("ON") ||
         p.IsWord("WHEN") || p.IsWord("HAVING");
}

// Whether an operand of a condition ends before token i.
bool Translator::OperandEndsAt(size_t i, size_t to) const {
  if (i >= to) return true;
  const Token& t = TokenAt(t_, i);
  return t.IsOp(")") || t.IsOp(",") || t.IsOp(";") || (t.kind == Token::Word && IsSqlKeyword(t));
}

// The column at tokens [i, j) compared with literals only: "Price > 1.05", "1.05 < Price",
// "Price BETWEEN 1 AND 2", "Price IN (1, 2)". The literals are then written in the column's units.
bool Translator::StoredFormComparison(size_t i, size_t j, size_t from, size_t to) const {
  if (i > from + 1 && IsComparison(TokenAt(t_, i - 1))) {
    size_t lit = i - 2;
    if (lit > from && (TokenAt(t_, lit - 1).IsOp("-") || TokenAt(t_, lit - 1).IsOp("+")) && LiteralStartsAt(lit - 1)) --lit;
    return LiteralStartsAt(lit) && LiteralEnd(lit) == i - 1 && OperandStartsAt(lit, from) && OperandEndsAt(j, to);
  }
  if (!OperandStartsAt(i, from) || j >= to) return false;
  const Token& next = TokenAt(t_, j);
  if (IsComparison(next)) return j + 1 < to && LiteralStartsAt(j + 1) && OperandEndsAt(LiteralEnd(j + 1), to);
  size_t k = next.IsWord("NOT") ? j + 1 : j;
  if (k >= to) return false;
  if (TokenAt(t_, k).IsWord("BETWEEN")) {
    size_t a = k + 1;
    if (a >= to || !LiteralStartsAt(a)) return false;
    size_t e = LiteralEnd(a);
    if (e >= to || !TokenAt(t_, e).IsWord("AND") || e + 1 >= to || !LiteralStartsAt(e + 1)) return false;
    return OperandEndsAt(LiteralEnd(e + 1), to);
  }
  if (TokenAt(t_, k).IsWord("IN") && k + 1 < to && TokenAt(t_, k + 1).IsOp("(")) {
    size_t a = k + 2;
    while (a < to && LiteralStartsAt(a)) {
      a = LiteralEnd(a);
      if (a < to && TokenAt(t_, a).IsOp(")")) return true;
      if (a >= to || !TokenAt(t_, a).IsOp(",")) return false;
      ++a;
    }
  }
  return false;
}

// A comparison at token i whose operands compute with exact columns read as their value: where its
// right operand ends, or npos when it needs nothing (or holds a CASE, whose words would end it early).
size_t Translator::ComputedComparisonEnd(size_t i, size_t to, bool leftValue) const {
  bool rightValue = false;
  int d = 0;
  size_t k = i + 1;
  for (; k < to; ++k) {
    const Token& t = TokenAt(t_, k);
    if (t.IsOp("(")) { ++d; continue; }
    if (t.IsOp(")")) {
      if (d == 0) break;
      --d;
      continue;
    }
    if (d == 0 && (t.IsOp(",") || t.IsOp(";") || t.IsWord("AND") || t.IsWord("OR") || t.IsWord("THEN") ||
                   t.IsWord("WHEN") || t.IsWord("ELSE") || t.IsWord("END") || t.IsWord("WHERE") ||
                   t.IsWord("ORDER") || t.IsWord("GROUP") || t.IsWord("HAVING") || t.IsWord("FROM") ||
                   t.IsWord("UNION") || t.IsWord("EXCEPT") || t.IsWord("INTERSECT") || t.IsWord("AS") ||
                   t.IsWord("IS") || t.IsWord("ESCAPE") || IsStatementKeyword(t)))
      break;
    if (t.IsWord("CASE")) return std::string::npos;
    if (IsScaledColumn(ColumnTypeAt(k))) {
      std::vector<std::string> parts;
      if (!(k == i + 1 && StoredFormComparison(k, NameEnd(k, parts), begin_, to))) rightValue = true;
    }
  }
  return (leftValue || rightValue) && k > i + 1 ? k : std::string::npos;
}

namespace {

Stored ConvertValue(const Variant& v, bool sqlNumber, const ColumnType* type, bool assign) {
  if (!type) return ToStored(v, nullptr);
  // A number written for a date counts days from 1 January 1900, as SQL Server reads it.
  if (type->kind == ColKind::DateTime && sqlNumber) return ConvertValue(Variant::FromDate(v.AsR8() + 2.0), false, type, assign);
  const Variant& value = v;
  if (assign) return ToStored(value, type);
  if (!type->IsScaled() && type->kind != ColKind::DateTime) return ToStored(value, nullptr);
  ColumnType wide = *type;
  wide.precision = 18;
  return ToStored(value, &wide);
}

}  // namespace

Stored Translator::Convert(const Variant& v, bool sqlNumber, const ColumnType* type, bool assign) const {
  lastConvert_.type = type;
  lastConvert_.sqlNumber = sqlNumber;
  lastConvert_.assign = assign;
  lastConvert_.converted = true;
  return ConvertValue(v, sqlNumber, type, assign);
}

namespace {

// The digits of a whole number or a plain decimal ("12", "1.5", no exponent) as an integer and the
// count of digits after the point; false when there are more than 18 digits.
bool PlainDigits(const std::string& text, int64_t& value, int& scale) {
  value = 0;
  scale = -1;
  int digits = 0;
  for (char c : text) {
    if (c == '.' && scale < 0) { scale = 0; continue; }
    if (c < '0' || c > '9' || ++digits > 18) return false;
    value = value * 10 + (c - '0');
    if (scale >= 0) ++scale;
  }
  if (scale < 0) scale = 0;
  return digits > 0;
}

// A whole number bound for a '?' (a kept statement's keys and counts) as ConvertValue stores it, without
// its Variant and Stored temporaries: as it is where it is compared or computed with a column that is not
// scaled, into a whole-number column that holds it. False for anything else (the general conversion then
// gives the value or its error).
bool StoredWhole(const Variant& v, const ParamSource& s, int64_t& out) {
  switch (v.Type()) {
    case VarType::I2: case VarType::I4: case VarType::I8: case VarType::UI1: case VarType::UI8: break;
    default: return false;
  }
  const int64_t x = v.RawInt();
  if (const ColumnType* type = s.converted ? s.type : nullptr) {
    if (type->kind == ColKind::DateTime) return false;
    if (s.assign) {
      int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
      switch (type->kind) {
        case ColKind::BigInt: break;
        case ColKind::Int: lo = -2147483648LL; hi = 2147483647LL; break;
        case ColKind::SmallInt: lo = -32768; hi = 32767; break;
        case ColKind::TinyInt: lo = 0; hi = 255; break;
        default: return false;
      }
      if ((v.Type() == VarType::UI8 && x < 0) || x < lo || x > hi) return false;
    } else if (type->IsScaled()) {
      return false;
    }
  }
  out = x;
  return true;
}

// Whether a bound value is stored as its own kind (ToStored without a type): no column type converts it.
bool StoredAsItself(const Variant& v, const ParamSource& s) {
  return !s.converted || !s.type || (s.textOnly && v.Type() != VarType::Text);
}

// A bound float or exact number stored as its own kind (a kept statement's amounts and quantities) as
// ToStored stores it, without its temporaries. False for anything else.
bool StoredReal(const Variant& v, const ParamSource& s, double& out) {
  switch (v.Type()) {
    case VarType::R4: case VarType::R8: case VarType::Date: out = v.RawDouble(); break;
    // AsR8 of an exact number, without its Variant.
    case VarType::Currency: out = Decimal{v.RawInt(), 4}.ToDouble(); break;
    case VarType::Decimal: out = v.RawDecimal().ToDouble(); break;
    default: return false;
  }
  return StoredAsItself(v, s);
}

// A bound text of ASCII alone stored as ConvertValue stores it where no type changes it (as itself, or
// compared with a column that is neither exact nor a date): the same bytes in UTF-8. False for anything
// else.
bool StoredAscii(const Variant& v, const ParamSource& s) {
  if (v.Type() != VarType::Text) return false;
  if (!StoredAsItself(v, s) && (s.assign || s.type->IsScaled() || s.type->kind == ColKind::DateTime)) return false;
  for (char c : v.RawText())
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The value of a parameter written into its place. With `changed` (the place holds the value bound in the
// last run) a value equal to it is left where it stands, so that its text stays where it was bound, and a
// different one is marked.
void PutStored(Stored& place, Stored&& value, char* changed) {
  if (changed) {
    const bool same = place.kind == value.kind &&
                      (place.kind == Stored::Null || (place.kind == Stored::Int && place.i == value.i) ||
                       (place.kind == Stored::Real && std::memcmp(&place.d, &value.d, sizeof place.d) == 0) ||
                       ((place.kind == Stored::Text || place.kind == Stored::Blob) && place.s == value.s));
    if (same) return;
    *changed = 1;
  }
  place = std::move(value);
}

void PutWhole(Stored& place, int64_t x, char* changed) {
  if (changed) {
    if (place.kind == Stored::Int && place.i == x) return;
    *changed = 1;
  }
  place.kind = Stored::Int;
  place.i = x;
}

void PutReal(Stored& place, double d, char* changed) {
  if (changed) {
    if (place.kind == Stored::Real && std::memcmp(&place.d, &d, sizeof d) == 0) return;
    *changed = 1;
  }
  place.kind = Stored::Real;
  place.d = d;
}

void PutText(Stored& place, const std::string& utf8, char* changed) {
  if (changed) {
    if (place.kind == Stored::Text && place.s == utf8) return;
    *changed = 1;
  }
  place.kind = Stored::Text;
  place.s = utf8;
}

// The literals of a change script's rows into the columns they are assigned to, stored without the
// detour through a Variant: a whole number into a whole-number or bit column, a plain number into an
// exact one that keeps all its decimals, a text into a text column it fits. False for anything else (the
// general conversion then gives the value or its error). The value is written over the place's own, so that
// a text takes the room of the text it held.
bool PutDirectly(const Token& t, const ParamSource& s, Stored& place, char* changed) {
  if (!s.converted || !s.assign || !s.type) return false;
  const ColumnType& type = *s.type;
  if (t.kind == Token::String) {
    if (!type.IsText() || (type.length >= 0 && static_cast<int>(t.text.size()) > type.length)) return false;
    if (std::all_of(t.text.begin(), t.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      PutText(place, t.text, changed);   // ASCII is the same text in both encodings
    } else {
      Stored text;
      text.kind = Stored::Text;
      text.s = brenlo::text::Cp1252ToUtf8(t.text);
      PutStored(place, std::move(text), changed);
    }
    return true;
  }
  if (t.kind != Token::Integer && t.kind != Token::Number) return false;
  int64_t value = 0;
  int scale = 0;
  if (!PlainDigits(t.text, value, scale)) return false;
  if (s.negative) value = -value;
  int64_t lo = 0, hi = 0;
  switch (type.kind) {
    case ColKind::Bit:
      if (scale != 0) return false;
      PutWhole(place, value != 0 ? 1 : 0, changed);
      return true;
    case ColKind::BigInt: lo = std::numeric_limits<int64_t>::min(); hi = std::numeric_limits<int64_t>::max(); break;
    case ColKind::Int: lo = -2147483648LL; hi = 2147483647LL; break;
    case ColKind::SmallInt: lo = -32768; hi = 32767; break;
    case ColKind::TinyInt: lo = 0; hi = 255; break;
    case ColKind::Money: case ColKind::SmallMoney: case ColKind::Decimal: {
      const int storage = type.StorageScale();
      if (scale > storage) return false;  // rounded by the general conversion
      const int64_t unit = ScalePower(storage - scale);
      if (value > std::numeric_limits<int64_t>::max() / unit || value < std::numeric_limits<int64_t>::min() / unit) return false;
      value *= unit;
      if (type.kind == ColKind::Decimal && type.precision < 19) {
        const int64_t limit = ScalePower(type.precision);
        if (value >= limit || value <= -limit) return false;
      }
      if (type.kind == ColKind::SmallMoney && (value > 2147483647LL || value < -2147483648LL)) return false;
      PutWhole(place, value, changed);
      return true;
    }
    default: return false;
  }
  if (scale != 0 || value < lo || value > hi) return false;
  PutWhole(place, value, changed);
  return true;
}

}  // namespace

void RebindTranslated(const Translated& tr, std::vector<Stored>& params, const std::vector<Variant>* bound,
                      const StatementShape* literals, std::vector<char>* changed) {
  Variant literalValue;   // made only for a literal, once for the list
  for (size_t k = 0; k < tr.sources.size(); ++k) {
    const ParamSource& s = tr.sources[k];
    char* mark = changed ? &(*changed)[k] : nullptr;
    // A bound value is read where it stands: a copy would copy its text for every run.
    const Variant* v = nullptr;
    if (s.bound >= 0) {
      v = &(*bound)[static_cast<size_t>(s.bound)];
      int64_t whole = 0;
      double real = 0;
      if (StoredWhole(*v, s, whole)) {
        PutWhole(params[k], whole, mark);
        continue;
      }
      if (StoredReal(*v, s, real)) {
        PutReal(params[k], real, mark);
        continue;
      }
      if (StoredAscii(*v, s)) {
        PutText(params[k], v->RawText(), mark);
        continue;
      }
    } else if (s.literal >= 0 && literals) {
      const Token& literal = literals->Literal(static_cast<size_t>(s.literal));
      if (PutDirectly(literal, s, params[k], mark)) continue;
      bool sqlNumber = false;
      literalValue = LiteralValue(literal, s.negative, sqlNumber);
      v = &literalValue;
    } else {
      continue;
    }
    if (s.textOnly && v->Type() != VarType::Text) PutStored(params[k], ConvertValue(*v, false, nullptr, false), mark);
    else PutStored(params[k], s.converted ? ConvertValue(*v, s.sqlNumber, s.type, s.assign) : ToStored(*v, nullptr), mark);
  }
}

void Translator::Emit(size_t from, size_t to, bool topSelect) {
  std::string& o = out_.sql;
  struct Limit { int depth; std::string text; };
  std::vector<Limit> limits;
  int depth = 0;
  bool updateHead = TokenAt(t_, begin_).IsWord("UPDATE");
  bool inSet = false;
  // Context for the next literal.
  const ColumnType* pending = nullptr;
  bool pendingSet = false, pendingAssign = false, pendingCompare = false;
  bool pendingWhole = false;  // the value is computed into a whole-number column: a number in it is not converted first
  const ColumnType* betweenType = nullptr;
  int betweenLeft = 0;
  const ColumnType* inType = nullptr;
  int inDepth = -1;
  const ColumnType* lastType = nullptr;
  const ColumnInfo* lastColumn = nullptr;
  const TableInfo* lastRowKeyOf = nullptr;  // the table whose row-number key lastColumn is
  size_t lastEnd = static_cast<size_t>(-1);
  const ColumnType* nullType = nullptr;
  int nullDepth = -1;
  size_t castAs = 0, castClose = 0;
  std::string castTail;  // written in place of " AS type)"
  bool castSpaced = false;
  // The top-level select list.
  bool inList = false, star = false, complex = false;
  int itemRefs = 0;
  bool itemBad = false;
  const ColumnType* itemType = nullptr;
  const ColumnType* castType = nullptr;  // CAST(x AS type) as the whole item
  bool castWhole = false;                 // nothing but the CAST (and a name) makes the item
  bool itemOps = false;
  // An item that computes with exact values: the type of its result, which it is delivered as.
  size_t itemBegin = 0, itemOut = 0, aliasOut = std::string::npos;
  bool itemStored = false;  // the item is an exact column as stored (alone or in SUM, MIN, MAX)
  bool itemValue = false, itemFloat = false, itemMoney = false, itemMulDiv = false, itemOther = false;
  size_t starItem = std::string::npos;  // the first item that is a '*'
  auto noteStar = [&] {
    star = true;
    if (starItem == std::string::npos) starItem = out_.hints.size();
  };
  int itemScale = 0;
  int itemWhen = 0;  // inside a CASE's WHEN condition: columns there do not make the result
  // The highest-ranking number written or bound in the item, which arithmetic with a whole-number
  // column takes as SQL Server does (int over smallint over tinyint over bit, bigint over int, numeric
  // over both), and its decimals.
  int itemLiteralRank = -1, itemLiteralScale = 0;
  bool itemBound = false;
  bool itemCurrency = false;  // a bound Currency value, which makes arithmetic MONEY
  bool itemBig = false;       // a BIGINT column, which makes whole arithmetic a bigint
  bool itemBoundFloat = false;  // a bound double, which makes arithmetic FLOAT
  VarType itemLone = VarType::Empty;  // the kind of a bound value that is the whole item
  auto noteNumber = [&](const Variant& v, bool bound) {
    if (itemWhen > 0) return;
    itemCurrency = itemCurrency || (bound && v.Type() == VarType::Currency);
    if (bound && (v.Type() == VarType::R8 || v.Type() == VarType::R4)) {
      itemBoundFloat = true;
      itemBound = true;
      return;
    }
    int scale = 0;
    const int rank = NumberRank(v, scale);
    itemBound = itemBound || bound;
    if (rank > itemLiteralRank) itemLiteralRank = rank;
    if (rank == kDecimalRank && scale > itemLiteralScale) itemLiteralScale = scale;
  };
  auto noteScaled = [&](const ColumnType& type) {
    if (itemWhen > 0) return;
    itemValue = true;
    if (type.kind != ColKind::Decimal) itemMoney = true;
    else if (type.scale > itemScale) itemScale = type.scale;
  };
  // Comparisons of computed exact values compare the decimals the values stand for (no binary
  // remainders): both operands go through brenlo_num. Per depth: where the current operand began in
  // the output and whether it reads an exact column as its value.
  std::vector<size_t> operandOut(1, o.size());
  std::vector<bool> operandValue(1, false);
  std::vector<size_t> numCloseAt;  // token indices where a right operand ends, innermost last
  std::vector<std::pair<size_t, std::string>> tails;  // text written before the token at an index, innermost last
  auto markOperand = [&] {
    size_t d = static_cast<size_t>(depth < 0 ? 0 : depth);
    if (operandOut.size() <= d) { operandOut.resize(d + 1, o.size()); operandValue.resize(d + 1, false); }
    operandOut[d] = o.size();
    operandValue[d] = false;
  };
  size_t targetEnd = std::string::npos;  // after the column an UPDATE's SET assigns to
  // An UPDATE's value for an exact column, unless a lone literal, is scaled on the way in.
  std::string setTail;
  // The exact column such a value is scaled for, and where the value began: an addition to a stored
  // value becomes one call (ScaledAdditionCall).
  const ColumnType* scaledSet = nullptr;
  size_t scaledAt = 0;
  auto closeSet = [&] {
    const std::string fused = scaledSet ? ScaledAdditionCall(std::string_view(o).substr(scaledAt), *scaledSet) : std::string();
    scaledSet = nullptr;
    if (fused.empty()) o += setTail;
    else o.replace(scaledAt - std::strlen("brenlo_scaled("), std::string::npos, fused);
    setTail.clear();
  };
  auto finishItem = [&] {
    const ColumnType* hint = nullptr;
    // SQL Server types a bound double as FLOAT, which arithmetic takes over every exact type.
    const bool boundFloat = itemBoundFloat && itemOps && !itemOther && !(castType && castWhole);
    if (boundFloat) itemFloat = true;
    if (itemCurrency && !itemFloat && !itemOther) itemValue = itemMoney = true;
    // A bound value alone reads as its own kind (SQLite keeps a Currency, a Decimal as a REAL, any whole
    // number as an integer).
    if (itemLone == VarType::Currency) itemValue = itemMoney = true;
    if (itemLone == VarType::Decimal) {
      itemValue = true;
      itemScale = itemLiteralScale;
    }
    // Numbers alone (or in arithmetic, ROUND, ABS ...) with a numeric among them are numeric (SQLite would
    // read a REAL).
    if (itemRefs == 0 && itemLiteralRank == kDecimalRank && !itemFloat && !itemOther && !castType) {
      itemValue = true;
      itemScale = std::max(itemScale, itemLiteralScale);
    }
    const bool wholeArithmetic = itemOps && itemRefs == 1 && !itemOther && !itemValue && WholeRank(itemType) >= 0;
    // A kept translation would keep a type made for one bound value's kind.
    if (itemBound) out_.reusable = false;
    if (wholeArithmetic && itemLiteralRank == kDecimalRank) {
      itemValue = true;
      itemScale = itemLiteralScale;
    }
    std::shared_ptr<ColumnType> ranked;
    if (wholeArithmetic && itemLiteralRank > WholeRank(itemType) && itemLiteralRank < kDecimalRank) {
      ranked = std::make_shared<ColumnType>();
      ranked->kind = itemLiteralRank == kBigIntRank ? ColKind::BigInt : ColKind::Int;
      out_.castTypes.push_back(ranked);
    }
    if (castType && (!itemOps || castWhole)) hint = castType;
    else if (itemValue && !itemFloat && !itemOther) {
      auto type = std::make_shared<ColumnType>();
      type->kind = itemMoney ? ColKind::Money : ColKind::Decimal;
      type->scale = itemMoney ? 0 : itemMulDiv && itemScale < 6 ? 6 : itemScale;
      out_.castTypes.push_back(type);
      hint = type.get();
    } else if (itemRefs == 1 && !itemBad && (!IsScaledColumn(itemType) || itemStored)) {
      hint = ranked ? ranked.get() : itemType;  // an exact column read as its value elsewhere does not type the result
    }
    // A BIGINT column or CAST makes whole arithmetic a bigint, unless a CAST to another type makes the item
    // (a CAST counts among the other functions).
    const bool castBig = castType && castType->kind == ColKind::BigInt && itemOps && !castWhole;
    const bool big = (itemBig && !itemValue && !itemFloat && (castBig || (!itemOther && !castType))) ||
                     itemLone == VarType::I8;
    if (boundFloat || big || itemLone == VarType::I2) {
      out_.castTypes.push_back(std::make_shared<ColumnType>());
      out_.castTypes.back()->kind = boundFloat ? ColKind::Float : big ? ColKind::BigInt : ColKind::SmallInt;
      hint = out_.castTypes.back().get();
    }
    size_t index = out_.hints.size();
    const ColumnType* target = insertSelect_ ? (index < insertTargets_.size() ? insertTargets_[index] : nullptr)
                                             : (itemValue ? hint : nullptr);
    if (starItem != std::string::npos) target = nullptr;  // '*' stands for columns not known here
    if (target && target->IsScaled()) {
      // The item's value becomes the scaled integer the recordset or the column reads.
      size_t end = aliasOut == std::string::npos ? o.size() : aliasOut;
      o.insert(end, ScaledCallTail(*target));
      size_t at = itemOut < o.size() && o[itemOut] == ' ' ? itemOut + 1 : itemOut;
      o.insert(at, "brenlo_scaled(");
    }
    out_.hints.push_back(hint);
    itemRefs = 0; itemBad = false; itemType = nullptr; castType = nullptr; castWhole = false; itemOps = false;
    itemValue = itemFloat = itemMoney = itemMulDiv = itemOther = itemStored = false;
    itemScale = itemWhen = 0;
    itemLiteralRank = -1;
    itemLiteralScale = 0;
    itemBound = itemCurrency = itemBig = itemBoundFloat = false;
    itemLone = VarType::Empty;
    aliasOut = std::string::npos;
  };
  auto put = [&](const std::string& s) {
    if (!o.empty() && o.back() != ' ' && o.back() != '(' && s != ")" && s != ",") o += ' ';
    o += s;
  };

  for (size_t i = from; i < to;) {
    const Token& t = TokenAt(t_, i);
    while (!numCloseAt.empty() && i >= numCloseAt.back()) {
      o += ")";
      numCloseAt.pop_back();
    }
    while (!tails.empty() && i >= tails.back().first) {
      o += tails.back().second;
      tails.pop_back();
    }
    if (castClose && i == castAs) {
      if (castSpaced) put(castTail);
      else o += castTail;
      i = castClose + 1;
      castClose = 0;
      --depth;  // the CAST's own parenthesis closed here
      continue;
    }
    if (const TableRef* ref = RefAt(i)) {
      put(ref->cat->Prefix() + SqliteName(ref->info ? ref->info->name : t.text));
      i = ref->nameEnd;
      if (i < to && TokenAt(t_, i).IsWord("AS")) ++i;
      if (!ref->alias.empty() && i < to && TokenAt(t_, i).IsName()) { put(SqliteName(ref->alias)); ++i; }
      // Table hints mean nothing here.
      if (i + 1 < to && TokenAt(t_, i).IsWord("WITH") && TokenAt(t_, i + 1).IsOp("(")) {
        while (i < to && !TokenAt(t_, i).IsOp(")")) ++i;
        ++i;
      }
      continue;
    }
    if (t.kind == Token::String && i > from && TokenAt(t_, i - 1).IsWord("AS")) {  // SELECT x AS 'Name'
      put(SqliteName(t.text));
      ++i;
      continue;
    }
    bool literal = LiteralStartsAt(i);
    if (!literal) pendingSet = pendingWhole = false;  // a context holds only for a value that follows at once
    if (literal) {
      const ColumnType* ctx = nullptr;
      bool assign = false, compare = false;
      if (pendingSet) {
        ctx = pending; assign = pendingAssign; compare = pendingCompare;
      } else if (betweenLeft > 0) {
        ctx = betweenType; --betweenLeft;
      } else if (inDepth == depth) {
        ctx = inType;
      }
      size_t j = i;
      bool sqlNumber = false;
      bool isString = TokenAt(t_, (t.kind == Token::Op) ? i + 1 : i).kind == Token::String;
      Variant v = LiteralAt(j, sqlNumber);
      if (pendingSet && pendingWhole && (sqlNumber || IsNumberValue(v))) {
        ctx = nullptr;
        assign = false;
      }
      if (inList && (sqlNumber || lastBound_ >= 0)) noteNumber(v, lastBound_ >= 0);
      if (inList && !insertSelect_ && depth == 0 && i == itemBegin && lastBound_ >= 0 &&
          (j >= to || TokenAt(t_, j).IsOp(",") || TokenAt(t_, j).IsWord("FROM") || TokenAt(t_, j).IsWord("AS") ||
           (TokenAt(t_, j).IsName() && !IsSqlKeyword(TokenAt(t_, j)))))
        itemLone = v.Type();
      if (!pendingSet && j < to && IsComparison(TokenAt(t_, j))) {
        ctx = ColumnTypeAt(j + 1);
        compare = true;
        if (IsScaledColumn(ctx)) {
          std::vector<std::string> parts;
          if (!StoredFormComparison(j + 1, NameEnd(j + 1, parts), from, to)) ctx = nullptr;
        }
      }
      if (!ctx && v.Type() == VarType::I8 && TokenAt(t_, j - 1).kind == Token::Integer) {
        put(std::to_string(v.RawInt()));  // digits only: kept in the text (ORDER BY 1, CHAR(5), TOP)
      } else {
        const Stored stored = Convert(v, sqlNumber, ctx, assign);
        if (pendingSet && pendingWhole && lastBound_ >= 0) {
          // Run again, the value may be of the other kind: recorded for both.
          lastConvert_.type = pending;
          lastConvert_.assign = lastConvert_.textOnly = true;
        }
        put(ParamOfLiteral(stored));
      }
      if (isString && compare && (!ctx || !ctx->IsText())) o += " COLLATE BRENLO";
      pendingSet = pendingWhole = false;
      i = j;
      continue;
    }
    switch (t.kind) {
      case Token::Variable:
        if (brenlo::text::EqualNoCase(t.text, "@@IDENTITY")) { put("brenlo_last_identity()"); ++i; continue; }
        ThrowServer(137, "Must declare the scalar variable \"%s\".", t.text.c_str());
      case Token::Op: {
        if (t.IsOp("(")) {
          ++depth;
          put("(");
          markOperand();
        } else if (t.IsOp(")")) {
          while (!limits.empty() && limits.back().depth == depth) {
            put("LIMIT " + limits.back().text);
            limits.pop_back();
          }
          --depth;
          if (inDepth > depth) inDepth = -1;
          if (nullDepth > depth) nullDepth = -1;
          put(")");
        } else if (t.IsOp(",")) {
          if (!setTail.empty() && depth == 0) closeSet();
          if (inList && depth == 0) finishItem();
          if (depth == nullDepth) {
            // ISNULL(column, value): the value is stored as the column is.
            pendingSet = true;
            pending = nullType;
            pendingAssign = pendingCompare = false;
            nullDepth = -1;
          }
          put(",");
          markOperand();
          if (inList && depth == 0) {
            itemBegin = i + 1;
            itemOut = o.size();
          }
        } else if (IsComparison(t)) {
          pendingSet = true;
          pendingWhole = false;
          pending = (lastEnd == i) ? lastType : nullptr;
          pendingAssign = inSet && depth == 0 && t.IsOp("=") && lastEnd == i && targetEnd == i;
          pendingCompare = !pendingAssign;
          if (pendingAssign && lastColumn && lastColumn->identity)
            ThrowServer(8102, "Cannot update identity column '%s'.", lastColumn->name.c_str());
          size_t d = static_cast<size_t>(depth < 0 ? 0 : depth);
          size_t rightEnd = pendingAssign || d >= operandOut.size() || operandOut[d] == std::string::npos
                                ? std::string::npos
                                : ComputedComparisonEnd(i, to, operandValue[d]);
          if (rightEnd != std::string::npos) {
            size_t at = operandOut[d];
            if (at < o.size() && o[at] == ' ') ++at;
            o.insert(at, "brenlo_num(");
            o += ")";
          }
          put(t.IsOp("!<") ? ">=" : t.IsOp("!>") ? "<=" : t.text);
          if (rightEnd != std::string::npos) {
            put("brenlo_num(");
            numCloseAt.push_back(rightEnd);
          }
          if (pendingAssign && lastRowKeyOf) {
            // A key kept as the row number takes no NULL (SQLite would fail it as a type mismatch).
            put("brenlo_key(");
            setTail = RowKeyTail(*lastRowKeyOf);
          }
          if (pendingAssign && (IsScaledColumn(lastType) || WholeRank(lastType) > 0)) {
            size_t v = i + 1;
            bool word = v < to && (TokenAt(t_, v).IsWord("NULL") || TokenAt(t_, v).IsWord("DEFAULT"));
            size_t e = word ? v + 1 : LiteralEnd(v);
            bool lone = v < to && (word || LiteralStartsAt(v)) &&
                        (e >= to || TokenAt(t_, e).IsOp(",") || TokenAt(t_, e).IsWord("WHERE") || TokenAt(t_, e).IsWord("FROM"));
            if (!lone && IsScaledColumn(lastType)) {
              put("brenlo_scaled(");
              setTail = ScaledCallTail(*lastType);
              scaledSet = lastType;
              scaledAt = o.size();
              pendingSet = false;
            } else if (!lone) {
              // Numbers in the arithmetic take part as themselves; the result is cut towards zero into
              // the whole-number column, as SQL Server converts a numeric to an int.
              put("brenlo_whole(");
              setTail = ",'" + lastType->ToSql() + "')" + setTail;
              pendingWhole = true;
            }
          }
        } else if (t.IsOp("+") && (TokenAt(t_, i - 1).kind == Token::String || TokenAt(t_, i + 1).kind == Token::String ||
                                   (lastEnd == i && lastType && lastType->IsText()) ||
                                   (ColumnTypeAt(i + 1) && ColumnTypeAt(i + 1)->IsText()) || BoundTextJoins(i))) {
          // T-SQL joins texts with +.
          if (inList) itemBad = itemOps = itemOther = true;
          put("||");
        } else if (t.IsOp("||")) {
          // Texts joined as written: the item is a text whatever its columns are.
          if (inList) itemBad = itemOps = itemOther = true;
          put(t.text);
        } else {
          // Arithmetic on one column keeps its type.
          if (inList && (t.IsOp("+") || t.IsOp("-") || t.IsOp("/") || t.IsOp("%"))) itemOps = true;
          if (inList && t.IsOp("/")) itemMulDiv = true;
          if (inList && t.IsOp("*")) {
            if (depth == 0 && i > from && (TokenAt(t_, i - 1).IsWord("SELECT") || TokenAt(t_, i - 1).IsOp(","))) noteStar();
            else if (!TokenAt(t_, i - 1).IsOp("(")) itemOps = itemMulDiv = true;  // COUNT(*) is no product
          }
          put(t.text);
        }
        ++i;
        continue;
      }
      default: break;
    }
    // Words and names.
    if (t.kind == Token::Word && IsSqlKeyword(t)) {
      if (t.IsWord("SELECT")) {
        put("SELECT");
        ++i;
        if (i < to && TokenAt(t_, i).IsWord("DISTINCT")) { put("DISTINCT"); ++i; complex = true; }
        if (i < to && TokenAt(t_, i).IsWord("TOP")) {
          ++i;
          bool paren = i < to && TokenAt(t_, i).IsOp("(");
          if (paren) ++i;
          std::string n;
          if (i < to && TokenAt(t_, i).kind == Token::Integer) n = TokenAt(t_, i).text;
          else if (i < to && TokenAt(t_, i).kind == Token::Param) {
            size_t j = i;
            bool num = false;
            n = ParamOfLiteral(ToStored(LiteralAt(j, num), nullptr));
          } else ThrowServer(102, "Incorrect syntax near 'TOP'.");
          ++i;
          if (paren) {
            if (i >= to || !TokenAt(t_, i).IsOp(")")) ThrowServer(102, "Incorrect syntax near 'TOP'.");
            ++i;
          }
          limits.push_back({depth, n});
        }
        if ((topSelect || insertSelect_) && depth == 0 && !inList && out_.listBegin == 0) {
          inList = true;
          out_.listBegin = o.size();
          itemBegin = i;
          itemOut = o.size();
        }
        continue;
      }
      if (t.IsWord("FROM") && depth == 0 && inList) {
        finishItem();
        inList = false;
        out_.listEnd = o.size();
        out_.fromPos = o.size();
      }
      if (updateHead && depth == 0) {
        if (t.IsWord("SET")) inSet = true;
        if (t.IsWord("WHERE") || t.IsWord("FROM")) {
          inSet = false;
          if (!setTail.empty()) closeSet();
        }
      }
      if (inList && depth == 0 && t.IsWord("AS")) aliasOut = o.size();
      if (inList && t.IsWord("WHEN")) ++itemWhen;
      if (inList && t.IsWord("THEN") && itemWhen > 0) --itemWhen;
      if (depth == 0 && (t.IsWord("JOIN") || t.IsWord("UNION") || t.IsWord("GROUP") || t.IsWord("HAVING") ||
                         t.IsWord("EXCEPT") || t.IsWord("INTERSECT")))
        complex = true;
      if (t.IsWord("DELETE") && i == begin_) {
        put("DELETE");
        if (i + 1 < to && !TokenAt(t_, i + 1).IsWord("FROM")) put("FROM");
        ++i;
        continue;
      }
      if (t.IsWord("BETWEEN") && lastEnd == i) { betweenType = lastType; betweenLeft = 2; }
      if (t.IsWord("IN") && (lastEnd == i || (lastEnd == i - 1 && TokenAt(t_, i - 1).IsWord("NOT")))) {
        inType = lastType;
        inDepth = depth + 1;
      }
      if (t.IsWord("LIKE")) { pendingSet = true; pending = nullptr; pendingAssign = false; pendingCompare = false; }
      put(brenlo::text::ToUpper(t.text));
      if (t.IsWord("WHERE") || t.IsWord("AND") || t.IsWord("OR") || t.IsWord("NOT") || t.IsWord("ON") ||
          t.IsWord("WHEN") || t.IsWord("HAVING") || t.IsWord("THEN") || t.IsWord("ELSE"))
        markOperand();
      // After a CASE ... END the operand's start is not known: no comparison of it is wrapped.
      if (t.IsWord("END") && static_cast<size_t>(depth < 0 ? 0 : depth) < operandOut.size())
        operandOut[static_cast<size_t>(depth < 0 ? 0 : depth)] = std::string::npos;
      ++i;
      continue;
    }
    if (t.IsWord("CAST") && TokenAt(t_, i + 1).IsOp("(") && castClose == 0) {
      // CAST(x AS CHAR(n)) pads to n characters, which SQLite's CAST does not.
      size_t as = 0, close = GroupClose(t_, i + 1, to);
      if (close == to) close = 0;
      for (size_t k = i + 2; k < close; ++k) {
        if (TokenAt(t_, k).IsOp("(")) k = GroupClose(t_, k, close);
        else if (TokenAt(t_, k).IsWord("AS")) as = k;
      }
      ColumnType type;
      std::string typeText;
      for (size_t k = as + 1; as && k < close; ++k) typeText += TokenAt(t_, k).text;
      bool typed = as && close && ParseColumnType(typeText, type);
      if (typed && inList && type.kind == ColKind::BigInt && itemWhen == 0) itemBig = true;
      // The item's type, unless the CAST is inside LEN, STR ... whose result is of another type.
      if (typed && inList && !castType && itemRefs == 0 && !itemOther) {
        out_.castTypes.push_back(std::make_shared<ColumnType>(type));
        castType = out_.castTypes.back().get();
        // Arithmetic inside a CAST to a whole or float type does not type the item: the CAST does.
        const Token& after = TokenAt(t_, close + 1);
        castWhole = close && !type.IsScaled() && depth == 0 &&
                    (close + 1 >= to || after.IsOp(",") || after.IsWord("FROM") || after.IsWord("AS") ||
                     (after.IsName() && !IsSqlKeyword(after)));
      }
      // A float turns into text with six digits, as SQL Server writes it (SQLite's text has fifteen).
      const bool floatText = typed && type.IsText() && IsFloatValued(i + 2, as);
      if (typed && type.kind == ColKind::Char) {
        put(floatText ? "brenlo_pad(CAST(brenlo_float_text" : "brenlo_pad(CAST");
        castAs = as;
        castClose = close;
        castTail = std::string(floatText ? ") " : "") + "AS TEXT)," + std::to_string(type.length) + ")";
        castSpaced = true;
        ++i;
        continue;
      }
      if (floatText) {
        put("CAST(brenlo_float_text");
        castAs = as;
        castClose = close;
        castTail = ") AS TEXT)";
        castSpaced = true;
        ++i;
        continue;
      }
      if (typed && type.IsScaled()) {
        // Rounded to the type's decimals and checked against its precision; read as its value.
        put("(brenlo_scaled");
        castAs = as;
        castClose = close;
        castTail = ScaledCallTail(type) + ScaledDivisor(type) + ")";
        castSpaced = false;
        if (inList) noteScaled(type);
        ++i;
        continue;
      }
    }
    if (t.kind == Token::Word && i + 1 < to && TokenAt(t_, i + 1).IsOp("(")) {
      const char* mapped = MappedFunction(t);
      if (t.IsWord("ISNULL") || t.IsWord("COALESCE")) {
        nullType = ColumnTypeAt(i + 2);
        if (IsScaledColumn(nullType)) nullType = nullptr;  // read as its value: the other value is plain
        if (nullType) nullDepth = depth + 1;
      }
      if (inList) {
        if (IsAggregate(t)) complex = true;
        if (t.IsWord("AVG")) itemMulDiv = true;
        if (!(t.IsWord("MAX") || t.IsWord("MIN") || t.IsWord("SUM") || t.IsWord("AVG") || t.IsWord("ISNULL") ||
              t.IsWord("COALESCE")))
          itemBad = true;
        // Functions whose result is not a number of their argument's type (LEN, STR, COUNT ...).
        if (!(t.IsWord("MAX") || t.IsWord("MIN") || t.IsWord("SUM") || t.IsWord("AVG") || t.IsWord("ISNULL") ||
              t.IsWord("COALESCE") || t.IsWord("ROUND") || t.IsWord("ABS") || t.IsWord("FLOOR") || t.IsWord("CEILING")))
          itemOther = true;
      }
      if (t.IsWord("LEN")) {
        // LEN counts the decimals of an exact value's type, which SQLite's text of the value drops.
        const size_t close = GroupClose(t_, i + 1, to);
        const int scale = ExactTextScale(i + 2, close);
        if (scale >= 0) {
          put("brenlo_len(brenlo_fixed");
          tails.push_back({close, "," + std::to_string(scale) + ")"});
          ++i;
          continue;
        }
        if (IsFloatValued(i + 2, close)) {  // a float's six digits
          put("brenlo_len(brenlo_float_text");
          tails.push_back({close, ")"});
          ++i;
          continue;
        }
      }
      put(mapped ? mapped : t.text);
      ++i;
      continue;
    }
    if (t.IsName() && i > from && TokenAt(t_, i - 1).IsWord("AS")) {  // a result name, not a column
      put(SqliteName(t.text));
      ++i;
      continue;
    }
    if (t.IsName()) {
      std::vector<std::string> parts;
      size_t j = NameEnd(i, parts);
      const TableRef* owner = nullptr;
      const ColumnType* type = ResolveColumn(parts, &owner);
      std::string text;
      if (parts.size() >= 2) {
        const std::string& q = parts[parts.size() - 2];
        if (owner && owner->alias.empty()) text = owner->cat->Prefix() + SqliteName(owner->info->name);
        else text = SqliteName(q);
        text += '.';
      }
      text += parts.back() == "*" ? std::string("*") : SqliteName(parts.back());
      bool valueForm = false;
      bool target = type && inSet && depth == 0 && j < to && TokenAt(t_, j).IsOp("=") &&
                    (TokenAt(t_, i - 1).IsWord("SET") || TokenAt(t_, i - 1).IsOp(","));
      if (target) targetEnd = j;
      if (IsScaledColumn(type)) {
        auto itemEndsAt = [&](size_t k) {
          return k >= to || TokenAt(t_, k).IsOp(",") || TokenAt(t_, k).IsWord("FROM") || TokenAt(t_, k).IsWord("AS") ||
                 (TokenAt(t_, k).IsName() && !IsSqlKeyword(TokenAt(t_, k)));
        };
        bool item = inList && !insertSelect_ &&
                    ((depth == 0 && i == itemBegin && itemEndsAt(j)) ||
                     (depth == 1 && i == itemBegin + 2 && j < to && TokenAt(t_, j).IsOp(")") && itemEndsAt(j + 1) &&
                      (TokenAt(t_, itemBegin).IsWord("SUM") || TokenAt(t_, itemBegin).IsWord("MIN") ||
                       TokenAt(t_, itemBegin).IsWord("MAX"))));
        bool ordered = i > from && TokenAt(t_, i - 1).IsWord("BY") &&
                       (OperandEndsAt(j, to) || TokenAt(t_, j).IsWord("ASC") || TokenAt(t_, j).IsWord("DESC"));
        // COUNT(Price) counts the same either way.
        bool counted = i >= 2 && TokenAt(t_, i - 1).IsOp("(") && TokenAt(t_, i - 2).IsWord("COUNT") && j < to &&
                       TokenAt(t_, j).IsOp(")");
        valueForm = !(item || target || ordered || counted || StoredFormComparison(i, j, from, to));
      }
      if (type && type->kind == ColKind::Char && type->length > 0 && (TokenAt(t_, i - 1).IsOp("+") || TokenAt(t_, j).IsOp("+")))
        text = "brenlo_pad(" + text + "," + std::to_string(type->length) + ")";  // joined with its padding, as stored there
      put(valueForm ? ScaledValueText(text, *type) : text);
      if (valueForm)
        for (size_t d = 0; d < operandValue.size() && d <= static_cast<size_t>(depth < 0 ? 0 : depth); ++d) operandValue[d] = true;
      if (type) {
        lastType = valueForm ? nullptr : type;
        lastEnd = j;
        const int index = owner->info->Find(parts.back());
        lastColumn = &owner->info->columns[static_cast<size_t>(index)];
        lastRowKeyOf = index == owner->info->rowKey ? owner->info : nullptr;
        if (inList) { ++itemRefs; itemType = type; }
        if (inList && type->kind == ColKind::BigInt && itemWhen == 0) itemBig = true;
        if (inList && valueForm) noteScaled(*type);
        if (inList && !valueForm && IsScaledColumn(type) && itemWhen == 0) itemStored = true;
        if (inList && (type->kind == ColKind::Float || type->kind == ColKind::Real)) itemFloat = true;
      } else if (inList && depth == 0 && parts.back() == "*") {
        noteStar();
      }
      i = j;
      continue;
    }
    ThrowServer(102, "Incorrect syntax near '%s'.", t.text.c_str());
  }
  for (; !numCloseAt.empty(); numCloseAt.pop_back()) o += ")";
  if (!setTail.empty()) closeSet();
  while (!limits.empty()) {
    put("LIMIT " + limits.back().text);
    limits.pop_back();
  }
  if (inList) {
    finishItem();
    out_.listEnd = o.size();
    out_.fromPos = o.size();
  }
  if (star) out_.hints.resize(std::min(out_.hints.size(), starItem));  // columns after a '*' are not known here
  if (topSelect) {
    // One table in the statement's own FROM (subqueries may name others): rows can be keyed.
    const TableRef* base = nullptr;
    int outer = 0;
    for (const TableRef& r : refs_)
      if (r.depth == 0) {
        ++outer;
        base = &r;
      }
    out_.simple = !complex && outer == 1 && base->info && out_.fromPos > out_.listBegin;
    if (out_.simple) {
      out_.baseTable = base->info;
      out_.baseCat = base->cat;
      out_.tableSql = base->cat->Prefix() + SqliteName(base->info->name) +
                      (base->alias.empty() ? std::string() : " " + SqliteName(base->alias));
      out_.qualifier = base->alias.empty() ? base->cat->Prefix() + SqliteName(base->info->name) : SqliteName(base->alias);
    }
  }
}

Translated Translator::Statement() {
  const Token& head = TokenAt(t_, begin_);
  Translated tr;
  if (head.IsWord("INSERT")) {
    tr = Insert();
  } else {
    if (!(head.IsWord("SELECT") || head.IsWord("UPDATE") || head.IsWord("DELETE")))
      ThrowServer(102, "Incorrect syntax near '%s'.", head.text.c_str());
    Emit(begin_, end_, head.IsWord("SELECT"));
    tr = std::move(out_);
  }
  // Every bound value read must have become a parameter of its own for the text to be reused; and
  // every literal for the statement's shape (its text with other literals) to be reused.
  if (tr.boundUsed != nextBound_) tr.reusable = false;
  size_t literals = 0;
  for (size_t i = begin_; i < end_; ++i) literals += IsLiteralToken(TokenAt(t_, i));
  tr.shapeReusable = tr.reusable && tr.literalsUsed == literals;
  return tr;
}

Translated Translator::Condition() {
  out_.sql = "SELECT CASE WHEN (";
  Emit(begin_, end_, false);
  out_.sql += ") THEN 1 ELSE 0 END";
  return std::move(out_);
}

Translated Translator::Insert() {
  size_t i = begin_ + 1;
  if (i < end_ && TokenAt(t_, i).IsWord("INTO")) ++i;
  const TableRef* target = RefAt(i);
  if (!target || !target->info) ThrowServer(102, "Incorrect syntax near 'INSERT'.");
  const TableInfo& table = *target->info;
  Catalogue& cat = *target->cat;
  i = target->nameEnd;
  ConnectionImpl& conn = handle_.Owner();
  bool identityInsert = conn.IdentityInsertOn(cat.Schema() == "main" ? handle_.Name() : cat.Schema(), table.name);

  // The columns the statement gives values for.
  std::vector<int> given;
  bool listed = false;
  if (i < end_ && TokenAt(t_, i).IsOp("(")) {
    listed = true;
    ++i;
    while (i < end_ && !TokenAt(t_, i).IsOp(")")) {
      if (TokenAt(t_, i).IsOp(",")) { ++i; continue; }
      std::vector<std::string> parts;
      size_t j = NameEnd(i, parts);
      if (parts.empty()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t_, i).text.c_str());
      int idx = table.Find(parts.back());
      if (idx < 0) ThrowServer(207, "Invalid column name '%s'.", parts.back().c_str());
      for (int g : given)
        if (g == idx)
          ThrowServer(264, "The column name '%s' is specified more than once in the SET clause or column list of an INSERT. A column cannot be assigned more than one value in the same clause.",
                      parts.back().c_str());
      given.push_back(idx);
      i = j;
    }
    ++i;
  } else {
    if (identityInsert)
      ThrowServer(8101, "An explicit value for the identity column in table '%s' can only be specified when a column list is used and IDENTITY_INSERT is ON.",
                  table.name.c_str());
    // Without a column list every column but the identity takes a value, unless DEFAULT VALUES follows.
    const bool defaults = TokenAt(t_, i).IsWord("DEFAULT") && TokenAt(t_, i + 1).IsWord("VALUES");
    for (size_t c = 0; c < table.columns.size() && !defaults; ++c)
      if (!table.columns[c].identity) given.push_back(static_cast<int>(c));
  }
  bool identityGiven = false;
  for (int g : given)
    if (table.columns[static_cast<size_t>(g)].identity) identityGiven = true;
  if (identityGiven && !identityInsert)
    ThrowServer(544, "Cannot insert explicit value for identity column in table '%s' when IDENTITY_INSERT is set to OFF.",
                table.name.c_str());
  if (!identityGiven && identityInsert && table.identity >= 0)
    ThrowServer(545, "Explicit value must be specified for identity column in table '%s' either when IDENTITY_INSERT is set to ON or when a replication user is inserting into a NOT FOR REPLICATION identity column.",
                table.name.c_str());

  std::vector<bool> isGiven(table.columns.size(), false);
  for (int g : given) isGiven[static_cast<size_t>(g)] = true;
  std::string& o = out_.sql;
  o = "INSERT INTO " + cat.Prefix() + SqliteName(table.name) + " (";
  bool first = true;
  for (int g : given) {
    if (!first) o += ',';
    first = false;
    o += SqliteName(table.columns[static_cast<size_t>(g)].name);
  }
  for (size_t c = 0; c < table.columns.size(); ++c) {
    if (isGiven[c]) continue;
    if (!first) o += ',';
    first = false;
    o += SqliteName(table.columns[c].name);
  }
  o += ")";
  // The values of the columns the statement leaves out: identity, default or NULL.
  // A key kept as the row number takes no NULL: SQLite would number the row itself.
  const int rowKey = table.rowKey;
  auto missing = [&](bool perRowFunction) {
    for (size_t c = 0; c < table.columns.size(); ++c) {
      if (isGiven[c]) continue;
      const ColumnInfo& col = table.columns[c];
      o += ',';
      if (static_cast<int>(c) == rowKey && !col.identity) {
        o += "brenlo_key(" + (col.defaultNow ? std::string("brenlo_getdate()") : Param(col.defaultValue)) + RowKeyTail(table);
      } else if (col.identity) {
        if (perRowFunction) {
          o += "brenlo_ident_next(" + Param(ToStored(Variant::FromText(cat.Schema() == "main" ? std::string() : cat.Schema()), nullptr)) +
               "," + Param(ToStored(Variant::FromText(table.name), nullptr)) + ")";
        } else {
          out_.reusable = false;   // each execution draws its own value
          int64_t v = cat.NextIdentity(table);
          conn.lastIdentity = v;
          conn.hasLastIdentity = true;
          Stored s;
          s.kind = Stored::Int;
          s.i = v;
          o += Param(s);
        }
      } else if (col.defaultNow) {
        o += "brenlo_getdate()";
      } else {
        o += Param(col.defaultValue);
      }
    }
  };
  auto trimLeadingComma = [&](size_t from) {
    if (from < o.size() && o[from] == ',') o.erase(from, 1);
  };

  if (i < end_ && TokenAt(t_, i).IsWord("DEFAULT") && i + 1 < end_ && TokenAt(t_, i + 1).IsWord("VALUES")) {
    o += " VALUES (";
    size_t start = o.size();
    missing(false);
    trimLeadingComma(start);
    o += ")";
  } else if (i < end_ && TokenAt(t_, i).IsWord("VALUES")) {
    ++i;
    o += " VALUES ";
    bool firstRow = true;
    while (i < end_ && TokenAt(t_, i).IsOp("(")) {
      if (!firstRow) o += ",";  // each row takes its own identity value below
      firstRow = false;
      o += "(";
      ++i;
      std::vector<std::pair<size_t, size_t>> exprs;
      size_t start = i;
      int depth = 0;
      for (; i < end_; ++i) {
        if (TokenAt(t_, i).IsOp("(")) ++depth;
        else if (TokenAt(t_, i).IsOp(")")) {
          if (depth == 0) break;
          --depth;
        } else if (TokenAt(t_, i).IsOp(",") && depth == 0) {
          exprs.push_back({start, i});
          start = i + 1;
        }
      }
      if (i >= end_) ThrowServer(102, "Incorrect syntax near ')'.");
      if (start < i || !exprs.empty()) exprs.push_back({start, i});
      ++i;  // past ')'
      if (exprs.size() != given.size()) {
        if (!listed) ThrowServer(213, "Column name or number of supplied values does not match table definition.");
        if (exprs.size() < given.size())
          ThrowServer(109, "There are more columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.");
        ThrowServer(110, "There are fewer columns in the INSERT statement than values specified in the VALUES clause. The number of values in the VALUES clause must match the number of columns specified in the INSERT statement.");
      }
      for (size_t k = 0; k < exprs.size(); ++k) {
        if (k) o += ',';
        if (given[k] != rowKey) {
          Value(table.columns[static_cast<size_t>(given[k])], exprs[k].first, exprs[k].second);
          continue;
        }
        o += "brenlo_key(";
        Value(table.columns[static_cast<size_t>(given[k])], exprs[k].first, exprs[k].second);
        o += RowKeyTail(table);
      }
      missing(false);
      o += ")";
      if (i < end_ && TokenAt(t_, i).IsOp(",")) ++i;
      else break;
    }
  } else if (i < end_ && (TokenAt(t_, i).IsWord("SELECT") || TokenAt(t_, i).IsOp("("))) {
    insertSelect_ = true;
    for (int g : given) insertTargets_.push_back(&table.columns[static_cast<size_t>(g)].type);
    const size_t keyAt = static_cast<size_t>(std::find(given.begin(), given.end(), rowKey) - given.begin());
    if (keyAt < given.size()) {
      // The rows are named by position so that the key's values pass the NULL check on their way in.
      o += " WITH \"brenlo$rows\"(";
      for (size_t k = 0; k < given.size(); ++k) o += (k ? ",\"brenlo$c" : "\"brenlo$c") + std::to_string(k) + "\"";
      o += ") AS (SELECT * FROM (";
      Emit(i, end_, false);
      o += ")) SELECT ";
      for (size_t k = 0; k < given.size(); ++k) {
        const std::string name = "\"brenlo$c" + std::to_string(k) + "\"";
        if (k) o += ',';
        o += k == keyAt ? "brenlo_key(" + name + RowKeyTail(table) : name;
      }
      missing(true);
      o += " FROM \"brenlo$rows\"";
    } else {
      o += " SELECT *";
      missing(true);
      o += " FROM (";
      Emit(i, end_, false);
      o += ")";
    }
    i = end_;
    if (identityGiven) out_.explicitIdentity = true;
  } else {
    ThrowServer(102, "Incorrect syntax near '%s'.", i < end_ ? TokenAt(t_, i).text.c_str() : "INSERT");
  }
  out_.insertTable = &table;
  out_.insertCat = &cat;
  return std::move(out_);
}

// One value of an INSERT's VALUES list, tokens [eb, ee), for a column.
void Translator::Value(const ColumnInfo& col, size_t eb, size_t ee) {
  std::string& o = out_.sql;
  if (ee == eb) ThrowServer(102, "Incorrect syntax near ','.");
  size_t j = eb;
  if (LiteralStartsAt(eb)) {
    bool sqlNumber = false;
    Variant v = LiteralAt(j, sqlNumber);
    if (j == ee) {
      Stored s = Convert(v, sqlNumber, &col.type, true);
      if (col.identity) {
        out_.explicitIdentity = true;
        out_.reusable = false;   // the value is remembered as the last identity while translating
        if (s.kind == Stored::Int) {
          ConnectionImpl& conn = handle_.Owner();
          conn.lastIdentity = s.i;
          conn.hasLastIdentity = true;
        }
      }
      o += ParamOfLiteral(s);
      return;
    }
    nextBound_ -= (TokenAt(t_, eb).kind == Token::Param) ? 1 : 0;
    lastBound_ = lastLiteral_ = -1;
  }
  if (ee == eb + 1 && TokenAt(t_, eb).IsWord("DEFAULT")) {
    if (col.defaultNow) o += "brenlo_getdate()";
    else o += Param(col.defaultValue);
    return;
  }
  if (ee == eb + 1 && TokenAt(t_, eb).IsWord("NULL")) {
    o += Param(Stored{});
    return;
  }
  if (col.identity) out_.explicitIdentity = true;
  bool scaled = col.type.IsScaled();
  if (scaled) o += "brenlo_scaled(";
  size_t mark = o.size();
  Emit(eb, ee, false);
  if (mark < o.size() && o[mark] == ' ') o.erase(mark, 1);
  if (scaled) o += ScaledCallTail(col.type);
}

}  // namespace brenlo::sql
