// The system configuration editors' family.
#include "manager/sysconfig/SysConfigFamily.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/sysconfig/clsAttendance.h"
#include "manager/sysconfig/clsCfgSys.h"
#include "manager/sysconfig/clsForex.h"
#include "manager/sysconfig/clsServers.h"

namespace brenlo::manager {

// Holds the catalogue records of the four system configuration editors and the code that turns a
// class name into its adapter. An adapter over CfgSys takes its record from the table by name,
// makes sure of a first row before it lists, and opens its form for editing only when the row
// shown is numbered 1. CreateSysConfigAdapter is the way in from a class name; the records, the
// lookup and the factory have to agree on the names.
const CatalogueMember kSysConfigFamily[kSysConfigMembers] = {
    {"clsCfgSys", "CfgSys", "frmCfgSys", "Numb", "", 0, "System Configuration", "\\QuilCfgSys.SQL", -1, "ID_CfgSys", "",
     false},
    {"clsAttendance", "CfgSys", "frmAttendance", "Numb", "", 0, "System Configuration", "\\QuilCfgSys.SQL", -1,
     "ID_Attendance", "", false},
    {"clsServers", "Servers", "frmServer", "SrvNo", "", 0, "Servers", "\\QuilServers.SQL", 11, "ID_Servers", "", true},
    {"clsForex", "Forex", "frmForex", "ForexNo", "", 0, "Currency", "\\QuilForex.SQL", 17, "ID_Currency", "", true},
};

// Compares names exactly, case included, and hands out a pointer into the static table, so the
// caller does not own it. An unknown name gives nullptr.
const CatalogueMember* FindSysConfigMember(const std::string& className) {
  for (const CatalogueMember& m : kSysConfigFamily)
    if (className == m.className) return &m;
  return nullptr;
}

bool EnsureSystemRow() {
  try {
    // Any row at all ends the work here, whatever its number; row 1 is added only to an empty
    // table.
    if (!SharedSql().QueryValue("SELECT Numb FROM CfgSys ORDER BY Numb").IsEmpty()) return false;
    // The column defaults; a column that has none and takes no NULL starts empty or 0.
    ado::Recordset added;
    added.Open("SELECT * FROM CfgSys WHERE Numb=1", *Module1().SharedConnection, ado::adOpenKeyset, ado::adLockOptimistic);
    added.AddNew();
    added.Put("Numb", ado::Variant::FromI4(1));
    FillColumnDefaults("CfgSys", "Numb", added);
    // Fills what the column defaults left open, so that columns refusing NULL do not stop the
    // insert. The three character types get an empty text, every other type gets 0, and a column
    // that already has a value is passed over.
    for (int i = 0; i < added.FieldCount(); ++i) {
      const ado::Field& f = added.Fields(i);
      if (!f.Value.IsNull() && !f.Value.IsEmpty()) continue;
      const bool text = f.Type == ado::adChar || f.Type == ado::adVarChar || f.Type == ado::adLongVarChar;
      added.Put(i, text ? ado::Variant::FromText("") : ado::Variant::FromI4(0));
    }
    added.Update();
  } catch (const std::exception& e) {
    LogPrintf("CfgSys first row: %s", e.what());
    return false;
  }
  // A row the tills never got would make every later change of it an UPDATE that finds nothing.
  ado::Recordset row;
  row.Open("SELECT * FROM CfgSys WHERE Numb=1", *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  if (row.IsEOF()) return true;
  ScriptBlock block((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilCfgSys.SQL");
  // The delete goes first so that the insert cannot meet a row 1 already present where the script
  // is run.
  block.Statement("DELETE FROM CfgSys WHERE Numb=1");
  block.Statement(clsDBTable::InsertSql(row, "CfgSys"));
  return true;
}

// The lookup's result is dereferenced unchecked, so className must be one of the names in
// kSysConfigFamily.
clsCfgSysRow::clsCfgSysRow(const char* className) : clsCatalogueAdapter(*FindSysConfigMember(className)) {}

void clsCfgSysRow::ListLoad(const brenlo::sql::Variant&) {
  EnsureSystemRow();
  LoadList(ListQuery());
}

void clsCfgSysRow::DetailShow(ado::Recordset& rs) {
  DetailForm& f = Form();
  bool systemRow = false;
  try {
    // A Numb that cannot be read leaves systemRow false, and the form then opens without editing.
    systemRow = rs.IsOpen() && !rs.IsEOF() && rs.Get("Numb").AsI4() == 1;
  } catch (const std::exception&) {
  }
  // Set before the row is shown, because form code that runs on showing reads the enabled state of
  // its controls.
  f.EnableEditControls(systemRow);
  // The one system row is never made here: with no row the form shows nothing.
  if (!rs.IsOpen()) return;
  f.DetailShow(rs);
  f.ApplyEditPermissions();
}

// Gives a new adapter owned by the caller, or nullptr for a name that is not one of these four.
std::unique_ptr<clsDBTable> CreateSysConfigAdapter(const std::string& className) {
  if (className == "clsServers") return std::make_unique<clsServers>();
  if (className == "clsForex") return std::make_unique<clsForex>();
  if (className == "clsAttendance") return std::make_unique<clsAttendance>();
  if (className == "clsCfgSys") return std::make_unique<clsCfgSys>();
  return nullptr;
}

}  // namespace brenlo::manager
