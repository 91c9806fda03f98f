// Speed of the function interface: a full rewrite of a screen of 20 panels and 400 cells (text and
// colours of every cell), from a worker thread as the till's trading thread calls it; and the time
// from a touch on a cell to its event coming out of KWTPollTouch.
#include <benchmark/benchmark.h>

#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "touch/FramePacer.h"
#include "touch/KWTouchPlus.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"
#include "touch/Panel.h"
#include "touch/Screen.h"
#include "touch/fpBtn.h"

namespace {

constexpr int kPanels = 20;
constexpr int kCellsPerPanel = 20;

std::string PanelName(int p) { return "PANEL" + std::to_string(p); }

// Opens a screen of kPanels panels of kCellsPerPanel cells "KEY" (5 x 4 each).
void OpenBenchScreen() {
  static std::string definition = [] {
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/touchbench.KWF";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("* bench\r\n", f);
    std::fclose(f);
    return path;
  }();
  KWTSetScrMode(2);
  CKWScreen& s = brenlo::touch::ScreenCreate();
  for (int i = 0; i < 64; ++i) s.palette[size_t(i)] = uint32_t(i * 0x030507);
  KWTouchOpen(definition.c_str(), nullptr, 0, 0);
  brenlo::touch::RunOnLibraryThread([&] {
    for (int p = 0; p < kPanels; ++p) {
      auto panel = std::make_unique<CKWPanelPlus>();
      panel->name = PanelName(p);
      panel->colourIndex = 5;
      int x = (p % 5) * 200, y = (p / 5) * 190;
      panel->rect = KWTRect{x, y, x + 199, y + 189};
      for (int c = 0; c < kCellsPerPanel; ++c) {
        auto cell = std::make_unique<CKWPanelButtonPlus>();
        cell->name = "KEY";
        cell->cellNumber = c;
        int cx = (c % 5) * 40, cy = (c / 5) * 46;
        cell->rect = cell->definedRect = KWTRect{cx, cy, cx + 38, cy + 44};
        panel->AddCell(std::move(cell));
      }
      CKWPanelEx* raw = panel.get();
      s.AddPanel(std::move(panel), 1);
      raw->Create();
      raw->CreateChildren();
      raw->Show(0);
    }
  });
}

// Argument 0: every call waits for the library thread; 1: calls that return nothing are posted. Each
// round ends with a reading of the panels, which waits until the posted calls have run. Changed cells
// are painted at most once a frame, so `frames` (repaints per round) falls below one when rounds
// come faster than frames.
void BM_RewriteFullScreen(benchmark::State& state) {
  brenlo::touch::Lib().postCommands = state.range(0) != 0;
  OpenBenchScreen();
  std::vector<std::string> names;
  for (int p = 0; p < kPanels; ++p) names.push_back(PanelName(p) + ".KEY");
  int round = 0;
  double postMs = 0, waitMs = 0;
  long f0 = 0;
  brenlo::touch::RunOnLibraryThread([&] { f0 = brenlo::touch::RepaintFrames(); });
  for (auto _ : state) {
    ++round;
    auto t0 = std::chrono::steady_clock::now();
    for (int p = 0; p < kPanels; ++p)
      for (int c = 0; c < kCellsPerPanel; ++c) {
        std::string text = "Item " + std::to_string(c) + "|" + std::to_string(round);
        KWTCellWrt(names[size_t(p)].c_str(), c, 0, text.c_str(), 0, 0, 0);
        KWTSetCellColor(names[size_t(p)].c_str(), c, (round + c) % 64, (round + c + 7) % 64, 0);
      }
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(KWTGetCells(names[0].c_str()));
    auto t2 = std::chrono::steady_clock::now();
    postMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    waitMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  // The worker's own time for the 800 calls, and its wait for the reading behind them.
  state.counters["post_ms"] = postMs / double(state.iterations());
  state.counters["wait_ms"] = waitMs / double(state.iterations());
  state.counters["cells"] = kPanels * kCellsPerPanel;
  long frames = 0;
  brenlo::touch::RunOnLibraryThread([&] { frames = brenlo::touch::RepaintFrames(); });
  state.counters["frames"] = double(frames - f0) / double(state.iterations());
  KWTouchClose();
  brenlo::touch::Lib().postCommands = true;
}
BENCHMARK(BM_RewriteFullScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Painting alone: 400 buttons of new text drawn into an image on the library thread.
void BM_PaintCells(benchmark::State& state) {
  brenlo::touch::RunOnLibraryThread([&] {
    QWidget host;
    host.resize(1000, 760);
    std::vector<CfpBtn*> buttons;
    for (int i = 0; i < kPanels * kCellsPerPanel; ++i) {
      auto* b = new CfpBtn(&host, i, nullptr);
      b->setGeometry((i % 25) * 40, (i / 25) * 46, 38, 44);
      buttons.push_back(b);
    }
    QImage image(1000, 760, QImage::Format_RGB32);
    int round = 0;
    for (auto _ : state) {
      ++round;
      for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->SetText("Item " + std::to_string(i % 20) + "|" + std::to_string(round));
        buttons[i]->SetBackColor(uint32_t(round * 0x030507 + i));
      }
      host.render(&image);
    }
  });
  state.counters["cells"] = kPanels * kCellsPerPanel;
}
BENCHMARK(BM_PaintCells)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TouchToPoll(benchmark::State& state) {
  OpenBenchScreen();
  CKWScreen& s = *brenlo::touch::Lib().screen.load();
  auto* panel = static_cast<CKWPanelPlus*>(s.Panels()[0].get());
  CfpBtn* button = panel->cells[7]->Control();
  char name[KWT_NAME_MAX];
  int cell = 0, kind = 0, value = 0;
  for (auto _ : state) {
    // The click is posted to the library thread; the poll loop waits for its event.
    QMetaObject::invokeMethod(button, [button] { QTest::mouseClick(button, Qt::LeftButton); },
                              Qt::QueuedConnection);
    while (!KWTPollTouch(0, name, &cell, &kind, &value)) {
    }
  }
  KWTouchClose();
}
BENCHMARK(BM_TouchToPoll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
