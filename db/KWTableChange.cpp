// Record-table base: adding, saving and deleting rows, statements, identity, copies and CSV import.
#include <cstdlib>
#include <cstring>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWTable.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;
using brenlo::sql::VarType;

namespace {
enum : int {
  kLocChangeWrite = 10, kLocAddNew = 11, kLocUpdate = 12, kLocCancel = 18, kLocDelete = 19, kLocClone = 99,
  kLocCopy = 167, kLocIdentity = 798,
};
}  // namespace

int CKWTable::AddNew() {
  if (!m_Open) return 0;
  try {
    m_RS->AddNew();
    StructureTo();
  } catch (const SqlError& e) {
    Report(e, kLocAddNew);
    return 0;
  }
  m_NewRow = 1;
  return 1;
}

int CKWTable::Update(int mode) {
  if (!m_Open) return 0;
  m_UpdateMode = mode;
  m_PutsRefused = 0;
  try {
    StructureFrom();
    // Every put refused and none pending: the record was not saved, though the recordset has nothing
    // to write (each refusal is reported).
    if (m_PutsRefused && !m_RS->HasPendingChanges()) return 0;
    m_RS->Update();
  } catch (const SqlError& e) {
    // A failed save leaves no half-written row in the recordset.
    try {
      m_RS->CancelUpdate();
    } catch (const SqlError&) {
    }
    Report(e, kLocUpdate);
    return 0;
  }
  // Every save until the next open scripts an insert once a row was added.
  if (m_ScriptFile) AAScriptRecord(m_ScriptFile.get(), m_NewRow ? 1 : 0, 1);
  return 1;
}

int CKWTable::Delete() {
  if (!m_Open) return 0;
  // The script is taken while the row can still be read; it is written once the delete succeeded.
  std::string script;
  if (m_ScriptFile && !ScriptRecordText(script, -1, 1)) script.clear();
  try {
    m_RS->Delete();
  } catch (const SqlError& e) {
    Report(e, kLocDelete);
    return 0;
  }
  if (m_ScriptFile && !script.empty()) m_ScriptFile->Printf("%s", script.c_str());
  return 1;
}

int CKWTable::CancelUpdate() {
  if (!m_Open || !m_NewRow) return 0;
  try {
    m_RS->CancelUpdate();
    return 1;
  } catch (const SqlError& e) {
    Report(e, kLocCancel);
    return 0;
  }
}

int CKWTable::Exec(const std::string& sql) {
  if (m_Open) CloseRS();
  if (m_ScriptFile) {
    m_ScriptFile->Printf("%s\n", sql.c_str());
    AAScriptGo(m_ScriptFile.get());
  }
  return KWDBApp().Exec(sql.c_str());
}

int CKWTable::DeleteAll() {
  if (m_TableName.empty()) return 0;
  return Exec("DELETE FROM " + m_TableName);
}

long CKWTable::GetIdentity() {
  CloseRS();
  CDBConn* conn = KWDBApp().GetConnection(0);
  if (!conn) return 0;
  try {
    brenlo::sql::Recordset rs;
    rs.Open(conn->Connection(),
            "SELECT IDENT_CURRENT(" + brenlo::sql::QuoteLiteral(m_TableName) + ") AS LastID",
            brenlo::sql::CursorType::Dynamic, false);
    if (rs.IsEOF()) return 0;
    const Variant v = rs.GetValue("LastID");
    if (v.IsNull() || v.IsEmpty()) throw SqlError(brenlo::sql::kErrTypeMismatch, "Invalid use of Null");
    const long value = v.AsI4();
    rs.Close();
    return value;
  } catch (const SqlError& e) {
    Report(e, kLocIdentity);
    return 0;
  }
}

int CKWTable::Clone() {
  if (!m_Open) return 0;
  try {
    m_CloneRS = m_RS->Clone();
    return 1;
  } catch (const SqlError& e) {
    Report(e, kLocClone);
    return 0;
  }
}

int CKWTable::CopyRowFrom(brenlo::sql::Recordset& source, bool skipNull) {
  try {
    const int count = source.FieldCount();
    const int ownCount = m_RS->FieldCount();
    for (int i = 0; i < count; ++i) {
      const std::string name = source.FieldName(i);
      if (!SQLFieldFilter(name.c_str())) continue;
      Variant value = source.GetValue(i);
      if (skipNull && (value.IsNull() || value.IsEmpty())) continue;
      if (i < ownCount && !value.IsNull() && !value.IsEmpty()) {
        const VarType own = m_RS->FieldType(i);
        if (own == VarType::I8 || own == VarType::UI8) value = value.ChangeType(own);
      }
      SetField(name.c_str(), value);   // a refused put is reported and the copy goes on
    }
    return 1;
  } catch (const SqlError& e) {
    Report(e, kLocCopy);
    return 0;
  }
}

int CKWTable::CopyFromClone() {
  if (!m_CloneRS) return 0;
  return CopyRowFrom(*m_CloneRS, false);
}

int CKWTable::CopyFrom(CKWTable& other) {
  if (!CopyRowFrom(*other.m_RS, true)) return 0;
  return Load(kLocCopy);
}

// ---- CSV import ----

int CKWTable::ImportCSV(const char* csvPath, const char* scriptPath, int mode) {
  auto script = std::make_unique<ScriptFile>();
  const std::string scriptDisk = scriptPath ? brenlo::paths::Map(scriptPath) : std::string();
  if (scriptDisk.empty() || !script->Open(scriptDisk, true)) script.reset();
  m_ScriptFile = std::move(script);
  if (m_ScriptFile) m_ScriptFile->Printf("-->TABLE: %s\n", m_TableName.c_str());
  CStdioFile csv;
  const std::string csvDisk = csvPath ? brenlo::paths::Map(csvPath) : std::string();
  if (csvDisk.empty() || !csv.Open(csvDisk)) {
    m_ScriptFile.reset();
    return 0;
  }
  const int result = ImportCSVBody(csv, mode);
  csv.Close();
  m_ScriptFile.reset();
  return result;
}

int CKWTable::ImportCSVError(const char*) { return 1; }

int CKWTable::CSVParse(const char* line, int& pos, std::string& field) {
  if (!line || pos < 0) return 0;
  const size_t length = std::strlen(line);
  if (static_cast<size_t>(pos) >= length) return 0;
  const char* start = line + pos;
  const char* comma = std::strchr(start, ',');
  field.assign(start, comma ? static_cast<size_t>(comma - start) : length - static_cast<size_t>(pos));
  pos += static_cast<int>(field.size()) + 1;
  if (field.size() >= 2 && (field.front() == '\'' || field.front() == '"') && field.back() == field.front())
    field = field.substr(1, field.size() - 2);
  return 1;
}

int CKWTable::CSVParse(const char* line, int& pos, int& value) {
  std::string field;
  if (!CSVParse(line, pos, field)) return 0;
  value = std::atoi(field.c_str());
  return 1;
}
