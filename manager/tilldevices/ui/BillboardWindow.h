// The billboard editor's window: on each state's tab the layouts drawn as small previews side by side,
// each made of its area buttons where the till's second screen puts them, the option button under it
// and the chosen one framed; below them the content labels that are dragged onto the areas.
#pragma once
#include <map>

#include "manager/shell/ui/DetailWindow.h"

class QFrame;

namespace brenlo::manager {

class frmBillboardForm;

class BillboardWindow : public DetailWindow {
 public:
  explicit BillboardWindow(frmBillboardForm& form, QWidget* parent = nullptr);
  // The preview an area button stands in ("sscTR22": the trading page's second), else none.
  QFrame* Preview(const std::string& button) const;

 private:
  void MarkChosen();
  std::map<std::string, QFrame*> previews_;                 // by state and preview number ("TR2")
  std::map<const BoundControl*, QFrame*> options_;          // each option button's preview
};

// Installs the window maker of frmBillboard (after InstallDetailWindows: the work area is its).
void InstallTillDevicesWindows(QWidget* workArea);

}  // namespace brenlo::manager
