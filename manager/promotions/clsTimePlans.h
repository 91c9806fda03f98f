// The time plans: TimePlans (key PlanNo, library table 10, "\QuilTimePlans.SQL") with its entries
// TimePlanEntrys (keys PlanNo and EntryNo, table 9, "\QuilTimePlanEntrys.SQL") as the detail band of one
// two-level list, both in the category "Time Plans". The grid shows an entry's type, action and times
// as texts and takes them back typed; deleting a plan deletes its entries on every till too. The plan
// form edits a plan's number and name; the entry editor opens on an entry row.
#pragma once
#include <memory>
#include <string>

#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/promotions/frmTimePlanEntry.h"
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

class frmTimePlanForm : public DetailForm {
 public:
  frmTimePlanForm();
  BoundControl& labPlanNo;
  BoundControl& txtName;
  int16_t NewPlanNo = 0;
  bool AskNewPlanNumber();
  // The new plan's entry 1 (column defaults), scripted as a new row for the tills.
  bool AddFirstEntry();

 protected:
  std::string TableName() const override { return "TimePlans"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void CmdNew() override;
  void CmdUpdate() override;
};

class clsTimePlanEntrys : public clsCatalogueAdapter {
 public:
  clsTimePlanEntrys();
  frmTimePlanEntryForm& Entry() { return static_cast<frmTimePlanEntryForm&>(Form()); }
  // The entry editor on the row; the prompt window is the plans' and stays as it is.
  void DetailShow(ado::Recordset& rs) override;
  // A time typed into the grid also sets the row's minutes (handed over by the plans' filter).
  void BeforeRowUpdate(GridRow* row, int& cancel) override;
  struct PendingMinutes {
    long bookmark = -1;
    std::string column;
    ado::Variant value;
  } pending;

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmTimePlanEntryForm>(); }
};

class clsTimePlans : public clsCatalogueAdapter, public ISSUGDataFilter {
 public:
  clsTimePlans();
  ~clsTimePlans() override;
  static constexpr const char* kListQuery =
      "SHAPE {SELECT * FROM TimePlans} APPEND ({SELECT * FROM TimePlanEntrys} RELATE PlanNo TO PlanNo)";
  static constexpr const char* kPromptText =
      "Click main row to edit Time Plan Name\r\n\r\nor click on + to see detail Time Plan Entry rows\r\n\r\n"
      "Click detail row to edit Time Plan Entries";
  clsDBTable* child() override { return &entries_; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
  void ATabClose() override;
  void AfterGetValue(const GridCell* cell, ado::Variant& value) override;
  void BeforeSetValue(const GridCell& cell, const ado::Variant& now, ado::Variant& value) override;
  frmTimePlanForm& Plan() { return static_cast<frmTimePlanForm&>(Form()); }
  clsTimePlanEntrys& Entries() { return entries_; }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmTimePlanForm>(); }

 private:
  // The row of a grid cell, read through a clone of its band's recordset; null when none.
  ado::Recordset* RowOf(const GridCell& cell);
  // The entry's stored type in the row of a grid cell; -1 when it cannot be read.
  int32_t RowType(const GridCell& cell);
  std::weak_ptr<ado::Recordset> readerSource_;
  std::unique_ptr<ado::Recordset> reader_;
  clsTimePlanEntrys entries_;
};

}  // namespace brenlo::manager
