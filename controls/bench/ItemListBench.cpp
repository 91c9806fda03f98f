// Speed of the item list's repaints against plain QPainter drawing of the same pixels:
// - one changed line of a 1000-line list, repainted alone (the control's partial repaint), against
//   a plain widget that fills and writes that one line's rectangle;
// - a full repaint of the visible lines and the total row, against a plain widget that draws the
//   same fills and texts.
// Both sides run through the window system's paint cycle (offscreen), shown widgets of one size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/KWItemList/KWItemListCtrl.h"
#include "controls/common/ControlSupport.h"

namespace {

constexpr int kWidth = 600, kHeight = 72 + 20 * 24;   // twenty visible lines
constexpr int kLines = 1000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "controls_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

// Plain drawing of what the list draws: five cells per line with fills and texts.
class PlainLines : public QWidget {
 public:
  PlainLines() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < 5; ++i)
      fonts_[i] = brenlo::controls::MakeFont("Tahoma", i == 0 ? 80 : i == 1 ? 100 : 160, false, false, false);
  }
  int changed = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    const int widths[5] = {29, 65, 313, 65, 124};
    const QColor backs[5] = {QColor(255, 255, 224), Qt::white, Qt::white, QColor(224, 224, 255), Qt::white};
    for (int line = 0; line < 20; ++line) {
      const QRect r(2, 2 + line * 24, kWidth - 4, 24);
      if (!event->rect().intersects(r)) continue;
      int x = r.left();
      for (int c = 0; c < 5; ++c) {
        const QRect cell(x, r.top(), widths[c], 24);
        p.fillRect(cell, backs[c]);
        p.setFont(fonts_[c]);
        p.setPen(Qt::black);
        p.drawText(cell, (c >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                   c == 0 ? QString::number(line + 1)
                   : c == 2 ? QStringLiteral("Item %1 %2").arg(line + 1).arg(changed)
                   : c == 4 ? QStringLiteral("1.00") : QStringLiteral("1"));
        x += widths[c];
      }
    }
    const QRect total(2, kHeight - 34, kWidth - 4, 32);
    if (event->rect().intersects(total)) {
      p.fillRect(total, Qt::white);
      p.setFont(fonts_[4]);
      p.drawText(total, Qt::AlignLeft | Qt::AlignVCenter, "Total");
      p.drawText(total, Qt::AlignRight | Qt::AlignVCenter, "1000.00");
    }
  }

 private:
  QFont fonts_[5];
};

std::unique_ptr<brenlo::controls::CKWItemListCtrl> ThousandLines() {
  App();
  auto list = std::make_unique<brenlo::controls::CKWItemListCtrl>(nullptr, 4100, nullptr);
  list->resize(kWidth, kHeight);
  list->show();
  (void)QTest::qWaitForWindowExposed(list.get());
  for (int i = 1; i <= kLines; ++i) {
    const std::string text = "Item " + std::to_string(i);
    list->SetItem(short(i), "1", text.c_str(), "", "1.00");
  }
  list->SetItem(0, "Total", "1000.00", nullptr, nullptr);
  QApplication::processEvents();
  return list;
}

void BM_ItemListChangeOneLine(benchmark::State& state) {
  auto list = ThousandLines();
  int n = 0;
  for (auto _ : state) {
    // Line 990 is on screen (the list shows its last twenty lines).
    const std::string text = "Item 990 " + std::to_string(++n);
    list->SetItem(990, nullptr, text.c_str(), nullptr, nullptr);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ItemListChangeOneLine)->Unit(benchmark::kMicrosecond);

void BM_PlainChangeOneLine(benchmark::State& state) {
  App();
  PlainLines plain;
  plain.resize(kWidth, kHeight);
  plain.show();
  (void)QTest::qWaitForWindowExposed(&plain);
  for (auto _ : state) {
    ++plain.changed;
    plain.update(QRect(2, 2 + 9 * 24, kWidth - 4, 24));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_PlainChangeOneLine)->Unit(benchmark::kMicrosecond);

void BM_ItemListFullRepaint(benchmark::State& state) {
  auto list = ThousandLines();
  for (auto _ : state) {
    list->Refresh();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ItemListFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_PlainFullRepaint(benchmark::State& state) {
  App();
  PlainLines plain;
  plain.resize(kWidth, kHeight);
  plain.show();
  (void)QTest::qWaitForWindowExposed(&plain);
  for (auto _ : state) {
    plain.update();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_PlainFullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
