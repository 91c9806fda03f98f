// The small catalogue editors' windows.
#include "manager/catalogue/ui/CatalogueWindows.h"

#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>

#include "manager/catalogue/frmMacHelp.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/MainGridView.h"

namespace brenlo::manager {

namespace {

// The macro reference: the command captions bold in two columns of seven; placed below the middle
// of the macro window and kept above the other windows.
class frmMacHelpWindow : public DetailWindow {
 public:
  explicit frmMacHelpWindow(frmMacHelpForm& form) : DetailWindow(form) {
    QTabWidget* tabs = Tabs();
    if (!tabs) return;
    for (int i = 0; i < tabs->count(); ++i) tabs->tabBar()->setTabData(i, QString(frmMacHelpForm::TabKey(i)));
    QWidget* page = tabs->widget(0);
    auto* rows = page ? qobject_cast<QFormLayout*>(page->layout()) : nullptr;
    if (!rows) return;
    auto* grid = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
      QWidget* label = Widget(*form.labHelp[i]);
      if (!label) continue;
      int row = -1;
      QFormLayout::ItemRole role;
      rows->getWidgetPosition(label, &row, &role);
      if (row >= 0) rows->takeRow(row);
      QFont bold = label->font();
      bold.setBold(true);
      label->setFont(bold);
      grid->addWidget(label, i / 2, i % 2);
    }
    rows->insertRow(0, grid);
    QPointer<frmMacHelpWindow> self(this);
    const long top = form.placeTop;
    QTimer::singleShot(0, this, [self, top] {
      auto* sub = self ? qobject_cast<QMdiSubWindow*>(self->parentWidget()) : nullptr;
      if (!sub) return;
      sub->setWindowFlags(sub->windowFlags() | Qt::WindowStaysOnTopHint);
      sub->move(sub->x(), static_cast<int>(top / TwipsPerPixel()));
      sub->show();
    });
  }
};

}  // namespace

void InstallCatalogueWindows(QWidget*) {
  for (const char* name : {"frmFunction", "frmTable", "frmPaidio", "frmModifier", "frmMacro"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
  SetDetailWindowMaker("frmMacHelp", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* {
                         return new frmMacHelpWindow(static_cast<frmMacHelpForm&>(f));
                       }));
}

}  // namespace brenlo::manager
