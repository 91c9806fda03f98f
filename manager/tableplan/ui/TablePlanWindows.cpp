// The table plan, customers and rooms editors' windows.
#include "manager/tableplan/ui/TablePlanWindows.h"

#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

void InstallTablePlanWindows(QWidget*) {
  for (const char* name : {"frmTableAreas", "frmTableGroupAreas", "frmRooms", "frmAllergies", "frmCustomer",
                           "frmTableStatusLevels2015"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
}

}  // namespace brenlo::manager
