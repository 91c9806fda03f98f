// Record-table base: the current row or the whole table as change-script text.
#include <vector>

#include "db/KWDB5App.h"
#include "db/KWTable.h"
#include "db/ScriptText.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/text/Text.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;
using brenlo::sql::VarType;
using brenlo::text::Format;

namespace {
constexpr int kLocScript = 1115;   // a row could not be turned into script text
}  // namespace

int CKWTable::ScriptRecordText(std::string& out, int operation, int go) {
  if (!m_Open) return 0;
  std::vector<std::string> keys;
  for (int k = 0; k < 6 && !m_Keys[k].empty(); ++k) keys.push_back(m_Keys[k]);
  try {
    if (operation == kScriptExists && m_RS->IsDeleted()) return 1;
    std::vector<ScriptColumn> cols(static_cast<size_t>(m_RS->FieldCount()));
    for (size_t i = 0; i < cols.size(); ++i) {
      ScriptColumn& c = cols[i];
      const int index = static_cast<int>(i);
      c.name = m_RS->FieldName(index);
      try {
        c.value = m_RS->GetValue(index);
      } catch (const SqlError&) {
        c.value = Variant::Null();   // a value the provider does not deliver counts as NULL
      }
      if (c.value.IsEmpty()) c.value = Variant::Null();
      const VarType type = m_RS->FieldType(index);
      if ((type == VarType::I8 || type == VarType::UI8) && !c.value.IsNull()) c.value = c.value.ChangeType(type);
      c.accepted = SQLFieldFilter(c.name.c_str()) != 0;
    }
    return AppendRecordScript(out, m_TableName, m_Identity != 0, keys, cols, operation, go != 0) ? 1 : 0;
  } catch (const SqlError& e) {
    Report(e, kLocScript);
    return 0;
  }
}

int CKWTable::AAScriptRecord(ScriptFile* file, int operation, int go) {
  if (!file || operation == kScriptExists) return 0;
  std::string text;
  const int result = ScriptRecordText(text, operation, go);
  if (result && !text.empty()) file->Printf("%s", text.c_str());
  return result;
}

int CKWTable::AAScriptRecord(ScriptFile* file) {
  if (!file) return 0;
  std::string text;
  const int result = ScriptRecordText(text, kScriptExists, 1);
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
    AAScriptRecord(m_ScriptFile.get(), kScriptInsert, 1);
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
