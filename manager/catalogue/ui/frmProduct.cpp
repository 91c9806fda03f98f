// The product window.
#include "manager/catalogue/ui/frmProduct.h"

#include <QBitmap>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "manager/catalogue/clsProducts.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/ui/DragTreeView.h"

namespace brenlo::manager {

namespace {

// A picture of the program's folder with magenta see-through; null when it cannot be read.
QPixmap ProgramPicture(const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath();
  for (const QString& file : {dir + "/" + name, dir + "/IMAGES/" + name}) {
    QPixmap picture;
    if (!QFile::exists(file) || !picture.load(file)) continue;
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
    return picture;
  }
  return {};
}

}  // namespace

frmProduct::frmProduct(frmProductForm& form, QWidget* parent) : DetailWindow(form, parent), product_(form) {
  form.Timer1.Stop();
  if (MainFrame* f = Frame()) f->Forms().SetLogoPanelVisible(false);
  // The Prices tab's picture: the first of the program folder's two that loads.
  if (const QPixmap price = ProgramPicture("PRICE.BMP"); !price.isNull() && Tabs()) Tabs()->setTabIcon(1, QIcon(price));
  // The pick buttons and the spin list's close button carry their pictures.
  const QPixmap pick = ProgramPicture("DCPICK1.BMP"), close = ProgramPicture("DCPICK2.BMP");
  // The pick buttons are two-state: down while their spin list is open.
  for (BoundControl* b : form.rib1)
    if (auto* button = qobject_cast<QPushButton*>(Widget(*b))) {
      button->setCheckable(true);
      if (!pick.isNull()) button->setIcon(QIcon(pick));
    }
  if (auto* button = qobject_cast<QPushButton*>(Widget(form.rib2)); button && !close.isNull()) button->setIcon(QIcon(close));
  // The Links tab's product tree, above the tied list.
  if (auto* list = Widget(form.ugPLUTied)) {
    if (auto* rows = qobject_cast<QFormLayout*>(list->parentWidget()->layout())) {
      int row = -1;
      QFormLayout::ItemRole role;
      rows->getWidgetPosition(list, &row, &role);
      tree_ = new DragTreeView(form.sstp1, list->parentWidget());
      rows->insertRow(row < 0 ? rows->rowCount() : row, tree_);
    }
  }
  // The printer image's preview: what Qt's image readers take; anything else leaves it empty.
  form.canShowPicture = [](const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    return reader.canRead();
  };
  if (auto* preview = qobject_cast<QLabel*>(Widget(form.Image1))) {
    preview->setMinimumSize(120, 80);
    BoundControl& image = form.Image1;
    image.repaint = [preview, &image] {
      QPixmap picture;
      if (!image.text.empty()) picture.load(QString::fromStdString(image.text));
      preview->setPixmap(picture);
      preview->setVisible(image.visible);
    };
  }
  onDetach = [this] {
    if (tree_) tree_->Forget();
    product_.canShowPicture = nullptr;
  };
  ScrollPages();   // the General tab is taller than a work area of 1280 x 800
  product_.Activate();
  product_.ShowKPImage();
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
