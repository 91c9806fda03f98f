// The restaurant tables' editor: the adapter of table Tables (key TblNo, library table 12,
// "\QuilTables.SQL") and its detail form frmTable (a new table's number asked and checked; the
// account, limit and automatic status switches).
#pragma once
#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

class frmTableForm : public DetailForm {
 public:
  frmTableForm();
  BoundControl& labTblNo;
  BoundControl& txtName;
  BoundControl& txtLimit;
  BoundControl& chkLimitEnable;
  BoundControl& chkAccount;
  BoundControl& chkStatusAutoEnable;
  BoundControl& chkStatusAutoPaidToUnused;
  // Asks the new table's number (three digits); 0 when cancelled, empty or taken (then said so).
  int16_t AskNewTblNo();
  int16_t TblNo() const { return tblNo_; }

 protected:
  std::string TableName() const override { return "Tables"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void CmdNew() override;
  // The last table may go: the list adds table 1 again when it next opens.
  bool CountsRowsOnDelete() const override { return false; }

 private:
  int16_t tblNo_ = 0;
};

class clsTables : public clsCatalogueAdapter {
 public:
  clsTables();
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  frmTableForm& Table() { return static_cast<frmTableForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmTableForm>(); }
};

}  // namespace brenlo::manager
