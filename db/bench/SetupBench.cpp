// Creation and upgrade of the databases as the till runs it at every start: DBSetupDB on a new
// installation root, and again on a root whose databases already exist (the creation steps whose
// objects exist are passed over without being sent; this is the figure that must stay under 0.2 s).
#include <benchmark/benchmark.h>

#include <memory>

#include "db/KWDB8.h"
#include "platform/paths/TempRoot.h"

namespace {

const char* const kBase = "Provider=SQLOLEDB;Server=\\BRENLOSQL";

void SetupOnNewRoot(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<brenlo::paths::TempRoot>();
    state.ResumeTiming();
    if (!DBConnect(kBase, "", "", "BRENLODB81") || !DBSetupDB()) state.SkipWithError("DBSetupDB failed");
    state.PauseTiming();
    DBClose();
    root.reset();
    state.ResumeTiming();
  }
}

void SetupOnExistingRoot(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  if (!DBConnect(kBase, "", "", "BRENLODB81") || !DBSetupDB()) {
    state.SkipWithError("first DBSetupDB failed");
    return;
  }
  for (auto _ : state) {
    if (!DBSetupDB()) state.SkipWithError("DBSetupDB failed");
  }
  DBClose();
}

}  // namespace

BENCHMARK(SetupOnNewRoot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SetupOnExistingRoot)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
