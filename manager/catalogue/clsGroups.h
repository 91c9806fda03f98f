// The product groups' editor: the adapter of table Groups (key GrpNo, library table 14,
// "\QuilGroups.SQL") and its detail form frmGroup (a new group's number asked and checked, no delete
// while departments belong to the group).
#pragma once
#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

class frmGroupForm : public DetailForm {
 public:
  frmGroupForm();
  BoundControl& labGrpNo;
  BoundControl& txtName;
  // Asks the new group's number (two digits); 0 when cancelled, empty or taken (then said so).
  int16_t GroupNewCheck();
  // True when no department belongs to the group (0 is refused without a message).
  bool GroupDelCheck(int16_t group);
  int16_t GroupNo() const { return groupNo_; }

 protected:
  std::string TableName() const override { return "Groups"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void CmdNew() override;
  bool DeleteCheck() override { return GroupDelCheck(groupNo_); }

 private:
  int16_t groupNo_ = 0;
};

class clsGroups : public clsCatalogueAdapter {
 public:
  clsGroups();
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  // Only a first row of an empty table is filled: 1 and "Automatic entry".
  void AfterInsert(GridRow* row) override;
  frmGroupForm& Group() { return static_cast<frmGroupForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmGroupForm>(); }
};

}  // namespace brenlo::manager
