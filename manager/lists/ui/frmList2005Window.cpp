#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "manager/lists/frmList2005.h"
#include "manager/lists/ui/ListWindows.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/ToolMenu.h"

namespace brenlo::manager {

namespace {

QColor ColourOf(int n) {
  const int32_t v = n >= 1 && n <= 100 ? Module1().Colours[n] : 0;   // 0x00BBGGRR
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

class frmList2005Window : public DetailWindow {
 public:
  explicit frmList2005Window(frmList2005& form) : DetailWindow(form), list_(form) {
    // The preview: the engine's screen is a child of framList inside the scroll area SSScroll1.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("SSScroll1");
    frame_ = new QWidget;
    frame_->setObjectName("framList");
    frame_->resize(17000 / 15, 11500 / 15);
    scroll_->setWidget(frame_);
    scroll_->setMinimumSize(640, 420);
    if (auto* all = qobject_cast<QVBoxLayout*>(layout())) all->insertWidget(1, scroll_, 1);
    form.framList = frame_;
    form.scrollWidth = scroll_->viewport()->width();
    form.scrollHeight = scroll_->viewport()->height();
    form.previewSized = [this] { frame_->resize(list_.frameWidth, list_.frameHeight); };
    form.popupMenu = [this] { PopUp(); };
    // The window lets go of the form while it still stands (a closed adapter deletes it before the window).
    onDetach = [this] {
      list_.framList = nullptr;
      list_.previewSized = nullptr;
      list_.popupMenu = nullptr;
    };
    BuildPalette();
    // The tab pages scroll, so that the window fits a screen of 800 lines with its commands in sight.
    ScrollPages();
    auto shown = form.changed;
    // The colours are read with the list, after the window is made: the swatches take them each time
    // the form shows its fields (else the first open showed a black palette).
    form.changed = [this, shown] {
      if (shown) shown();
      PaintPalette();
      PaintChosen();
    };
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonPress) {
      const auto found = swatches_.find(watched);
      if (found != swatches_.end()) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton || m->button() == Qt::LeftButton)
          list_.ChooseColour(found->second, m->button() == Qt::RightButton);
        return true;
      }
    }
    return DetailWindow::eventFilter(watched, e);
  }

 private:
  // 64 swatches labCol(1) to labCol(64): row 1 holds 1 to 19 from column 1, rows "20", "40" and "60"
  // the rest from column 0.
  void BuildPalette() {
    if (!Tabs() || Tabs()->count() < 4) return;
    auto* fmeCol = new QWidget;
    fmeCol->setObjectName("fmeCol");
    auto* grid = new QGridLayout(fmeCol);
    grid->setSpacing(2);
    for (int j = 1; j <= 19; ++j) {
      auto* h = new QLabel(QString::number(j), fmeCol);
      grid->addWidget(h, 0, j + 1);
    }
    for (int k = 1; k <= 3; ++k) {
      auto* v = new QLabel(QString::number(20 * k), fmeCol);
      grid->addWidget(v, k + 1, 0);
    }
    for (int n = 1; n <= 64; ++n) {
      auto* s = new QLabel(fmeCol);
      s->setObjectName("labCol");
      s->setProperty("index", n);
      s->setCursor(Qt::PointingHandCursor);
      s->setToolTip(QString("Colour %1").arg(n));
      s->setMinimumSize(18, 18);
      s->setAutoFillBackground(true);
      s->installEventFilter(this);
      swatches_[s] = n;
      grid->addWidget(s, n / 20 + 1, n % 20 + 1);
    }
    if (auto* page = qobject_cast<QFormLayout*>(Tabs()->widget(3)->layout())) page->addRow(fmeCol);
    PaintPalette();
  }

  // Each swatch in its colour of the colour table.
  void PaintPalette() {
    for (const auto& [object, n] : swatches_) {
      auto* s = static_cast<QWidget*>(object);
      QPalette p = s->palette();
      p.setColor(QPalette::Window, ColourOf(n));
      s->setPalette(p);
    }
  }

  // The chosen colours behind the two labels of the palette.
  void PaintChosen() {
    for (int i = 0; i < 2; ++i) {
      BoundControl* c = list_.Control("labColour", i);
      QWidget* w = c ? Widget(*c) : nullptr;
      if (!w || c->value < 1) continue;
      w->setAutoFillBackground(true);
      QPalette p = w->palette();
      p.setColor(QPalette::Window, ColourOf(c->value));
      w->setPalette(p);
    }
  }

  void PopUp() {
    PopUpToolMenu(this, list_.sstb, [this](const std::string& id) { list_.MenuToolChosen(id); });
  }

  frmList2005& list_;
  QScrollArea* scroll_ = nullptr;
  QWidget* frame_ = nullptr;
  std::map<QObject*, int> swatches_;
};

}  // namespace

void InstallListWindows(QWidget*) {
  SetDetailWindowMaker("frmList2005", DetailWindowMakerOf([](DetailForm& f) -> DetailWindow* {
                         return new frmList2005Window(static_cast<frmList2005&>(f));
                       }));
  for (const char* name : {"frmScreenMode2009", "frmTextScheme"})
    SetDetailWindowMaker(name, DetailWindowMakerOf([](DetailForm& f) { return new DetailWindow(f); }));
  SetShiftKeyReader([] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; });
  InstallListPickerDialog();
}

}  // namespace brenlo::manager
