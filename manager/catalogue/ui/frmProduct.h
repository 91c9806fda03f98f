// The product window: the frame's window over the product form, with its tab pictures and the
// activation that sets the defaults row's number.
#pragma once
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

class frmProductForm;

class frmProduct : public DetailWindow {
 public:
  explicit frmProduct(frmProductForm& form, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  frmProductForm& product_;
};

// Installs the window maker of the product form (after InstallDetailWindows: the work area is its).
void InstallProductForm(QWidget* workArea);

}  // namespace brenlo::manager
