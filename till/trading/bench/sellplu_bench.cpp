// The product sale: SellPlu and the save that follows it into a transaction of 999 items, against a
// plain write of the same file's bytes; and the item display's refresh after one sale on 1000 items,
// against one raw line write into the same (in-memory) touch engine. The ratios are "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long long kPlu = 1234;

// A site with both databases, product 1234, server 7 logged on and a bar sale of `items` lines.
void Site() {
  brenlo::trading::TradingBenchSite({"INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                     "[ProdCat],[PriceType]) VALUES (1234, 'Bitter', 2.5, 0, 'A', 0, 1, 2)"},
                                    CurrentServer{7, "Seven", 1});
}

// The current sale holding `items` lines of product 1234.
CTransaction& SaleOf(int items) {
  Site();
  return brenlo::trading::BenchSaleOf(kPlu, items);
}

double PlainWriteNs(CTransaction& t, int n) {
  const std::vector<uint8_t> bytes = t.Serialize();
  const std::string path = brenlo::paths::Map("DATA\\TRN8\\plain.TRN");
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
}

void BM_SellPluInto999(benchmark::State& state) {
  CProduct product;
  SaleOf(999);
  product.Equ(kPlu);
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    CTransaction& t = SaleOf(999);
    item5_def line;
    int merged = 0;
    g_TradingQuantity = 1.0;
    const auto start = Clock::now();
    benchmark::DoNotOptimize(SellPlu(product, 0, &merged, &line, 0, 0));
    t.Save(0);
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  state.counters["vs_plain"] = (ours / n) / PlainWriteNs(SaleOf(1000), 20);
}
BENCHMARK(BM_SellPluInto999)->Unit(benchmark::kMillisecond);

void BM_ItemDisplayRefreshAfterOneSale(benchmark::State& state) {
  CTransaction& t = SaleOf(1000);
  CItemDisplay display("ITEMLIST1");
  display.SetTransaction(&t);
  display.RefreshAll();
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    t.GetItem(999)->ItemFlags |= itemflags::kChanged;   // the line the last sale changed
    const auto start = Clock::now();
    display.Refresh();
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  const int raw = 2000;
  const auto start = Clock::now();
  for (int i = 0; i < raw; ++i) TouchApi().KWTIListWrite("ITEMLIST1", 1000, "   ", "Bitter", " 1 ", "   2.50");
  const double rawNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / raw;
  state.counters["vs_plain"] = (ours / n) / rawNs;
}
BENCHMARK(BM_ItemDisplayRefreshAfterOneSale)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
