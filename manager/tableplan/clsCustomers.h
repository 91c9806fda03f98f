// The customer accounts: the customer table of the session's numbering mode (mode 0 "Customers",
// numbered by the database; mode 1 "Customers2", numbered by the user), library table 33 into
// "\QuilCustomers.SQL", and the detail form frmCustomer (tabs "Main", "Contact", "Info", the titles,
// the name line, the default credit limit, the switch between active and all customers).
#pragma once
#include "manager/tableplan/TablePlanFamily.h"

namespace brenlo::manager {

class frmCustomerForm : public DetailForm {
 public:
  frmCustomerForm();
  BoundControl& txtID;
  BoundControl& labMode;
  BoundControl& labNameComposite;
  BoundControl& txtLastName;
  BoundControl& txtFirstName;
  BoundControl& dcTitle;
  BoundControl& dcGroup;
  BoundControl* txtAddress[3] = {};
  BoundControl& txtPostcode;
  BoundControl& txtCreditLimit;
  BoundControl* txtTel[3] = {};
  BoundControl& txtEMail;
  BoundControl* txtInfo[3] = {};
  BoundControl& chkActive;
  BoundControl& btnActive;
  int32_t CustomerNo() const { return number_; }
  double CreditLimitDefault() const { return creditLimitDefault_; }
  // The name line: title, blank, first name, blank, last name.
  void NameComposite();

 protected:
  std::string TableName() const override;
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override;
  bool UpdateCheck() override;
  void AfterUpdate() override;
  void CmdCancel() override;
  void CmdDelete() override;
  void CmdRestore() override;
  bool CountsRowsOnDelete() const override { return false; }

 private:
  static bool UserNumbers();
  void ShowAllOrActive();
  int32_t number_ = 0;
  double creditLimitDefault_ = 0;
  std::vector<std::pair<std::string, ado::Variant>> shown_;   // the row as shown, for Restore in mode 0
};

class clsCustomers : public clsTablePlanAdapter {
 public:
  clsCustomers() : clsTablePlanAdapter("clsCustomers") {}
  frmCustomerForm& Customer() { return static_cast<frmCustomerForm&>(Form()); }
  // The list of the mode's table: active customers only unless the main window asks for all.
  std::string ListQuery() const override;
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override { KeepFormInside(); }
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmCustomerForm>(); }
  void FillKeys(ado::Recordset& rs) override;
};

}  // namespace brenlo::manager
