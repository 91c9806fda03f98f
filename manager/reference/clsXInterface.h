// The external-interface settings: the system settings row of CfgSys (key Numb), listed whole and
// scripted as SQL text into "\QuilCfgSys.SQL", edited in frmXInterface2015. The list parameter is kept
// as the page the settings open on; only the row numbered 1 is editable.
#pragma once
#include "manager/catalogue/CatalogueAdapter.h"
#include "manager/reference/frmXInterface2015.h"

namespace brenlo::manager {

class clsXInterface : public clsCatalogueAdapter {
 public:
  clsXInterface();
  // Keeps the parameter as the initial tab, makes sure of the row numbered 1 (scripted for the tills
  // when it was added), then lists.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void DetailShow(ado::Recordset& rs) override;
  const std::string& InitialTab() const { return initialTab_; }
  // Whether the row last opened may be edited (the row numbered 1 only).
  bool Editable() const { return editable_; }
  frmXInterface2015Form& Settings() { return static_cast<frmXInterface2015Form&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmXInterface2015Form>(); }

 private:
  std::string initialTab_;
  bool editable_ = false;
};

}  // namespace brenlo::manager
