// The departments' adapter.
#include "manager/catalogue/clsDepts.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/sql/Connection.h"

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


void clsDepts::AfterInsert(GridRow* row) {
  int32_t dept = 1, group = 0;
  // A failed read ends the reading; the row still takes what was found.
  try {
    brenlo::sql::Connection& c = Module1().SharedConnection->Sql();
    const ado::Variant top = c.QueryValue("SELECT MAX(DptNo) FROM Depts");
    if (!top.IsNull() && !top.IsEmpty()) dept = top.AsI4() + 1;
    const ado::Variant lowest = c.QueryValue("SELECT MIN(GrpNo) FROM Groups WHERE GrpNo>0");
    group = lowest.IsNull() || lowest.IsEmpty() ? 1 : lowest.AsI4();
  } catch (const std::exception& e) {
    LogPrintf("clsDepts::AfterInsert: %s", e.what());
  }
  if (!row) return;
  if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
  row->SetCell("DptNo", ado::Variant::FromI4(dept));
  row->SetCell("GrpNo", ado::Variant::FromI4(group));
}

void clsDepts::ListLoad(const brenlo::sql::Variant&) {
  if (MainFrame* f = Frame()) f->GridLoad(*this, "SELECT * FROM Depts ORDER BY DptNo");
}

void clsDepts::ListViewAdjust() {
  if (MainFrame* f = Frame()) f->GridKeyColumns(0, "DptNo");
}

}  // namespace brenlo::manager
