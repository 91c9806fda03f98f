// The reference-table editors' windows.
#include "manager/reference/ui/ReferenceWindows.h"

#include "manager/reference/ui/frmAbout.h"
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

void InstallReferenceWindows(QWidget*) {
  for (const char* name : {"frmPayMethod", "frmAnalysis"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
}

QWidget* MakeReferenceForm(const std::string& name, QWidget* mainWindow) {
  if (name != "frmAbout") return nullptr;
  // Loaded anew on every opening: both texts are set again.
  auto* about = new frmAbout(mainWindow);
  about->setModal(true);
  about->setWindowFlag(Qt::Dialog);
  about->setAttribute(Qt::WA_DeleteOnClose);
  return about;
}

}  // namespace brenlo::manager
