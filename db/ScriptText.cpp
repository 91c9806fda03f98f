// Change-script text of one row.
#include "db/ScriptText.h"

#include "platform/sql/Connection.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"

using brenlo::sql::Variant;
using brenlo::sql::VarType;
using brenlo::text::Format;

namespace {

constexpr size_t kScriptWrapAfter = 70;       // list lines are broken once longer than this
constexpr size_t kScriptHexLine = 70;         // characters of a hexadecimal literal per line

// A column with what the statements need to know of its name.
struct ScriptRowColumn {
  const std::string& name;
  const Variant& value;
  bool accepted;
  bool isVolatile;  // "V$" column: never in an UPDATE, a DELETE or an existence test
  bool isDirty;     // "V$DIRTY": inserted as 1
  int key;          // index in the key list, or -1
};
using ScriptRow = std::vector<ScriptRowColumn>;

bool IsScriptVolatileName(const std::string& name) {
  return name.size() > 2 && (name[0] == 'V' || name[0] == 'v') && name[1] == '$';
}

// Currency as text: "19.99", "20", "-0.5".
std::string ScriptCurrencyText(int64_t tenThousandths) {
  const bool negative = tenThousandths < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(tenThousandths) : static_cast<uint64_t>(tenThousandths);
  std::string text = Format("%s%llu", negative ? "-" : "", static_cast<unsigned long long>(magnitude / 10000));
  unsigned fraction = static_cast<unsigned>(magnitude % 10000);
  if (fraction) {
    std::string digits = Format("%04u", fraction);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

// Text literal: line breaks (which the reader would drop and which could end a batch) and trailing
// blanks removed, quotes doubled.
std::string ScriptTextLiteral(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char ch : text)
    if (ch != '\r' && ch != '\n') clean += ch;
  return brenlo::sql::QuoteLiteral(brenlo::text::TrimRight(clean));
}

}  // namespace

size_t AppendScriptLiteral(std::string& out, const Variant& value) {
  std::string literal;
  switch (value.Type()) {
    case VarType::Null: literal = "NULL"; break;
    case VarType::I2:
    case VarType::I4:
    case VarType::UI1: literal = Format("%d", static_cast<int>(value.RawInt())); break;
    case VarType::I8: literal = Format("%lld", static_cast<long long>(value.RawInt())); break;
    case VarType::UI8: literal = Format("%llu", static_cast<unsigned long long>(value.RawInt())); break;
    case VarType::R4:
    case VarType::R8:
    case VarType::Decimal: literal = Format("%f", value.ChangeType(VarType::R8).RawDouble()); break;
    case VarType::Currency: literal = ScriptCurrencyText(value.RawInt()); break;
    case VarType::Date: literal = Format("%f", value.RawDouble() - 2.0); break;   // days since 1 January 1900
    case VarType::Bool: literal = value.RawInt() ? '1' : '0'; break;
    case VarType::Text: literal = ScriptTextLiteral(value.RawText()); break;
    case VarType::Bytes: {
      const std::vector<uint8_t>& bytes = value.RawBytes();
      if (bytes.empty()) {
        literal = "NULL";
        break;
      }
      static const char kHex[] = "0123456789ABCDEF";
      out += "0x";
      size_t line = 2;
      for (uint8_t b : bytes) {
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
    default: literal = Format("??%d??", static_cast<int>(value.Type())); break;
  }
  out += literal;
  return literal.size();
}

namespace {

// Breaks a list line that has grown past the limit.
void WrapScriptList(std::string& out, size_t& count) {
  if (count > kScriptWrapAfter) {
    out += "\n ";
    count = 1;
  }
}

void AppendInsertText(std::string& out, const std::string& table, bool identity, const ScriptRow& cols) {
  if (identity) out += " BEGIN\n SET IDENTITY_INSERT " + table + " ON\n";
  const std::string head = " INSERT " + table + "\n";
  out += head;
  size_t count = head.size();
  bool first = true;
  for (const ScriptRowColumn& c : cols) {
    WrapScriptList(out, count);
    if (!c.accepted || (c.value.IsNull() && !c.isDirty)) continue;
    const std::string piece = (first ? '(' : ',') + brenlo::sql::QuoteName(c.name);
    out += piece;
    count += piece.size();
    first = false;
  }
  out += ")\n VALUES (";
  count = 9;
  first = true;
  for (const ScriptRowColumn& c : cols) {
    WrapScriptList(out, count);
    if (!c.accepted) continue;
    const Variant value = c.isDirty ? Variant::FromI4(1) : c.value;
    if (value.IsNull()) continue;
    if (!first) {
      out += ", ";
      count += 2;
    }
    first = false;
    count += AppendScriptLiteral(out, value);
  }
  out += ")\n";
  if (identity) out += " SET IDENTITY_INSERT " + table + " OFF\n END\n";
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
  std::vector<const Variant*> values(keys.size(), nullptr);
  for (const ScriptRowColumn& c : cols)
    if (c.accepted && !c.isVolatile && c.key >= 0) values[c.key] = &c.value;
  return values;
}

void AppendUpdateText(std::string& out, const std::string& table, bool withBytes, const std::vector<std::string>& keys,
                const ScriptRow& cols) {
  const std::string head = " UPDATE " + table + "\n";
  out += head + " SET ";
  size_t count = head.size() + 5;
  bool first = true;
  for (const ScriptRowColumn& c : cols) {
    WrapScriptList(out, count);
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

bool AppendRecordScript(std::string& out, const std::string& table, bool identity,
                        const std::vector<std::string>& keys, const std::vector<ScriptColumn>& columns,
                        int operation, bool go) {
  if (operation != kScriptInsert && operation != kScriptUpdate && operation != kScriptUpdateAll &&
      operation != kScriptDelete && operation != kScriptExists)
    return false;
  ScriptRow cols;
  cols.reserve(columns.size());
  for (const ScriptColumn& c : columns) {
    int key = -1;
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
