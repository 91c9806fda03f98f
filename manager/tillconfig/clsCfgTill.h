// Table adapter of the per-till settings rows (least form: the change events, permissions and the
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
};

}  // namespace brenlo::manager
