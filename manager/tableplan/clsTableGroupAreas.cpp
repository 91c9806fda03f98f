// The table group areas' editor.
#include "manager/tableplan/clsTableGroupAreas.h"

#include "manager/tableplan/clsTableAreas.h"

namespace brenlo::manager {

// Builds the group area form, ties its controls to the record and names the grid's columns. The
// form only edits existing areas, and its detail display goes through DetailShowRowOnly, which the
// table areas use as well.
frmTableGroupAreasForm::frmTableGroupAreasForm()
    : NumberKeyedForm("frmTableGroupAreas", "Table Group Areas", "TableGroupAreas", "AreaID"),
      labAreaID(AddLabel("labAreaID", "Area Number:")),
      txtAreaName(AddText("txtAreaName", "Name:", 40)),
      chkAreaEnable(AddCheck("chkAreaEnable", "Enable:")),
      txtTblnoLo(AddText("txtTblnoLo", "Table number from:", 4)),
      txtTblnoHi(AddText("txtTblnoHi", "Table number to:", 4)) {
  width = 6000;
  height = 3400;
  AddCommandBar();
}

void frmTableGroupAreasForm::BindControls() {
  binder.Bind(labAreaID, "AreaID");
  binder.Bind(txtAreaName, "AreaName");
  binder.Bind(chkAreaEnable, "AreaEnable");
  binder.Bind(txtTblnoLo, "TblnoLo");
  binder.Bind(txtTblnoHi, "TblnoHi");
}

void frmTableGroupAreasForm::AfterShow() {
  // Areas come and go in the main grid only.
  cmdCommands[0]->enabled = false;
  // Indexes 0 and 2 are New and Delete. Their commands are also overridden with empty bodies in
  // the header, so a call that does not come from the buttons changes nothing either.
  cmdCommands[2]->enabled = false;
}

std::vector<std::pair<const char*, const char*>> clsTableGroupAreas::Captions() const {
  return {{"AreaID", "Area number"}, {"AreaName", "Name"}, {"AreaEnable", "Enabled"}, {"TblnoLo", "Table from"},
          {"TblnoHi", "Table to"}};
}

void clsTableGroupAreas::DetailShow(ado::Recordset& rs) { DetailShowRowOnly(*this, rs); }

}  // namespace brenlo::manager
