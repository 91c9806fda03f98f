// The key dispatcher: one full pass of a product key (the gates, the authorisation, the sale and the
// refresh after it) against the product sale alone; and the stock figures' refresh of a 30-key page
// (the master poll's once-a-second work, no figure changed) against 30 plain look-ups of the same
// figures; the active-tables page of 30 keys redrawn with no table state changed against 30 plain map
// look-ups of the same keys' tables. The ratios are "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <unordered_map>
#include <string>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/screen/InputEvent.h"
#include "till/screen/ScreenState.h"
#include "till/tables/TableStates.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/KeyList.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/Selection.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kList = 60;
constexpr long long kPlu = 1234;

// Server 7 logged on, product 1234 at 2.50.
void Site() {
  brenlo::trading::TradingBenchSite({"INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                     "[ProdCat],[PriceType]) VALUES (1234, 'Bitter', 2.5, 0, 'A', 0, 1, 2)",
                                     "INSERT [Servers] ([SrvNo],[Name],[Auth]) VALUES (7, 'Seven', 9)"},
                                    CurrentServer{7, "Seven", 1});
  g_IsMaster = 1;   // the site's till 1 is its own master
}

InputEvent ProductKey() {
  InputEvent e{};
  e.code = EventCode(kClassProduct, 0);
  EventSetNumber(e, kPlu);
  return e;
}

// The sale kept at a few lines, so that each pass sells into the same sale.
void KeepSaleShort() {
  CTransaction& t = CurrentTran();
  if (!TranIsOpen() || t.ItemCount() < 20) return;
  while (t.ItemCount() > 1) t.RemoveItem(t.ItemCount() - 1);
  t.RecalcTotals();
  t.Save(1);
}

// The sale's balance grew by one Bitter.
bool SoldOne(int32_t before) { return TranIsOpen() && CurrentTran().GetBalanceDue() == before + 250; }
int32_t Balance() { return TranIsOpen() ? CurrentTran().GetBalanceDue() : 0; }

void BM_DispatchProductKey(benchmark::State& state) {
  Site();
  DispatchOptionsLoad();
  double ours = 0, plain = 0;
  int64_t n = 0;
  for (auto _ : state) {
    KeepSaleShort();
    TradingState = 2;   // a server logged on, trading at the bar
    g_TradingQuantity = 1.0;
    int32_t before = Balance();
    auto start = Clock::now();
    benchmark::DoNotOptimize(TradingDispatchInput(ProductKey()));
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (!SoldOne(before)) {
      state.SkipWithError("the product key sold nothing through the dispatcher");
      break;
    }
    KeepSaleShort();
    g_TradingQuantity = 1.0;
    before = Balance();
    start = Clock::now();
    benchmark::DoNotOptimize(SaleKeyCommand(ProductKey()));
    plain += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (!SoldOne(before)) {
      state.SkipWithError("the product key sold nothing");
      break;
    }
    ++n;
  }
  if (n && plain > 0) state.counters["vs_plain"] = ours / plain;
}
BENCHMARK(BM_DispatchProductKey)->Unit(benchmark::kMicrosecond);

// A 5 x 6 page of product keys 5001..5030, each under a stock limit, on screen.
CYQList2* StockPage() {
  Site();
  static CYQList2* list = [] {
    DBExec("UPDATE CfgSys SET Mode86=3");
    C86Feature::Reset();
    DBExec(brenlo::text::Format("INSERT INTO ListHdrs (ListNo,Description,Rows,Cols,NPages,Location) "
                                "VALUES (%d,'Stock',5,6,1,'L')", kList).c_str());
    for (int item = 1; item <= 30; ++item) {
      DBExec(brenlo::text::Format("INSERT INTO ListItems (ListNo,PageNo,ItemNo,FuncType,FuncValue,ItemText) "
                                  "VALUES (%d,1,%d,21,%d,'Key %d')", kList, item, 5000 + item, item).c_str());
      C86Feature::SetStock(static_cast<uint64_t>(5000 + item), static_cast<float>(item));
    }
    CYQList2* l = CYQList2::Get(kList, nullptr, 1);
    l->Display(-1);
    return l;
  }();
  return list;
}

void BM_RefreshStock30Keys(benchmark::State& state) {
  CYQList2* list = StockPage();
  list->CollectStockCells();
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    list->RefreshStock();
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  const int runs = 2000;
  float sum = 0;
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i)
    for (int item = 1; item <= 30; ++item) {
      float stock = 0;
      C86Feature::Lookup(static_cast<uint64_t>(5000 + item), stock);
      sum += stock;
    }
  benchmark::DoNotOptimize(sum);
  const double plain = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / runs;
  state.counters["stock_cells"] = static_cast<double>(list->StockCells().size());
  state.counters["vs_plain"] = (ours / n) / plain;
}
BENCHMARK(BM_RefreshStock30Keys)->Unit(benchmark::kMicrosecond);

// A 5 x 6 page of the active tables 101..130, each table ordered by server 7, on screen.
CYQList2* TablesPage() {
  Site();
  static CYQList2* list = [] {
    for (int table = 101; table <= 130; ++table)
      DBExec(brenlo::text::Format("INSERT INTO Tables (TblNo,Name) VALUES (%d,'T%d')", table, table).c_str());
    DBExec(brenlo::text::Format("INSERT INTO ListHdrs (ListNo,Description,Rows,Cols,NPages,Location,ListType,"
                                "TableNoLo,TableNoHi) VALUES (%d,'Tables',5,6,1,'L',2,101,130)", kList + 1).c_str());
    DBExec(brenlo::text::Format("INSERT INTO ListItems (ListNo,PageNo,ItemNo,FuncType,FuncValue,ItemText) "
                                "VALUES (%d,1,4,0,0,'BALANCE')", kList + 1).c_str());
    TableStatesStart();
    for (int table = 101; table <= 130; ++table) {
      TableStatesSetServer(table, 0, 7);
      TableStatesSetTotal(table, 0, table * 10);
      TableStatesSetLevel(table, 0, 1);
    }
    CYQList2* l = CYQList2::Get(kList + 1, nullptr, 1);
    l->Display(-1);
    l->Hide(1);   // the worker stopped: the benchmark draws
    l->ActiveTablesDisplay();
    return l;
  }();
  return list;
}

void BM_ActiveTables30Keys(benchmark::State& state) {
  CYQList2* list = TablesPage();
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    list->ActiveTablesDisplay();
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  std::unordered_map<int, size_t> cells;
  for (int table = 101; table <= 130; ++table) cells[table] = static_cast<size_t>(table - 101);
  const int runs = 20000;
  size_t sum = 0;
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i)
    for (int table = 101; table <= 130; ++table) sum += cells.find(table)->second;
  benchmark::DoNotOptimize(sum);
  const double plain = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / runs;
  state.counters["filled"] = list->TableCell(0, 29) && list->TableCell(0, 29)->filled ? 30 : 0;
  state.counters["vs_plain"] = (ours / n) / plain;
}
BENCHMARK(BM_ActiveTables30Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
