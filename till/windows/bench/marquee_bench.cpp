// One tick of the banner marquee (content moved, the exposed strip drawn from the two pictures)
// against a plain scroll of a pixmap of the window's size; the ratio of the two times is what matters.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include "till/windows/Marquis.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "marquee_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void BM_MarqueeTick(benchmark::State& state) {
  App();
  QWidget screen;
  screen.resize(1024, 200);
  CMarquis banner(&screen);
  banner.Create(QRect(QPoint(10, 26), QPoint(1000, 100)));
  banner.SetText(QStringLiteral("Special offers all day in the restaurant and the bar"));
  banner.scrollStep = 2;
  banner.gap = 50;
  banner.Tick();   // prepares
  for (auto _ : state) banner.Tick();
}
BENCHMARK(BM_MarqueeTick);

void BM_PlainPixmapScroll(benchmark::State& state) {
  App();
  QPixmap content(991, 75);
  content.fill(Qt::blue);
  QPixmap strip(2, 75);
  strip.fill(Qt::red);
  for (auto _ : state) {
    content.scroll(-2, 0, content.rect());
    QPainter painter(&content);
    painter.drawPixmap(989, 0, strip);
  }
}
BENCHMARK(BM_PlainPixmapScroll);

}  // namespace

BENCHMARK_MAIN();
