#include "db/scriptwriter/Scripter.h"

#include <cstring>

#include "db/ScriptText.h"
#include "db/records/Records.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

using brenlo::text::Format;

namespace {

std::unique_ptr<CKWTable> ScripterMakeTable(int table) {
  switch (table) {
    case 1: return std::make_unique<CProduct>();
    case 2: return std::make_unique<CCfgTill>();
    case 3: return std::make_unique<CCfgSys>();
    case 4: return std::make_unique<CBarc>();
    case 5: return std::make_unique<CPrinter>();
    case 6: return std::make_unique<CPromo>();
    case 7: return std::make_unique<CPayMeth>();
    case 8: return std::make_unique<CFunction>();
    case 9: return std::make_unique<CTimePlan>();
    case 10: return std::make_unique<CTimePlanHdr>();
    case 11: return std::make_unique<CServer>();
    case 12: return std::make_unique<CTable>();
    case 13: return std::make_unique<CDept>();
    case 14: return std::make_unique<CGroup>();
    case 15: return std::make_unique<CPreset>();
    case 16: return std::make_unique<CMixMatchPlus>();
    case 17: return std::make_unique<CForex>();
    case 18: return std::make_unique<CLoyalty>();
    case 19: return std::make_unique<CPLUModifier>();
    case 20: return std::make_unique<CTableGroupAreas>();
    case 21: return std::make_unique<CScreenMode>();
    case 22: return std::make_unique<CListHdr>();
    case 23: return std::make_unique<CListItem>();
    case 24: return std::make_unique<CMacro>();
    case 25: return std::make_unique<CSysValue>();
    case 26: return std::make_unique<CPresetSrvr>();
    case 27: return std::make_unique<COfferGroup>();
    case 28: return std::make_unique<COfferGroupEntry>();
    case 29: return std::make_unique<CLoyalty5>();
    case 30: return std::make_unique<CTableStatusLevel>();
    case 31: return std::make_unique<CFlexTextHdrs>();
    case 32: return std::make_unique<CFlexTextLines>();
    case 33: return std::make_unique<CCustomer>();   // the table of the customer mode in force
    case 34: return std::make_unique<CRoom>();
    case 35: return std::make_unique<CPromoPackage>();
    case 36: return std::make_unique<CTableAreas>();
    case 37: return std::make_unique<CAllergies>();
    default: return nullptr;
  }
}

int32_t ScripterInt(ScriptKey key) { return static_cast<int32_t>(key); }

// A text key, quoted as a literal; false for a missing text.
bool ScripterText(ScriptKey key, std::string& out) {
  const char* text = reinterpret_cast<const char*>(key);
  if (!text) return false;
  out = brenlo::sql::QuoteLiteral(text);
  return true;
}

// A text key that stands unquoted for a number: only a decimal integer is taken.
bool ScripterNumberText(ScriptKey key, bool allowSign, std::string& out) {
  const char* text = reinterpret_cast<const char*>(key);
  if (!text) return false;
  const char* digits = allowSign && *text == '-' ? text + 1 : text;
  const size_t n = std::strlen(digits);
  if (n == 0 || n > 20 || std::strspn(digits, "0123456789") != n) return false;
  out = text;
  return true;
}

}  // namespace

CScripter::CScripter() = default;
CScripter::~CScripter() { Stop(); }

int CScripter::Start(const char* path) {
  m_Path = path ? path : "";
  auto stream = std::make_unique<ScriptFile>();
  const std::string disk = brenlo::paths::Map(m_Path);
  if (disk.empty() || !stream->Open(disk, true)) return 0;
  m_Stream = std::move(stream);
  return 1;
}

int CScripter::Print(const char* text) {
  if (!m_Stream) return 0;
  m_Stream->WriteLine(text ? text : "");
  return 1;
}

int CScripter::Setup(int table) {
  if (table < 1 || table > 37) return 0;
  if (!m_Tables[table]) m_Tables[table] = ScripterMakeTable(table);
  return m_Tables[table] ? 1 : 0;
}

bool CScripter::Condition(int table, ScriptKey key1, ScriptKey key2, ScriptKey key3, std::string& out) const {
  const int32_t k1 = ScripterInt(key1), k2 = ScripterInt(key2), k3 = ScripterInt(key3);
  std::string text;
  switch (table) {
    case 1:
      if (!ScripterNumberText(key1, false, text)) return false;
      out = "PLU=" + text;
      return true;
    case 2: out = Format("TillNo=%d", k1); return true;
    case 3: out = "1=1"; return true;
    case 4:
      if (!ScripterText(key1, text)) return false;
      out = "Barcode=" + text;
      return true;
    case 5:
      if (!ScripterText(key2, text)) return false;
      out = Format("TillNo=%d AND Name=", k1) + text;
      return true;
    case 6: out = Format("PromNo=%d", k1); return true;
    case 7: out = Format("PymNo=%d", k1); return true;
    case 8: out = Format("FuncNo=%d", k1); return true;
    case 9: out = Format("PlanNo=%d AND EntryNo=%d", k1, k2); return true;
    case 10: out = Format("PlanNo=%d", k1); return true;
    case 11: out = Format("SrvNo=%d", k1); return true;
    case 12: out = Format("TblNo=%d", k1); return true;
    case 13: out = Format("DptNo=%d", k1); return true;
    case 14: out = Format("GrpNo=%d", k1); return true;
    case 15: out = Format("ScrnNo=%d AND PresetNo=%d", k1, k2); return true;
    case 16: out = Format("MMNo=%d", k1); return true;
    case 17: out = Format("ForexNo=%d", k1); return true;
    case 18: out = Format("TillNo=%d", k1); return true;
    case 19: out = Format("ModNo=%d", k1); return true;
    case 20: out = Format("AreaID=%d", k1); return true;
    case 21: out = Format("ScrnNo=%d", k1); return true;
    case 22: out = Format("ListNo=%d", k1); return true;
    case 23:
      out = k2 == 0 ? Format("ListNo=%d", k1)
            : k3 == 0 ? Format("ListNo=%d AND PageNo=%d", k1, k2)
                      : Format("ListNo=%d AND PageNo=%d AND ItemNo=%d", k1, k2, k3);
      return true;
    case 24: out = Format("MacNo=%d", k1); return true;
    case 25:
      if (!ScripterText(key1, text)) return false;
      out = "FieldName=" + text + Format(" AND FieldIndex=%d", k2);
      return true;
    case 26: out = Format("TillNo=%d AND Preset=%d", k1, k2); return true;
    case 27: out = Format("OfferGroupID=%d", k1); return true;
    case 28:
      if (!ScripterNumberText(key3, true, text)) return false;
      out = Format("OfferGroupID=%d AND OfferGroupType=%d AND ID=", k1, k2) + text;
      return true;
    case 29: out = Format("SchemeNo=%d", k1); return true;
    case 30: out = Format("SchemeNo=%d AND LevelNo=%d", k1, k2); return true;
    case 31:
      if (!ScripterText(key1, text)) return false;
      out = "[TextName]=" + text;
      return true;
    case 32:
      if (!ScripterText(key2, text)) return false;
      out = Format("[SchemeNo]=%d AND [TextName]=", k1) + text;
      return true;
    case 33: out = Format("[ID]=%d", k1); return true;
    case 34: out = Format("[RoomNo]=%d", k1); return true;
    case 35: out = Format("[PackageNo]=%d", k1); return true;
    case 36: out = Format("[AreaID]=%d", k1); return true;
    case 37: out = Format("[AllergyCode]=%d", k1); return true;
    default: return false;
  }
}

int CScripter::Write(int table, int operation, ScriptKey key1, ScriptKey key2, ScriptKey key3) {
  if (!m_Stream || !Setup(table)) return 0;
  CKWTable& t = *m_Tables[table];
  const std::string& name = t.get_Name();
  if (operation == -2) {
    m_Stream->WriteLine("DELETE FROM " + name);
    CKWTable::AAScriptGo(m_Stream.get());
    return 1;
  }
  std::string condition;
  if (!Condition(table, key1, key2, key3, condition)) return 0;
  if (operation == -1) {
    m_Stream->WriteLine("DELETE FROM " + name + " WHERE " + condition);
    CKWTable::AAScriptGo(m_Stream.get());
    return 1;
  }
  // The row as stored now; a condition that selects several rows scripts the first.
  if (!t.OpenRS(("SELECT * FROM " + name + " WHERE " + condition).c_str()) || t.EndOfFile()) return 0;
  if (operation == kScriptExists) return t.AAScriptRecord(m_Stream.get()) ? 1 : 0;
  return t.AAScriptRecord(m_Stream.get(), operation, 1) ? 1 : 0;
}

int CScripter::CopyAll(int table) {
  if (!m_Stream || !Setup(table)) return 0;
  CKWTable& t = *m_Tables[table];
  const std::string& name = t.get_Name();
  m_Stream->Printf("-->TABLE: %s\nDELETE FROM %s\n", name.c_str(), name.c_str());
  CKWTable::AAScriptGo(m_Stream.get());
  m_Stream->WriteLine("");
  if (t.OpenRS(("SELECT * FROM " + name).c_str())) t.ScriptInsertRows(m_Stream.get());
  return 1;
}

int CScripter::GetTableName(int table, std::string& name) {
  if (!Setup(table)) return 0;
  name = m_Tables[table]->get_Name();
  return 1;
}

int CScripter::Stop() {
  for (auto& table : m_Tables) table.reset();
  m_Stream.reset();
  return 1;
}
