// Record-table base: the current row or the whole table as change-script text.
#include <vector>

#include "db/KWDB5App.h"
#include "db/KWTable.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;
using brenlo::sql::VarType;
using brenlo::text::Format;

namespace {

constexpr int kLocScript = 1115;        // a row could not be turned into script text
constexpr size_t kWrapAfter = 70;       // list lines are broken once longer than this
constexpr size_t kHexLine = 70;         // characters of a hexadecimal literal per line

enum : int { kOpInsert = 1, kOpUpdate = 0, kOpUpdateAll = 5, kOpDelete = -1, kOpExists = 2 };

struct ScriptColumn {
  std::string name;
  Variant value;
  bool accepted = true;    // the table's column filter takes it
  bool isVolatile = false; // "V$" column: never in an UPDATE, a DELETE or an existence test
  bool isDirty = false;    // "V$DIRTY": inserted as 1
  int key = -1;            // index in the key list, or -1
};

bool IsVolatileName(const std::string& name) {
  return name.size() > 2 && (name[0] == 'V' || name[0] == 'v') && name[1] == '$';
}

// Currency as text: "19.99", "20", "-0.5".
std::string CurrencyText(int64_t tenThousandths) {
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
std::string TextLiteral(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char ch : text)
    if (ch != '\r' && ch != '\n') clean += ch;
  return brenlo::sql::QuoteLiteral(brenlo::text::TrimRight(clean));
}

// Appends one value as a T-SQL literal; returns the characters it put on the current line.
size_t PutField(std::string& out, const Variant& value) {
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
    case VarType::Currency: literal = CurrencyText(value.RawInt()); break;
    case VarType::Date: literal = Format("%f", value.RawDouble() - 2.0); break;   // days since 1 January 1900
    case VarType::Bool: literal = value.RawInt() ? "1" : "0"; break;
    case VarType::Text: literal = TextLiteral(value.RawText()); break;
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
        if (line + 2 > kHexLine) {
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

// Breaks a list line that has grown past the limit.
void WrapList(std::string& out, size_t& count) {
  if (count > kWrapAfter) {
    out += "\n ";
    count = 1;
  }
}

void InsertText(std::string& out, const std::string& table, bool identity, const std::vector<ScriptColumn>& cols) {
  if (identity) out += " BEGIN\n SET IDENTITY_INSERT " + table + " ON\n";
  const std::string head = " INSERT " + table + "\n";
  out += head;
  size_t count = head.size();
  bool first = true;
  for (const ScriptColumn& c : cols) {
    WrapList(out, count);
    if (!c.accepted || (c.value.IsNull() && !c.isDirty)) continue;
    const std::string piece = (first ? "(" : ",") + brenlo::sql::QuoteName(c.name);
    out += piece;
    count += piece.size();
    first = false;
  }
  out += ")\n VALUES (";
  count = 9;
  first = true;
  for (const ScriptColumn& c : cols) {
    WrapList(out, count);
    if (!c.accepted) continue;
    const Variant value = c.isDirty ? Variant::FromI4(1) : c.value;
    if (value.IsNull()) continue;
    if (!first) {
      out += ", ";
      count += 2;
    }
    first = false;
    count += PutField(out, value);
  }
  out += ")\n";
  if (identity) out += " SET IDENTITY_INSERT " + table + " OFF\n END\n";
}

void KeyCondition(std::string& out, const std::vector<std::string>& keys, const std::vector<const Variant*>& values) {
  if (keys.empty()) return;
  out += " WHERE ";
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k) out += " AND ";
    out += keys[k] + "=";
    PutField(out, values[k] ? *values[k] : Variant::Null());
  }
}

// Values of the key columns as an UPDATE or DELETE finds them (filter and "V$" names apply).
std::vector<const Variant*> KeyValues(const std::vector<std::string>& keys, const std::vector<ScriptColumn>& cols) {
  std::vector<const Variant*> values(keys.size(), nullptr);
  for (const ScriptColumn& c : cols)
    if (c.accepted && !c.isVolatile && c.key >= 0) values[c.key] = &c.value;
  return values;
}

void UpdateText(std::string& out, const std::string& table, bool withBytes, const std::vector<std::string>& keys,
                const std::vector<ScriptColumn>& cols) {
  const std::string head = " UPDATE " + table + "\n";
  out += head + " SET ";
  size_t count = head.size() + 5;
  bool first = true;
  for (const ScriptColumn& c : cols) {
    WrapList(out, count);
    if (!c.accepted || c.isVolatile || c.key >= 0 || c.value.IsNull()) continue;
    if (c.value.Type() == VarType::Bytes && !withBytes) continue;
    if (!first) {
      out += ", ";
      count += 2;
    }
    first = false;
    const std::string piece = brenlo::sql::QuoteName(c.name) + "=";
    out += piece;
    count += piece.size() + PutField(out, c.value);
  }
  out += "\n";
  if (!keys.empty()) {
    KeyCondition(out, keys, KeyValues(keys, cols));
    out += "\n";
  }
}

}  // namespace

int CKWTable::ScriptRecordText(std::string& out, int operation, int go) {
  if (!m_Open) return 0;
  if (operation != kOpInsert && operation != kOpUpdate && operation != kOpUpdateAll && operation != kOpDelete &&
      operation != kOpExists)
    return 0;
  std::vector<std::string> keys;
  for (int k = 0; k < 6 && !m_Keys[k].empty(); ++k) keys.push_back(m_Keys[k]);
  try {
    if (operation == kOpExists && m_RS->IsDeleted()) return 1;
    std::vector<ScriptColumn> cols(static_cast<size_t>(m_RS->FieldCount()));
    for (size_t i = 0; i < cols.size(); ++i) {
      ScriptColumn& c = cols[i];
      c.name = m_RS->FieldName(static_cast<int>(i));
      try {
        c.value = m_RS->GetValue(static_cast<int>(i));
      } catch (const SqlError&) {
        c.value = Variant::Null();   // a value the provider does not deliver counts as NULL
      }
      if (c.value.IsEmpty()) c.value = Variant::Null();
      const VarType type = m_RS->FieldType(static_cast<int>(i));
      if ((type == VarType::I8 || type == VarType::UI8) && !c.value.IsNull()) c.value = c.value.ChangeType(type);
      c.accepted = SQLFieldFilter(c.name.c_str()) != 0;
      c.isVolatile = IsVolatileName(c.name);
      c.isDirty = brenlo::text::EqualNoCase(c.name, "V$DIRTY");
      for (size_t k = 0; k < keys.size(); ++k)
        if (brenlo::text::EqualNoCase(c.name, keys[k])) c.key = static_cast<int>(k);
    }
    std::string text;
    switch (operation) {
      case kOpInsert: InsertText(text, m_TableName, m_Identity != 0, cols); break;
      case kOpUpdate:
      case kOpUpdateAll: UpdateText(text, m_TableName, operation == kOpUpdateAll, keys, cols); break;
      case kOpDelete:
        text = "DELETE FROM " + m_TableName;
        KeyCondition(text, keys, KeyValues(keys, cols));
        text += "\n";
        break;
      case kOpExists: {
        text = " IF EXISTS (SELECT " + (keys.empty() ? std::string("*") : brenlo::sql::QuoteName(keys[0])) +
               " FROM " + m_TableName;
        if (!keys.empty()) {
          text += " WHERE ";
          bool first = true;
          for (const ScriptColumn& c : cols) {
            if (c.isVolatile || c.key < 0) continue;
            if (!first) text += " AND ";
            first = false;
            text += brenlo::sql::QuoteName(keys[static_cast<size_t>(c.key)]) + "=";
            PutField(text, c.value);
          }
        }
        text += ")\n";
        UpdateText(text, m_TableName, true, keys, cols);
        text += " ELSE\n";
        InsertText(text, m_TableName, m_Identity != 0, cols);
        go = 1;
        break;
      }
    }
    if (go) text += "--->GO\n";
    out += text;
    return 1;
  } catch (const SqlError& e) {
    Report(e, kLocScript);
    return 0;
  }
}

int CKWTable::AAScriptRecord(ScriptFile* file, int operation, int go) {
  if (!file || operation == kOpExists) return 0;
  std::string text;
  const int result = ScriptRecordText(text, operation, go);
  if (result && !text.empty()) file->Printf("%s", text.c_str());
  return result;
}

int CKWTable::AAScriptRecord(ScriptFile* file) {
  if (!file) return 0;
  std::string text;
  const int result = ScriptRecordText(text, kOpExists, 1);
  if (result && !text.empty()) file->Printf("%s", text.c_str());
  return result;
}

void CKWTable::AAScriptGo(ScriptFile* file) {
  if (file) file->WriteLine("--->GO");
}

int CKWTable::AAScriptAll(const char* path) {
  auto file = std::make_unique<ScriptFile>();
  const std::string disk = path ? brenlo::paths::Map(path) : std::string();
  if (disk.empty() || !file->Open(disk, true)) return 0;
  m_ScriptFile = std::move(file);
  m_ScriptFile->Printf("-->TABLE: %s\nDELETE FROM %s\n--->GO\n", m_TableName.c_str(), m_TableName.c_str());
  for (int more = MoveFirst(("SELECT * FROM " + m_TableName).c_str()); more; more = MoveNext())
    AAScriptRecord(m_ScriptFile.get(), kOpInsert, 1);
  m_ScriptFile.reset();
  return 1;
}

int CKWTable::AAScriptAuto(std::unique_ptr<ScriptFile> file) {
  m_ScriptFile = std::move(file);
  if (m_ScriptFile) m_ScriptFile->Printf("-->TABLE: %s\n", m_TableName.c_str());
  return 1;
}

int CKWTable::AAScriptAuto(const char* path) {
  auto file = std::make_unique<ScriptFile>();
  const std::string disk = path ? brenlo::paths::Map(path) : std::string();
  if (disk.empty() || !file->Open(disk, true)) file.reset();
  return AAScriptAuto(std::move(file));
}
