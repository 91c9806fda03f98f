// The catalogue adapters' family and frame.
#include "manager/catalogue/CatalogueAdapter.h"

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"

namespace brenlo::manager {

// Serves the catalogue editors from one table: a member's row fixes its table, key, script file
// and library table number, and the shared adapter code works from that row. A change made in the
// form or grid arrives in two calls, WillChangeRecord before it and RecordChangeComplete after it.
// The first loads helper_ with the keys, table number and script path, and the second finishes the
// entry from that state, so the two must come in this order for the same row. The detail form is
// made on first use and shared by showing, hiding and closing.
const CatalogueMember kCatalogueFamily[kCatalogueMembers] = {
    {"clsProducts", "Products", "frmProduct", "PLU", "", 1, "Products", "\\QuilPROD.SQL", 1, "ID_Products", "", true},
    {"clsModifier", "PLUModifiers", "frmModifier", "ModNo", "", 0, "PLU Modifiers", "\\QuilPLUModifiers.SQL", 19,
     "ID_PLUModifiers", "", true},
    {"clsDepts", "Depts", "frmDept", "DptNo", "", 0, "Departments", "\\QuilDepts.SQL", 13, "ID_Departments", "", false},
    {"clsGroups", "Groups", "frmGroup", "GrpNo", "", 0, "Groups", "\\QuilGroups.SQL", 14, "ID_Groups", "", false},
    {"clsTables", "Tables", "frmTable", "TblNo", "", 0, "Tables", "\\QuilTables.SQL", 12, "ID_TablesEdit", "", true},
    {"clsFunctions", "Functions", "frmFunction", "FuncNo", "", 0, "Function Control", "\\QuilFunctions.SQL", 8,
     "ID_FunctionsTrading", "T", true},
    {"clsMacros", "Macros", "frmMacro", "MacNo", "", 0, "Macros", "\\QuilMacros.SQL", 24, "ID_Macros", "", true},
    {"clsPaidIO", "SysValues", "frmPaidio", "FieldName", "FieldIndex", 1, "System Configuration", "\\QuilSysValues.SQL",
     25, "ID_PaidIn", "PAIDIO.IN", false},
};

brenlo::sql::Connection& SharedSql() { return Module1().SharedConnection->Sql(); }

// Answers null for a name the family does not hold; test the result before handing it on as the
// reference the adapter's constructor takes.
const CatalogueMember* FindCatalogueMember(const std::string& className) {
  for (const CatalogueMember& m : kCatalogueFamily)
    if (className == m.className) return &m;
  return nullptr;
}

// The member is held by reference, so its row must outlive the adapter, as the rows of
// kCatalogueFamily do.
clsCatalogueAdapter::clsCatalogueAdapter(const CatalogueMember& member) : member_(member) {
  if (member_.promptText) Prompt().PromptText("Click on row to access details");
}

// Tests form_ rather than calling Form(): that would make a form just to hide it, through the pure
// virtual MakeForm, which a base destructor must not call.
clsCatalogueAdapter::~clsCatalogueAdapter() {
  if (form_) ShowDetailWindow(*form_, false);
}

DetailForm& clsCatalogueAdapter::Form() {
  if (!form_) form_ = MakeForm();
  return *form_;
}

// Without a session the folder part is empty and the bare script name is left, such as
// \QuilDepts.SQL for clsDepts.
std::string clsCatalogueAdapter::ScriptPath() const {
  return (Session() ? Session()->SQLTarget() : std::string()) + member_.scriptFile;
}

// The order matters: all edit controls are enabled first, and the permissions are applied last so
// that they have the final word over that enabling.
void clsCatalogueAdapter::DetailShow(ado::Recordset& rs) {
  Prompt().PromptHide();
  DetailForm& f = Form();
  f.EnableEditControls(true);
  f.DetailShow(rs);
  f.ApplyEditPermissions();
}

void clsCatalogueAdapter::Show() { ShowDetailWindow(Form(), true); }

void clsCatalogueAdapter::Hide() {
  if (form_) ShowDetailWindow(*form_, false);
}

void clsCatalogueAdapter::FillKeys(ado::Recordset& rs) {
  // helper_ is reused from row to row, so old numbers are cleared first; otherwise a member
  // without a second key would carry the one of an earlier row.
  for (int i = 0; i < 3; ++i) helper_.KeyValue(i) = 0;
  helper_.KeyKind(0) = member_.keyKind;
  helper_.KeyKind(1) = 0;
  if (member_.keyKind == 1) helper_.KeyText(0) = rs.Get(member_.keyColumn).AsText();
  else helper_.KeyValue(0) = rs.Get(member_.keyColumn).AsI4();
  // For clsPaidIO this gives a text key from FieldName and the number of FieldIndex in the second
  // slot; members with an empty secondKey leave that slot at 0.
  if (*member_.secondKey) helper_.KeyValue(1) = rs.Get(member_.secondKey).AsI4();
}

bool clsCatalogueAdapter::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  BeforeChange();
  if (member_.libraryTable < 0) {
    // A table the library has no number for: the change goes to the script as SQL text.
    helper_.ScriptFile = ScriptPath();
    helper_.BuildChangeSql(reason, count, status, rs, member_.table, member_.keyColumn, member_.secondKey);
    return false;
  }
  // Keys, table number and script path are set only once the helper has accepted the change.
  if (helper_.WillChangeRecord(reason, count, status, rs)) {
    FillKeys(rs);
    helper_.TableCode = member_.libraryTable;
    helper_.ScriptFile = ScriptPath();
  }
  return false;
}

bool clsCatalogueAdapter::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                               ado::Recordset& rs) {
  // Must take the same branch as WillChangeRecord did, since the text written here is the one
  // BuildChangeSql prepared.
  if (member_.libraryTable < 0) {
    helper_.ScriptFile = ScriptPath();
    helper_.WriteChangeSql(reason, count, error, status, rs);
    return false;
  }
  helper_.RecordChangeComplete(reason, count, error, status, rs);
  return false;
}

void clsCatalogueAdapter::ATabClose() {
  Prompt().PromptUnload();
  if (form_) form_->UnloadForClose();
}

bool clsCatalogueAdapter::EnsureFirstRow(const std::string& query, int16_t number) {
  if (!EnsureRowByNumber(query, member_.keyColumn, number)) return false;
  // A row the tills never got would make every later change of it an UPDATE that finds nothing.
  for (int i = 0; i < 3; ++i) helper_.KeyValue(i) = 0;
  // The keys come from the number itself, as there is no recordset here for FillKeys. For clsDepts
  // and number 1 the entry is key 1 in library table 13.
  helper_.KeyKind(0) = member_.keyKind;
  helper_.KeyKind(1) = 0;
  if (member_.keyKind == 1) helper_.KeyText(0) = std::to_string(number);
  else helper_.KeyValue(0) = number;
  helper_.TableCode = member_.libraryTable;
  helper_.ScriptFile = ScriptPath();
  helper_.ScriptEntry(2);
  return true;
}

void clsCatalogueAdapter::LoadList(const std::string& source) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, source);
}

void clsCatalogueAdapter::KeepFormInside() {
  // The window keeps itself inside the main window when it is placed (ui/).
  (void)Form();
}

}  // namespace brenlo::manager
