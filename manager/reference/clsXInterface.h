// The external-interface settings: the system settings row of CfgSys (key Numb), listed whole and
// scripted as SQL text into "\QuilCfgSys.SQL". The list parameter is kept as the tab the settings open
// on; only the row numbered 1 is editable. The settings editor is not in this build, so a row opens
// nothing.
#pragma once
#include "manager/offers/OffersFamily.h"

namespace brenlo::manager {

class clsXInterface : public clsFormlessAdapter {
 public:
  clsXInterface();
  // Keeps the parameter as the initial tab, makes sure of the row numbered 1 (scripted for the tills
  // when it was added), then lists.
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void DetailShow(ado::Recordset& rs) override;
  void ATabClose() override {}
  const std::string& InitialTab() const { return initialTab_; }
  // Whether the row last opened may be edited (the row numbered 1 only).
  bool Editable() const { return editable_; }

 private:
  std::string initialTab_;
  bool editable_ = false;
};

}  // namespace brenlo::manager
