// Void mode on one line of a sale of 999 lines (the touched line voided and un-voided in turn, with its
// stock, sales log, audit, totals and save) against the plain save of that sale's file after one
// changed line. The ratio is "vs_save".
#include <benchmark/benchmark.h>

#include <chrono>

#include "db/KWDB8.h"
#include "till/screen/ScreenState.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/LineEdit.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long long kPlu = 1234;
constexpr int kItems = 999, kLine = 500;

// Server 7 logged on with a bar sale of 999 lines of product 1234; one line voided per touch.
CTransaction& Sale() {
  brenlo::trading::TradingBenchSite({"INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                     "[ProdCat],[PriceType]) VALUES (1234, 'Bitter', 2.5, 0, 'A', 0, 1, 2)",
                                     "UPDATE [CfgTills] SET [StayDownVoid]=0 WHERE [TillNo]=1"},
                                    CurrentServer{7, "Seven", 9});
  return brenlo::trading::BenchSaleOf(kPlu, kItems);
}

void BM_VoidOneLineOf999(benchmark::State& state) {
  double ours = 0, save = 0;
  int64_t n = 0;
  for (auto _ : state) {
    CTransaction& t = Sale();
    const bool wasVoid = IsVoid(*t.GetItem(kLine - 1));
    brenlo::screen::testing::Fake().Touch("ITEMLIST1.", kLine);
    auto start = Clock::now();
    VoidMode(267);
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (IsVoid(*t.GetItem(kLine - 1)) == wasVoid) {
      state.SkipWithError("the touched line was not voided");
      break;
    }
    t.GetItem(kLine)->ItemFlags ^= itemflags::kOverride;   // one changed line, so the save writes
    start = Clock::now();
    benchmark::DoNotOptimize(t.Save(0));
    save += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  if (n && save > 0) state.counters["vs_save"] = ours / save;
}
BENCHMARK(BM_VoidOneLineOf999)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
