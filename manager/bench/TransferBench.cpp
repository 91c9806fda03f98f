// The Data Transfer Wizard's "Database" source beside plain SQLite, both sides timed in turn in one run
// over a configuration of 50,000 products: DatabaseToScript with only "Products" ticked (its tables
// Products, Presets and Allergies through the library's scripter, copied to the output) against a plain
// dump of the same product rows (SELECT * over the database file, an INSERT line each written to a file).
// Measured: see manager/bench/README.md.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "manager/bench/BenchSite.h"
#include "manager/bench/PlainDump.h"
#include "manager/transfer/DataXferWizard.h"
#include "platform/testkit/BenchRatio.h"

using namespace brenlo::manager;

namespace {

constexpr int kTransferProducts = 50000;

void BM_DatabaseToScriptBesidePlain(benchmark::State& state) {
  const std::string root = TheSite().root;
  FillProducts(kTransferProducts);
  const std::string database = root + "/SQLDATA/BRENLODB81.db", dump = root + "/plain-transfer.SQL";
  WizardRun run;
  run.ticked.assign(TransferComponents().size(), false);
  run.ticked[0] = true;   // Products
  run.temp = root + "/Temp/XF.TMP";
  run.output = root + "/transfer.sql";
  std::vector<double> scripts, dumps;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      for (int side = 0; side < 2; ++side) {
        if ((side == 0) == (round % 2 == 0))
          scripts.push_back(SecondsTaken([&] { DatabaseToScript(run); }));
        else
          dumps.push_back(SecondsTaken([&] { PlainDump(database, "Products", dump); }));
      }
    }
    state.SetIterationTime(brenlo::bench::Median(scripts));
  }
  state.counters["script_s"] = brenlo::bench::Median(scripts);
  state.counters["dump_s"] = brenlo::bench::Median(dumps);
}
BENCHMARK(BM_DatabaseToScriptBesidePlain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
