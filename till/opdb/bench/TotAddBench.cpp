// 100,000 TotAdd calls spread over 1,000 till total rows, against the same updates as plain SQLite
// prepared statements (update in place, insert when no row changed) in the same durability mode.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>

#include "db/KWDB8.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"
#include "till/opdb/bench/BenchSite.h"

namespace {

// With 1,000 rows, each row gets 100 of the 100,000 additions in a pass.
constexpr int kCalls = 100000;
constexpr int kRows = 1000;

// Call n adds to row n % kRows: drawer 1 or 2, field index below 500.
int CallCents(int n) { return n % 7 + 1; }

// Makes the site outside the timed loops and hands out its folder, where the plain side puts its
// own database.
std::string& BenchRoot() {
  static std::string root = [] {
    std::string r = brenlo::opdb::BenchSite().Root();
    DBClose();
    return r;
  }();
  return root;
}

void BM_TotAdd(benchmark::State& state) {
  BenchRoot();
  CTillData totals;
  for (auto _ : state) {
    // Stands where the plain side sets its totals to zero; on both sides this step is inside the
    // timed loop.
    totals.ZeroTotals(0);
    for (int n = 0; n < kCalls; ++n) {
      // Call 1003 gives row 3, so drawer 2, index 1 and 1003 % 7 + 1 = 3 cents. Drawer and index
      // together name the row, and the plain side derives them the same way.
      const int row = n % kRows;
      if (totals.TillTotAdd(0, 1, 1 + row % 2, "payms", row / 2, CallCents(n), 1.0) != 0) {
        state.SkipWithError("TotAdd failed");
        // SkipWithError does not leave the loop by itself, so the return is needed.
        return;
      }
    }
  }
  state.counters["calls_per_second"] =
      benchmark::Counter(static_cast<double>(kCalls) * state.iterations(), benchmark::Counter::kIsRate);
}

// Takes the results of open, exec, prepare and step alike, hence three good codes. A failure marks
// the run with the connection's message and the caller goes on.
void BenchCheck(int rc, sqlite3* db, benchmark::State& state) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

void BM_PlainSqlitePrepared(benchmark::State& state) {
  const std::string path = BenchRoot() + "/plain.db";
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  BenchCheck(sqlite3_open(path.c_str(), &db), db, state);
  // The layer's durability mode: WAL with synchronous NORMAL, one commit per statement; money and
  // quantities as scaled integers, as the layer keeps them.
  BenchCheck(sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                          "CREATE TABLE TillTotals (TotType INTEGER NOT NULL, TillNo INTEGER NOT NULL, "
                          "Drawer INTEGER NOT NULL, FieldName TEXT NOT NULL, FieldIndex INTEGER NOT NULL, "
                          "TotValue INTEGER NOT NULL, TotQty INTEGER NOT NULL, "
                          "PRIMARY KEY (TotType, TillNo, Drawer, FieldName, FieldIndex))",
                          nullptr, nullptr, nullptr),
             db, state);
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* insert = nullptr;
  // Both statements number their parameters alike, ?1 the value, ?2 the quantity and ?3 to ?7 the
  // key, so one set of binds serves both.
  BenchCheck(sqlite3_prepare_v2(db,
                                "UPDATE TillTotals SET TotValue=TotValue+?1, TotQty=TotQty+?2 WHERE TotType=?3 AND "
                                "TillNo=?4 AND Drawer=?5 AND FieldName=?6 AND FieldIndex=?7",
                                -1, &update, nullptr),
             db, state);
  BenchCheck(sqlite3_prepare_v2(db, "INSERT INTO TillTotals VALUES (?3, ?4, ?5, ?6, ?7, ?1, ?2)", -1, &insert, nullptr),
             db, state);
  for (auto _ : state) {
    // Changes nothing in the first pass, when the table is still empty; that pass's first 1,000
    // calls therefore fall through to the insert.
    BenchCheck(sqlite3_exec(db, "UPDATE TillTotals SET TotQty=0, TotValue=0 WHERE TotType=0", nullptr, nullptr, nullptr),
               db, state);
    for (int n = 0; n < kCalls; ++n) {
      const int row = n % kRows;
      // The insert is bound on every call, needed or not, because whether the row exists is known
      // only after the update has run.
      for (sqlite3_stmt* s : {update, insert}) {
        // Money in ten-thousandths: 3 cents become 300. The quantity 1.0 that TillTotAdd gets is
        // 1000 thousandths here.
        sqlite3_bind_int64(s, 1, static_cast<int64_t>(CallCents(n)) * 100);
        sqlite3_bind_int64(s, 2, 1000);
        sqlite3_bind_int(s, 3, 0);
        sqlite3_bind_int(s, 4, 1);
        sqlite3_bind_int(s, 5, 1 + row % 2);
        // SQLITE_STATIC spares SQLite a copy, which is right for a literal that lives as long as
        // the program.
        sqlite3_bind_text(s, 6, "payms", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 7, row / 2);
      }
      BenchCheck(sqlite3_step(update), db, state);
      // SQLite refuses new binds on a statement that has been stepped and not reset, so each one
      // is reset before the next call.
      sqlite3_reset(update);
      // Counts the rows of the last completed change, here the update, so it must be read before
      // the insert runs.
      if (sqlite3_changes(db) == 0) {
        BenchCheck(sqlite3_step(insert), db, state);
        sqlite3_reset(insert);
      }
    }
  }
  // Both statements go before the connection, which sqlite3_close would otherwise refuse to close.
  sqlite3_finalize(update);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.counters["calls_per_second"] =
      benchmark::Counter(static_cast<double>(kCalls) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TotAdd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlainSqlitePrepared)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The usual table, then both rates and their ratio.
class TotAddRateReporter : public benchmark::ConsoleReporter {
 public:
  // By the time of this call the library has turned the counter into a rate, so the value is calls
  // per second. A repeated benchmark of the same name overwrites its earlier rate.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto it = run.counters.find("calls_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TotAddRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double totAdd = 0, plain = 0;
  // A name containing TotAdd sets totAdd, another sets plain. Rates of 50,000 and 100,000 print
  // 0.50; a side left out by a filter stays 0 and no ratio is printed.
  for (const auto& [name, rate] : reporter.rates) {
    std::printf("%-32s %12.0f calls/s\n", name.c_str(), rate);
    (name.find("TotAdd") != std::string::npos ? totAdd : plain) = rate;
  }
  // The share of the plain limit that TotAdd reaches.
  if (totAdd > 0 && plain > 0) std::printf("TotAdd at %.2f of plain update-else-insert\n", totAdd / plain);
  DBConnMapClear();   // the site's folder goes when the program ends
  return 0;
}
