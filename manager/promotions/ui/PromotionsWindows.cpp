// The promotion editors' windows.
#include "manager/promotions/ui/PromotionsWindows.h"

#include <QFormLayout>

#include "manager/promotions/frmPromoPackage.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/DragTreeView.h"

namespace brenlo::manager {

namespace {

// The package editor's window: the picker tree in the frame beside the deals.
class frmPromoPackage : public DetailWindow {
 public:
  // The tree is put in at the row of the deals, which moves them down by one. If the deals have no
  // widget or their parent has no form layout, no tree is made and tree_ stays null.
  explicit frmPromoPackage(frmPromoPackageForm& form) : DetailWindow(form) {
    if (QWidget* deals = Widget(form.ugDeals))
      if (auto* rows = qobject_cast<QFormLayout*>(deals->parentWidget()->layout())) {
        int row = -1;
        QFormLayout::ItemRole role;
        rows->getWidgetPosition(deals, &row, &role);
        tree_ = new DragTreeView(form.sst1, deals->parentWidget());
        // A row of -1 means the layout did not find the deals, and the tree then goes at the end.
        rows->insertRow(row < 0 ? rows->rowCount() : row, tree_);
      }
    // The tree works on the form's sst1, so it has to let go of it when the window is detached.
    onDetach = [this] {
      if (tree_) tree_->Forget();
    };
  }

 private:
  DragTreeView* tree_ = nullptr;
};

}  // namespace

void InstallPromotionsWindows(QWidget*) {
  for (const char* name : {"frmPromos2015", "frmTimePlan", "frmTimePlanEntry"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
  // The cast relies on this name belonging to a frmPromoPackageForm.
  SetDetailWindowMaker("frmPromoPackage", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* {
                         return new frmPromoPackage(static_cast<frmPromoPackageForm&>(f));
                       }));
}

}  // namespace brenlo::manager
