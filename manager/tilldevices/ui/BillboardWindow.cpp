// The billboard editor's window.
#include "manager/tilldevices/ui/BillboardWindow.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "manager/tilldevices/clsBillboard.h"

namespace brenlo::manager {

namespace {

// In the order of the tabs. Each is the middle part of control names: "ssc" + "TR" + "2" + "2" is
// an area button of the second preview.
const char* const kStates[] = {"LO", "TR", "PY"};
constexpr int kPreviewWidth = 1785, kPreviewHeight = 1215;   // twips
constexpr int kStrip = 300;                                   // the 2-line display's strip
constexpr int kBorder = 3;                                    // pixels round a preview for its frame
int Px(int twips) { return twips / 10; }                      // the previews drawn half as large again

// Where an area of a layout lies in its preview, in twips.
QRect AreaRect(int layout, int area) {
  // below is what the strip leaves of the height: 1215 - 300 = 915.
  const int w = kPreviewWidth, h = kPreviewHeight, below = h - kStrip;
  switch (layout) {
    case 0: return {0, 0, w, h};
    // Layouts 1 and 2 split the height into 705 + 510 = 1215, with area 1 the taller part in both.
    case 1: return area == 1 ? QRect(0, 0, w, 705) : QRect(0, 705, w, 510);
    case 2: return area == 1 ? QRect(0, 510, w, 705) : QRect(0, 0, w, 510);
    case 3:
    case 4: {
      // Side by side in the proportions 915 : 945 (layout 3) and 885 : 945 (layout 4).
      const int left = w * (layout == 3 ? 915 : 885) / (layout == 3 ? 1860 : 1830);
      // Layout 3 has its strip on top, so the two lower areas start at 300; layout 4 has it at the
      // bottom, from 915 on.
      const int top = layout == 3 ? kStrip : 0;
      if (area == 1) return {0, layout == 3 ? 0 : below, w, kStrip};
      // Area 3 takes w - left and not a proportion of its own, so rounding leaves no gap. For
      // layout 3 left is 1785 * 915 / 1860 = 878, which leaves 907.
      return area == 2 ? QRect(0, top, left, below) : QRect(left, top, w - left, below);
    }
    case 5: return area == 1 ? QRect(0, 0, w, kStrip) : QRect(0, kStrip, w, below);
    default: return area == 1 ? QRect(0, below, w, kStrip) : QRect(0, 0, w, below);
  }
}

}  // namespace

// Rearranges widgets that already exist: each is looked up through the form by control name and
// moved into its place here. A control or widget that is not found is passed over.
BillboardWindow::BillboardWindow(frmBillboardForm& form, QWidget* parent) : DetailWindow(form, parent) {
  QTabWidget* tabs = Tabs();
  for (int state = 0; state < 3 && tabs && state < tabs->count(); ++state) {
    QWidget* page = tabs->widget(state);
    auto* pageLayout = qobject_cast<QFormLayout*>(page->layout());
    if (!pageLayout) continue;
    const std::string s = kStates[state];
    auto* layouts = new QGroupBox("select a layout", page);
    auto* row = new QHBoxLayout(layouts);
    for (int preview = 1; preview <= (state == 0 ? 3 : 4); ++preview) {
      // The first tab shows layouts 0 to 2 and the other two show 3 to 6: there preview 1 is
      // layout 3 and preview 4 is layout 6.
      const int layout = state == 0 ? preview - 1 : preview + 2;
      auto* column = new QVBoxLayout;
      auto* frame = new QFrame(layouts);
      frame->setFixedSize(Px(kPreviewWidth) + 2 * kBorder, Px(kPreviewHeight) + 2 * kBorder);
      previews_[s + std::to_string(preview)] = frame;
      for (int area = 1; area <= 3; ++area) {
        const BoundControl* c = form.Control("ssc" + s + std::to_string(preview) + std::to_string(area));
        QWidget* button = c ? Widget(*c) : nullptr;
        if (!button) continue;
        button->setParent(frame);
        // Edges converted, not sizes, so that neighbouring areas meet.
        const QRect r = AreaRect(layout, area);
        // In layout 3 area 2 ends at 878 twips, pixel 87, and area 3 runs from there to pixel 178,
        // 91 wide. Its 907 twips converted alone would give 90 and leave a gap of one pixel.
        button->setGeometry(kBorder + Px(r.x()), kBorder + Px(r.y()), Px(r.x() + r.width()) - Px(r.x()),
                            Px(r.y() + r.height()) - Px(r.y()));
        QFont small = button->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        button->setFont(small);
      }
      column->addWidget(frame);
      // Option buttons are indexed from 0, previews from 1.
      if (const BoundControl* o = form.Control("opt" + s, preview - 1))
        if (QWidget* option = Widget(*o)) {
          option->setParent(layouts);
          column->addWidget(option, 0, Qt::AlignHCenter);
          options_[o] = frame;
        }
      row->addLayout(column);
    }
    row->addStretch();
    auto* contents = new QGroupBox("drag and drop content to layout area", page);
    auto* labels = new QHBoxLayout(contents);
    // Left to right: Empty, Image, Website, Slide Show, Video and, while trading and paying, Receipt window.
    for (int code : {0, 4, 3, 1, 2, 6}) {
      const BoundControl* c = form.Control("lab" + s, code);
      QWidget* label = c ? Widget(*c) : nullptr;
      if (!label) continue;
      auto* tile = new QFrame(contents);
      // Without this the tile would not paint the green set in its palette.
      tile->setAutoFillBackground(true);
      QPalette green = tile->palette();
      green.setColor(QPalette::Window, QColor(128, 255, 128));
      tile->setPalette(green);
      auto* inTile = new QHBoxLayout(tile);
      inTile->setContentsMargins(8, 4, 8, 4);
      label->setParent(tile);
      label->setCursor(Qt::OpenHandCursor);
      inTile->addWidget(label);
      labels->addWidget(tile);
    }
    labels->addStretch();
    pageLayout->addRow(layouts);
    pageLayout->addRow(contents);
  }
  // The commands from left to right: New, Update, Restore, Delete, Cancel, then Close.
  const BoundControl* restore = form.Control("cmdCommands", 3);
  const BoundControl* del = form.Control("cmdCommands", 2);
  QWidget* restoreButton = restore ? Widget(*restore) : nullptr;
  QWidget* deleteButton = del ? Widget(*del) : nullptr;
  for (int i = 0; restoreButton && deleteButton && layout() && i < layout()->count(); ++i)
    if (auto* bar = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); bar && bar->indexOf(restoreButton) >= 0) {
      // Taken out first, so that Delete's position is read from the bar as it then stands; Restore
      // goes in just before it.
      bar->removeWidget(restoreButton);
      bar->insertWidget(bar->indexOf(deleteButton), restoreButton);
    }
  // Each showing of the form frames the chosen layouts again.
  form.changed = [this] {
    ShowControls();
    MarkChosen();
  };
  ShowControls();
  MarkChosen();
  ScrollPages();   // four previews side by side are wider than the work area of 1280 x 800
}

QFrame* BillboardWindow::Preview(const std::string& button) const {
  // A shorter name cannot hold the three letters, the state and the preview number. "sscTR22"
  // gives "TR2"; the area digit is not looked at.
  if (button.size() < 6) return nullptr;
  const auto it = previews_.find(button.substr(3, 3));
  return it == previews_.end() ? nullptr : it->second;
}

void BillboardWindow::MarkChosen() {
  for (const auto& [option, frame] : options_) {
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The chosen frame is as thick as the margin left round the areas, 3 pixels, so it does not
    // run over the buttons.
    frame->setLineWidth(option->value ? kBorder : 1);
  }
}

void InstallTillDevicesWindows(QWidget*) {
  // The cast to frmBillboardForm is unchecked and relies on the maker being called for the form of
  // this name alone.
  SetDetailWindowMaker("frmBillboard", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* {
                         return new BillboardWindow(static_cast<frmBillboardForm&>(f));
                       }));
}

}  // namespace brenlo::manager
