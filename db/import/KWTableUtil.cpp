#include "db/import/KWTableUtil.h"

#include <cctype>
#include <memory>
#include <string>

#include "db/DBConn.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// A table name from a caller goes into statements as text: only a plain name, or one in brackets
// without a closing bracket inside, is taken.
bool TableUtilPlainName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  if (name.front() == '[') return name.size() > 2 && name.back() == ']' && name.find(']') == name.size() - 1;
  for (const unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#' || c == '@')) return false;
  return true;
}

}  // namespace

CKWTableUtil::CKWTableUtil() = default;
CKWTableUtil::~CKWTableUtil() = default;

int CKWTableUtil::OpenRS(CDBConn* connection, const char* sql) { return OpenRSOn(connection, sql); }

int CKWTableUtil::ScriptTable(const char* database, const char* connection, const char* table,
                              const char* scriptPath, int identityInsert) {
  const std::string name = table ? table : "";
  if (!TableUtilPlainName(name)) return 0;
  auto conn = std::make_unique<CDBConn>();
  conn->m_DefaultDB = database ? database : "";
  if (!conn->Connect(connection ? connection : "", nullptr)) return 0;
  m_TableName = name;
  if (!OpenRS(conn.get(), ("SELECT * FROM " + name).c_str())) return 0;
  auto file = std::make_unique<ScriptFile>();
  const std::string disk = scriptPath ? brenlo::paths::Map(scriptPath) : std::string();
  if (disk.empty() || !file->Open(disk, true)) {
    CloseRS();
    return 0;
  }
  m_ScriptFile = std::move(file);
  const char* n = name.c_str();
  m_ScriptFile->Printf("-->TABLE: %s\nDELETE FROM %s\n", n, n);
  AAScriptGo(m_ScriptFile.get());
  if (identityInsert) {
    m_ScriptFile->Printf("SET IDENTITY_INSERT %s ON\n", n);
    AAScriptGo(m_ScriptFile.get());
  }
  // A provider error on the way to the first row counts as no rows.
  ScriptInsertRows(m_ScriptFile.get());
  if (identityInsert) {
    m_ScriptFile->Printf("SET IDENTITY_INSERT %s OFF\n", n);
    AAScriptGo(m_ScriptFile.get());
  }
  m_ScriptFile.reset();
  CloseRS();
  return 1;
}
