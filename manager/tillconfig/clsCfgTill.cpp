// The till settings' adapter.
#include "manager/tillconfig/clsCfgTill.h"

#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"

namespace brenlo::manager {

bool clsCfgTill::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  helper_.ScriptFile = (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilCfgTills.SQL";
  helper_.BuildChangeSql(reason, count, status, rs, "CfgTills", "TillNo", "");
  return false;
}

bool clsCfgTill::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                      ado::Recordset& rs) {
  return helper_.WriteChangeSql(reason, count, error, status, rs);
}


}  // namespace brenlo::manager
