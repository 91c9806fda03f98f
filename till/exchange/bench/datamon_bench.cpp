// The data monitor beside the limits it runs against:
// - CDataMon::ExecSQL of a configuration script of 50,000 rows in transaction mode (one transaction for
//   the whole script), against the same rows inserted through a plain SQLite prepared statement in one
//   transaction, in the same durability mode (WAL, synchronous NORMAL);
// - CDataMon::PollNow handing one script to 254 outboxes (each appended under its lock, counted), against
//   plain appends of the same text to 254 files.
// Each pair runs side by side, so that both meet the same load of the machine; the ratios are printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/exchange/DataMon.h"
#include "till/network/MasterState.h"

namespace {

constexpr int kRows = 50000;
constexpr int kOutboxes = 254;

struct Site {
  std::string root, script, plainDb;
  CDataMon* mon = nullptr;
};

std::string Row(int i) {
  return brenlo::text::Format("INSERT INTO BenchRows (Id, Name, Price, Dept) VALUES (%d, 'Row %06d', %d.%02d, %d)", i, i,
                              i % 900, i % 100, i % 20);
}

Site& TheSite() {
  static Site site = [] {
    Site s;
    char tmpl[] = "/tmp/datamon_bench_XXXXXX";
    s.root = mkdtemp(tmpl);
    brenlo::paths::SetInstallRoot(s.root);
    g_TillNo = 1;
    brenlo::network::SetMasterTillOverride(1);
    TillLow = 1;
    TillHigh = kOutboxes + 1;
    if (!DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81") || !DBSetupDB() ||
        !DBExec("CREATE TABLE BenchRows (Id INT NOT NULL PRIMARY KEY, Name VARCHAR(40) NOT NULL, Price MONEY NULL, "
                "Dept INT NULL)")) {
      std::fprintf(stderr, "cannot make the benchmark database below %s\n", s.root.c_str());
      std::exit(1);
    }
    s.script = s.root + "/ROWS.SQL";
    brenlo::text::TextFileWriter out;
    out.Open(s.script, false);
    out.WriteLine("-->TABLE: BenchRows");
    out.WriteLine("DELETE FROM BenchRows");
    out.WriteLine("--->GO");
    for (int i = 0; i < kRows; ++i) {
      out.WriteLine(Row(i));
      out.WriteLine("--->GO");
    }
    out.Close();
    s.plainDb = s.root + "/plain.db";
    s.mon = brenlo::exchange::DataMonMake();
    s.mon->transactionMode = 1;
    s.mon->dataMasterTill = 0;
    return s;
  }();
  return site;
}

void Check(int rc, sqlite3* db, benchmark::State& state) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(db));
}

void BM_PlainSqliteOneTransaction(benchmark::State& state) {
  Site& site = TheSite();
  std::remove(site.plainDb.c_str());
  sqlite3* db = nullptr;
  Check(sqlite3_open(site.plainDb.c_str(), &db), db, state);
  Check(sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE BenchRows (Id INTEGER PRIMARY "
                     "KEY, Name TEXT NOT NULL, Price INTEGER, Dept INTEGER)",
                     nullptr, nullptr, nullptr),
        db, state);
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO BenchRows VALUES (?,?,?,?)", -1, &insert, nullptr), db, state);
  for (auto _ : state) {
    Check(sqlite3_exec(db, "BEGIN; DELETE FROM BenchRows", nullptr, nullptr, nullptr), db, state);
    for (int i = 0; i < kRows; ++i) {
      const std::string name = brenlo::text::Format("Row %06d", i);
      sqlite3_bind_int(insert, 1, i);
      sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 3, (i % 900) * 10000LL + (i % 100) * 100LL);
      sqlite3_bind_int(insert, 4, i % 20);
      Check(sqlite3_step(insert), db, state);
      sqlite3_reset(insert);
    }
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, state);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

void BM_ExecSQLTransactionMode(benchmark::State& state) {
  Site& site = TheSite();
  for (auto _ : state)
    if (site.mon->ExecSQL(site.script) != 1) state.SkipWithError("ExecSQL failed");
}

// The same script text appended to each outbox folder's file, opened and closed for each.
void BM_PlainAppends(benchmark::State& state) {
  Site& site = TheSite();
  const std::string text = "UPDATE Products SET Price1=9.99 WHERE PLU=1001\r\n--->GO\r\n--ENDSEGMENT\r\n";
  const std::string base = site.root + "/Plain";
  for (int t = 2; t <= kOutboxes + 1; ++t) std::filesystem::create_directories(base + brenlo::text::Format("/Till%03d", t));
  for (auto _ : state) {
    for (int t = 2; t <= kOutboxes + 1; ++t) {
      FILE* f = std::fopen((base + brenlo::text::Format("/Till%03d/UPD.SQL", t)).c_str(), "ab");
      if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) state.SkipWithError("append failed");
      if (f) std::fclose(f);
    }
  }
}

void BM_PollNow(benchmark::State& state) {
  Site& site = TheSite();
  const std::string inbox = site.mon->distFolder + "/P.SQL";
  for (auto _ : state) {
    state.PauseTiming();
    brenlo::text::TextFileWriter out;
    out.Open(inbox, false);
    out.WriteLine("UPDATE Products SET Price1=9.99 WHERE PLU=1001");
    out.WriteLine("--->GO");
    out.Close();
    state.ResumeTiming();
    site.mon->PollNow(0);
  }
  if (brenlo::paths::FileExists(inbox)) state.SkipWithError("the script was not handed out");
}

BENCHMARK(BM_PlainSqliteOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExecSQLTransactionMode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainAppends)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PollNow)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The usual table, then each pair's ratio: the plain limit's time over the monitor's (1 is as fast as
// the limit), by elapsed and by processor time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times_[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
  }
  void Summary() const {
    Pair("ExecSQL of 50,000 rows", "BM_ExecSQLTransactionMode", "BM_PlainSqliteOneTransaction");
    Pair("PollNow into 254 outboxes", "BM_PollNow", "BM_PlainAppends");
  }

 private:
  void Pair(const char* what, const char* mine, const char* plain) const {
    const auto m = Find(mine), p = Find(plain);
    if (m.first <= 0 || p.first <= 0) return;
    std::printf("%s: at %.2f of the plain limit (elapsed), %.2f (processor time)\n", what, p.first / m.first,
                m.second > 0 ? p.second / m.second : 0.0);
  }
  std::pair<double, double> Find(const std::string& prefix) const {
    for (const auto& [name, t] : times_)
      if (name.rfind(prefix, 0) == 0) return t;
    return {0, 0};
  }
  std::map<std::string, std::pair<double, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  brenlo::exchange::DataMonRelease();
  DBClose();
  std::filesystem::remove_all(TheSite().root);
  return 0;
}
