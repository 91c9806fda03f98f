// Table adapter of the per-till settings rows (the change events, permissions and the
// change script as SQL text, "CfgTills" keyed by "TillNo").
#pragma once
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

class clsCfgTill : public clsDBTableAdapter {
 public:
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
  std::string PermitCategory() const override { return "Tills"; }
  std::string ClassName() const override { return "clsCfgTill"; }
  // Part 1 or 2 of the till settings (the detail forms of the two editors).
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  int Part() const { return part_; }

 private:
  int part_ = 1;
};

}  // namespace brenlo::manager
