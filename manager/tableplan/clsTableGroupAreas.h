// The table group areas of "Table Grouping": table TableGroupAreas (key AreaID, library table 20,
// "\QuilTableGroupAreas.SQL"), area 1 added to an empty table, and the detail form
// frmTableGroupAreas, which changes areas but neither adds nor deletes them (the grid does).
#pragma once
#include "manager/tableplan/TablePlanFamily.h"

namespace brenlo::manager {

class frmTableGroupAreasForm : public NumberKeyedForm {
 public:
  frmTableGroupAreasForm();
  BoundControl& labAreaID;
  BoundControl& txtAreaName;
  BoundControl& chkAreaEnable;
  BoundControl& txtTblnoLo;
  BoundControl& txtTblnoHi;

 protected:
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override {}
  void CmdDelete() override {}
};

class clsTableGroupAreas : public clsTablePlanAdapter {
 public:
  clsTableGroupAreas() : clsTablePlanAdapter("clsTableGroupAreas") {}
  frmTableGroupAreasForm& Areas() { return static_cast<frmTableGroupAreasForm&>(Form()); }
  void DetailShow(ado::Recordset& rs) override;

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmTableGroupAreasForm>(); }
  std::string ListQuery() const override { return "SELECT * FROM TableGroupAreas ORDER BY AreaID"; }
  int16_t FirstRow() const override { return 1; }
  std::vector<std::pair<const char*, const char*>> Captions() const override;
};

}  // namespace brenlo::manager
