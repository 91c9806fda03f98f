// The promotion editors' windows.
#include "manager/promotions/ui/PromotionsWindows.h"

#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

void InstallPromotionsWindows(QWidget*) {
  for (const char* name : {"frmPromos2015", "frmTimePlan", "frmTimePlanEntry"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
}

}  // namespace brenlo::manager
