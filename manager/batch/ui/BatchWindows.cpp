// The batch editors' windows: the frame's detail window over each form, its field tree given room.
#include "manager/batch/ui/BatchWindows.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QTreeWidget>

#include <map>

#include "manager/batch/frmBatchProductsEdit.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/MainGridView.h"

namespace brenlo::manager {

namespace {

class BatchWindow : public DetailWindow {
 public:
  explicit BatchWindow(DetailForm& form) : DetailWindow(form) {
    // The tills' tree has a hundred columns or more: it scrolls within a window that fits the screen.
    for (QTreeWidget* tree : findChildren<QTreeWidget*>("tvwFields")) tree->setMinimumHeight(260);
    setMaximumHeight(720);
    setMinimumWidth(static_cast<int>(form.width / TwipsPerPixel()) * 2 / 3);
    resize(static_cast<int>(form.width / TwipsPerPixel()), static_cast<int>(form.height / TwipsPerPixel()));
    ShowControls();
  }
};

// The wizard: its pages are its frames, each shown while it holds a control shown; the entry page's
// rows stand in a grid of their own, a row label beside each control placed for the product shown.
class ProductEditWindow : public DetailWindow {
 public:
  explicit ProductEditWindow(frmBatchProductsEditForm& form) : DetailWindow(form), wizard_(form) {
    for (QTreeWidget* tree : findChildren<QTreeWidget*>("tvwFields")) tree->setMinimumHeight(300);
    // The titled frames by their titles; the entry page's frame by its name (it has no title).
    for (QGroupBox* box : findChildren<QGroupBox*>())
      frames_[box->objectName().isEmpty() ? box->title().toStdString() : box->objectName().toStdString()] = box;
    if (QGroupBox* data = findChild<QGroupBox*>("framData")) {
      data->setFlat(true);
      auto* area = new QWidget(data);
      grid_ = new QGridLayout(area);
      auto* rows = static_cast<QFormLayout*>(data->layout());
      for (const auto& c : form.Controls()) {
        if (c->frame != "framData") continue;
        QWidget* w = Widget(*c);
        if (!w) continue;
        rows->takeRow(w);
        w->setParent(area);
      }
      rows->addRow(area);
    }
    form.changed = [this] { Refresh(); };
    form.rowsChanged = [this] { Refresh(); };
    onDetach = [&form] { form.rowsChanged = nullptr; };
    setMinimumWidth(static_cast<int>(form.width / TwipsPerPixel()) * 2 / 3);
    resize(static_cast<int>(form.width / TwipsPerPixel()), static_cast<int>(form.height / TwipsPerPixel()));
    Refresh();
  }

 private:
  void Refresh() {
    if (Detached()) return;
    ShowControls();
    std::map<std::string, bool> shown;
    for (const auto& c : wizard_.Controls()) shown[c->frame] = shown[c->frame] || c->visible;
    for (const auto& [title, box] : frames_) box->setVisible(shown[title]);
    if (!grid_) return;
    while (QLayoutItem* item = grid_->takeAt(0)) delete item;
    auto place = [this](BoundControl* c, int row, int column) {
      if (QWidget* w = c ? Widget(*c) : nullptr) grid_->addWidget(w, row, column);
    };
    place(wizard_.labDatalab[0], 0, 0);
    place(&wizard_.txtPLU, 0, 1);
    place(wizard_.labDatalab[1], 1, 0);
    place(&wizard_.txtDescription, 1, 1);
    int row = 2;
    for (const frmBatchProductsEditForm::FieldRow& r : wizard_.rows) {
      place(r.label, row, 0);
      place(r.control, row, 1);
      place(r.spinner, row, 2);
      ++row;
    }
  }
  frmBatchProductsEditForm& wizard_;
  std::map<std::string, QGroupBox*> frames_;
  QGridLayout* grid_ = nullptr;
};

}  // namespace

void InstallBatchWindows(QWidget*) {
  SetDetailWindowMaker("frmBatch", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* { return new BatchWindow(f); }));
  SetDetailWindowMaker("frmBatchProductsEdit", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* {
                         return new ProductEditWindow(static_cast<frmBatchProductsEditForm&>(f));
                       }));
}

}  // namespace brenlo::manager
