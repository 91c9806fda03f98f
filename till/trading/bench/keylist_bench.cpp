// Key lists: the load of a 10-page 5 x 6 list against a plain SQLite select of its rows, and the
// drawing of one page against raw writes of its 30 cells into the same (in-memory) touch engine.
// The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/trading/KeyList.h"

namespace {

using brenlo::screen::testing::Fake;
using Clock = std::chrono::steady_clock;
constexpr int kList = 50;

// A root with the configuration database and list 50 of 10 pages of 30 product keys.
const std::string& Site() {
  // Built on the first call and shared by both benchmarks, so either can run alone and the rows
  // are inserted once.
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    DBExec(brenlo::text::Format("INSERT INTO ListHdrs (ListNo,Description,Rows,Cols,NPages,Location) "
                                "VALUES (%d,'Bench',5,6,10,'L')", kList).c_str());
    // Gives 300 rows. The product number is made from page and item, so that none repeats: item 7
    // of page 3 is product 307.
    for (int page = 1; page <= 10; ++page)
      for (int item = 1; item <= 30; ++item)
        DBExec(brenlo::text::Format("INSERT INTO ListItems (ListNo,PageNo,ItemNo,FuncType,FuncValue,ItemText,"
                                    "Foreground,Background) VALUES (%d,%d,%d,21,%d,'Key %d',0,4)",
                                    kList, page, item, page * 100 + item, item).c_str());
    Fake().Install();
    Fake().AddTradingScreen();
    // Keeps the in-memory engine from recording each write, which would otherwise add to the
    // drawing times.
    Fake().recordWrites = false;
    return r;
  }();
  (void)root;
  // Mapped after the root above is set up, as the statics of a function are initialised in the
  // order they are reached.
  static std::string path = brenlo::paths::Map("SQLDATA\\BRENLODB81.db");
  return path;
}

// The mean time in nanoseconds of one select over n runs. It uses its own read-only connection,
// opened and closed outside the clock, while preparing, binding and finalising are timed in each
// run.
double PlainSelectNs(int n) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Site().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM ListItems WHERE ListNo=?1 ORDER BY ListNo, PageNo, ItemNo", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kList);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) rows += sqlite3_column_int(st, 2) > 0;
    // Keeps the compiler from dropping the row count, which has no other use.
    benchmark::DoNotOptimize(rows);
    sqlite3_finalize(st);
  }
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
  sqlite3_close(db);
  return ns;
}

void BM_ListLoad(benchmark::State& state) {
  Site();
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    // A new list for each round, so that every load starts from an empty object; its construction
    // and destruction stay outside the clock.
    CYQList2 list;
    auto start = Clock::now();
    benchmark::DoNotOptimize(list.ListLoad(kList));
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  // The mean load over the mean of 20 selects: a load of 3 ms against a select of 1 ms gives 3.
  state.counters["vs_plain"] = (ours / n) / PlainSelectNs(20);
}
BENCHMARK(BM_ListLoad)->Unit(benchmark::kMillisecond);

void BM_DrawPage(benchmark::State& state) {
  Site();
  // Fetched once before the loop, so only the drawing is timed and not the loading.
  CYQList2* list = CYQList2::Get(kList, nullptr, 1);
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    list->Display(-1);
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  auto start = Clock::now();
  const int plainRuns = 200;
  // 200 runs of 30 cells are 6000 writes; dividing by 200 gives the time of one page, which
  // compares with one Display call.
  for (int i = 0; i < plainRuns; ++i)
    for (int cell = 0; cell < 30; ++cell) TouchApi().KWTCellWrt("LIST5X6#V.K", cell, 2, "Key", 1, 1, 1);
  double plain = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / plainRuns;
  state.counters["vs_plain"] = (ours / n) / plain;
}
BENCHMARK(BM_DrawPage);

}  // namespace

BENCHMARK_MAIN();
