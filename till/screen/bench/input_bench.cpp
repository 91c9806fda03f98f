// The input multiplexer's idle poll and the translation of a touched cell against a bare poll of the
// touch engine's queue (the in-memory engine, so the engine's own cost is the same on both sides).
// The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/paths/TempRoot.h"
#include "till/base/Settings.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"

namespace {

using brenlo::screen::testing::Fake;
using Clock = std::chrono::steady_clock;

void Setup() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = new brenlo::paths::TempRoot();
    r->Write("Orvant.INI", "[KWNET]\r\n");
    SetTillSettingsPath(r->Path("Orvant.INI"));
    return r;
  }();
  (void)root;
  Fake().Install();
  Fake().AddTradingScreen();
  Fake().recordWrites = false;
  KWTouch().Reset();
}

double BarePollNs(int n, bool touch) {
  char name[KWT_NAME_MAX];
  int cell = 0, kind = 0, value = 0;
  auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (touch) Fake().Touch("FUNCBOT.K", 3);
    TouchApi().KWTPollTouch(0, name, &cell, &kind, &value);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
}

void BM_IdlePollInputEvent(benchmark::State& state) {
  Setup();
  InputEvent e;
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(KWTouch().PollInputEvent(false, e));
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  state.counters["vs_plain"] = (ours / n) / BarePollNs(10000, false);
}
BENCHMARK(BM_IdlePollInputEvent);

void BM_TouchToEvent(benchmark::State& state) {
  Setup();
  InputEvent e;
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    Fake().Touch("FUNCBOT.K", 3);
    auto start = Clock::now();
    benchmark::DoNotOptimize(KWTouch().PollInputEvent(false, e));
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  state.counters["vs_plain"] = (ours / n) / BarePollNs(10000, true);
}
BENCHMARK(BM_TouchToEvent);

}  // namespace

BENCHMARK_MAIN();
