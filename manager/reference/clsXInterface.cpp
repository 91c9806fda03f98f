// The external-interface settings' adapter.
#include "manager/reference/clsXInterface.h"

#include "manager/reference/ReferenceFamily.h"
#include "manager/shell/ado/Ado.h"
#include "manager/sysconfig/SysConfigFamily.h"

namespace brenlo::manager {

clsXInterface::clsXInterface() : clsCatalogueAdapter(*FindReferenceMember("clsXInterface")) {}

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
  frmXInterface2015Form& f = Settings();
  f.sInitialTab = initialTab_;
  clsCatalogueAdapter::DetailShow(rs);
  // The settings row of another number is shown, not edited; no row is ever added or deleted here.
  if (!editable_) f.EnableEditControls(false);
  for (BoundControl* b : f.cmdCommands)
    if (b && (b->tip == "new" || b->tip == "delete")) b->enabled = false;
  if (f.changed) f.changed();
}

}  // namespace brenlo::manager
