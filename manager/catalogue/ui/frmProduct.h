// The product window: the frame's window over the product form, with its tab and button pictures,
// the Links tab's product tree, the printer image's preview and the activation that loads the search
// list and the tree.
#pragma once
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

class frmProductForm;
class DragTreeView;

class frmProduct : public DetailWindow {
 public:
  explicit frmProduct(frmProductForm& form, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  frmProductForm& product_;
  DragTreeView* tree_ = nullptr;
};

// Installs the window maker of the product form (after InstallDetailWindows: the work area is its).
void InstallProductForm(QWidget* workArea);

}  // namespace brenlo::manager
