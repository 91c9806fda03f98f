// Till variables. Names reach SQL bound, or quoted as literals in the keyed query. A write is one
// statement that changes the row in place, and an insert only when no row changed, so that it needs no
// read first (a read before a write could not take the write lock inside another thread's wait).
#include "till/opdb/TillVars.h"

#include <cstring>

#include "platform/sql/Connection.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"
#include "till/opdb/TillDBConn.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;

CTillVars::CTillVars() {
  m_TableName = "TillVars";
  SetDefaultTill();
}

int CTillVars::GetFields() {
  GetFieldNull0("Value", m_Value);
  GetField("SValue", m_SValue);
  GetField("FieldIndex", FieldIndex);
  return 1;
}

int CTillVars::PutFields() {
  SetField("Value", m_Value);
  SetField("SValue", m_SValue);
  SetField("FieldIndex", FieldIndex);
  SetField("FieldName", m_Name);
  return 1;
}

int CTillVars::BuildKey() {
  m_KeyQuery = "SELECT * FROM TillVars WHERE FieldName=" + SqlLiteral(m_Name.c_str()) +
               brenlo::text::Format(" AND FieldIndex=%d", FieldIndex);
  return 1;
}

// Keyed read of one row into m_Value and m_SValue; 1 when it exists.
int CTillVars::Read(const char* name, int index) {
  m_Name = name ? name : "";
  FieldIndex = index;
  if (!BuildKey()) return 0;
  // The one row read as the statement steps onto it (no recordset opened and closed for it).
  int found = 0;
  ReadEach(m_KeyQuery.c_str(), [&found] {
    found = 1;
    return 0;
  });
  return found;
}

int CTillVars::Write(const char* name, int index, const int32_t* value, const char* text) {
  m_Name = name ? name : "";
  FieldIndex = index;
  const Variant key = Variant::FromText(m_Name), idx = Variant::FromI4(index);
  std::string set;
  std::vector<Variant> params;
  if (value) {
    set = "Value=?";
    params.push_back(Variant::FromI4(*value));
  }
  if (text) {
    set += set.empty() ? "SValue=?" : ", SValue=?";
    params.push_back(Variant::FromText(text));
  }
  params.push_back(key);
  params.push_back(idx);
  bool written = false;
  for (int attempt = 0; attempt < 2 && !written; ++attempt) {
    long changed = 0;
    if (!ExecBound("UPDATE TillVars SET " + set + " WHERE FieldName=? AND FieldIndex=?", params, &changed)) return 0;
    if (changed > 0) {
      written = true;
      break;
    }
    if (!ExecBound("INSERT INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES (?, ?, ?, ?)",
                   {key, idx, Variant::FromI4(value ? *value : 0), Variant::FromText(text ? text : "")}, &changed))
      return 0;
    written = changed > 0;   // else another thread added the row first: write it again as an update
  }
  if (!written) return 0;
  if (value) m_Value = *value;
  if (text) m_SValue = text;
  return 1;
}

int CTillVars::Set(const char* name, int index, int32_t value, const char* text) {
  return Write(name, index, &value, text);
}

int CTillVars::Set(const char* name, int index, const char* text) { return Write(name, index, nullptr, text ? text : ""); }

// Value alone, by one bound query instead of a keyed recordset's open (the fold reads some a sale).
int CTillVars::ReadValue(const char* name, int index) {
  if (m_Open) CloseRS();
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 0;
  try {
    const Variant v = conn->Connection().QueryValue("SELECT Value FROM TillVars WHERE FieldName=? AND FieldIndex=?",
                                                    {Variant::FromText(name ? name : ""), Variant::FromI4(index)});
    if (v.IsEmpty()) return 0;
    m_Value = v.IsNull() ? 0 : v.AsI4();
    return 1;
  } catch (const SqlError& e) {
    LogError(e, 5);
    return 0;
  }
}

int CTillVars::Get(const char* name, int index, char* buffer, int length, int32_t* value) {
  if (!(buffer && length > 0 ? Read(name, index) : ReadValue(name, index))) return 0;
  if (buffer && length > 0) std::snprintf(buffer, static_cast<size_t>(length), "%s", m_SValue.c_str());
  if (value) *value = m_Value;
  return 1;
}

int CTillVars::GetText(const char* name, int index, std::string& text, int32_t& value) {
  if (!Read(name, index)) return 0;
  text = m_SValue;
  value = m_Value;
  return 1;
}

int CTillVars::GetText(const char* name, int index, char* buffer, int length) {
  return Get(name, index, buffer, length, nullptr);
}

int CTillVars::GetValue(const char* name, int index, int32_t& value) { return Get(name, index, nullptr, 0, &value); }

int32_t CTillVars::Value(const char* name, int index) {
  int32_t value = 0;
  GetValue(name, index, value);
  return value;
}

int CTillVars::Delete(const char* name, int index) {
  return ExecBound("DELETE FROM TillVars WHERE FieldName=? AND FieldIndex=?",
                   {Variant::FromText(name ? name : ""), Variant::FromI4(index)}, nullptr);
}

int CTillVars::DeleteIndexes(const char* name, int from, int to) {
  return ExecBound("DELETE FROM TillVars WHERE FieldName=? AND FieldIndex>=? AND FieldIndex<?",
                   {Variant::FromText(name ? name : ""), Variant::FromI4(from), Variant::FromI4(to)}, nullptr);
}

int CTillVars::DeleteName(const char* name) {
  return ExecBound("DELETE FROM TillVars WHERE FieldName=?", {Variant::FromText(name ? name : "")}, nullptr);
}
