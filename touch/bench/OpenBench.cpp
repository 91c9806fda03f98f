// Opening a whole screen from a GUI definition file: 130 panels of 23 cells (2990 cells with texts
// and colours), read and built offscreen up to the first complete paint of the screen window; against
// plain Qt making and painting the same widgets (a rectangle, a text and colours each).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "touch/KWTouchPlus.h"
#include "touch/LibraryThread.h"

namespace {

constexpr int kPanels = 130;
constexpr int kColumns = 6, kRows = 4;
constexpr int kCellsPerPanel = kColumns * kRows - 1;   // the last cell of 6 x 4 left out

// Panels of 10 x 13 on a 1920 x 1080 screen (mode 4), each with its cells in percent of the panel.
const std::string& DefinitionFile() {
  static const std::string path = [] {
    std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/touchopen.KWF";
    std::string text = "[COLOR]\r\n";
    for (int i = 0; i < 64; ++i)
      text += std::to_string(i * 4) + " " + std::to_string(255 - i * 3) + " " +
              std::to_string((i * 37) % 256) + "\r\n";
    text += "[ENDCOLOR]\r\nSCRN BENCH 1 x x 0 2 0\r\n";
    for (int p = 0; p < kPanels; ++p) {
      int x = (p % 10) * 10, y = (p / 10) * 7;
      text += "PANN P" + std::to_string(p) + " " + std::to_string(x) + " " + std::to_string(y) +
              " " + std::to_string(x + 10) + " " + std::to_string(y + 7) + " " +
              std::to_string(p % 64) + "\r\nUNITS RELATIVE\r\nTOUCH ON\r\nPERIOD 16 24\r\n";
      for (int c = 0; c < kCellsPerPanel; ++c)
        text += "POSITION " + std::to_string((c % kColumns) * 16 + 2) + " " +
                std::to_string((c / kColumns) * 24 + 2) + " 14 22\r\nBACK " +
                std::to_string((p + c) % 64) + "\r\nTEXT K" + std::to_string(c) + "\r\nCELL KEY\r\n";
      text += "ENDPAN\r\n";
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return file;
  }();
  return path;
}

// Paints the whole screen window once, as its first complete paint.
void PaintScreen() {
  auto* screen = static_cast<QWidget*>(KWTScreenHandle());
  brenlo::touch::RunOnLibraryThread([screen] { (void)screen->grab(); });
}

void BM_OpenDefinitionToFirstPaint(benchmark::State& state) {
  const std::string& file = DefinitionFile();
  for (auto _ : state) {
    KWTSetScrMode(4);
    if (!KWTouchOpen(file.c_str(), nullptr, 0, 0)) state.SkipWithError("open failed");
    PaintScreen();
    state.PauseTiming();
    KWTouchClose();
    state.ResumeTiming();
  }
  state.counters["cells"] = kPanels * kCellsPerPanel;
}
BENCHMARK(BM_OpenDefinitionToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A rectangle with a text in its colours: the least a cell of the screen draws.
class PlainCell : public QWidget {
 public:
  PlainCell(QWidget* parent, QColor back, QString text)
      : QWidget(parent), back_(back), text_(std::move(text)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), back_);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QColor back_;
  QString text_;
};

void BM_PlainQtSameWidgets(benchmark::State& state) {
  KWTSetScrMode(4);   // the engine's library thread runs the Qt application
  KWTouchOpen(DefinitionFile().c_str(), nullptr, 0, 0);
  KWTouchClose();
  for (auto _ : state) {
    brenlo::touch::RunOnLibraryThread([] {
      auto screen = std::make_unique<QWidget>();
      screen->setGeometry(0, 0, 1920, 1080);
      screen->setAutoFillBackground(true);
      for (int p = 0; p < kPanels; ++p) {
        auto* panel = new QWidget(screen.get());
        panel->setGeometry((p % 10) * 192, (p / 10) * 75, 193, 76);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(uint32_t(p * 0x030507)));
        panel->setPalette(pal);
        panel->setAutoFillBackground(true);
        for (int c = 0; c < kCellsPerPanel; ++c) {
          auto* cell = new PlainCell(panel, QColor::fromRgb(uint32_t((p + c) * 0x070503)),
                                     QStringLiteral("K%1").arg(c));
          cell->setGeometry((c % kColumns) * 30 + 3, (c / kColumns) * 18 + 1, 27, 16);
        }
      }
      screen->show();
      (void)screen->grab();
    });
  }
  state.counters["cells"] = kPanels * kCellsPerPanel;
}
BENCHMARK(BM_PlainQtSameWidgets)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
