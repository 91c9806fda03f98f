// Settling a sale of 20 lines with one cash tender (the payment filled, the sale settled, finalised,
// closed and queued) against a plain save of the same sale's file; and the end-of-day report over 50
// payment methods and 2 drawers against plain SQLite reads of the rows it reads. The ratio is the
// counter "vs_plain".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/payments/PaymentHooks.h"
#include "till/opdb/TillData.h"
#include "till/payments/Payments.h"
#include "till/payments/reports/Reports.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint64_t kPlu = 2002;
constexpr int kLines = 20;

CTransaction*& Live() {
  static CTransaction* t = nullptr;
  return t;
}

// A root with both databases, one product and the cash method, shared by the runs.
const brenlo::paths::TempRoot& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    brenlo::paths::MakeDirs(r->Path("DATA/TRN8"));
    DBExec("INSERT INTO Products (PLU, Description, Price1, PriceType) VALUES (2002, 'Ale', 3.50, 2)");
    DBExec("DELETE FROM PayMeths");
    DBExec("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change) VALUES (1, 'Cash', 0, 1, 1)");
    PaymentHooksGet().liveTransaction = [] { return Live(); };
    auto& t = brenlo::transaction::TranHooks();
    t.cashRspPostTransaction = [](CTransaction&) { return 1; };
    t.tranDispatch = [](CTransaction&) { return true; };
    t.serverTabPost = [](int, int32_t) {};
    return r;
  }();
  return *root;
}

void BM_SettleTwentyLines(benchmark::State& state) {
  const brenlo::paths::TempRoot& site = Site();
  uint32_t seq = 1;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CTransaction sale;
    sale.SetTrnNo((1u << 24) | seq++);
    sale.Begin(0);
    for (int i = 0; i < kLines; ++i) sale.AddProductItem(kPlu, 1, 0, 0, 1, 0, 0, 0);
    sale.Save(0);
    Live() = &sale;
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    doPayment0(0, 0, nullptr, 0, 0);
    auto t1 = std::chrono::steady_clock::now();
    sale.head.StateFlags ^= 1;   // a change, so that the save writes the file
    sale.Save(0);
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    Live() = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(site.Path("DATA/QLocal"), ec);
    state.ResumeTiming();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_SettleTwentyLines)->Unit(benchmark::kMillisecond);

// The fields the cash report reads, as plain prepared reads of every drawer's rows.
void PlainReads(sqlite3* db) {
  static const char* const kFields[] = {"sales_gross1", "payms", "changePays", "flot", "banked",
                                        "paidin",       "paidout", "CashDeclaration", "VarianceTot"};
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT FieldIndex, TotValue, TotQty FROM TillTotals WHERE TotType=1 AND TillNo=0 AND Drawer=? "
                     "AND FieldName=? ORDER BY FieldIndex",
                     -1, &st, nullptr);
  double sum = 0;
  for (const char* field : kFields)
    for (int drawer = 0; drawer <= 2; ++drawer) {
      sqlite3_bind_int(st, 1, drawer);
      sqlite3_bind_text(st, 2, field, -1, SQLITE_STATIC);
      while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 1);
      sqlite3_reset(st);
    }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(sum);
}

void BM_DayReport(benchmark::State& state) {
  const brenlo::paths::TempRoot& site = Site();
  static bool seeded = [] {
    CTillData data;
    for (int m = 1; m <= 50; ++m) {
      if (m > 1)
        DBExec(("INSERT INTO PayMeths (PymNo, Name, PaymentType) VALUES (" + std::to_string(m) + ", 'Method', 1)").c_str());
      for (int drawer = 1; drawer <= 2; ++drawer) data.TotSet(1, 0, drawer, "payms", m - 1, int32_t{100 * m}, 1.0);
    }
    data.TotSet(1, 0, 0, "sales_gross1", 0, int32_t{127500}, 50.0);
    data.TotSet(1, 0, 1, "flot", 0, int32_t{10000}, 0.0);
    return true;
  }();
  (void)seeded;
  sqlite3* db = nullptr;
  sqlite3_open((site.Path("SQLDATA") + "/BRENLODB82.db").c_str(), &db);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    CashReport(1, 0, "END OF DAY REPORT", "ED", false);
    auto t1 = std::chrono::steady_clock::now();
    PlainReads(db);
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  sqlite3_close(db);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_DayReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
