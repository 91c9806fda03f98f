// Trading commands against the plain work they stand on: the authorisation check of a function key
// against the two SQLite reads it needs (the function's row and the server's row), and the opening of
// a server's existing bar transaction against a plain read of its file. The ratio is "vs_plain".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/screen/InputEvent.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kServer = 7;

// A till that is its own master: the configuration database with server 7 and function 138, the
// operational database, and server 7's bar transaction of 20 items.
const std::string& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::trading::TradingBenchSite(
        {"INSERT INTO CfgTills (TillNo,Name) VALUES (1,'Bench')",
         "INSERT INTO Servers (SrvNo,Name,Auth,Password) VALUES (7,'Sam',5,0)",
         "DELETE FROM Functions WHERE FuncNo=138",
         "INSERT INTO Functions (FuncNo,Name,Auth,Password) VALUES (138,'Bench',5,0)"},
        CurrentServer{kServer, "Sam", 5});
    BarTranOpen();
    CreateTran();
    item5_def item;
    item.PluID = 1001;
    item.Amount = item.Price = 250;
    item.Quantity = item.QuantityOriginal = 1;
    for (int i = 0; i < 20; ++i) CurrentTran().AppendItem(item);
    CurrentTran().Save();
    return r;
  }();
  (void)root;
  static std::string path = brenlo::paths::Map("SQLDATA\\BRENLODB81.db");
  return path;
}

double PlainReadsNs(int n) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Site().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  auto start = Clock::now();
  for (int i = 0; i < n; ++i)
    for (const char* sql : {"SELECT * FROM Functions WHERE FuncNo=?1", "SELECT * FROM Servers WHERE SrvNo=?1"}) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
      sqlite3_bind_int(st, 1, sql[21] == 'F' ? 138 : kServer);
      int rows = 0;
      while (sqlite3_step(st) == SQLITE_ROW) rows += sqlite3_column_int(st, 0) > 0;
      benchmark::DoNotOptimize(rows);
      sqlite3_finalize(st);
    }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
  sqlite3_close(db);
  return ns;
}

void BM_CheckAuthorisation(benchmark::State& state) {
  Site();
  const InputEvent key{0x18A, 0, 0, 0};   // function 138
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(CheckAuthorisation(key, nullptr, nullptr));
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  state.counters["vs_plain"] = (ours / n) / PlainReadsNs(200);
}
BENCHMARK(BM_CheckAuthorisation)->Unit(benchmark::kMicrosecond);

double PlainFileReadNs(const std::string& path, int n) {
  std::vector<char> buffer(1 << 20);
  auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    FILE* f = std::fopen(path.c_str(), "rb");
    size_t got = f ? std::fread(buffer.data(), 1, buffer.size(), f) : 0;
    benchmark::DoNotOptimize(got);
    if (f) std::fclose(f);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
}

void BM_BarTranOpen(benchmark::State& state) {
  Site();
  double ours = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(BarTranOpen());
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
  }
  if (CurrentTran().ItemCount() != 20) state.SkipWithError("the bar transaction was not reopened");
  const std::string file = brenlo::paths::Map(CTransaction::TrnFileName(CurrentTran().head.TrnNo));
  state.counters["vs_plain"] = (ours / n) / PlainFileReadNs(file, 200);
}
BENCHMARK(BM_BarTranOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
