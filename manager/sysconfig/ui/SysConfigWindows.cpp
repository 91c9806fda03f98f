// The system configuration editors' windows.
#include "manager/sysconfig/ui/SysConfigWindows.h"

#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

void InstallSysConfigWindows(QWidget*) {
  for (const char* name : {"frmServer", "frmForex", "frmAttendance", "frmCfgSys"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
}

}  // namespace brenlo::manager
