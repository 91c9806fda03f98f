// The data monitor beside the limits it runs against:
// - CDataMon::ExecSQL of a configuration script of 50,000 rows in transaction mode (one transaction for
//   the whole script), against the same rows inserted through a plain SQLite prepared statement in one
//   transaction, in the same durability mode (WAL, synchronous NORMAL);
// - CDataMon::PollNow handing one script to 254 outboxes (each appended under its lock, counted), against
//   plain appends of the same text to 254 files (each opened for appending, locked, written, narrowed to
//   its owner, unlocked and closed).
// Each pair runs side by side, so that both meet the same load of the machine (the monitor's runs and
// the limit's in turn); the ratios are printed as the lines scripts/demo speed gathers.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/testkit/BenchRatio.h"
#include "platform/testkit/RawIo.h"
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

// The plain limit's database: the same table, the same durability, one prepared insert.
struct PlainDb {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  explicit PlainDb(const std::string& path, benchmark::State& state) {
    std::remove(path.c_str());
    Check(sqlite3_open(path.c_str(), &db), db, state);
    Check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE BenchRows (Id INTEGER PRIMARY "
                       "KEY, Name TEXT NOT NULL, Price INTEGER, Dept INTEGER)",
                       nullptr, nullptr, nullptr),
          db, state);
    Check(sqlite3_prepare_v2(db, "INSERT INTO BenchRows VALUES (?,?,?,?)", -1, &insert, nullptr), db, state);
  }
  ~PlainDb() {
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  // One run: the table emptied and its rows inserted in one transaction.
  void Run(benchmark::State& state) {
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
};

// ExecSQL's runs and the limit's in turn (each going first every other time), so that both meet the
// same load; each side's mean per run.
void BM_ExecSQLBesidePlainInserts(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Site& site = TheSite();
  PlainDb plain(site.plainDb, state);
  double exec = 0, inserts = 0;
  bool execFirst = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const auto t0 = Clock::now();
      if ((side == 0) == execFirst) {
        if (site.mon->ExecSQL(site.script) != 1) state.SkipWithError("ExecSQL failed");
        exec += std::chrono::duration<double>(Clock::now() - t0).count();
      } else {
        plain.Run(state);
        inserts += std::chrono::duration<double>(Clock::now() - t0).count();
      }
    }
    execFirst = !execFirst;
  }
  const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1;
  state.counters["execsql_s"] = exec / n;
  state.counters["plain_s"] = inserts / n;
}

// One pass of the plain limit: the segment appended to each outbox folder's file as an outbox takes it,
// opened for appending, locked, written, made the owner's alone, unlocked and closed.
bool PlainAppends(const std::string& base, const std::string& text) {
  bool ok = true;
  for (int t = 2; t <= kOutboxes + 1; ++t) {
    const std::string path = base + brenlo::text::Format("/Till%03d/UPD.SQL", t);
    brenlo::testkit::RawFile file;
    if (!file.Open(path, brenlo::testkit::RawFile::Mode::kAppend) || !file.Lock() ||
        file.Write(text.data(), text.size()) != static_cast<long>(text.size()) || !file.SetMode(0600) || !file.Unlock())
      ok = false;
  }
  return ok;
}

// PollNow's passes and the limit's in turn, so that both meet the same load; each side's mean per pass.
void BM_PollNowBesidePlainAppends(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Site& site = TheSite();
  const std::string inbox = site.mon->distFolder + "/P.SQL";
  auto script = [&] {
    brenlo::text::TextFileWriter out;
    out.Open(inbox, false);
    out.WriteLine("UPDATE Products SET Price1=9.99 WHERE PLU=1001");
    out.WriteLine("--->GO");
    out.Close();
  };
  const std::string text = "UPDATE Products SET Price1=9.99 WHERE PLU=1001\r\n--->GO\r\n--ENDSEGMENT\r\n";
  const std::string base = site.root + "/Plain";
  for (int t = 2; t <= kOutboxes + 1; ++t) std::filesystem::create_directories(base + brenlo::text::Format("/Till%03d", t));
  // The monitor's first pass reads which tills take files (kept for a minute): outside the timing, as
  // the limit's folders are made outside it.
  script();
  site.mon->PollNow(0);
  double poll = 0, plain = 0;
  for (auto _ : state) {
    script();
    const auto t0 = Clock::now();
    site.mon->PollNow(0);
    const auto t1 = Clock::now();
    if (!PlainAppends(base, text)) state.SkipWithError("append failed");
    const auto t2 = Clock::now();
    poll += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    if (brenlo::paths::FileExists(inbox)) {
      state.SkipWithError("the script was not handed out");
      break;
    }
  }
  const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1;
  state.counters["poll_s"] = poll / n;
  state.counters["plain_s"] = plain / n;
}

BENCHMARK(BM_ExecSQLBesidePlainInserts)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();
BENCHMARK(BM_PollNowBesidePlainAppends)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const int rc = brenlo::bench::RatioMain(
      argc, argv,
      {brenlo::bench::InOneRun("data monitor ExecSQL of a 50,000-row script, one transaction",
                               "BM_ExecSQLBesidePlainInserts", "execsql_s", "plain_s", 0.8),
       brenlo::bench::InOneRun("data monitor PollNow into 254 outboxes", "BM_PollNowBesidePlainAppends", "poll_s",
                               "plain_s", 0.8)});
  brenlo::exchange::DataMonRelease();
  DBClose();
  std::filesystem::remove_all(TheSite().root);
  return rc;
}
