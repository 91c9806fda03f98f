// The system settings' lists kept in SysValues: the departments of the end-of-day product-by-department
// report ("EODDepts", a row per ticked department), the three analysis group names ("AnalysisGroup")
// and the price band names ("PriceBand"). They live in the window's boxes only; whether they changed
// is always asked of the database, in one read per list. Each save writes its own block into
// "\QuilSysValues.SQL": every statement is built once, run, and that same text written.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"
#include "manager/sysconfig/clsCfgSys.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

std::string TextOf(const Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : v.AsText(); }

std::string SysValuesScript() { return (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilSysValues.SQL"; }

// The names of one list by their index, from 1 on (one read).
std::map<int32_t, std::string> StoredNames(const char* field) {
  std::map<int32_t, std::string> names;
  ado::Recordset rs;
  rs.Open(std::string("SELECT * FROM SysValues WHERE [FieldName]='") + field + "' AND [FieldIndex]>=1 ORDER BY [FieldIndex]",
          *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  for (; !rs.IsEOF(); rs.MoveNext()) names[frmCfgSysForm::Number(rs.Get("FieldIndex"))] = TextOf(rs.Get("sValue"));
  return names;
}

// The ticked departments in list order.
std::vector<int32_t> TickedDepts(const BoundControl& list) {
  std::vector<int32_t> ticked;
  for (const CheckListEntry& e : list.entries) {
    long long dept = 0;
    if (e.ticked && brenlo::text::ParseInt(e.key, dept)) ticked.push_back(static_cast<int32_t>(dept));
  }
  return ticked;
}

int AskSave(bool changed) {
  if (!changed) return 0;
  return Prompt().Box("Save changes?", (Module1().ClosingTable ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION);
}

// A name into its row: the UPDATE as the tills run it; a row that is gone (a band cleared before) is
// made again, so that a typed name is never dropped. Each statement is written after it ran.
void StoreName(ScriptBlock& script, const char* field, int index, const std::string& name) {
  auto& sql = SharedSql();
  const std::string where = std::string(" WHERE [FieldName]='") + field + "' AND [FieldIndex]=" + std::to_string(index);
  const std::string update = "UPDATE [SysValues] SET [sValue]=" + brenlo::sql::QuoteLiteral(name) + where;
  if (sql.Execute(update) > 0) {
    script.Statement(update);
    return;
  }
  const std::string remove = "DELETE FROM [SysValues] " + where;
  const std::string insert = std::string("INSERT INTO [SysValues] ([FieldName], [FieldIndex], [sValue]) VALUES ('") + field +
                             "', " + std::to_string(index) + ", " + brenlo::sql::QuoteLiteral(name) + ")";
  sql.Execute(remove);
  script.Statement(remove);
  sql.Execute(insert);
  script.Statement(insert);
}

}  // namespace

void frmCfgSysForm::LoadValueLists() {
  BoundControl& depts = C("lvEODDepts");
  depts.entries.clear();
  // Without the departments nothing else of the lists is shown.
  try {
    ado::Recordset rs;
    rs.Open("SELECT DptNo, Name FROM Depts WHERE DptNo>0 ORDER BY DptNo", *Module1().SharedConnection, ado::adOpenStatic,
            ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const std::string no = std::to_string(frmCfgSysForm::Number(rs.Get(0)));
      depts.entries.push_back({no, {no, brenlo::text::TrimRight(TextOf(rs.Get(1)))}, false});
    }
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys departments: %s", e.what());
    ShowAll();
    return;
  }
  // From here a step that fails is passed over.
  try {
    ado::Recordset rs;
    rs.Open(std::string("SELECT * FROM SysValues WHERE FieldName='EODDepts' ") + " ORDER BY FieldIndex", *Module1().SharedConnection,
            ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const int i = depts.FindEntry(std::to_string(frmCfgSysForm::Number(rs.Get("FieldIndex"))));
      if (i >= 0) depts.entries[static_cast<size_t>(i)].ticked = true;
    }
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys EOD departments: %s", e.what());
  }
  DataMasterChanged();
  CheckDepositPlu();
  ExportFtpState();
  ImportExState();
  for (const auto& [field, box, count] : {std::tuple<const char*, const char*, int>{"AnalysisGroup", "txtAnalysisGroup", 3},
                                          {"PriceBand", "txtPriceBand", PriceBandCount}}) {
    try {
      const std::map<int32_t, std::string> names = StoredNames(field);
      for (int i = 1; i <= count; ++i) {
        const auto found = names.find(i);
        C(box, i).SetText(found == names.end() ? std::string() : found->second);
      }
    } catch (const std::exception& e) {
      LogPrintf("frmCfgSys %s: %s", field, e.what());
    }
  }
  FixedExportHints();
  ShowAll();
}

bool frmCfgSysForm::EodDeptsChanged() {
  std::set<int32_t> stored;
  ado::Recordset rs;
  rs.Open("SELECT FieldIndex FROM SysValues WHERE FieldName='EODDepts'", *Module1().SharedConnection, ado::adOpenStatic,
          ado::adLockReadOnly);
  for (; !rs.IsEOF(); rs.MoveNext()) stored.insert(frmCfgSysForm::Number(rs.Get(0)));
  // Stored rows of departments the list does not show are not looked at.
  for (const CheckListEntry& e : C("lvEODDepts").entries) {
    long long dept = 0;
    if (brenlo::text::ParseInt(e.key, dept) && (stored.count(static_cast<int32_t>(dept)) != 0) != e.ticked) return true;
  }
  return false;
}

bool frmCfgSysForm::AnalysisGroupsChanged() {
  const std::map<int32_t, std::string> names = StoredNames("AnalysisGroup");
  for (int i = 1; i <= 3; ++i) {
    const auto found = names.find(i);
    if (found == names.end() || found->second != C("txtAnalysisGroup", i).text) return true;
  }
  return false;
}

bool frmCfgSysForm::PriceBandsChanged() {
  // As typed, blanks included: the save stores the name trimmed.
  const std::map<int32_t, std::string> names = StoredNames("PriceBand");
  for (int i = 1; i <= PriceBandCount; ++i) {
    const auto found = names.find(i);
    if (found == names.end() || found->second != C("txtPriceBand", i).text) return true;
  }
  return false;
}

int frmCfgSysForm::AskSaveEodDepts() { return AskSave(EodDeptsChanged()); }
int frmCfgSysForm::AskSaveAnalysisGroups() { return AskSave(AnalysisGroupsChanged()); }
int frmCfgSysForm::AskSavePriceBands() { return AskSave(PriceBandsChanged()); }

void frmCfgSysForm::SaveEodDepts() {
  try {
    if (!EodDeptsChanged()) return;
    ScriptBlock script(SysValuesScript());
    auto& sql = SharedSql();
    const std::string remove = "DELETE FROM SysValues WHERE FieldName='EODDepts'";
    sql.Execute(remove);
    script.Statement(remove);
    const std::vector<int32_t> ticked = TickedDepts(C("lvEODDepts"));
    for (int32_t dept : ticked)
      sql.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex) VALUES ('EODDepts', ?)", {Variant::FromI4(dept)});
    static const char kKey[] = "EODDepts";
    for (int32_t dept : ticked) script.Entry(kSysValuesTable, 1, reinterpret_cast<intptr_t>(kKey), dept, 0);
  } catch (const std::exception& e) {
    Prompt().Box(std::string("Error saving EOD data: ") + e.what(), MB_OK);
  }
}

void frmCfgSysForm::SaveAnalysisGroups() {
  try {
    if (!AnalysisGroupsChanged()) return;
    ScriptBlock script(SysValuesScript());
    // Stored exactly as typed, blanks included.
    for (int i = 1; i <= 3; ++i) StoreName(script, "AnalysisGroup", i, C("txtAnalysisGroup", i).text);
  } catch (const std::exception& e) {
    Prompt().Box(std::string("Error saving Analysis Group data: ") + e.what(), MB_OK);
  }
}

void frmCfgSysForm::SavePriceBands() {
  try {
    if (!PriceBandsChanged()) return;
    ScriptBlock script(SysValuesScript());
    for (int i = 1; i <= PriceBandCount; ++i) {
      const std::string name(brenlo::text::TrimBlanks(C("txtPriceBand", i).text));
      // A band that fails is passed over; the others still go.
      try {
        if (name.empty()) {
          const std::string remove =
              "DELETE FROM [SysValues] " + std::string(" WHERE [FieldName]='PriceBand' AND [FieldIndex]=") + std::to_string(i);
          SharedSql().Execute(remove);
          script.Statement(remove);
        } else {
          StoreName(script, "PriceBand", i, name);
        }
      } catch (const std::exception& e) {
        LogPrintf("frmCfgSys price band %d: %s", i, e.what());
      }
    }
  } catch (const std::exception& e) {
    Prompt().Box(std::string("Error saving Price Band data: ") + e.what(), MB_OK);
  }
}

void frmCfgSysForm::SaveValueLists() {
  try {
    SaveColours();
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys colours: %s", e.what());
  }
  SaveEodDepts();
  SaveAnalysisGroups();
  SavePriceBands();
}

DetailForm::UnloadAnswer frmCfgSysForm::OwnUnloadQuestion() {
  int answer = 0;
  for (auto ask : {&frmCfgSysForm::AskSaveColours, &frmCfgSysForm::AskSaveEodDepts, &frmCfgSysForm::AskSaveAnalysisGroups,
                   &frmCfgSysForm::AskSavePriceBands}) {
    try {
      answer = (this->*ask)();
    } catch (const std::exception& e) {
      LogPrintf("frmCfgSys close question: %s", e.what());
    }
    if (answer != 0) break;
  }
  if (answer == 0) return kAskRow;
  if (answer == IDCANCEL) return kKeepForm;
  if (answer == IDNO) {
    // The lists and the palette show what is stored again: a later question finds nothing to ask.
    LoadValueLists();
    try {
      if (PaletteLoaded) WriteColoursFile();
    } catch (const std::exception& e) {
      LogPrintf("frmCfgSys colours: %s", e.what());
    }
    return kCloseNow;
  }
  OneScriptWarning once;
  SaveValueLists();
  // Then the row, through Update and its checks: a row they refuse keeps the window (its message shown).
  ado::Recordset* row = Row();
  if (!row) return kCloseNow;
  try {
    binder.Flush();
    if (!RecordChanged(*row)) return kCloseNow;
    RunCommand("update");
  } catch (const std::exception& e) {
    LogPrintf("frmCfgSys close save: %s", e.what());
  }
  ado::Recordset* after = Row();
  return after && RecordChanged(*after) && !Module1().ClosingTable ? kKeepForm : kCloseNow;
}

}  // namespace brenlo::manager
