// The till settings editor's first window.
#include "manager/tillconfig/ui/TillConfigWindows.h"

#include <QFrame>
#include <QScrollArea>
#include <QSignalBlocker>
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
    if (QTabWidget* tabs = Tabs()) {
      QSignalBlocker block(tabs);
      const int current = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        const QString caption = tabs->tabText(i);
        tabs->removeTab(i);
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        tabs->insertTab(i, scroll, caption);
      }
      tabs->setCurrentIndex(current);
    }
    resize(static_cast<int>(form.width / TwipsPerPixel()), static_cast<int>(form.height / TwipsPerPixel()));
    ShowControls();
  }
};

}  // namespace

void InstallTillConfigWindows(QWidget*) {
  SetDetailWindowMaker("frmCfgTill", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* { return new CfgTillWindow(f); }));
}

}  // namespace brenlo::manager
