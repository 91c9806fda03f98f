// The end of day on the master with 10,000 sales on file, and the start of day after it, each beside its
// limit in the same run. The site holds 1,000 products in 20 departments with totals for every weekday
// and the period, and 10,000 archived sales of the last days: their TranHistory rows and, in the history
// folder, each sale's file and its history script (none old enough to be cleared out).
//
// The end of day's limit: plain SQLite reading every day-total row the end of day's reports read (the
// till, product, department and group totals of type 1) and committing its three step records in three
// transactions. The start of day's limit: plain SQLite committing, in one transaction, the day's row and
// dates and the weekday's cleared product and department totals, then the history's clear-out of rows
// older than the expiry, and a listing of the history folder and its script folder with the age of every
// file, as the clear-out needs. Both sides use the site's database files in their durability mode.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/opdb/DayState.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/payments/Payments.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSalesOnFile = 10000, kProducts = 1000, kDepts = 20;

std::string OpDb() { return brenlo::paths::Map("SQLDATA\\BRENLODB82.db"); }

sqlite3* OpenPlain() {
  sqlite3* db = nullptr;
  sqlite3_open(OpDb().c_str(), &db);
  // The tables' text keys are ordered by the site's collation.
  sqlite3_create_collation(db, "BRENLO", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
    return brenlo::sql::CompareCollated(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
  });
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, 5000);
  return db;
}

void PlainExec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "dayend_bench: %s: %s\n", sql.c_str(), error ? error : "?");
    sqlite3_free(error);
    std::exit(1);
  }
}

// The totals of every weekday (1 to 7, and 0) and of the period, as a week of trading leaves them.
void FillTotals(sqlite3* db) {
  PlainExec(db, "BEGIN");
  std::string sql;
  for (int day = 0; day <= 7; ++day)
    for (int type = 1; type <= 2; ++type) {
      if (type == 2 && day != 0) continue;
      for (int p = 0; p < kProducts; ++p)
        PlainExec(db, brenlo::text::Format("INSERT OR REPLACE INTO ProdSales (TotType, TillNo, Day, Plu, PriceBand, "
                                           "TotValue, TotQty) VALUES (%d, 0, %d, %d, 1, %d, %d)",
                                           type, day, 5000 + p, 250 * (1 + p % 9), 1 + p % 9));
      for (int d = 1; d <= kDepts; ++d)
        PlainExec(db, brenlo::text::Format("INSERT OR REPLACE INTO DeptSales (TotType, TillNo, Day, DptNo, TotValue, "
                                           "TotQty) VALUES (%d, 0, %d, %d, %d, %d)",
                                           type, day, d, 12500 * d, 50 * d));
    }
  PlainExec(db, "COMMIT");
}

// The site, its products, the sales on file and a started day; made once.
void Site() {
  static bool made = [] {
    auto& root = brenlo::opdb::BenchSite();
    g_IsMaster = 1;
    brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
    DBExec("DELETE FROM PayMeths");
    DBExec("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change) VALUES (1, 'Cash', 0, 1, 1)");
    for (int d = 1; d <= kDepts; ++d)
      DBExec(brenlo::text::Format("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (%d, %d, 'Dept %d')", d, 1 + d % 4, d)
                 .c_str());
    for (int p = 0; p < kProducts; ++p)
      DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Dept, Price1, PriceType) VALUES (%d, "
                                  "'Product %d', %d, 2.50, 2)",
                                  5000 + p, p, 1 + p % kDepts)
                 .c_str());
    sqlite3* db = OpenPlain();
    FillTotals(db);
    // The sales of the last three days, each with its archived file and history script.
    const std::string history = brenlo::paths::Map("TRANHIST");
    std::filesystem::create_directories(history + "/SQL");
    const std::string file(1200, 'S'), script(900, 'Q');
    PlainExec(db, "BEGIN");
    const std::time_t now = std::time(nullptr);
    for (int n = 1; n <= kSalesOnFile; ++n) {
      const std::time_t when = now - 3 * 86400 + static_cast<std::time_t>(n) * (3 * 86400 / kSalesOnFile);
      std::tm parts{};
      localtime_r(&when, &parts);
      char stamp[32], date[16];
      std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &parts);
      std::strftime(date, sizeof date, "%Y%m%d", &parts);
      const uint32_t trnNo = (1u << 24) | static_cast<uint32_t>(n);
      PlainExec(db, brenlo::text::Format("INSERT INTO TranHistory (DateTime, TrnIndex, TotValue, TrnNo, TblNo, Split, "
                                         "SrvNo, PymNo, Vip, Refund, TradingDate, AccountTran, BookingId, VoidTran, "
                                         "Wastage) VALUES ('%s', 0, 1250, %u, 0, 0, 1, 1, 0, 0, '%s', 0, 0, 0, 0)",
                                         stamp, trnNo, date));
      for (const auto& [path, bytes] : {std::pair{brenlo::text::Format("%s/%08x.TRN", history.c_str(), trnNo), &file},
                                        std::pair{brenlo::text::Format("%s/SQL/%08x.SQL", history.c_str(), trnNo),
                                                  &script}})
        if (FILE* out = std::fopen(path.c_str(), "wb")) {
          std::fwrite(bytes->data(), 1, bytes->size(), out);
          std::fclose(out);
        }
    }
    PlainExec(db, "COMMIT");
    sqlite3_close(db);
    CfgSysCacheLoad();
    if (!IsDayStarted() && StartOfDay() != 0) {
      std::fprintf(stderr, "dayend_bench: the first start of day failed\n");
      std::exit(1);
    }
    return true;
  }();
  (void)made;
}

// The end of day's reads and its three step records.
void PlainDayEnd(sqlite3* db) {
  double sum = 0;
  for (const char* table : {"TillTotals", "ProdSales", "DeptSales", "GrpSales"}) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, brenlo::text::Format("SELECT * FROM %s WHERE TotType=1 AND TillNo=0", table).c_str(), -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, sqlite3_column_count(st) - 2);
    sqlite3_finalize(st);
  }
  benchmark::DoNotOptimize(sum);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES "
                         "('BenchEODStep', 0, ?1, '20261230060000')", -1, &st, nullptr);
  for (int step = 1; step <= 3; ++step) {
    PlainExec(db, "BEGIN");
    sqlite3_bind_int(st, 1, step);
    sqlite3_step(st);
    sqlite3_reset(st);
    PlainExec(db, "COMMIT");
  }
  sqlite3_finalize(st);
}

// The start of day's writes, the history's clear-out and the look at every archived file's age.
void PlainDayStart(sqlite3* db, int weekday) {
  PlainExec(db, "BEGIN");
  PlainExec(db, "INSERT OR REPLACE INTO TillVars (FieldName, FieldIndex, Value, SValue) VALUES "
                "('BenchSODDate', 0, 20261230, '20261230')");
  PlainExec(db, brenlo::text::Format("UPDATE ProdSales SET TotValue=0, TotQty=0 WHERE TotType=1 AND Day=%d AND "
                                     "TillNo=0", weekday));
  PlainExec(db, brenlo::text::Format("DELETE FROM DeptSales WHERE TotType=1 AND Day=%d AND TillNo=0", weekday));
  PlainExec(db, "COMMIT");
  PlainExec(db, "DELETE FROM TranHistory WHERE [DateTime] < '20000101 000000'");
  const std::string history = brenlo::paths::Map("TRANHIST");
  long long oldest = 0;
  for (const std::string& folder : {history, history + "/SQL"})
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      struct stat st {};
      if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) oldest += st.st_mtime < 946684800;
    }
  benchmark::DoNotOptimize(oldest);
}

// Each iteration ends the started day and starts the next, the day's totals filled again in between
// (outside the times); the sides run in turn.
void BM_DayEndAndStart(benchmark::State& state) {
  Site();
  sqlite3* db = OpenPlain();
  double dayEnd = 0, dayStart = 0, plainEnd = 0, plainStart = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (EndOfDay() != 0) state.SkipWithError("the end of day failed");
    const auto t1 = Clock::now();
    if (StartOfDay() != 0) state.SkipWithError("the start of day failed");
    const auto t2 = Clock::now();
    PlainDayEnd(db);
    const auto t3 = Clock::now();
    PlainDayStart(db, 1 + static_cast<int>(state.iterations() % 7));
    const auto t4 = Clock::now();
    state.PauseTiming();
    FillTotals(db);
    state.ResumeTiming();
    dayEnd += std::chrono::duration<double>(t1 - t0).count();
    dayStart += std::chrono::duration<double>(t2 - t1).count();
    plainEnd += std::chrono::duration<double>(t3 - t2).count();
    plainStart += std::chrono::duration<double>(t4 - t3).count();
  }
  sqlite3_close(db);
  const double n = static_cast<double>(state.iterations());
  state.counters["end_s"] = dayEnd / n;
  state.counters["end_plain_s"] = plainEnd / n;
  state.counters["start_s"] = dayStart / n;
  state.counters["start_plain_s"] = plainStart / n;
}
BENCHMARK(BM_DayEndAndStart)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::InOneRun;
  return brenlo::bench::RatioMain(
      argc, argv,
      {InOneRun("end of day with 10,000 sales on file", "BM_DayEndAndStart", "end_s", "end_plain_s", 0.8),
       InOneRun("start of day after it", "BM_DayEndAndStart", "start_s", "start_plain_s", 0.8)});
}
