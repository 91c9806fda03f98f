// The key-list browser: the ListHdrs rows of one list location in the main grid (the location from
// the menu command), new rows numbered through the list-number dialog, and the key-list editor
// opened on the chosen row. Grid changes are not scripted: lists reach the tills through the
// editor's save.
#pragma once
#include <memory>
#include <string>

#include "manager/lists/frmList2005.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

class clsList : public clsDBTableAdapter, public ISSUGDataFilter {
 public:
  clsList();
  ~clsList() override;
  std::string ClassName() const override { return "clsList"; }
  std::string PermitCategory() const override { return "Lists"; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  bool ListShowXtra(GridCell* cell, std::string& text) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  void Hide() override;
  void AfterInsert(GridRow* row) override;
  void BeforeInsert(int& cancel) override;
  bool WillChangeRecord(int, long, int&, ado::Recordset&) override { return false; }
  bool RecordChangeComplete(int, long, const brenlo::sql::SqlError*, int&, ado::Recordset&) override { return false; }
  bool GridAllowed(int) override { return true; }
  void ATabClose() override;

  // The list query of a location ("" every location); the location quoted as the database quotes text.
  static std::string ListQuery(const std::string& location);
  std::string Location;
  int16_t NewListNo = 0;
  frmList2005& Editor();
  bool HasEditor() const { return editor_ != nullptr; }

 private:
  std::unique_ptr<frmList2005> editor_;
};

}  // namespace brenlo::manager
