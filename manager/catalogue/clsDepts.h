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
  std::string ClassName() const override { return "clsDepts"; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
};

}  // namespace brenlo::manager
