// The foreign currencies: table Forex (key ForexNo, library table 17, "\QuilForex.SQL"), listed in the
// main grid with the rate shown to four decimals, and edited in frmForex.
#pragma once
#include "manager/shell/core/MainFrame.h"
#include "manager/sysconfig/SysConfigFamily.h"

namespace brenlo::manager {

class frmForexForm : public DetailForm {
 public:
  frmForexForm();
  BoundControl& labForexNo;
  BoundControl& txtDescription;
  BoundControl& txtSymbol;
  BoundControl& txtDP;
  BoundControl& chkEntryNoDP;
  BoundControl& txtToPound;
  // Asks the new currency's number (three digits); 0 when cancelled, empty or taken (then said so).
  int16_t AskNewForexNo();
  int16_t ForexNo() const { return forexNo_; }

 protected:
  std::string TableName() const override { return "Forex"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void CmdNew() override;
  bool CountsRowsOnDelete() const override { return false; }

 private:
  int16_t forexNo_ = 0;
};

class clsForex : public clsCatalogueAdapter, public ISSUGDataFilter {
 public:
  clsForex();
  ~clsForex() override;
  // Installs the rate's display filter, then lists (no first row is made).
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  // A row added in the grid: the highest number plus one, 999 on an empty table.
  void AfterInsert(GridRow* row) override;
  // The rate column shows "0.0000"; typed values pass unchanged.
  void AfterGetValue(const GridCell* cell, ado::Variant& value) override;
  frmForexForm& Forex() { return static_cast<frmForexForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmForexForm>(); }
};

}  // namespace brenlo::manager
