// Table adapter of the departments (least form: the change events, permissions and the change
// script through the database library, table 13).
#pragma once
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

class clsDepts : public clsDBTableAdapter {
 public:
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
  std::string PermitCategory() const override { return "Departments"; }
  // The main grid adds, changes and deletes departments itself, as far as the user's rights allow.
  bool GridAllowed(int) override { return true; }
  // A row added in the main grid: the next department number and the lowest group above 0 (1 when
  // none); the other columns take their table defaults when the row is written.
  void AfterInsert(GridRow* row) override;
  std::string ClassName() const override { return "clsDepts"; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
};

}  // namespace brenlo::manager
