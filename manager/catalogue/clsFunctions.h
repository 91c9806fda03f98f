// The till functions' editor: the adapter of table Functions (key FuncNo, library table 8,
// "\QuilFunctions.SQL") in its trading ("T", below 200) and management lists, and its detail form
// frmFunction (the authority level and the password, audit and log switches of a function; its
// name and number only shown, no function added or deleted in the window).
#pragma once
#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

class frmFunctionForm : public DetailForm {
 public:
  frmFunctionForm();
  BoundControl& labFuncNo;
  BoundControl& labName;
  BoundControl& txtName;
  BoundControl& txtAuth;
  BoundControl& UpDown1;
  BoundControl& chkPassword;
  BoundControl& chkAudit;
  BoundControl& chkLog;
  // The list the window was opened from: "T" (audit and log editable) or "M".
  std::string sFuncType;
  int16_t FuncNo() const { return funcNo_; }

 protected:
  std::string TableName() const override { return "Functions"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  // Functions come from the database library: none is added or deleted here.
  void CmdNew() override {}
  void CmdDelete() override {}

 private:
  void StepLevel(int delta);
  int16_t funcNo_ = 0;
};

class clsFunctions : public clsCatalogueAdapter {
 public:
  clsFunctions();
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void BeforeInsert(int& cancel) override;
  frmFunctionForm& Function() { return static_cast<frmFunctionForm&>(Form()); }
  // The list's query for the parameter ("T" exactly: the trading functions; else management).
  static std::string ListQuery(const std::string& parameter);

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmFunctionForm>(); }
};

}  // namespace brenlo::manager
