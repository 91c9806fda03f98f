// The external-interface settings' adapter.
#include "manager/reference/clsXInterface.h"

#include "manager/reference/ReferenceFamily.h"
#include "manager/shell/ado/Ado.h"
#include "manager/sysconfig/SysConfigFamily.h"

namespace brenlo::manager {

clsXInterface::clsXInterface() : clsFormlessAdapter(*FindReferenceMember("clsXInterface"), "frmXInterface2015") {}

void clsXInterface::ListLoad(const brenlo::sql::Variant& listParameter) {
  initialTab_ = listParameter.IsNull() || listParameter.IsEmpty() ? std::string() : listParameter.AsText();
  EnsureSystemRow();
  LoadList("SELECT * FROM CfgSys ORDER BY Numb");
}

void clsXInterface::DetailShow(ado::Recordset& rs) {
  editable_ = false;
  try {
    editable_ = rs.IsOpen() && !rs.IsEOF() && rs.Get("Numb").AsI4() == 1;
  } catch (const std::exception&) {
  }
  clsFormlessAdapter::DetailShow(rs);
}

}  // namespace brenlo::manager
