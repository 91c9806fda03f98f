// The till settings editor's first window.
#include "manager/tillconfig/ui/TillConfigWindows.h"

#include <QTabWidget>

#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/MainGridView.h"

namespace brenlo::manager {

namespace {

// The sixteen tabs hold more than a screen's height: each scrolls inside the window, which opens at the
// form's own size, so that the commands below the tabs stay in sight.
class CfgTillWindow : public DetailWindow {
 public:
  explicit CfgTillWindow(DetailForm& form) : DetailWindow(form) {
    ScrollPages();
    resize(static_cast<int>(form.width / TwipsPerPixel()), static_cast<int>(form.height / TwipsPerPixel()));
    ShowControls();
  }
};

}  // namespace

void InstallTillConfigWindows(QWidget*) {
  SetDetailWindowMaker("frmCfgTill", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* { return new CfgTillWindow(f); }));
}

}  // namespace brenlo::manager
