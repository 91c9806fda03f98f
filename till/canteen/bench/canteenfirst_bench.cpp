// One trading pass of the first-generation canteen loop on a 100-line sale (the standard pass's steps,
// then the canteen panel's balance, the spend check with its saved copy of the sale and the allergy
// warning) against the standard trading loop's pass alone. The ratio is "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>

#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenTrading.h"
#include "till/canteen/testing/CanteenPanels.h"
#include "till/exchange/DataMon.h"
#include "till/screen/CellUtil.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long long kPlu = 1234;

// Server 7 at the bar, a 100-line sale of a 2.50 Bitter, Ann identified with more to spend than the
// sale and no allergy text: the pass asks nothing.
void Site() {
  static const bool done = [] {
    brenlo::trading::TradingBenchSite({"INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                       "[ProdCat],[PriceType]) VALUES (1234, 'Bitter', 2.5, 0, 'A', 0, 1, 2)",
                                       "INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 9)"},
                                      CurrentServer{7, "Seven", 1});
    canteentest::AddCanteenPanels();
    CanteenModes().kind = 1;
    brenlo::trading::BenchSaleOf(kPlu, 100);
    CCanteenUserRec& user = CCanteenControl::CurrentUser();
    user.Valid = 1;
    user.Id = 42;
    user.Name1 = "Smith";
    user.Name2 = "Ann";
    user.AvailSpend = 100000;
    CCanteenTrading::ShowUser(user);
    return true;
  }();
  (void)done;
}

// What the standard loop does each pass before it waits for input.
void StandardPass() {
  brenlo::exchange::ReloadChanged();
  OffersReloadStep();
  TradingItemDisplay().Refresh();
  ShowStatusPrompt(" Select key or Exit", 15);
}

void BM_FirstGenerationPass(benchmark::State& state) {
  Site();
  if (CurrentTran().ItemCount() != 100) {
    state.SkipWithError("the bench sale does not hold 100 lines");
    return;
  }
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    StandardPass();
    CCanteenTrading::ShowBalance();
    CCanteenTrading::SpendCheck();
    CCanteenTrading::AllergyWarn();
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    start = Clock::now();
    StandardPass();
    plain += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  if (CurrentTran().ItemCount() != 100) state.SkipWithError("the spend check changed the sale");
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_FirstGenerationPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
