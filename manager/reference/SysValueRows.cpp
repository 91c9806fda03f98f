/*
 * Wraps a caller's writes to SysValues in one transaction and describes single rows for the change
 * script. The two steps are separate: the script entry is for the row as stored, so it comes after
 * a write that returned true.
 */
#include "manager/reference/SysValueRows.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/core/clsDBTable.h"

namespace brenlo::manager {

bool SysValuesWrite(const std::function<void(brenlo::sql::Connection&)>& work, const char* who,
                    const std::string& refusal) {
  brenlo::sql::Connection& sql = Module1().SharedConnection->Sql();
  try {
    sql.BeginTrans();
    try {
      work(sql);
      sql.CommitTrans();
    } catch (...) {
      // Whatever is thrown is rolled back, but a type outside std::exception then goes on to the
      // caller without a box.
      sql.RollbackTrans();
      throw;
    }
  } catch (const std::exception& e) {
    LogPrintf("%s: %s", who, e.what());
    Prompt().Box(refusal, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void SysValueScript(clsDBTable& helper, const std::string& name, int32_t number, int op) {
  helper.TableCode = 25;
  helper.ScriptFile = (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilSysValues.SQL";
  helper.KeyKind(0) = 1;
  helper.KeyText(0) = name;
  helper.KeyValue(1) = number;
  helper.KeyValue(2) = 0;
  helper.ScriptEntry(op);
}

}  // namespace brenlo::manager
