// The paid-in and paid-out texts' editor: one adapter for both lists of SysValues rows ("PAIDIO.IN",
// "PAIDIO.OUT", numbers 1 to 20; library table 25 keyed by name and number, "\QuilSysValues.SQL") and
// its detail form frmPaidio (a text changed; no number added or deleted).
#pragma once
#include "manager/catalogue/CatalogueAdapter.h"

namespace brenlo::manager {

class frmPaidioForm : public DetailForm {
 public:
  frmPaidioForm();
  BoundControl& labNo;
  BoundControl& txtText;
  int16_t Number() const { return number_; }

 protected:
  std::string TableName() const override { return "SysValues"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  // The twenty numbers of each list come from the database library.
  void CmdNew() override {}
  void CmdDelete() override {}

 private:
  int16_t number_ = 0;
};

class clsPaidIO : public clsCatalogueAdapter {
 public:
  clsPaidIO();
  ~clsPaidIO() override;
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void BeforeInsert(int& cancel) override;
  void DetailShow(ado::Recordset& rs) override;
  // The common check, then a row of another name is refused.
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  frmPaidioForm& Paidio() { return static_cast<frmPaidioForm&>(Form()); }
  // 1 paid in (the parameter holds ".IN"), 0 paid out.
  int ListKind() const { return kind_; }
  static std::string ListQuery(const std::string& parameter);

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmPaidioForm>(); }

 private:
  int kind_ = 0;
};

}  // namespace brenlo::manager
