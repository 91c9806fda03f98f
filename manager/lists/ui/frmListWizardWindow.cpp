// The new-list wizard's window: the form's frames one step at a time, the palette's swatches in their
// rows of twenty (as the key-list editor's), dragged onto the sample.
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "manager/lists/frmListWizard.h"
#include "manager/lists/ui/ListWindows.h"
#include "manager/shell/ui/DetailWindow.h"

namespace brenlo::manager {

namespace {

class frmListWizardWindow : public OwningWindow {
 public:
  explicit frmListWizardWindow(std::unique_ptr<frmListWizardForm> form, QWidget* parent)
      : OwningWindow(std::unique_ptr<DetailForm>(form.release()), parent) {
    // Room for the largest step (the palette), so that the window keeps its size from step to step.
    setMinimumSize(640, 480);
    // The three screen pictures side by side, their areas tall enough to read.
    if (auto* areas = findChild<QGroupBox*>("fram1"); areas && qobject_cast<QFormLayout*>(areas->layout())) {
      auto* rows = static_cast<QFormLayout*>(areas->layout());
      auto* side = new QHBoxLayout;
      for (QGroupBox* picture : areas->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        rows->takeRow(picture);
        side->addWidget(picture);
      }
      rows->addRow(side);
      for (int i = 0; i <= 20; ++i)
        if (BoundControl* c = Form().Control("btnStyle", i))
          if (QWidget* b = Widget(*c)) b->setMinimumHeight(24);
    }
    auto* palette = findChild<QGroupBox*>("framCol");
    if (!palette) return;
    palette->setObjectName("fmeCol");
    // The frame's rows become a grid: row 1 holds 1 to 19 from column 1, rows "20", "40" and "60" the rest.
    std::vector<QWidget*> swatches(65, nullptr);
    for (int n = 1; n <= 64; ++n)
      if (BoundControl* c = Form().Control("labCol", n)) swatches[static_cast<size_t>(n)] = Widget(*c);
    delete palette->layout();
    auto* grid = new QGridLayout(palette);
    grid->setSpacing(2);
    for (int j = 1; j <= 19; ++j) grid->addWidget(new QLabel(QString::number(j), palette), 0, j + 1);
    for (int k = 1; k <= 3; ++k) grid->addWidget(new QLabel(QString::number(20 * k), palette), k + 1, 0);
    for (int n = 1; n <= 64; ++n) {
      QWidget* s = swatches[static_cast<size_t>(n)];
      if (!s) continue;
      s->setMinimumSize(18, 18);
      grid->addWidget(s, n / 20 + 1, n % 20 + 1);
    }
  }
};

}  // namespace

QWidget* MakeListForm(const std::string& name, QWidget* mainWindow) {
  if (name == "frmStyles") return MakeStylesWindow(mainWindow);
  if (name != "frmListWizard") return nullptr;
  auto* w = new frmListWizardWindow(std::make_unique<frmListWizardForm>(), mainWindow);
  w->setAttribute(Qt::WA_DeleteOnClose);
  return w;
}

}  // namespace brenlo::manager
