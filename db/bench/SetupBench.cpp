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

// A pass over a root whose databases exist; with newConnection each pass runs on a connection made
// for it (outside the timing), as at a till's start: the descriptions of the tables are then read
// from the files, not kept from the pass before.
void SetupOnExisting(benchmark::State& state, bool newConnection) {
  brenlo::paths::TempRoot root;
  if (!DBConnect(kBase, "", "", "BRENLODB81") || !DBSetupDB()) {
    state.SkipWithError("first DBSetupDB failed");
    return;
  }
  for (auto _ : state) {
    bool connected = true;
    if (newConnection) {
      state.PauseTiming();
      DBClose();
      connected = DBConnect(kBase, "", "", "BRENLODB81") != 0;
      state.ResumeTiming();
    }
    if (!connected || !DBSetupDB()) state.SkipWithError("DBSetupDB failed");
  }
  DBClose();
}

void SetupOnExistingRoot(benchmark::State& state) { SetupOnExisting(state, false); }
void SetupOnExistingRootNewConnection(benchmark::State& state) { SetupOnExisting(state, true); }

}  // namespace

BENCHMARK(SetupOnNewRoot)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SetupOnExistingRoot)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(SetupOnExistingRootNewConnection)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
