// The till settings' adapter.
#include "manager/tillconfig/clsCfgTill.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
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


void clsCfgTill::ListLoad(const brenlo::sql::Variant& p) {
  part_ = p.IsEmpty() || p.IsNull() ? 1 : p.AsI4();
  if (MainFrame* f = Frame()) f->GridLoad(*this, "SELECT * FROM CfgTills ORDER BY TillNo");
}

void clsCfgTill::DetailShow(ado::Recordset& rs) {
  static bool logged = false;
  if (!logged) LogPrintf("clsCfgTill: the detail forms of the till settings are not available in this build");
  logged = true;
  if (MainFrame* f = Frame()) {
    std::string till;
    try {
      till = rs.Get("TillNo").AsText();
    } catch (const std::exception&) {
    }
    f->calls.push_back("DetailShow clsCfgTill part " + std::to_string(part_) + " " + till);
    // Its window says that the form is not there, not only the log.
    f->Forms().OpenForm(part_ == 2 ? "frmCfgTill2" : "frmCfgTill", kFormPlain, part_);
  }
}

std::unique_ptr<clsDBTable> CreateTillConfigAdapter(const std::string& className) {
  if (className == "clsCfgTill") return std::make_unique<clsCfgTill>();
  return nullptr;
}

void clsCfgTill::ListViewAdjust() {
  if (MainFrame* f = Frame()) f->GridKeyColumns(0, "TillNo");
}

}  // namespace brenlo::manager
