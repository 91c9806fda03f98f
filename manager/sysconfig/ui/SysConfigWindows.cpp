// The system configuration editors' windows.
#include "manager/sysconfig/ui/SysConfigWindows.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/PaletteView.h"
#include "manager/sysconfig/clsCfgSys.h"

namespace brenlo::manager {

namespace {

// The system settings: the frame's window with the palette on its "Colours" tab, left of the frame
// "Restore factory settings".
class frmCfgSysWindow : public DetailWindow {
 public:
  // The page is found by its tab caption and the box by its title, so both texts must match what
  // the form shows. Without the page or its form layout the constructor returns early: palette_
  // stays null, no hook is set, and the window works as a plain detail window.
  explicit frmCfgSysWindow(frmCfgSysForm& form) : DetailWindow(form), sys_(form) {
    QWidget* page = nullptr;
    for (int i = 0; Tabs() && i < Tabs()->count(); ++i)
      if (Tabs()->tabText(i) == "Colours") page = Tabs()->widget(i);
    auto* rows = page ? qobject_cast<QFormLayout*>(page->layout()) : nullptr;
    if (!rows) return;
    palette_ = new PaletteView;
    auto* beside = new QWidget;
    auto* line = new QHBoxLayout(beside);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(palette_);
    for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
      int row = -1;
      QFormLayout::ItemRole role;
      // A box outside this layout leaves row at -1, which the test below skips.
      rows->getWidgetPosition(box, &row, &role);
      if (box->title() != "Restore factory settings" || row < 0) continue;
      // takeRow hands the widgets back undeleted, where removeRow would destroy the box that is
      // added again here.
      rows->takeRow(row);
      line->addWidget(box, 0, Qt::AlignTop);
    }
    rows->insertRow(0, beside);
    if (QWidget* factory = Widget(*form.Control("labFactCol"))) factory->setMinimumSize(44, 30);
    palette_->onClick = [this](int n) { sys_.SwatchClicked(n); };
    palette_->onDoubleClick = [this](int n) {
      sys_.SwatchClicked(n);
      sys_.PickColour();
    };
    // The form keeps this callback, which points into the window, so detaching has to clear it.
    form.paletteShown = [this] { palette_->Paint(sys_.MarkedSlot); };
    onDetach = [this] { sys_.paletteShown = nullptr; };
  }

 private:
  frmCfgSysForm& sys_;
  PaletteView* palette_ = nullptr;
};

}  // namespace

void InstallSysConfigWindows(QWidget*) {
  for (const char* name : {"frmServer", "frmForex", "frmAttendance"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
  SetDetailWindowMaker("frmCfgSys", DetailWindowMakerOf([](DetailForm& f) {
                         // The cast is unchecked: the name "frmCfgSys" must stand for a
                         // frmCfgSysForm only.
                         return new frmCfgSysWindow(static_cast<frmCfgSysForm&>(f));
                       }));
}

}  // namespace brenlo::manager
