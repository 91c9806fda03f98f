// Change-script text of one row, and the INSERT statements of many rows of a table.
#include "db/ScriptText.h"

#include <charconv>
#include <cstdio>

#include "platform/sql/Connection.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"

using brenlo::sql::Variant;
using brenlo::sql::VarType;
using brenlo::text::Format;

namespace {

// Builds T-SQL change-script statements from column names and values. AppendRecordScript works out
// each column's key index and name marks, picks the statement by operation and adds the finished
// text to the output last, so a throw leaves the output as it was. INSERT text comes from
// ScriptInsertWriter alone, for one row as for many, and each value goes through
// AppendScriptLiteral, whose returned length steers the line wrapping. Since the reader joins
// lines with no separator, a line that continues a batch starts with a space, except inside a
// hexadecimal literal.
constexpr size_t kScriptWrapAfter = 70;       // list lines are broken once longer than this
constexpr size_t kScriptHexLine = 70;         // characters of a hexadecimal literal per line

// A column with what the statements need to know of its name.
struct ScriptRowColumn {
  // Name and value refer to the caller's ScriptColumn entries, so a ScriptRow must not outlive
  // them.
  const std::string& name;
  const Variant& value;
  bool accepted;
  bool isVolatile;  // "V$" column: never in an UPDATE, a DELETE or an existence test
  bool isDirty;     // "V$DIRTY": inserted as 1
  int key;          // index in the key list, or -1
};
using ScriptRow = std::vector<ScriptRowColumn>;

bool IsScriptVolatileName(const std::string& name) {
  // At least one character must follow the prefix: "V$" alone is an ordinary name.
  return name.size() > 2 && (name[0] == 'V' || name[0] == 'v') && name[1] == '$';
}

// A whole number's digits appended; their count.
template <typename T>
size_t AppendScriptNumber(std::string& out, T value) {
  // The longest 64-bit numbers, such as -9223372036854775808, take 20 characters. to_chars writes
  // no terminating zero, hence the length from its end pointer.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const size_t n = static_cast<size_t>(end - digits);
  out.append(digits, n);
  return n;
}

// A number in printf's "%f" form appended; its length.
size_t AppendScriptFixed(std::string& out, double value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%f", value);
  // snprintf returns the length it needed, so a number too long for the buffer is noticed here and
  // formatted again below; a large double can have over 300 digits before the point.
  if (n > 0 && static_cast<size_t>(n) < sizeof text) {
    out.append(text, static_cast<size_t>(n));
    return static_cast<size_t>(n);
  }
  const std::string wide = Format("%f", value);
  out += wide;
  return wide.size();
}

// Currency as text: "19.99", "20", "-0.5".
size_t AppendScriptCurrency(std::string& out, int64_t tenThousandths) {
  const bool negative = tenThousandths < 0;
  // Negating in unsigned arithmetic also holds for the lowest int64_t, whose magnitude does not
  // fit the signed type.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(tenThousandths) : static_cast<uint64_t>(tenThousandths);
  const size_t before = out.size();
  if (negative) out += '-';
  AppendScriptNumber(out, magnitude / 10000);
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction) {
    char digits[5] = {'.'};
    int last = 4;
    // Filled from the right so that leading zeros stay: 10500 gives 1 and fraction 500, digits
    // ".0500", cut to ".05", so "1.05". The fraction is not zero here, so the cutting loop stops
    // at a digit before it reaches the point.
    for (int i = 4; i >= 1; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    while (digits[last] == '0') --last;
    out.append(digits, static_cast<size_t>(last + 1));
  }
  return out.size() - before;
}

// Text literal: line breaks (which the reader would drop and which could end a batch) and trailing
// blanks removed, quotes doubled.
size_t AppendScriptText(std::string& out, const std::string& text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  const size_t before = out.size();
  out += '\'';
  const char* p = text.data();
  const char* const stop = p + end;
  while (p < stop) {
    // Copies the stretch up to the next quote or line break in one piece; the step after it passes
    // over the break, or over the quote already written twice. O'Brien becomes 'O''Brien'.
    const char* run = p;
    while (p < stop && *p != '\'' && *p != '\r' && *p != '\n') ++p;
    out.append(run, static_cast<size_t>(p - run));
    if (p == stop) break;
    if (*p == '\'') out += "''";
    ++p;
  }
  out += '\'';
  return out.size() - before;
}

}  // namespace

size_t AppendScriptLiteral(std::string& out, const Variant& value) {
  switch (value.Type()) {
    case VarType::Null: out += "NULL"; return 4;
    case VarType::I2:
    case VarType::I4:
    case VarType::UI1: return AppendScriptNumber(out, static_cast<int>(value.RawInt()));
    case VarType::I8: return AppendScriptNumber(out, static_cast<long long>(value.RawInt()));
    case VarType::UI8: return AppendScriptNumber(out, static_cast<unsigned long long>(value.RawInt()));
    case VarType::R4:
    case VarType::R8: return AppendScriptFixed(out, value.RawDouble());
    case VarType::Decimal: return AppendScriptFixed(out, value.ChangeType(VarType::R8).RawDouble());
    case VarType::Currency: return AppendScriptCurrency(out, value.RawInt());
    // OLE dates count from 30 December 1899, two days earlier, so 2.5 is written as 0.500000, noon
    // on 1 January 1900.
    case VarType::Date: return AppendScriptFixed(out, value.RawDouble() - 2.0);   // days since 1 January 1900
    case VarType::Bool: out += value.RawInt() ? '1' : '0'; return 1;
    case VarType::Text: return AppendScriptText(out, value.RawText());
    case VarType::Bytes: {
      const std::vector<uint8_t>& bytes = value.RawBytes();
      // An empty array is not a Null value, so its column is already in the INSERT's name list and
      // needs an entry among the values too.
      if (bytes.empty()) {
        out += "NULL";
        return 4;
      }
      static const char kHex[] = "0123456789ABCDEF";
      out += "0x";
      size_t line = 2;
      for (uint8_t b : bytes) {
        // The "0x" counts, so the first line holds 34 bytes (2 + 68 = 70) and later ones 35. The
        // break has no space after it, because the reader must join the digits into one literal
        // again.
        if (line + 2 > kScriptHexLine) {
          out += '\n';
          line = 0;
        }
        out += kHex[b >> 4];
        out += kHex[b & 15];
        line += 2;
      }
      out += '\n';
      return 0;
    }
    default: {
      // A type without a literal form does not throw; its type number is written between question
      // marks.
      const std::string literal = Format("??%d??", static_cast<int>(value.Type()));
      out += literal;
      return literal.size();
    }
  }
}

namespace {

// Breaks a list line that has grown past the limit.
void WrapScriptList(std::string& out, size_t& count) {
  // Callers check before adding the next item, so a line can pass the limit by one item. The count
  // restarts at 1 for the leading space.
  if (count > kScriptWrapAfter) {
    out += "\n ";
    count = 1;
  }
}

void AppendInsertText(std::string& out, const std::string& table, bool identity, const ScriptRow& cols) {
  std::vector<std::string> names;
  std::vector<bool> accepted;
  std::vector<const Variant*> values;
  for (const ScriptRowColumn& c : cols) {
    names.push_back(c.name);
    accepted.push_back(c.accepted);
    values.push_back(&c.value);
  }
  // No GO line here: AppendRecordScript adds it after the whole statement, which may be the ELSE
  // branch of the existence form.
  ScriptInsertWriter(table, identity, names, accepted).Append(out, values.data(), false);
}

void AppendKeyCondition(std::string& out, const std::vector<std::string>& keys, const std::vector<const Variant*>& values) {
  if (keys.empty()) return;
  out += " WHERE ";
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k) out += " AND ";
    out += keys[k] + "=";
    AppendScriptLiteral(out, values[k] ? *values[k] : Variant::Null());
  }
}

// Values of the key columns as an UPDATE or DELETE finds them (filter and "V$" names apply).
std::vector<const Variant*> ScriptKeyValues(const std::vector<std::string>& keys, const ScriptRow& cols) {
  // An entry stays null when no accepted column carries that key; AppendKeyCondition then writes
  // NULL for it.
  std::vector<const Variant*> values(keys.size(), nullptr);
  for (const ScriptRowColumn& c : cols)
    if (c.accepted && !c.isVolatile && c.key >= 0) values[c.key] = &c.value;
  return values;
}

void AppendUpdateText(std::string& out, const std::string& table, bool withBytes, const std::vector<std::string>& keys,
                const ScriptRow& cols) {
  const std::string head = " UPDATE " + table + "\n";
  out += head + " SET ";
  // The count takes in the UPDATE line as well as the five characters of " SET ", so a long table
  // name brings the first break sooner.
  size_t count = head.size() + 5;
  bool first = true;
  for (const ScriptRowColumn& c : cols) {
    WrapScriptList(out, count);
    // Key columns serve the condition and are not set. A Null value is skipped, so the UPDATE
    // leaves that column as the database has it.
    if (!c.accepted || c.isVolatile || c.key >= 0 || c.value.IsNull()) continue;
    if (c.value.Type() == VarType::Bytes && !withBytes) continue;
    if (!first) {
      out += ", ";
      count += 2;
    }
    first = false;
    const std::string piece = brenlo::sql::QuoteName(c.name) + "=";
    out += piece;
    count += piece.size() + AppendScriptLiteral(out, c.value);
  }
  out += "\n";
  if (!keys.empty()) {
    AppendKeyCondition(out, keys, ScriptKeyValues(keys, cols));
    out += "\n";
  }
}

}  // namespace

ScriptInsertWriter::ScriptInsertWriter(const std::string& table, bool identity, const std::vector<std::string>& names,
                                       const std::vector<bool>& accepted)
    : head_(" INSERT " + table + "\n") {
  // SQL Server takes explicit values for an identity column only while IDENTITY_INSERT is on, and
  // a session can have it on for one table at a time, so it is turned off again after the row.
  // BEGIN and END make the three statements one, as the ELSE of the existence form needs.
  if (identity) {
    begin_ = " BEGIN\n SET IDENTITY_INSERT " + table + " ON\n";
    end_ = " SET IDENTITY_INSERT " + table + " OFF\n END\n";
  }
  columns_.reserve(names.size());
  // Names beyond the end of accepted count as not accepted.
  for (size_t i = 0; i < names.size(); ++i)
    columns_.push_back({brenlo::sql::QuoteName(names[i]), i < accepted.size() && accepted[i],
                        brenlo::text::EqualNoCase(names[i], "V$DIRTY")});
}

void ScriptInsertWriter::Append(std::string& out, const Variant* const* values, bool go) const {
  static const Variant kDirtyMark = Variant::FromI4(1);
  const size_t before = out.size();
  try {
    out += begin_;
    out += head_;
    size_t count = head_.size();
    bool first = true;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column& c = columns_[i];
      WrapScriptList(out, count);
      // This test must skip exactly the columns the value loop skips, or names and values no
      // longer pair up. With PLU 5, Descr Null and V$DIRTY Null, the names are PLU and V$DIRTY and
      // the values 5 and 1.
      if (!c.accepted || (values[i]->IsNull() && !c.dirty)) continue;
      out += first ? '(' : ',';
      out += c.quoted;
      count += c.quoted.size() + 1;
      first = false;
    }
    out += ")\n VALUES (";
    // The nine characters of " VALUES (", which begin a new line.
    count = 9;
    first = true;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column& c = columns_[i];
      WrapScriptList(out, count);
      if (!c.accepted) continue;
      const Variant& value = c.dirty ? kDirtyMark : *values[i];
      if (value.IsNull()) continue;
      if (!first) {
        out += ", ";
        count += 2;
      }
      first = false;
      count += AppendScriptLiteral(out, value);
    }
    out += ")\n";
    out += end_;
    if (go) out += "--->GO\n";
  } catch (...) {
    // ScriptInsertRows gathers many rows in one string, so half a statement left here would spoil
    // the batch of the next row.
    out.resize(before);
    throw;
  }
}

bool AppendRecordScript(std::string& out, const std::string& table, bool identity,
                        const std::vector<std::string>& keys, const std::vector<ScriptColumn>& columns,
                        int operation, bool go) {
  // Unknown codes must be turned away here, since the switch below takes its default branch as the
  // existence form.
  if (operation != kScriptInsert && operation != kScriptUpdate && operation != kScriptUpdateAll &&
      operation != kScriptDelete && operation != kScriptExists)
    return false;
  ScriptRow cols;
  cols.reserve(columns.size());
  for (const ScriptColumn& c : columns) {
    int key = -1;
    // Names are matched without regard to case, and the first matching key wins.
    for (size_t k = 0; k < keys.size() && key < 0; ++k)
      if (brenlo::text::EqualNoCase(c.name, keys[k])) key = static_cast<int>(k);
    cols.push_back({c.name, c.value, c.accepted, IsScriptVolatileName(c.name),
                    brenlo::text::EqualNoCase(c.name, "V$DIRTY"), key});
  }
  std::string text;
  switch (operation) {
    case kScriptInsert: AppendInsertText(text, table, identity, cols); break;
    case kScriptUpdate:
    case kScriptUpdateAll: AppendUpdateText(text, table, operation == kScriptUpdateAll, keys, cols); break;
    case kScriptDelete:
      text = "DELETE FROM " + table;
      AppendKeyCondition(text, keys, ScriptKeyValues(keys, cols));
      text += "\n";
      break;
    default: {   // existence test: one batch that updates the row when its keys exist, else inserts it
      text = " IF EXISTS (SELECT " + (keys.empty() ? std::string("*") : brenlo::sql::QuoteName(keys[0])) +
             " FROM " + table;
      if (!keys.empty()) {
        text += " WHERE ";
        bool first = true;
        for (const ScriptRowColumn& c : cols) {
          if (c.isVolatile || c.key < 0) continue;
          if (!first) text += " AND ";
          first = false;
          text += brenlo::sql::QuoteName(keys[static_cast<size_t>(c.key)]) + "=";
          AppendScriptLiteral(text, c.value);
        }
      }
      text += ")\n";
      // This form always carries byte arrays, so an existing row gets the same non-empty ones as
      // an inserted row.
      AppendUpdateText(text, table, true, keys, cols);
      text += " ELSE\n";
      AppendInsertText(text, table, identity, cols);
      go = true;
      break;
    }
  }
  if (go) text += "--->GO\n";
  out += text;
  return true;
}
