// The reference-table editors' windows.
#include "manager/reference/ui/ReferenceWindows.h"

#include <memory>

#include "manager/reference/frmMiscellaneous1.h"
#include "manager/reference/frmPOSUserMenu.h"
#include "manager/reference/ui/frmAbout.h"
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

// Supplies the windows of the reference editors in two ways. Detail forms get a maker registered
// under their name, and that maker wraps a form it receives by reference. The other windows are
// built on request by MakeReferenceForm.
void InstallReferenceWindows(QWidget*) {
  for (const char* name : {"frmPayMethod", "frmAnalysis", "frmXInterface2015"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
}

QWidget* MakeReferenceForm(const std::string& name, QWidget* mainWindow) {
  if (name == "frmPOSUserMenu") {
    // The form moves into its window and goes with it. Closing deletes the window, so a caller
    // must not use the pointer afterwards.
    auto* w = new OwningWindow(std::make_unique<frmPOSUserMenuForm>(), mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
  }
  if (name == "frmMiscellaneous1") {
    auto* w = new OwningWindow(std::make_unique<frmMiscellaneous1Form>(), mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
  }
  if (name != "frmAbout") return nullptr;
  // Loaded anew on every opening: both texts are set again.
  auto* about = new frmAbout(mainWindow);
  // Set before the caller shows the dialog, as Qt applies modality on showing.
  about->setModal(true);
  about->setWindowFlag(Qt::Dialog);
  about->setAttribute(Qt::WA_DeleteOnClose);
  return about;
}

}  // namespace brenlo::manager
