// The till settings editor's first window.
#include "manager/tillconfig/ui/TillConfigWindows.h"

#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

void InstallTillConfigWindows(QWidget*) {
  SetDetailWindowMaker("frmCfgTill", DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
}

}  // namespace brenlo::manager
