// The analysis categories: the SysValues rows 'Category' 1 to 99 (keys FieldName and FieldIndex,
// library table 25, "\QuilSysValues.SQL"), listed with their type shown as the analysis group's text
// and stored from it; rows are not added in the grid, and rows that are not categories never change.
#pragma once
#include <map>
#include <string>

#include "manager/reference/ReferenceFamily.h"
#include "manager/reference/frmAnalysis.h"
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

class clsAnalysis : public clsCatalogueAdapter, public ISSUGDataFilter {
 public:
  clsAnalysis();
  ~clsAnalysis() override;
  // Makes sure of the row ('Category', 0) (scripted for the tills when it was added), reads the group
  // names once, installs the type filter and lists categories 1 to 99.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  // No row is added in the grid: a warning, and the insert is cancelled.
  void BeforeInsert(int& cancel) override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  // iValue shown as its group's text ("???" for a group that does not exist) ...
  void AfterGetValue(const GridCell* cell, ado::Variant& value) override;
  // ... and stored from it: the exact text of group 1 or 2 gives that number, any other text 3.
  void BeforeSetValue(const GridCell& cell, const ado::Variant& now, ado::Variant& value) override;
  // The group's text as read at the list's load.
  std::string GroupText(int32_t groupNo) const;
  static std::string ListQuery();

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmAnalysisForm>(); }

 private:
  void ReadGroups();
  std::map<int32_t, std::string> groups_;
};

}  // namespace brenlo::manager
