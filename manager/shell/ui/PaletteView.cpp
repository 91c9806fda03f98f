// The palette's swatches.
#include "manager/shell/ui/PaletteView.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>

#include "manager/shell/core/ColourPick.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/ui/FormBase.h"

namespace brenlo::manager {

// Shows the 64 palette colours as labels in a grid and passes left presses and double clicks to
// the two handlers by swatch number. The constructor fills swatch_ before it calls Paint, which
// uses slots 1 to 64 without a null test. The labels hold copies of the colours, so a change to
// Module1().Colours shows only after another Paint.
QColor SwatchColour(int32_t windowsColour) {
  int red, green, blue;
  ColourParts(windowsColour, red, green, blue);
  return QColor(red, green, blue);
}

PaletteView::PaletteView(QWidget* parent) : QWidget(parent) {
  setObjectName("fmeCol");
  auto* grid = new QGridLayout(this);
  grid->setSpacing(2);
  for (int j = 1; j <= 9; ++j) {
    auto* heading = static_cast<QLabel*>(Kind(new QLabel(QString::number(j), this), "Label", "labH", j));
    heading->setAlignment(Qt::AlignCenter);
    grid->addWidget(heading, 0, 1 + j);
  }
  for (int k = 1; k <= 6; ++k) {
    auto* heading = static_cast<QLabel*>(Kind(new QLabel(QString::number(10 * k), this), "Label", "labV", k));
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(heading, 1 + k, 0);
  }
  for (int n = 1; n <= 64; ++n) {
    auto* swatch = static_cast<QLabel*>(Kind(new QLabel(this), "Label", "labCol", n));
    swatch->setFixedSize(44, 30);
    swatch->setAutoFillBackground(true);
    swatch->setToolTip(QString::fromStdString(SwatchTooltip(n)));
    swatch->installEventFilter(this);
    // The added 1 leaves grid row 0 and column 0 to the headings: swatch 23 lands in row 3, column
    // 4, beside heading 20 and below heading 3.
    grid->addWidget(swatch, 1 + SwatchRow(n), 1 + SwatchColumn(n));
    swatch_[n] = swatch;
  }
  Paint(0);
}

void PaletteView::Paint(int marked) {
  for (int n = 1; n <= 64; ++n) {
    QLabel* swatch = swatch_[n];
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, SwatchColour(Module1().Colours[n]));
    // Reads back the Window colour set just above, so the order of the two calls matters.
    pal.setColor(QPalette::WindowText, n == marked ? QColor(Qt::black) : pal.color(QPalette::Window));
    swatch->setPalette(pal);
    swatch->setFrameStyle(n == marked ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    swatch->setLineWidth(n == marked ? 2 : 0);
  }
}

bool PaletteView::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
    const auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::LeftButton) {
      // A missing index property reads as 0, which the range test below turns away.
      const int n = watched->property("index").toInt();
      const auto& handler = e->type() == QEvent::MouseButtonPress ? onClick : onDoubleClick;
      if (handler && n >= 1 && n <= 64) handler(n);
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace brenlo::manager
