// Translation of the system's T-SQL statements into PostgreSQL text.
#include "platform/sql/PgDialect.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "platform/sql/OleDate.h"
#include "platform/sql/PgSession.h"
#include "platform/sql/ServerError.h"
#include "platform/sql/SqlDdl.h"
#include "platform/sql/SqlExactType.h"
#include "platform/sql/SqlSelectNames.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

namespace {

// Text of the system (Windows-1252) in the server's quotes, the quote doubled inside.
std::string Quote(const std::string& cp1252, char quote, bool lower) {
  std::string out(1, quote);
  for (char c : brenlo::text::Cp1252ToUtf8(cp1252)) {
    out += (lower && c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (c == quote) out += quote;
  }
  return out + quote;
}

// A name that keeps its letters on the server (constraints and indexes, whose names messages give).
std::string KeptName(const std::string& name) { return Quote(name, '"', false); }

}  // namespace

std::string PgName(const std::string& name) { return Quote(name, '"', true); }

std::string PgLiteral(const std::string& cp1252) { return Quote(cp1252, '\'', false); }

std::string PgType(const ColumnType& type) {
  switch (type.kind) {
    case ColKind::Int: return "integer";
    case ColKind::SmallInt: case ColKind::TinyInt: case ColKind::Bit: return "smallint";
    case ColKind::BigInt: return "bigint";
    case ColKind::Decimal: return "numeric(" + std::to_string(type.precision) + "," + std::to_string(type.scale) + ")";
    case ColKind::Money: return "numeric(19,4)";
    case ColKind::SmallMoney: return "numeric(10,4)";
    case ColKind::Float: return "double precision";
    case ColKind::Real: return "real";
    case ColKind::DateTime: return "timestamp(3)";
    case ColKind::Char: case ColKind::VarChar: case ColKind::Text: return "bpchar COLLATE brenlo_ci";
    case ColKind::Binary: case ColKind::VarBinary: case ColKind::Image: return "bytea";
  }
  return "text";
}

std::string PgColumnComment(const PgColumn& c) {
  std::string out = c.name + "\t" + c.type.ToSql();
  if (!c.defaultName.empty() || !c.defaultSql.empty()) out += "\t" + c.defaultName + "\t" + c.defaultSql;
  return out;
}

bool ParsePgColumnComment(const std::string& comment, PgColumn& c) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t tab = comment.find('\t', from);
    parts.push_back(comment.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos || parts.size() == 4) break;
    from = tab + 1;
  }
  if (parts.size() < 2 || !ParseColumnType(parts[1], c.type)) return false;
  c.name = parts[0];
  c.defaultName = parts.size() > 2 ? parts[2] : std::string();
  c.defaultSql = parts.size() > 3 ? parts[3] : std::string();
  return true;
}

std::string PgIndexName(const std::string& table, const std::string& index) {
  std::string t = table;
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t + "$" + index;
}

char PgNumberKind(const Variant& v) {
  int64_t n = 0;
  switch (v.Type()) {
    case VarType::I2: case VarType::I4: case VarType::UI1: case VarType::Bool: return 'i';
    case VarType::I8: n = v.RawInt(); break;
    case VarType::UI8:
      if (v.RawInt() < 0) return 'n';  // beyond a BIGINT
      n = v.RawInt();
      break;
    case VarType::R4: case VarType::R8: {
      // A whole value writes as an integer literal (its text has no exponent below 1e15).
      const double d = v.RawDouble();
      if (!(std::fabs(d) < 1e15 && d == std::floor(d))) return 'n';
      n = static_cast<int64_t>(d);
      break;
    }
    case VarType::Currency: case VarType::Decimal: return 'n';
    default: return ' ';
  }
  return n > INT32_MAX || n < INT32_MIN ? 'l' : 'i';
}

namespace {

// Days since 1 January 1900 (SQL Server's number of a DATETIME) as a timestamp literal.
bool DateOfDays(double days, std::string& out) {
  int y, mo, d, h, mi, sec, ms;
  if (!OleDateToParts(days + 2, y, mo, d, h, mi, sec, ms)) return false;
  char buf[40];
  std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d %02d:%02d:%02d.%03d'", y, mo, d, h, mi, sec, ms);
  out = buf;
  return true;
}

bool IsTypeWord(const Token& k) {
  static const char* kTypes[] = {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT", "BIT", "DECIMAL", "NUMERIC",
                                 "MONEY", "SMALLMONEY", "FLOAT", "REAL", "DATETIME", "SMALLDATETIME", "DATE",
                                 "CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "TEXT", "NTEXT", "BINARY", "VARBINARY",
                                 "IMAGE", "DOUBLE"};
  if (!k.IsName()) return false;
  for (const char* w : kTypes)
    if (brenlo::text::EqualNoCase(k.text, w)) return true;
  return false;
}

bool IsHint(const Token& k) {
  return k.IsWord("NOLOCK") || k.IsWord("ROWLOCK") || k.IsWord("UPDLOCK") || k.IsWord("HOLDLOCK") ||
         k.IsWord("READPAST") || k.IsWord("TABLOCK") || k.IsWord("TABLOCKX") || k.IsWord("PAGLOCK") || k.IsWord("INDEX");
}

class Writer {
 public:
  Writer(PgSession& s, const std::vector<Token>& t, const std::vector<Variant>* bound)
      : s_(s), t_(t), bound_(bound) {}

  PgStatement Statement(size_t b, size_t e, bool bindLiterals = false) {
    statementBegin_ = b;
    statementEnd_ = e;
    const Token& k = TokenAt(t_, b);
    const Token& k1 = TokenAt(t_, b + 1);
    size_t literals = 0;
    if (bindLiterals && (k.IsWord("INSERT") || k.IsWord("UPDATE") || k.IsWord("DELETE"))) {
      bindLiterals_ = true;
      ordinal_.assign(t_.size(), -1);
      for (size_t i = 0; i < t_.size(); ++i)
        if (t_[i].kind == Token::Integer || t_[i].kind == Token::Number || t_[i].kind == Token::String || t_[i].kind == Token::Hex)
          ordinal_[i] = static_cast<int>(literals++);
    }
    if (k.IsWord("CREATE") && k1.IsWord("TABLE")) CreateTable(b, e);
    else if (k.IsWord("CREATE")) CreateIndex(b, e);
    else if (k.IsWord("ALTER") && k1.IsWord("TABLE")) AlterTable(b, e);
    else if (k.IsWord("DROP") && k1.IsWord("INDEX")) DropIndex(b, e);
    else if (k.IsWord("DROP") && k1.IsWord("TABLE")) DropTable(b, e);
    else if (k.IsWord("EXEC") || k.IsWord("EXECUTE")) Exec(b, e);
    else if (k.IsWord("TRUNCATE")) {
      Put("TRUNCATE TABLE");
      Emit(b + 2, e);
    } else {
      out_.select = k.IsWord("SELECT");
      if (out_.select) MoneyItems(b, e);
      else if (k.IsWord("UPDATE") || k.IsWord("INSERT") || k.IsWord("DELETE")) ReadTables(b, e);  // columns typing values
      if (k.IsWord("INSERT")) CheckInsert(b, e);
      if (k.IsWord("UPDATE")) CheckUpdate(b, e);
      Emit(b, e);
    }
    out_.changesSchema = !(k.IsWord("SELECT") || k.IsWord("INSERT") || k.IsWord("UPDATE") || k.IsWord("DELETE"));
    out_.shapeReusable = bindLiterals_ && boundLiterals_ == literals;
    return std::move(out_);
  }

  // INSERT [INTO] T [(columns)] VALUES (...): SQL Server's checks of the counts, which the server
  // would not make (it fills missing trailing columns with their defaults).
  void CheckInsert(size_t b, size_t e) {
    size_t i = b + 1;
    if (TokenAt(t_, i).IsWord("INTO")) ++i;
    const size_t nameAt = i;
    const std::string table = TableName(i, true);
    const size_t nameEnd = i;
    size_t listed = 0;
    std::vector<std::string> names;
    if (TokenAt(t_, i).IsOp("(")) {
      const size_t end = GroupEnd(i);
      listed = Commas(i + 1, end - 1).size() + 1;
      for (size_t j = i + 1; j < end; ++j)
        if (t_[j].IsName()) names.push_back(t_[j].text);
      i = end;
    }
    const PgTable* info = s_.IdentityInsertTable().empty() ? nullptr : s_.Table(table);
    if (info && brenlo::text::EqualNoCase(info->pgName, s_.IdentityInsertTable())) {
      // IDENTITY_INSERT ON: the identity column must be given, and its value is taken.
      bool named = false;
      if (listed > 0)
        for (size_t j = b; j < i; ++j)
          for (const PgColumn& c : info->columns)
            named = named || (c.identity && t_[j].IsName() && brenlo::text::EqualNoCase(t_[j].text, c.name));
      if (!named)
        ThrowServer(545, "Explicit value must be specified for identity column in table '%s' either when IDENTITY_INSERT is set to ON or when a replication user is inserting into a NOT FOR REPLICATION identity column.",
                    info->name.c_str());
      overrideAt_ = i;
    }
    const bool valuesRow = TokenAt(t_, i).IsWord("VALUES") && TokenAt(t_, i + 1).IsOp("(") && GroupEnd(i + 1) == e;
    if (listed > 0 || valuesRow) IdentityLeftOut(table, nameAt, nameEnd, names, valuesRow ? Commas(i + 2, e - 1).size() + 1 : 0);
    if (!TokenAt(t_, i).IsWord("VALUES") || !TokenAt(t_, i + 1).IsOp("(")) return;
    const size_t end = GroupEnd(i + 1);
    if (end != e) return;  // several rows: the server checks their counts
    const size_t values = Commas(i + 2, end - 1).size() + 1;
    const std::vector<size_t> valueCommas = Commas(i + 2, end - 1);
    std::vector<size_t> starts = {i + 2};
    for (size_t c : valueCommas) starts.push_back(c + 1);
    // Values that are one literal (or a negated number): typed by their column when bound.
    for (size_t k = 0; k < starts.size(); ++k) {
      const size_t to = k < valueCommas.size() ? valueCommas[k] : end - 1;
      if (to == starts[k] + 1) valueItems_.insert(starts[k]);
      if (to == starts[k] + 2 && t_[starts[k]].IsOp("-")) valueItems_.insert(starts[k] + 1);
    }
    if (listed > 0) {
      if (listed > values) ThrowServer(109, "There are more columns in the INSERT statement than values specified in the VALUES clause.");
      if (listed < values) ThrowServer(110, "There are fewer columns in the INSERT statement than values specified in the VALUES clause.");
      if (!info) info = s_.Table(table);
      if (info) DatesOfNumbers(*info, names, starts);
      return;
    }
    if (!info) info = s_.Table(table);
    if (!info) return;  // the server reports the unknown table
    // Another connection may have changed the table since it was read: read again before failing.
    if (!CountsFit(*info, values)) info = s_.TableAnew(table);
    if (!info) return;
    for (const PgColumn& c : info->columns) names.push_back(c.name);
    DatesOfNumbers(*info, names, starts);
    if (!CountsFit(*info, values))
      ThrowServer(213, "Column name or number of supplied values does not match table definition.");
  }

  // Rows into another database's table that leave its identity column out (by their column list, or a
  // row of values for the other columns) go through its foreign table without that column.
  void IdentityLeftOut(const std::string& table, size_t nameAt, size_t nameEnd, const std::vector<std::string>& listed,
                       size_t values) {
    if (table.find('.') == std::string::npos || !s_.IdentityInsertTable().empty()) return;
    const PgTable* info = s_.Table(table);
    if (!info || info->identityRows.empty()) return;
    size_t others = 0;
    bool named = false;
    for (const PgColumn& c : info->columns) {
      others += c.identity ? 0 : 1;
      for (const std::string& n : listed)
        named = named || (c.identity && (brenlo::text::EqualNoCase(n, c.name) || brenlo::text::EqualNoCase(n, c.pgName)));
    }
    if (listed.empty() ? values != others : named) return;
    replace_[nameAt] = {nameEnd, info->identityRows};
    out_.names[info->pgName + "$rows"] = info->name;
  }

  // Whether a row of that many values fills the table's columns (the identity column may be left out).
  static bool CountsFit(const PgTable& info, size_t values) {
    size_t columns = 0;
    for (const PgColumn& c : info.columns) columns += c.identity ? 0 : 1;
    return values == columns || values == info.columns.size();
  }

  // UPDATE T SET a = v, b = w: the numbers that go into DATETIME columns.
  void CheckUpdate(size_t b, size_t e) {
    size_t i = b + 1;
    const std::string table = TableName(i, true);
    while (i < e && !t_[i].IsWord("SET")) ++i;
    if (i >= e) return;
    const PgTable* info = s_.Table(table);
    if (!info) return;
    std::vector<std::string> names;
    std::vector<size_t> starts, ends;
    size_t end = i + 1;
    while (end < e && !t_[end].IsWord("WHERE") && !t_[end].IsWord("FROM")) ++end;
    std::vector<size_t> commas = Commas(i + 1, end);
    commas.push_back(end);
    size_t from = i + 1;
    for (size_t c : commas) {
      if (from + 2 <= c && t_[from].IsName() && TokenAt(t_, from + 1).IsOp("=")) {
        names.push_back(t_[from].text);
        starts.push_back(from + 2);
        ends.push_back(c);
      }
      from = c + 1;
    }
    DatesOfNumbers(*info, names, starts);
    ends.push_back(e);  // the statement's end, past which no value goes
    WholesCut(*info, names, starts, ends);
  }

  // A computed value assigned to a whole-number column is cut towards zero, as SQL Server converts a
  // numeric to an int (the server's own conversion rounds); a lone value is converted as it is.
  void WholesCut(const PgTable& info, const std::vector<std::string>& columns, const std::vector<size_t>& starts,
                 const std::vector<size_t>& ends) {
    for (size_t k = 0; k < columns.size(); ++k) {
      const int at = info.Find(columns[k]);
      if (at < 0) continue;
      const ColKind kind = info.columns[static_cast<size_t>(at)].type.kind;
      if (kind != ColKind::Int && kind != ColKind::SmallInt && kind != ColKind::TinyInt && kind != ColKind::BigInt) continue;
      // The value ends at its own comma, WHERE or FROM, not at one inside a parenthesis.
      size_t end = starts[k];
      for (int depth = 0; end < ends.back(); ++end) {
        const Token& t = TokenAt(t_, end);
        if (t.IsOp("(")) ++depth;
        else if (t.IsOp(")")) --depth;
        else if (depth == 0 && (t.IsOp(",") || t.IsWord("WHERE") || t.IsWord("FROM"))) break;
      }
      size_t v = starts[k];
      if (TokenAt(t_, v).IsOp("-") || TokenAt(t_, v).IsOp("+")) ++v;
      if (v + 1 >= end) continue;
      wrap_[starts[k]] += "trunc((";
      wrap_[end] = ")::numeric)" + wrap_[end];
    }
  }

  // A number written into a DATETIME column counts days from 1 January 1900, as SQL Server reads it.
  void DatesOfNumbers(const PgTable& info, const std::vector<std::string>& columns, const std::vector<size_t>& starts) {
    for (size_t k = 0; k < columns.size() && k < starts.size(); ++k) {
      const int at = info.Find(columns[k]);
      if (at < 0 || info.columns[static_cast<size_t>(at)].type.kind != ColKind::DateTime) continue;
      size_t v = starts[k];
      const bool negative = TokenAt(t_, v).IsOp("-");
      if (negative) ++v;
      const Token& n = TokenAt(t_, v);
      if (n.kind != Token::Integer && n.kind != Token::Number) continue;
      const size_t after = v + 1;
      if (!(TokenAt(t_, after).IsOp(",") || TokenAt(t_, after).IsOp(")") || TokenAt(t_, after).kind == Token::End ||
            TokenAt(t_, after).IsWord("WHERE") || IsStatementKeyword(TokenAt(t_, after))))
        continue;
      std::string date;
      if (DateOfDays(std::strtod(n.text.c_str(), nullptr) * (negative ? -1 : 1), date)) replace_[starts[k]] = {after, date};
    }
  }

  // The tables a statement reads (by FROM and JOIN, and an UPDATE's own), whose columns type its expressions.
  void ReadTables(size_t b, size_t e) {
    for (size_t i = b; i + 1 < e; ++i) {
      if (!(t_[i].IsWord("FROM") || t_[i].IsWord("JOIN") || (i == b && (t_[i].IsWord("UPDATE") || t_[i].IsWord("DELETE")))))
        continue;
      if (i == b && t_[i].IsWord("DELETE") && t_[i + 1].IsWord("FROM")) continue;  // its FROM names the table
      size_t j = i + 1;
      while (j < e && t_[j].IsOp("(")) ++j;  // a parenthesised join's first table
      if (j >= e || !t_[j].IsName()) continue;
      if (const PgTable* table = s_.Table(TableName(j, true))) tables_.push_back(table);
    }
  }

  // Whether the expression [from, to) is MONEY as SQL Server types it: it reads a MONEY column or a bound
  // Currency value (not in a CASE's WHEN) and no FLOAT column, and is not one CAST or CONVERT as a whole.
  bool IsMoney(size_t from, size_t to) const {
    if (from >= to) return false;
    if ((t_[from].IsWord("CAST") || t_[from].IsWord("CONVERT")) && TokenAt(t_, from + 1).IsOp("(") && GroupEnd(from + 1) >= to)
      return false;
    bool money = false, inexact = false;
    int when = 0;
    for (size_t i = from; i < to; ++i) {
      const Token& k = t_[i];
      if (k.IsWord("WHEN")) ++when;
      else if (k.IsWord("THEN") && when > 0) --when;
      if (k.kind == Token::Param) {
        // A bound Currency value is MONEY (SQL Server's type of the parameter).
        const Variant* v = when == 0 ? BoundAt(i) : nullptr;
        money = money || (v && v->Type() == VarType::Currency);
        continue;
      }
      if (!k.IsName() || TokenAt(t_, i + 1).IsOp("(") || TokenAt(t_, i + 1).IsOp(".")) continue;
      if (i > from && t_[i - 1].IsWord("AS")) continue;  // a CAST's type, an alias
      for (const PgTable* table : tables_) {
        const int at = table->Find(k.text);
        if (at < 0 || !table->columns[static_cast<size_t>(at)].typed) continue;
        const ColKind kind = table->columns[static_cast<size_t>(at)].type.kind;
        if ((kind == ColKind::Money || kind == ColKind::SmallMoney) && when == 0) money = true;
        if (kind == ColKind::Float || kind == ColKind::Real) inexact = true;
        break;
      }
    }
    return money && !inexact;
  }

  // Whether the expression [from, to) reads a BIGINT column or a CAST to BIGINT outside a COUNT and a
  // CASE's WHEN, or is a bound I8: a whole result of it is a bigint on SQL Server (the server's COUNT,
  // SUM of an int, ... are bigints too).
  bool ReadsBigInt(size_t from, size_t to) const {
    if (to == from + 1 && t_[from].kind == Token::Param) {  // a bound value alone: its own kind
      const Variant* v = BoundAt(from);
      return v && v->Type() == VarType::I8;
    }
    int when = 0;
    for (size_t i = from; i < to; ++i) {
      const Token& k = t_[i];
      if (k.IsWord("WHEN")) ++when;
      else if (k.IsWord("THEN") && when > 0) --when;
      if (k.IsWord("COUNT") && TokenAt(t_, i + 1).IsOp("(")) {
        i = GroupClose(t_, i + 1, to);
        continue;
      }
      if (when == 0 && k.IsWord("BIGINT") && i > from && (t_[i - 1].IsWord("AS") || t_[i - 1].IsOp("("))) return true;
      if (when > 0 || !k.IsName() || TokenAt(t_, i + 1).IsOp("(") || TokenAt(t_, i + 1).IsOp(".")) continue;
      size_t end = i;
      const ColumnType* c = ColumnOf(this, i, end);
      if (c && c->kind == ColKind::BigInt) return true;
    }
    return false;
  }

  // The items of a SELECT's list that are MONEY (up to a '*', whose columns are not known here).
  void MoneyItems(size_t b, size_t e) {
    ReadTables(b, e);
    if (tables_.empty() && !bound_) return;
    size_t i = b + 1;
    if (TokenAt(t_, i).IsWord("DISTINCT") || TokenAt(t_, i).IsWord("ALL")) ++i;
    if (TokenAt(t_, i).IsWord("TOP")) i = TokenAt(t_, i + 1).IsOp("(") ? GroupEnd(i + 1) : i + 2;
    size_t item = i;
    int depth = 0;
    for (; i <= e; ++i) {
      const Token& k = TokenAt(t_, i);
      if (k.IsOp("(")) ++depth;
      else if (k.IsOp(")")) --depth;
      const bool ends = i == e || k.kind == Token::End || (depth == 0 && (k.IsOp(",") || k.IsWord("FROM") || k.IsWord("INTO")));
      if (!ends) continue;
      size_t to = i;
      if (to >= item + 2 && t_[to - 2].IsWord("AS")) to -= 2;  // the alias
      if (TokenAt(t_, to - 1).IsOp("*") && (to == item + 1 || TokenAt(t_, to - 2).IsOp("."))) return;
      out_.moneyItems.push_back(IsMoney(item, to));
      out_.bigIntItems.push_back(ReadsBigInt(item, to));
      if (!k.IsOp(",")) return;
      item = i + 1;
    }
  }

  PgStatement Condition(size_t b, size_t e) {
    statementBegin_ = b;
    statementEnd_ = e;
    Put("SELECT CASE WHEN");
    Emit(b, e);
    Put("THEN 1 ELSE 0 END");
    return std::move(out_);
  }

 private:
  // ---- output ----
  void Put(const std::string& text) {
    if (!out_.sql.empty() && !text.empty()) {
      const char last = out_.sql.back();
      const char first = text.front();
      if (last != '(' && last != '.' && last != ' ' && first != ')' && first != ',' && first != '.') out_.sql += ' ';
    }
    out_.sql += text;
  }

  // The '?' at i (npos: one that is no operand) as its parameter. A number that is an operand of
  // arithmetic takes the server's type of its value written out: left untyped, it would take the other
  // operand's type (0.125 added to an INT column would fail). In a SELECT a double is a float, as SQL
  // Server types the parameter; a statement that stores it keeps the exact form (the column rounds it).
  std::string Bound(size_t i = std::string::npos) {
    if (!bound_ || nextBound_ >= bound_->size())
      ThrowServer(8178, "The parameterized query expects a parameter which was not supplied.");
    const Variant& v = (*bound_)[nextBound_++];
    char kind = i != std::string::npos && IsArithmeticOperand(i) ? PgNumberKind(v) : ' ';
    if (kind != ' ' && out_.select && (v.Type() == VarType::R8 || v.Type() == VarType::R4)) kind = 'f';
    std::string type;  // a whole item of a SELECT's list reads as the value's own kind (else as a text)
    if (kind == ' ' && i != std::string::npos && out_.select && IsWholeItem(i)) {
      switch (v.Type()) {
        case VarType::I2: type = "::int2"; break;
        case VarType::I4: type = "::int4"; break;
        case VarType::I8: type = "::int8"; break;
        case VarType::R4: case VarType::R8: type = "::float8"; break;
        case VarType::Currency: case VarType::Decimal: type = "::numeric"; break;
        default: break;
      }
    }
    out_.params.push_back(v);
    out_.literalOf.push_back(-1);
    out_.literalKinds += ' ';
    std::string name = "$";  // appended, not "$" + number: GCC 12 warns falsely of an overlap there
    name += std::to_string(out_.params.size());
    if (kind != ' ') name += kind == 'n' ? "::numeric" : kind == 'l' ? "::int8" : kind == 'f' ? "::float8" : "::int4";
    return name + type;
  }

  // Whether the token at i is a whole item of the statement's select list.
  bool IsWholeItem(size_t i) const {
    const Token& before = TokenAt(t_, i - 1);
    const Token& after = TokenAt(t_, i + 1);
    if (!(before.IsWord("SELECT") || before.IsWord("DISTINCT") || before.IsOp(",")) ||
        !(after.IsOp(",") || after.IsWord("FROM") || after.IsWord("AS") || after.kind == Token::End ||
          (after.IsName() && !IsStatementKeyword(after)) || i + 1 >= statementEnd_))
      return false;
    int depth = 0;
    for (size_t j = statementBegin_ + 1; j < i; ++j) {
      if (t_[j].IsOp("(")) ++depth;
      else if (t_[j].IsOp(")")) --depth;
      else if (depth == 0 && (t_[j].IsWord("FROM") || t_[j].IsWord("SELECT"))) return false;
    }
    return depth == 0;
  }

  // Whether the '?' at i is an operand of arithmetic: of '*', '/', '%', a sign, ABS, ROUND, FLOOR, CEILING,
  // SIGN, or of '+' / '-' with a number on their other side (a '+' with a text joins texts).
  bool IsArithmeticOperand(size_t i) const {
    auto product = [](const Token& k) { return k.IsOp("*") || k.IsOp("/") || k.IsOp("%"); };
    auto sum = [](const Token& k) { return k.IsOp("+") || k.IsOp("-"); };
    const Token& before = i > 0 ? t_[i - 1] : TokenAt(t_, t_.size());
    const Token& after = TokenAt(t_, i + 1);
    if (product(before) || product(after)) return true;
    if (i > 1 && before.IsOp("(")) {  // the number of a function of numbers
      const Token& f = t_[i - 2];
      if (f.IsWord("ABS") || f.IsWord("ROUND") || f.IsWord("FLOOR") || f.IsWord("CEILING") || f.IsWord("SIGN")) return true;
    }
    if (sum(before)) {
      const Token& left = i > 1 ? t_[i - 2] : TokenAt(t_, t_.size());
      const bool operand = (left.IsName() && !IsStatementKeyword(left)) || IsLiteral(left) || left.IsOp(")") ||
                           left.kind == Token::Param;
      if (!operand) return true;  // a sign
      size_t start = i - 2;
      if (left.IsOp(")")) {
        start = GroupOpen(t_, i - 2, statementBegin_);
        if (start == statementBegin_ - 1) return false;
        if (start > statementBegin_ && t_[start - 1].IsName() && !IsStatementKeyword(t_[start - 1])) --start;
      }
      if (IsNumberOperand(start)) return true;  // a number on the left
    }
    return sum(after) && IsNumberOperand(i + 2);
  }

  // The value bound to the '?' at i (counted from the statement's first '?'); nullptr when none is.
  const Variant* BoundAt(size_t i) const {
    size_t index = 0;
    for (size_t j = statementBegin_; j < i; ++j) index += t_[j].kind == Token::Param ? 1 : 0;
    return bound_ && index < bound_->size() ? &(*bound_)[index] : nullptr;
  }

  // Whether the operand that starts at i is a number: a numeric literal or column, a '?' bound to a
  // number, a sign or a group before one, a function of numbers (ISNULL, COALESCE, MIN, MAX by their
  // first argument; any but the text ones, CASTs and CONVERTs to texts and dates).
  bool IsNumberOperand(size_t i) const {
    const Token& k = TokenAt(t_, i);
    if (k.kind == Token::Param) {
      const Variant* v = BoundAt(i);
      return v && PgNumberKind(*v) != ' ';
    }
    if (k.IsOp("-") || k.IsOp("+")) return IsNumberOperand(i + 1);
    if (k.IsOp("(")) return !TokenAt(t_, i + 1).IsWord("SELECT") && IsNumberOperand(i + 1);
    if (!k.IsName() || !TokenAt(t_, i + 1).IsOp("(")) return IsNumber(i);
    if (k.IsWord("ISNULL") || k.IsWord("COALESCE") || k.IsWord("MIN") || k.IsWord("MAX") || k.IsWord("NULLIF"))
      return IsNumberOperand(i + 2);
    return !IsTextCall(t_, i);
  }

  static bool IsLiteral(const Token& k) {
    return k.kind == Token::Integer || k.kind == Token::Number || k.kind == Token::String || k.kind == Token::Hex;
  }

  // A numeric literal or a numeric column of the statement's tables at i (the last part of a name before
  // an operator, or the first part of one after it).
  bool IsNumber(size_t i) const {
    const Token& k = TokenAt(t_, i);
    if (k.kind == Token::Integer || k.kind == Token::Number) return true;
    if (!k.IsName() || TokenAt(t_, i + 1).IsOp("(")) return false;
    size_t end = i;
    const ColumnType* c = ColumnOf(this, i, end);
    return c && !c->IsText() && !c->IsBinary() && c->kind != ColKind::DateTime;
  }

  // The literal at i as a parameter, for a translation that serves every text of its shape, where the
  // parameter takes the type the literal would have: a value of an INSERT's row, or the value compared
  // with or assigned to a column ("Col = 'x'"), whose column types it; a whole number as int4 or int8
  // as its size makes it, a decimal number as numeric. False where it stays written out.
  bool BindLiteral(size_t i) {
    if (!bindLiterals_) return false;
    const Token& k = t_[i];
    char kind = 's';
    if (k.kind == Token::Integer) {
      if (k.text.size() > 18) return false;
      const long long v = std::strtoll(k.text.c_str(), nullptr, 10);
      kind = v > INT32_MAX ? 'l' : 'i';
    } else if (k.kind == Token::Number) {
      kind = 'n';
    } else if (k.kind != Token::String) {
      return false;
    }
    if (!valueItems_.count(i) && !ComparedWithColumn(i)) return false;
    out_.params.push_back(Variant::FromText(k.text));
    out_.literalOf.push_back(ordinal_[i]);
    out_.literalKinds += kind;
    ++boundLiterals_;
    const std::string n = "$" + std::to_string(out_.params.size());
    Put(kind == 's' ? n : kind == 'n' ? n + "::numeric" : kind == 'l' ? n + "::int8" : n + "::int4");
    return true;
  }

  // "Col = 'x'", "Col <> -5": the literal at i stands alone on the right of a comparison with a column.
  bool ComparedWithColumn(size_t i) const {
    if (i < 2) return false;
    size_t op = i - 1;
    if (i >= 3 && t_[op].IsOp("-") && t_[i].kind != Token::String) --op;
    const Token& o = t_[op];
    if (!(o.IsOp("=") || o.IsOp("<>") || o.IsOp("!=") || o.IsOp("<") || o.IsOp(">") || o.IsOp("<=") || o.IsOp(">=")))
      return false;
    if (!t_[op - 1].IsName() || IsStatementKeyword(t_[op - 1])) return false;
    const Token& next = TokenAt(t_, i + 1);
    return next.kind == Token::End || next.kind == Token::Word || next.IsOp(",") || next.IsOp(")") || next.IsOp(";");
  }

  // The end of the parenthesised group that starts at i (i at "(").
  size_t GroupEnd(size_t i) const {
    const size_t close = GroupClose(t_, i, t_.size());
    if (close == t_.size()) ThrowServer(102, "Incorrect syntax near the end of the batch.");
    return close + 1;
  }

  // Top-level comma positions between from and to.
  std::vector<size_t> Commas(size_t from, size_t to) const {
    std::vector<size_t> out;
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
      if (t_[i].IsOp("(")) ++depth;
      else if (t_[i].IsOp(")")) --depth;
      else if (depth == 0 && t_[i].IsOp(",")) out.push_back(i);
    }
    return out;
  }

  // A declared type at i: its text parsed; i moves past it.
  ColumnType Type(size_t& i) const {
    std::string text = TokenAt(t_, i).text;
    if (TokenAt(t_, i).IsWord("DOUBLE") && TokenAt(t_, i + 1).IsWord("PRECISION")) {
      text = "FLOAT";
      ++i;
    }
    ++i;
    if (TokenAt(t_, i).IsOp("(")) {
      const size_t end = GroupEnd(i);
      for (; i < end; ++i) text += TokenAt(t_, i).text;
    }
    ColumnType type;
    if (brenlo::text::EqualNoCase(text, "DATE") || brenlo::text::EqualNoCase(text, "SMALLDATETIME")) text = "DATETIME";
    if (!ParseColumnType(text, type)) ThrowServer(2715, "Column, parameter, or variable: Cannot find data type %s.", text.c_str());
    return type;
  }

  // A name chain at i ("dbo.T", "DB.dbo.T", "DB..T", "a.Col"): the database and owner parts dropped.
  size_t Name(size_t i) {
    std::vector<std::string> parts;
    size_t j = i;
    bool star = false;  // "T.*", "DB..T.*": j stands at the '*'
    while (true) {
      if (TokenAt(t_, j).IsName()) parts.push_back(TokenAt(t_, j++).text);
      else parts.push_back("");
      if (!TokenAt(t_, j).IsOp(".")) break;
      ++j;
      if (!(TokenAt(t_, j).IsName() || TokenAt(t_, j).IsOp(".") || TokenAt(t_, j).IsOp("*"))) break;
      if (TokenAt(t_, j).IsOp("*")) {
        star = true;
        break;
      }
    }
    std::string text;
    if (parts.size() >= 3 && !brenlo::text::EqualNoCase(parts[0], "dbo")) {
      const std::string schema = OtherSchema(parts[0]);
      if (!schema.empty()) text = PgName(schema);
      parts.erase(parts.begin(), parts.begin() + 2);
    } else if (parts.size() >= 2 && brenlo::text::EqualNoCase(parts[0], "dbo")) {
      parts.erase(parts.begin());
    }
    const std::string* alias = out_.select && !star ? AliasAt(i) : nullptr;
    for (size_t p = 0; p < parts.size(); ++p) {
      const std::string n = alias && p + 1 == parts.size() ? KeptName(*alias) : PgName(parts[p]);
      out_.names[n.substr(1, n.size() - 2)] = parts[p];
      text += (text.empty() ? "" : ".") + n;
    }
    if (star) {
      Put(text + ".*");
      return j + 1;
    }
    // A CHAR(n) column joined to a text holds its n characters, as SQL Server stores them padded.
    if (TokenAt(t_, i - 1).IsOp("+") || TokenAt(t_, j).IsOp("+")) {
      const int length = CharLength(parts);
      if (length > 0) text = "rpad(" + text + ", " + std::to_string(length) + ")";
    }
    Put(text);
    return j;
  }

  // The alias of a SELECT's item that the name at i refers to (written as the alias is), or null.
  const std::string* AliasAt(size_t i) {
    if (!selectNames_) selectNames_.emplace(t_, statementBegin_, std::min(statementEnd_, t_.size()));
    return selectNames_->AliasAt(i, [this](size_t at, const std::string* column) {
      const PgTable* table = s_.Table(TableName(at, true));
      return table && (!column || table->Find(*column) >= 0);
    });
  }

  // The length of the CHAR(n) column that parts name in the statement's tables; 0 when they name none.
  int CharLength(const std::vector<std::string>& parts) {
    if (!concatTablesRead_) {
      concatTablesRead_ = true;
      for (size_t k = statementBegin_; k + 1 < std::min(statementEnd_, t_.size()); ++k) {
        const Token& w = t_[k];
        if (!(w.IsWord("FROM") || w.IsWord("JOIN") || w.IsWord("UPDATE") || w.IsWord("INTO")) || !t_[k + 1].IsName()) continue;
        size_t n = k + 1;
        if (const PgTable* table = s_.Table(TableName(n, true))) concatTables_.push_back(table);
      }
    }
    // A qualifier that names one of the tables picks it; an alias or none: the first table with the column.
    const PgTable* named = nullptr;
    if (parts.size() >= 2)
      for (const PgTable* table : concatTables_)
        if (brenlo::text::EqualNoCase(parts[parts.size() - 2], table->name) ||
            brenlo::text::EqualNoCase(parts[parts.size() - 2], table->pgName))
          named = table;
    for (const PgTable* table : concatTables_) {
      if (named && table != named) continue;
      const int at = table->Find(parts.back());
      if (at < 0) continue;
      const PgColumn& col = table->columns[static_cast<size_t>(at)];
      return col.typed && col.type.kind == ColKind::Char ? col.type.length : 0;
    }
    return 0;
  }

  void PutWrap(size_t i) {
    auto w = wrap_.find(i);
    if (w == wrap_.end()) return;
    Put(w->second);
    wrap_.erase(w);
  }

  // Tokens [from, to) of an expression or a data statement.
  void Emit(size_t from, size_t to) {
    std::map<int, std::string> limits;  // TOP of the select at each depth
    int depth = 0;
    for (size_t i = from; i < to;) {
      const Token& k = t_[i];
      const Token& k1 = TokenAt(t_, i + 1);
      if (i == overrideAt_) Put("OVERRIDING SYSTEM VALUE");
      PutWrap(i);
      auto replaced = replace_.find(i);
      if (replaced != replace_.end()) {
        Put(replaced->second.second);
        i = replaced->second.first;
        continue;
      }
      switch (k.kind) {
        case Token::String: if (!BindLiteral(i)) Put(PgLiteral(k.text)); ++i; continue;
        case Token::Hex: Put("'\\x" + k.text + "'::bytea"); ++i; continue;
        case Token::Param: Put(Bound(i)); ++i; continue;
        case Token::Integer: case Token::Number: if (!BindLiteral(i)) Put(k.text); ++i; continue;
        case Token::Variable:
          if (brenlo::text::EqualNoCase(k.text, "@@IDENTITY")) {
            Put("scope_identity()");
            ++i;
            continue;
          }
          ThrowServer(137, "Must declare the scalar variable \"%s\".", k.text.c_str());
        case Token::Op:
          if (k.IsOp("(")) ++depth;
          if (k.IsOp(")")) {
            auto it = limits.find(depth);
            if (it != limits.end()) {
              Put(it->second);
              limits.erase(it);
            }
            --depth;
          }
          Put(k.text);
          ++i;
          continue;
        case Token::End: i = to; continue;
        case Token::Quoted: i = Name(i); continue;
        case Token::Word: break;
      }
      if (k.IsWord("TOP")) {
        size_t j = i + 1;
        std::string n;
        if (TokenAt(t_, j).IsOp("(")) {
          const size_t end = GroupEnd(j);
          Writer inner(s_, t_, bound_);
          inner.statementBegin_ = statementBegin_;
          inner.statementEnd_ = statementEnd_;
          inner.nextBound_ = nextBound_;
          inner.Emit(j + 1, end - 1);
          for (Variant& v : inner.out_.params) out_.params.push_back(v);
          out_.literalOf.insert(out_.literalOf.end(), inner.out_.literalOf.begin(), inner.out_.literalOf.end());
          out_.literalKinds += inner.out_.literalKinds;
          nextBound_ = inner.nextBound_;
          n = inner.out_.sql;
          j = end;
        } else {
          n = TokenAt(t_, j).kind == Token::Param ? Bound() : TokenAt(t_, j).text;
          ++j;
        }
        limits[depth] = "LIMIT " + n;
        i = j;
        continue;
      }
      if (k.IsWord("LIKE") || (k.IsWord("NOT") && k1.IsWord("LIKE"))) { i = Like(i); continue; }
      if (k.IsWord("INSERT") && !k1.IsWord("INTO")) { Put("INSERT INTO"); ++i; continue; }
      if (k.IsWord("DELETE") && !k1.IsWord("FROM")) { Put("DELETE FROM"); ++i; continue; }
      if (k.IsWord("WITH") && k1.IsOp("(") && IsHint(TokenAt(t_, i + 2))) { i = GroupEnd(i + 1); continue; }
      if (k.IsWord("LEN") && k1.IsOp("(") &&
          (IsMoney(i + 2, GroupEnd(i + 1) - 1) || IsMoneyExpression(t_, i + 2, GroupEnd(i + 1) - 1, this, ColumnOf))) {
        // MONEY as text has two decimals on SQL Server.
        const size_t end = GroupEnd(i + 1);
        Put("len(round(");
        Emit(i + 2, end - 1);
        Put(", 2))");
        i = end;
        continue;
      }
      if ((k.IsWord("SUM") || k.IsWord("FLOOR") || k.IsWord("CEILING")) && k1.IsOp("(") && WholeOf(i)) {
        // Of whole numbers SQL Server's SUM of a bigint is a bigint and FLOOR and CEILING are the number
        // itself (the server's SUM of a bigint is numeric, its FLOOR of an int a double).
        const size_t end = GroupEnd(i + 1);
        // A window's SUM is cast with its OVER clause.
        const bool sum = k.IsWord("SUM");
        const size_t over = sum && TokenAt(t_, end).IsWord("OVER") && TokenAt(t_, end + 1).IsOp("(") ? GroupEnd(end + 1) : end;
        Put(sum ? "CAST(sum(" : "(");
        Emit(i + 2, end - 1);
        Put(")");
        if (over > end) Emit(end, over);
        if (sum) Put("AS bigint)");
        i = over;
        continue;
      }
      if (k.IsWord("CONVERT") && k1.IsOp("(")) { i = Convert(i); continue; }
      if (k.IsWord("CAST") && k1.IsOp("(")) { i = Cast(i); continue; }
      if (k.IsWord("AS") && ((k1.IsName() && !IsTypeWord(k1)) || k1.kind == Token::String)) {
        // An alias keeps its letter case as the field's name (and references to it are written so).
        Put("AS " + KeptName(k1.text));
        i += 2;
        continue;
      }
      if (IsStatementKeyword(k) || !IsNameStart(i)) {
        if (k.IsWord("FROM") && depth == 0 && out_.select && out_.listEnd == 0) out_.listEnd = out_.sql.size();
        Put(k.text);
        ++i;
        continue;
      }
      i = Name(i);
    }
    PutWrap(to);
    for (auto it = limits.rbegin(); it != limits.rend(); ++it) Put(it->second);
  }

  // A bare word that names something rather than being a keyword or a function.
  bool IsNameStart(size_t i) const {
    static const char* kKeywords[] = {
        "AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "BETWEEN", "EXISTS", "FROM", "WHERE", "GROUP", "BY",
        "ORDER", "HAVING", "ASC", "DESC", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "OUTER", "FULL", "CROSS",
        "UNION", "ALL", "DISTINCT", "CASE", "WHEN", "THEN", "ELSE", "END", "INTO", "VALUES", "SET", "DEFAULT",
        "ESCAPE", "ANY", "SOME", "TABLE", "COLUMN", "CONSTRAINT", "PRIMARY", "KEY", "UNIQUE", "CHECK",
        "REFERENCES", "FOREIGN", "ADD", "INDEX", "TRUE", "FALSE"};
    const Token& k = t_[i];
    for (const char* w : kKeywords)
      if (k.IsWord(w)) return false;
    // The table of INSERT INTO T (columns), FROM T, UPDATE T.
    const Token& prev = i > 0 ? t_[i - 1] : t_.back();
    if (prev.IsWord("INTO") || prev.IsWord("INSERT") || prev.IsWord("UPDATE") || prev.IsWord("FROM") || prev.IsWord("JOIN"))
      return true;
    // A function call keeps its bare name (the server's functions, or the ones each database has).
    return !TokenAt(t_, i + 1).IsOp("(");
  }

  // LIKE on the case-blind texts: the server's LIKE refuses their collation, so the pattern becomes a
  // case-blind regular expression (T-SQL's [...] classes included) on the value without its trailing
  // blanks, or ILIKE for a bound pattern.
  size_t Like(size_t i) {
    const bool negated = t_[i].IsWord("NOT");
    if (negated) ++i;
    const Token& p = TokenAt(t_, i + 1);
    if (p.kind != Token::String) {
      Put(std::string("COLLATE \"und-x-icu\"") + (negated ? " NOT ILIKE" : " ILIKE"));
      return i + 1;
    }
    std::string re = "^";
    const std::string& text = p.text;
    for (size_t k = 0; k < text.size(); ++k) {
      const char c = text[k];
      if (c == '%') re += ".*";
      else if (c == '_') re += '.';
      else if (c == '[') {
        const size_t close = text.find(']', k + 1);
        if (close == std::string::npos) { re += "\\["; continue; }
        std::string cls = text.substr(k + 1, close - k - 1);
        if (!cls.empty() && cls[0] == '^') cls = "^" + cls.substr(1);
        std::string escaped;
        for (char x : cls) {
          if (x == '\\' || x == ']') escaped += '\\';
          escaped += x;
        }
        re += "[" + escaped + "]";
        k = close;
      } else {
        if (std::strchr(".^$*+?()[]{}|\\", c)) re += '\\';
        re += c;
      }
    }
    re += " *$";  // the value's trailing blanks, which SQL Server's LIKE passes over
    Put(std::string("COLLATE \"und-x-icu\"") + (negated ? " !~*" : " ~*") + " " + PgLiteral(re));
    return i + 2;
  }

  size_t Convert(size_t i) {
    const size_t end = GroupEnd(i + 1);
    std::vector<size_t> commas = Commas(i + 2, end - 1);
    if (commas.empty()) ThrowServer(102, "Incorrect syntax near 'CONVERT'.");
    size_t ti = i + 2;
    const ColumnType type = Type(ti);
    CastOf(commas[0] + 1, commas.size() > 1 ? commas[1] : end - 1, type);
    return end;
  }

  size_t Cast(size_t i) {
    const size_t end = GroupEnd(i + 1);
    size_t as = 0;
    int depth = 0;
    for (size_t j = i + 2; j < end - 1; ++j) {
      if (t_[j].IsOp("(")) ++depth;
      else if (t_[j].IsOp(")")) --depth;
      else if (depth == 0 && t_[j].IsWord("AS")) as = j;
    }
    if (!as) ThrowServer(102, "Incorrect syntax near 'CAST'.");
    size_t ti = as + 1;
    const ColumnType type = Type(ti);
    CastOf(i + 2, as, type);
    return end;
  }

  // CAST of the expression [from, to) to type; a float turns into text with six digits, as SQL Server
  // writes it (the server's own text has up to seventeen). A number that may have decimals is cut towards
  // zero into a whole-number type, as SQL Server converts it (the server rounds, and refuses a bound 7.5).
  void CastOf(size_t from, size_t to, const ColumnType& type) {
    const bool floatText = type.IsText() && IsFloatExpression(t_, from, to, this, ColumnOf);
    const bool whole = type.kind == ColKind::Int || type.kind == ColKind::SmallInt || type.kind == ColKind::TinyInt ||
                       type.kind == ColKind::BigInt;
    const bool cut = whole && MayHaveDecimals(from, to);
    Put(floatText ? "CAST(brenlo_float_text(" : cut ? "CAST(trunc(" : "CAST(");
    if (cut && to == from + 1 && t_[from].kind == Token::Param) Put(Bound() + "::numeric");
    else Emit(from, to);
    Put(std::string(floatText || cut ? ") " : "") + "AS " + CastType(type) + ")");
  }

  // Whether the call at i (SUM, FLOOR, CEILING) is of a whole number: SUM of arithmetic of whole numbers
  // with a BIGINT column, FLOOR and CEILING of arithmetic (+ - * / %) of whole-number columns, bound
  // whole numbers and integers.
  bool WholeOf(size_t i) const {
    const size_t end = GroupEnd(i + 1) - 1;
    if (t_[i].IsWord("SUM"))
      return ReadsBigInt(i + 2, end) && !MayHaveDecimals(i + 2, end) && !IsFloatExpression(t_, i + 2, end, this, ColumnOf);
    bool operand = false;
    for (size_t j = i + 2; j < end; ++j) {
      const Token& k = t_[j];
      if (k.IsOp("(") || k.IsOp(")") || k.IsOp("+") || k.IsOp("-") || k.IsOp("*") || k.IsOp("/") || k.IsOp("%")) continue;
      operand = true;
      if (k.kind == Token::Integer) continue;
      if (k.kind == Token::Param) {
        const Variant* v = BoundAt(j);
        if (!v || PgNumberKind(*v) == ' ' || PgNumberKind(*v) == 'n' || v->Type() == VarType::R8 || v->Type() == VarType::R4)
          return false;
        continue;
      }
      size_t after = j;
      const ColumnType* c = k.IsName() && !TokenAt(t_, j + 1).IsOp("(") ? ColumnOf(this, j, after) : nullptr;
      if (!c || !(c->kind == ColKind::Int || c->kind == ColKind::SmallInt || c->kind == ColKind::TinyInt || c->kind == ColKind::BigInt))
        return false;
      j = after - 1;   // past a qualified name's parts
    }
    return operand;
  }

  // Whether the expression [from, to) holds a number with decimals: a decimal literal, a value bound as
  // a double, Decimal or Currency, a DECIMAL, MONEY or FLOAT column.
  bool MayHaveDecimals(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
      const Token& k = t_[i];
      if (k.kind == Token::Number) return true;
      if (k.kind == Token::Param) {
        const Variant* v = BoundAt(i);
        const VarType kind = v ? v->Type() : VarType::Empty;
        if (kind == VarType::R8 || kind == VarType::R4 || kind == VarType::Decimal || kind == VarType::Currency) return true;
        continue;
      }
      if (!k.IsName() || TokenAt(t_, i + 1).IsOp("(")) continue;
      size_t end = i;
      const ColumnType* c = ColumnOf(this, i, end);
      if (c && (c->IsScaled() || c->kind == ColKind::Float || c->kind == ColKind::Real)) return true;
    }
    return false;
  }

  // The column a name at i reads among the statement's tables (nullptr: not known); end moves past the name.
  static const ColumnType* ColumnOf(const void* self, size_t i, size_t& end) {
    const auto* w = static_cast<const Writer*>(self);
    size_t last = i;
    while (TokenAt(w->t_, last + 1).IsOp(".") && TokenAt(w->t_, last + 2).IsName()) last += 2;
    end = last + 1;
    for (const PgTable* table : w->tables_) {
      const int at = table->Find(w->t_[last].text);
      if (at >= 0 && table->columns[static_cast<size_t>(at)].typed) return &table->columns[static_cast<size_t>(at)].type;
    }
    return nullptr;
  }

  // A cast to a text type of a length cuts the value as SQL Server's does.
  static std::string CastType(const ColumnType& type) {
    if (type.kind == ColKind::Char && type.length > 0) return "char(" + std::to_string(type.length) + ")";
    if (type.IsText() && type.length > 0) return "varchar(" + std::to_string(type.length) + ")";
    return PgType(type);
  }

  // ---- definitions ----
  // A table's name chain at i ("T", "dbo.T", "DB.dbo.T", "DB..T"): its last part; i moves past it.
  // A table of another database of the server: "schema.table" for the data statements that read or
  // write it (PgSession::Table finds it); the definitions change the current database's tables only.
  std::string TableName(size_t& i, bool data = false) {
    std::string name, database;
    size_t parts = 0;
    while (TokenAt(t_, i).IsName()) {
      name = TokenAt(t_, i++).text;
      if (++parts == 1) database = name;
      if (!TokenAt(t_, i).IsOp(".")) break;
      ++i;
      if (TokenAt(t_, i).IsOp(".")) ++parts, ++i;
    }
    if (name.empty()) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t_, i).text.c_str());
    if (parts < 3 || brenlo::text::EqualNoCase(database, s_.CurrentName())) return name;
    if (!data)
      ThrowServer(50000, "A definition of a table of the database %s can run only on a connection to it on this server.",
                  database.c_str());
    const std::string schema = OtherSchema(database);
    return schema.empty() ? name : schema + "." + name;
  }

  // The schema of the current database that holds another database's tables ("" for the current one).
  std::string OtherSchema(const std::string& database) {
    if (database.empty() || brenlo::text::EqualNoCase(database, s_.CurrentName())) return std::string();
    const std::string schema = s_.OtherDatabase(database);
    bool listed = false;
    for (const std::string& d : out_.otherDatabases) listed = listed || brenlo::text::EqualNoCase(d, database);
    if (!listed) out_.otherDatabases.push_back(database);
    return schema;
  }

  bool NotNullIn(size_t b, size_t e) const {
    for (size_t j = b; j + 1 < e; ++j)
      if (t_[j].IsWord("NOT") && t_[j + 1].IsWord("NULL")) return true;
    return false;
  }

  // A column definition [b, e) of CREATE TABLE or ALTER TABLE ADD (adding).
  void Column(const std::string& table, size_t b, size_t e, bool adding = false) {
    const std::string name = t_[b].text;
    size_t i = b + 1;
    if (!IsTypeWord(TokenAt(t_, i))) ThrowServer(2715, "Column, parameter, or variable #1: Cannot find data type %s.", TokenAt(t_, i).text.c_str());
    const ColumnType type = Type(i);
    Put(PgName(name) + " " + PgType(type));
    PgColumn note;
    note.name = name;
    note.type = type;
    while (i < e) {
      const Token& k = t_[i];
      if (k.IsWord("IDENTITY")) {
        std::string seed = "1", step = "1";
        ++i;
        if (TokenAt(t_, i).IsOp("(")) {
          const size_t end = GroupEnd(i);
          std::vector<std::string> nums;
          std::string cur;
          for (size_t j = i + 1; j < end - 1; ++j) {
            if (t_[j].IsOp(",")) { nums.push_back(cur); cur.clear(); }
            else cur += t_[j].text;
          }
          nums.push_back(cur);
          if (nums.size() == 2) { seed = nums[0]; step = nums[1]; }
          i = end;
        }
        // ALWAYS: an explicit value is refused unless IDENTITY_INSERT is on, as on SQL Server.
        Put("GENERATED ALWAYS AS IDENTITY (START WITH " + seed + " INCREMENT BY " + step + ")");
        continue;
      }
      if (k.IsWord("CONSTRAINT") && TokenAt(t_, i + 2).IsWord("DEFAULT")) {
        note.defaultName = TokenAt(t_, i + 1).text;
        i += 2;
        continue;
      }
      if (k.IsWord("DEFAULT")) {
        size_t j = i + 1;
        // The default runs to the next constraint word.
        while (j < e && !(t_[j].IsWord("NOT") || t_[j].IsWord("NULL") || t_[j].IsWord("CONSTRAINT") ||
                          t_[j].IsWord("PRIMARY") || t_[j].IsWord("UNIQUE") || t_[j].IsWord("CHECK"))) {
          if (t_[j].IsOp("(")) j = GroupEnd(j);
          else ++j;
        }
        note.defaultSql = DefaultText(i + 1, j);
        if (adding && !NotNullIn(b, e)) {
          // A nullable column added to a table leaves its rows NULL: the default is for new rows only.
          Writer later(s_, t_, bound_);
          later.Put("ALTER TABLE " + PgName(table) + " ALTER COLUMN " + PgName(name) + " SET DEFAULT");
          later.EmitDefault(type, i + 1, j);
          out_.after.push_back(later.out_.sql);
        } else {
          Put("DEFAULT");
          EmitDefault(type, i + 1, j);
        }
        if (note.defaultName.empty()) note.defaultName = GeneratedObjectName("DF", table, name);
        i = j;
        continue;
      }
      if (k.IsWord("CLUSTERED") || k.IsWord("NONCLUSTERED") || k.IsWord("ROWGUIDCOL")) { ++i; continue; }
      if (k.IsWord("COLLATE")) { i += 2; continue; }
      if (k.IsWord("CONSTRAINT") && TokenAt(t_, i + 1).IsName()) {
        if (s_.ObjectNameUsed(TokenAt(t_, i + 1).text)) throw ObjectExistsError(TokenAt(t_, i + 1).text);
        Put("CONSTRAINT " + KeptName(TokenAt(t_, i + 1).text));
        i += 2;
        continue;
      }
      Put(k.text);
      ++i;
    }
    if ((type.IsText() || type.IsBinary()) && type.length > 0 && type.kind != ColKind::Text && type.kind != ColKind::Image)
      Put("CONSTRAINT " + PgName("len$" + name) + " CHECK (" + (type.IsText() ? "length(" : "octet_length(") + PgName(name) +
          ") <= " + std::to_string(type.length) + ")");
    // The ranges the server's wider types do not keep: TINYINT and SMALLMONEY.
    if (type.kind == ColKind::TinyInt)
      Put("CONSTRAINT " + PgName("rng$tinyint$" + name) + " CHECK (" + PgName(name) + " BETWEEN 0 AND 255)");
    if (type.kind == ColKind::SmallMoney)
      Put("CONSTRAINT " + PgName("rng$smallmoney$" + name) + " CHECK (" + PgName(name) + " BETWEEN -214748.3648 AND 214748.3647)");
    out_.after.push_back("COMMENT ON COLUMN " + PgName(table) + "." + PgName(name) + " IS " +
                         PgLiteral(PgColumnComment(note)));
  }

  // The default [b, e) as written, for the column's description.
  std::string DefaultText(size_t b, size_t e) const {
    std::string text;
    for (size_t d = b; d < e; ++d) {
      if (t_[d].kind == Token::String) {
        std::string q = "'";
        for (char c : t_[d].text) q += c == '\'' ? std::string("''") : std::string(1, c);
        text += q + "'";
      } else {
        text += t_[d].text;
      }
    }
    return text;
  }

  // A default [b, e); a number for a DATETIME column counts days from 1900.
  void EmitDefault(const ColumnType& type, size_t b, size_t e) {
    size_t v = b, end = e;
    while (v < end && t_[v].IsOp("(") && t_[end - 1].IsOp(")")) ++v, --end;
    const bool negative = v < end && t_[v].IsOp("-");
    const size_t n = negative ? v + 1 : v;
    std::string date;
    if (type.kind == ColKind::DateTime && n + 1 == end && (t_[n].kind == Token::Integer || t_[n].kind == Token::Number) &&
        DateOfDays(std::strtod(t_[n].text.c_str(), nullptr) * (negative ? -1 : 1), date)) {
      Put(date);
      return;
    }
    Emit(b, e);
  }

  // A table constraint [b, e): PRIMARY KEY / UNIQUE with their storage words and column orders dropped.
  void TableConstraint(size_t b, size_t e) {
    for (size_t i = b; i < e;) {
      const Token& k = t_[i];
      if (k.IsWord("CLUSTERED") || k.IsWord("NONCLUSTERED") || k.IsWord("ASC") || k.IsWord("DESC")) { ++i; continue; }
      if (k.IsWord("WITH") || (k.IsWord("ON") && (TokenAt(t_, i + 1).IsWord("PRIMARY") || TokenAt(t_, i + 1).kind == Token::Quoted))) break;
      if (k.IsWord("CONSTRAINT") && TokenAt(t_, i + 1).IsName()) {
        // Constraint names keep their letters: the server's duplicate-key messages give them.
        if (s_.ObjectNameUsed(TokenAt(t_, i + 1).text)) throw ObjectExistsError(TokenAt(t_, i + 1).text);
        Put("CONSTRAINT " + KeptName(TokenAt(t_, i + 1).text));
        i += 2;
        continue;
      }
      if (k.IsName() && !IsStatementKeyword(k) && IsNameStart(i)) {
        i = Name(i);
        continue;
      }
      Put(k.text);
      ++i;
    }
  }

  bool IsConstraintStart(size_t i) const {
    const Token& k = t_[i];
    return k.IsWord("CONSTRAINT") || k.IsWord("PRIMARY") || k.IsWord("UNIQUE") || k.IsWord("CHECK") || k.IsWord("FOREIGN");
  }

  void CreateTable(size_t b, size_t e) {
    size_t i = b + 2;
    const std::string table = TableName(i);
    if (!TokenAt(t_, i).IsOp("(")) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t_, i).text.c_str());
    const size_t end = GroupEnd(i);
    if (end > e) ThrowServer(102, "Incorrect syntax near the end of the batch.");
    const std::string server = PgName(table);
    out_.names[server.substr(1, server.size() - 2)] = table;
    Put("CREATE TABLE " + server + " (");
    size_t from = i + 1;
    std::vector<size_t> commas = Commas(from, end - 1);
    commas.push_back(end - 1);
    for (size_t c = 0; c < commas.size(); ++c) {
      if (c > 0) Put(",");
      if (IsConstraintStart(from)) TableConstraint(from, commas[c]);
      else Column(table, from, commas[c]);
      from = commas[c] + 1;
    }
    Put(")");
    out_.after.insert(out_.after.begin(), "COMMENT ON TABLE " + PgName(table) + " IS " + PgLiteral(table));
  }

  // CREATE [UNIQUE] [CLUSTERED] INDEX name ON table (columns): index names are the table's own.
  void CreateIndex(size_t b, size_t e) {
    size_t i = b + 1;
    bool unique = false;
    for (; i < e && !t_[i].IsWord("INDEX"); ++i) {
      if (t_[i].IsWord("UNIQUE")) unique = true;
      else if (!(t_[i].IsWord("CLUSTERED") || t_[i].IsWord("NONCLUSTERED")))
        ThrowServer(50000, "CREATE %s is not supported by this server.", t_[i].text.c_str());
    }
    const std::string index = TokenAt(t_, i + 1).text;
    i += 2;
    if (!TokenAt(t_, i).IsWord("ON")) ThrowServer(102, "Incorrect syntax near '%s'.", TokenAt(t_, i).text.c_str());
    ++i;
    const std::string table = TableName(i);
    const PgTable* info = s_.Table(table);
    if (!info) ThrowServer(1088, "Cannot find the object \"%s\" because it does not exist or you do not have permissions.", table.c_str());
    if (s_.IndexExists(PgIndexName(table, index))) throw IndexExistsError(index, info->name);
    Put(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + KeptName(PgIndexName(table, index)) + " ON " + PgName(table));
    const size_t end = TokenAt(t_, i).IsOp("(") ? GroupEnd(i) : i;
    TableConstraint(i, end);
  }

  void DropTable(size_t b, size_t e) {
    size_t i = b + 2;
    const std::string table = TableName(i);
    if (!s_.Table(table)) ThrowServer(3701, "Cannot drop the table '%s', because it does not exist or you do not have permission.", table.c_str());
    Put("DROP TABLE " + PgName(table));
    (void)e;
  }

  void DropIndex(size_t b, size_t e) {
    // DROP INDEX table.index [, ...]
    Put("DROP INDEX");
    std::vector<size_t> commas = Commas(b + 2, e);
    commas.push_back(e);
    size_t from = b + 2;
    for (size_t c = 0; c < commas.size(); ++c) {
      std::vector<std::string> parts;
      for (size_t j = from; j < commas[c]; ++j)
        if (t_[j].IsName()) parts.push_back(t_[j].text);
      if (parts.size() < 2) ThrowServer(159, "Must specify the table name and index name for the DROP INDEX statement.");
      if (!s_.IndexExists(PgIndexName(parts[parts.size() - 2], parts.back())))
        ThrowServer(3701, "Cannot drop the index '%s.%s', because it does not exist or you do not have permission.",
                    parts[parts.size() - 2].c_str(), parts.back().c_str());
      if (c > 0) Put(",");
      Put(KeptName(PgIndexName(parts[parts.size() - 2], parts.back())));
      from = commas[c] + 1;
    }
  }

  void AlterTable(size_t b, size_t e) {
    size_t i = b + 2;
    const std::string table = TableName(i);
    if (TokenAt(t_, i).IsWord("WITH")) i += 2;  // WITH CHECK / NOCHECK
    const Token& verb = TokenAt(t_, i);
    const PgTable* info = s_.Table(table);
    if (!info) ThrowServer(4902, "Cannot find the object \"%s\" because it does not exist or you do not have permissions.", table.c_str());
    Put("ALTER TABLE " + PgName(table));
    if (verb.IsWord("ADD")) {
      std::vector<size_t> commas = Commas(i + 1, e);
      commas.push_back(e);
      size_t from = i + 1;
      for (size_t c = 0; c < commas.size(); ++c) {
        if (c > 0) Put(",");
        if (t_[from].IsWord("CONSTRAINT") && TokenAt(t_, from + 1).IsName()) {
          const std::string name = TokenAt(t_, from + 1).text;
          if (TokenAt(t_, from + 2).IsWord("DEFAULT")) {
            AddDefault(*info, name, from + 3, commas[c]);
            from = commas[c] + 1;
            continue;
          }
          if (s_.ObjectNameUsed(name)) throw ObjectExistsError(name);
          if (TokenAt(t_, from + 2).IsWord("PRIMARY") && !info->key.empty())
            ThrowServer(1779, "Table '%s' already has a primary key defined on it.", info->name.c_str());
        } else if (!IsConstraintStart(from) && info->Find(t_[from].text) >= 0) {
          throw ColumnExistsError(t_[from].text, info->name);
        } else if (!IsConstraintStart(from)) {
          NewColumnFits(*info, from, commas[c]);
        }
        if (IsConstraintStart(from)) {
          Put("ADD");
          TableConstraint(from, commas[c]);
        } else {
          Put("ADD COLUMN");
          Column(table, from, commas[c], true);
        }
        from = commas[c] + 1;
      }
      return;
    }
    if (verb.IsWord("ALTER") && TokenAt(t_, i + 1).IsWord("COLUMN")) {
      const std::string column = TokenAt(t_, i + 2).text;
      size_t ti = i + 3;
      const ColumnType type = Type(ti);
      const PgTable* info = s_.Table(table);
      const int at = info ? info->Find(column) : -1;
      if (at < 0) ThrowServer(4924, "ALTER TABLE ALTER COLUMN failed because column '%s' does not exist in table '%s'.", column.c_str(), table.c_str());
      const PgColumn& col = info->columns[static_cast<size_t>(at)];
      const std::string n = PgName(col.pgName);
      Put("DROP CONSTRAINT IF EXISTS " + PgName("len$" + col.pgName) + ", ALTER COLUMN " + n + " TYPE " + PgType(type) +
          " USING " + n + "::" + PgType(type));
      if (TokenAt(t_, ti).IsWord("NOT")) Put(", ALTER COLUMN " + n + " SET NOT NULL");
      else if (TokenAt(t_, ti).IsWord("NULL")) Put(", ALTER COLUMN " + n + " DROP NOT NULL");
      if ((type.IsText() || type.IsBinary()) && type.length > 0 && type.kind != ColKind::Text && type.kind != ColKind::Image)
        Put(", ADD CONSTRAINT " + PgName("len$" + col.pgName) + " CHECK (" + (type.IsText() ? "length(" : "octet_length(") + n +
            ") <= " + std::to_string(type.length) + ")");
      PgColumn retyped = col;
      retyped.type = type;
      out_.after.push_back("COMMENT ON COLUMN " + PgName(table) + "." + n + " IS " + PgLiteral(PgColumnComment(retyped)));
      return;
    }
    if (verb.IsWord("DROP") && TokenAt(t_, i + 1).IsWord("COLUMN")) {
      for (size_t j = i + 2; j < e; ++j) {
        if (!t_[j].IsName()) continue;
        const int at = info->Find(t_[j].text);
        if (at < 0)
          ThrowServer(4924, "ALTER TABLE DROP COLUMN failed because column '%s' does not exist in table '%s'.", t_[j].text.c_str(), info->name.c_str());
        // A key or index on the column holds it, as on SQL Server (the server would drop them with it).
        const std::string& column = info->columns[static_cast<size_t>(at)].name;
        const std::string dependent = s_.IndexOnColumn(info->pgName, info->columns[static_cast<size_t>(at)].pgName);
        if (!dependent.empty()) ThrowServer(5074, "The object '%s' is dependent on column '%s'.", dependent.c_str(), column.c_str());
        if (info->columns.size() == 1)
          ThrowServer(4923, "ALTER TABLE DROP COLUMN failed because '%s' is the only data column in table '%s'. A table must have at least one data column.",
                      column.c_str(), info->name.c_str());
      }
    }
    if (verb.IsWord("DROP") && TokenAt(t_, i + 1).IsWord("CONSTRAINT")) {
      // A default's name is kept in its column's description: dropping it drops the column's default.
      const std::string name = TokenAt(t_, i + 2).text;
      {
        for (const PgColumn& col : info->columns) {
          if (!brenlo::text::EqualNoCase(col.defaultName, name)) continue;
          Put("ALTER COLUMN " + PgName(col.pgName) + " DROP DEFAULT");
          PgColumn plain = col;
          plain.defaultName.clear();
          plain.defaultSql.clear();
          out_.after.push_back("COMMENT ON COLUMN " + PgName(table) + "." + PgName(col.pgName) + " IS " +
                               PgLiteral(PgColumnComment(plain)));
          return;
        }
      }
      const std::string kept = s_.ConstraintName(table, name);
      if (kept.empty()) ThrowServer(3728, "'%s' is not a constraint.", name.c_str());
      Put("DROP CONSTRAINT " + KeptName(kept));
      return;
    }
    Emit(i, e);
  }

  // ADD CONSTRAINT name DEFAULT value FOR column: the column's default, its name kept in the column's
  // description.
  void AddDefault(const PgTable& info, const std::string& name, size_t b, size_t e) {
    size_t forAt = b;
    while (forAt < e && !t_[forAt].IsWord("FOR")) ++forAt;
    if (forAt + 1 >= e || !t_[forAt + 1].IsName()) ThrowServer(102, "Incorrect syntax near 'DEFAULT'.");
    const int at = info.Find(t_[forAt + 1].text);
    if (at < 0)
      ThrowServer(1752, "Column '%s' in table '%s' is invalid for creating a default constraint.", t_[forAt + 1].text.c_str(), info.name.c_str());
    PgColumn col = info.columns[static_cast<size_t>(at)];
    if (s_.ObjectNameUsed(name)) throw ObjectExistsError(name);
    if (!col.defaultSql.empty()) ThrowServer(1781, "Column already has a DEFAULT bound to it.");
    col.defaultName = name;
    col.defaultSql = DefaultText(b, forAt);
    Put("ALTER COLUMN " + PgName(col.pgName) + " SET DEFAULT");
    EmitDefault(col.type, b, forAt);
    out_.after.push_back("COMMENT ON COLUMN " + PgName(info.pgName) + "." + PgName(col.pgName) + " IS " + PgLiteral(PgColumnComment(col)));
  }

  // A NOT NULL column without a default goes only into an empty table.
  void NewColumnFits(const PgTable& info, size_t b, size_t e) {
    bool notNull = false, hasDefault = false, identity = false;
    for (size_t j = b; j < e; ++j) {
      notNull = notNull || (t_[j].IsWord("NOT") && TokenAt(t_, j + 1).IsWord("NULL"));
      hasDefault = hasDefault || t_[j].IsWord("DEFAULT");
      identity = identity || t_[j].IsWord("IDENTITY");
    }
    if (!notNull || hasDefault || identity || !s_.HasRows(info.pgName)) return;
    ThrowServer(4901, "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition specified, or the column being added is an identity or timestamp column, or alternatively if none of the previous conditions are satisfied the table must be empty to allow addition of this column. Column '%s' cannot be added to non-empty table '%s' because it does not satisfy these conditions.",
                t_[b].text.c_str(), info.name.c_str());
  }

  // EXEC sp_rename 'Table.Old', 'New' [, 'COLUMN'] and 'Old', 'New'; other system procedures mean
  // nothing on this server.
  void Exec(size_t b, size_t e) {
    size_t i = b + 1;
    std::string proc;
    while (i < e && (t_[i].IsName() || t_[i].IsOp("."))) {
      if (t_[i].IsName()) proc = t_[i].text;
      ++i;
    }
    if (!brenlo::text::EqualNoCase(proc, "sp_rename")) {
      const std::string upper = brenlo::text::ToUpper(proc);
      if (upper.rfind("SP_", 0) == 0 || upper.rfind("XP_", 0) == 0) {
        out_.sql = "SELECT 1";
        return;
      }
      ThrowServer(2812, "Could not find stored procedure '%s'.", proc.c_str());
    }
    std::vector<std::string> args;
    for (; i < e; ++i)
      if (t_[i].kind == Token::String || t_[i].IsName()) args.push_back(t_[i].text);
    if (args.size() < 2) ThrowServer(201, "Procedure or function 'sp_rename' expects parameter '@newname', which was not supplied.");
    const size_t dot = args[0].rfind('.');
    if (dot != std::string::npos && (args.size() < 3 || brenlo::text::EqualNoCase(args[2], "COLUMN"))) {
      const std::string table = args[0].substr(args[0].rfind('.', dot - 1) == std::string::npos ? 0 : args[0].rfind('.', dot - 1) + 1,
                                               dot - (args[0].rfind('.', dot - 1) == std::string::npos ? 0 : args[0].rfind('.', dot - 1) + 1));
      const std::string column = args[0].substr(dot + 1);
      const PgTable* info = s_.Table(table);
      const int at = info ? info->Find(column) : -1;
      if (at < 0) ThrowServer(15248, "Either the parameter @objname is ambiguous or the claimed @objtype (COLUMN) is wrong.");
      const PgColumn& col = info->columns[static_cast<size_t>(at)];
      Put("ALTER TABLE " + PgName(table) + " RENAME COLUMN " + PgName(col.pgName) + " TO " + PgName(args[1]));
      PgColumn renamed = col;
      renamed.name = args[1];
      out_.after.push_back("COMMENT ON COLUMN " + PgName(table) + "." + PgName(args[1]) + " IS " +
                           PgLiteral(PgColumnComment(renamed)));
      return;
    }
    Put("ALTER TABLE " + PgName(args[0]) + " RENAME TO " + PgName(args[1]));
    out_.after.push_back("COMMENT ON TABLE " + PgName(args[1]) + " IS " + PgLiteral(args[1]));
  }

  PgSession& s_;
  const std::vector<Token>& t_;
  const std::vector<Variant>* bound_;
  size_t nextBound_ = 0;
  size_t overrideAt_ = SIZE_MAX;
  std::map<size_t, std::pair<size_t, std::string>> replace_;
  std::map<size_t, std::string> wrap_;  // text written once before token i (or at the end, for the last one)
  std::vector<const PgTable*> tables_;  // a SELECT's tables
  std::vector<const PgTable*> concatTables_;  // the statement's tables, read for a column joined to a text
  bool concatTablesRead_ = false;
  std::optional<SelectNames> selectNames_;  // a SELECT's aliases, read at its first name
  // The tokens of the statement being written: the batch's others name tables of their own.
  size_t statementBegin_ = 0, statementEnd_ = SIZE_MAX;
  bool bindLiterals_ = false;
  std::vector<int> ordinal_;      // of each literal among the text's literals
  std::set<size_t> valueItems_;   // literals that are a whole value of an INSERT's row
  size_t boundLiterals_ = 0;  // tokens [first, second.first) written as second  // the VALUES or SELECT of an INSERT that writes the identity column
  PgStatement out_;
};

}  // namespace

PgStatement TranslateForPg(PgSession& session, const std::vector<Token>& t, size_t b, size_t e,
                           const std::vector<Variant>* bound, bool bindLiterals) {
  Writer w(session, t, bound);
  return w.Statement(b, e, bindLiterals);
}

PgStatement TranslatePgCondition(PgSession& session, const std::vector<Token>& t, size_t b, size_t e,
                                 const std::vector<Variant>* bound) {
  Writer w(session, t, bound);
  return w.Condition(b, e);
}

}  // namespace brenlo::sql
