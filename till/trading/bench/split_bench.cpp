// A table bill of 1000 lines divided 4 ways (four new splits, each with its share of every line, saved
// and registered, and the bill closed) against the plain saves of those four parts' files. The ratio
// is "vs_saves".
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "till/registry/RegistryEntry.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/ScreenState.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::registry::Registry;
using Clock = std::chrono::steady_clock;
constexpr int kItems = 1000, kWays = 4, kTable = 3;

// Table 3's bill of server 7 with 1000 lines of product 1234.
bool TableBill() {
  brenlo::trading::TradingBenchSite({"INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                     "[ProdCat],[PriceType]) VALUES (1234, 'Bitter', 2.5, 0, 'A', 0, 1, 2)",
                                     "UPDATE [CfgTills] SET [UseCovers]=0 WHERE [TillNo]=1"},
                                    CurrentServer{7, "Seven", 9});
  CurrentTranReset();
  CTransaction& t = CurrentTran();
  if (!Registry().TranOpen(t, kTable, 0x8000, 7, false, true, false) || !t.Begin(0)) return false;
  CurrentTable() = CurrentTableRecord{};
  CurrentTable().number = kTable;
  item5_def line;
  line.PluID = 1234;
  line.Price = 250;
  line.Amount = 750;
  line.Quantity = line.QuantityOriginal = 3.0f;
  line.SplitByD = line.SplitByN = 1;
  while (t.ItemCount() < kItems) t.AppendItem(line);
  t.RecalcTotals();
  return t.Save(1);
}

void BM_SplitBillOf1000FourWays(benchmark::State& state) {
  double ours = 0, saves = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!TableBill()) {
      state.SkipWithError("the table bill was not made");
      break;
    }
    brenlo::screen::testing::Fake().Touch("MSGBOX.BUTS", 0);   // "Split 4 ways?" Yes
    state.ResumeTiming();
    auto start = Clock::now();
    const bool split = SplitNWays(kWays);
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.PauseTiming();
    if (!split) {
      state.SkipWithError("the bill was not split");
      break;
    }
    // The parts, saved plainly once each, then let go so that the table is free for the next round.
    std::vector<std::unique_ptr<CTransaction>> parts;
    uint32_t mask = 0;
    Registry().GetTableSplits(0, kTable, mask);
    for (int s = 0; s < 16; ++s) {
      if (!(mask & (1u << s))) continue;
      auto part = std::make_unique<CTransaction>();
      if (Registry().TranOpen(*part, kTable, s, 7, true, false, false)) parts.push_back(std::move(part));
    }
    for (auto& part : parts) part->GetItem(0)->ItemFlags ^= itemflags::kOverride;
    start = Clock::now();
    for (auto& part : parts) benchmark::DoNotOptimize(part->Save(1));
    saves += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    for (auto& part : parts) {
      part->Cancel();
      Registry().Clear(*part);
    }
    ++n;
    state.ResumeTiming();
  }
  if (n && saves > 0) state.counters["vs_saves"] = ours / saves;
}
BENCHMARK(BM_SplitBillOf1000FourWays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
