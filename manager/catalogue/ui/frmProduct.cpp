// The product window.
#include "manager/catalogue/ui/frmProduct.h"

#include <QBitmap>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QPixmap>

#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

frmProduct::frmProduct(frmProductForm& form, QWidget* parent) : DetailWindow(form, parent), product_(form) {
  form.Timer1.Stop();
  if (MainFrame* f = Frame()) f->Forms().SetLogoPanelVisible(false);
  // The Prices tab's picture: the first of the program folder's two that loads.
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& file : {dir + "/PRICE.BMP", dir + "/IMAGES/PRICE.BMP"}) {
    QPixmap picture;
    if (!QFile::exists(file) || !picture.load(file)) continue;
    // Magenta is the pictures' see-through colour.
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
    if (Tabs()) Tabs()->setTabIcon(1, QIcon(picture));
    break;
  }
  ScrollPages();   // the General tab is taller than a work area of 1280 x 800
  product_.Activate();
}

void frmProduct::changeEvent(QEvent* e) {
  if (!Detached() && e->type() == QEvent::ActivationChange && isActiveWindow()) product_.Activate();
  DetailWindow::changeEvent(e);
}

void InstallProductForm(QWidget*) {
  SetDetailWindowMaker("frmProduct", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* {
                         return new frmProduct(static_cast<frmProductForm&>(f));
                       }));
}

}  // namespace brenlo::manager
