// The product groups' editor.
#include "manager/catalogue/clsGroups.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

// Edits product groups, whose number is asked for once and then only shown in a label. CmdNew gets
// a free number from GroupNewCheck before it opens and fills a row, while a delete goes through
// GroupDelCheck with the number kept in groupNo_. RowSource and CmdNew both set that field, so it
// has to follow the row on show. The adapter loads the list and fills in the first row of an empty
// table.
frmGroupForm::frmGroupForm()
    : DetailForm("frmGroup", "Groups"), labGrpNo(AddLabel("labGrpNo", "Group Number:")), txtName(AddText("txtName", "Group Name:", 40)) {
  width = 6900;
  height = 2400;
  AddCommandBar();
}

std::string frmGroupForm::RowSource(ado::Recordset& rs) {
  groupNo_ = static_cast<int16_t>(rs.Get("GrpNo").AsI4());
  return "SELECT * FROM Groups WHERE GrpNo=" + std::to_string(groupNo_);
}

void frmGroupForm::BindControls() {
  binder.Bind(labGrpNo, "GrpNo");
  binder.Bind(txtName, "Name");
}

int16_t frmGroupForm::GroupNewCheck() {
  const int16_t n = Prompt().AskNumber("Enter Group Number", 2);
  if (n <= 0) return 0;
  const Variant name =
      SharedSql().QueryValue("SELECT [Name] FROM Groups WHERE GrpNo=?", {Variant::FromI4(n)});
  if (!name.IsEmpty()) {
    Prompt().Box("Group " + std::to_string(n) + " already exists\r" + brenlo::text::TrimRight(name.AsText()), MB_OK);
    return 0;
  }
  return n;
}

void frmGroupForm::CmdNew() {
  if (ado::Recordset* rs = Row(); rs && !ConfirmSaveChanges(*rs)) return;
  const int16_t n = GroupNewCheck();
  // Nothing has been changed up to here, so a cancelled or taken number leaves the form on its
  // current group.
  if (n == 0) return;
  groupNo_ = n;
  ado::Recordset& rs = OpenRow();
  // The controls are bound once; later calls reuse the bindings.
  if (binder.Bound().empty()) BindControls();
  rs.AddNew();
  rs.Put("GrpNo", Variant::FromI4(n));
  FillColumnDefaults("Groups", "GrpNo", rs);
  // Marks the row as new only once its key and defaults are in.
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("new");
}

bool frmGroupForm::GroupDelCheck(int16_t group) {
  if (group == 0) return false;
  // One department is enough to block the delete, so the first value found is all that is read.
  const Variant any =
      SharedSql().QueryValue("SELECT DptNo FROM Depts WHERE GrpNo=?", {Variant::FromI4(group)});
  if (any.IsEmpty()) return true;
  Prompt().Box("You must first delete all departments belonging to this group", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

clsGroups::clsGroups() : clsCatalogueAdapter(*FindCatalogueMember("clsGroups")) {}

void clsGroups::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow("SELECT * FROM Groups", 1);
  LoadList("SELECT * FROM Groups WHERE GrpNo>0 ORDER BY GrpNo");
}

void clsGroups::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  try {
    f->GridColumnCaption(0, "GrpNo", "Group");
  } catch (const std::exception&) {
  }
  f->GridKeyColumns(0, "GrpNo");
}

void clsGroups::AfterInsert(GridRow* row) {
  try {
    const Variant any = SharedSql().QueryValue("SELECT GrpNo FROM Groups ORDER BY GrpNo");
    // Once the table holds a group, the added row is left blank for the user to number.
    if (!any.IsEmpty() || !row) return;
    if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
    row->SetCell("GrpNo", Variant::FromI4(1));
    row->SetCell("Name", Variant::FromText("Automatic entry"));
  } catch (const std::exception& e) {
    LogPrintf("clsGroups::AfterInsert: %s", e.what());
  }
}

}  // namespace brenlo::manager
