// The departments' adapter.
#include "manager/catalogue/clsDepts.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/clsDB.h"

namespace brenlo::manager {

bool clsDepts::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  if (helper_.WillChangeRecord(reason, count, status, rs)) {
    helper_.KeyKind(0) = 0;
    helper_.KeyKind(1) = 0;
    helper_.KeyValue(0) = rs.Get("DptNo").AsI4();
    helper_.KeyValue(1) = 0;
    helper_.KeyValue(2) = 0;
    helper_.TableCode = 13;
    helper_.ScriptFile = (Session() ? Session()->SQLTarget() : std::string()) + "\\QuilDepts.SQL";
  }
  return false;
}

bool clsDepts::RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                                    ado::Recordset& rs) {
  return helper_.RecordChangeComplete(reason, count, error, status, rs);
}


void clsDepts::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, "SELECT * FROM Depts ORDER BY DptNo");
}

void clsDepts::ListViewAdjust() {
  if (MainFrame* f = Frame()) f->GridKeyColumns(0, "DptNo");
}

}  // namespace brenlo::manager
