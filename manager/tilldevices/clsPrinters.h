// The printers' adapter: the tills (band 0) with their printers (band 1) in the main grid, a till's
// first printer made when it has none, new grid rows from the column defaults, and every printer
// change scripted through the database library (table 5, keyed by till and name) into
// "\QuilPrinters.SQL". The printer editor frmPrinter opens on a printer row.
#pragma once
#include <memory>
#include <string>

#include "manager/shell/core/clsDBTableAdapter.h"
#include "manager/tilldevices/frmPrinter.h"

namespace brenlo::manager {

class clsPrinters : public clsDBTableAdapter {
 public:
  clsPrinters();
  ~clsPrinters() override;
  std::string ClassName() const override { return "clsPrinters"; }
  std::string PermitCategory() const override { return "Printers"; }
  static constexpr const char* kListQuery =
      "SHAPE {SELECT TillNo FROM CfgTills} APPEND ({SELECT * FROM Printers} RELATE TillNo TO TillNo)";
  // The printer band is served by the same adapter.
  clsDBTable* child() override { return this; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  void Show() override;
  void Hide() override;
  void AfterInsert(GridRow* row) override;
  bool GridAllowed(int) override { return true; }
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
  void ATabClose() override;
  bool DetailShown() const { return detailShown_; }
  frmPrinterForm& Printer();

 private:
  // Gives a till without printers its first one (column defaults, Link 1), written directly.
  void AddFirstPrinter(int32_t till);
  std::unique_ptr<ado::Recordset> defaults_;
  std::unique_ptr<frmPrinterForm> form_;
  bool detailShown_ = false;
};

}  // namespace brenlo::manager
