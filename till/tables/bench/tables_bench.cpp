// The table states' hot paths beside plain forms of the same work: a change of one record (written at
// once, and deferred) against a plain SQLite UPDATE of its row; a fetch of the changes since a number over
// 10,000 tables against a walk of a plain vector; a time-out poll in which 500 tables time out against
// 500 plain UPDATEs. Compare each pair's times for the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/tables/TableAuto.h"
#include "till/tables/TableStates.h"

namespace {

constexpr int kTables = 10000;
std::time_t g_now = 1740819600;   // 2025-03-01 09:00 UTC
std::time_t Clock() { return g_now; }

// The site with 10,000 tables and its store, made once.
CTableStates& Store() {
  static bool made = false;
  if (!made) {
    made = true;
    brenlo::opdb::BenchSite();
    g_IsMaster = 1;
    brenlo::network::SetMasterTillOverride(1);
    TableStatesSetClock(&Clock);
    DBBeginTrans();
    for (int t = 1; t <= kTables; ++t)
      DBExec(brenlo::text::Format("INSERT INTO Tables (TblNo, Name) VALUES (%d, 'T%d')", t, t).c_str());
    DBExec("INSERT INTO TableStatusLevels (SchemeNo, LevelNo, Text, TimeOut, TimedOutLevel) VALUES (0, 4, 'Bill', 5, 1)");
    DBCommitTrans();
    TableStatesStart();
  }
  return *TableStatesInstance();
}

// The operational database of the site, opened by SQLite itself.
sqlite3* Plain() {
  static sqlite3* db = nullptr;
  if (!db) {
    Store();
    const std::string path = brenlo::paths::Map("SQLDATA\\BRENLODB82.db");
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
      std::fprintf(stderr, "tables_bench: cannot open %s\n", path.c_str());
      std::exit(1);
    }
  }
  return db;
}

void BM_SetCovers(benchmark::State& state) {
  Store();
  int covers = 0;
  for (auto _ : state) TableStatesSetCovers(42, 0, ++covers);
}
BENCHMARK(BM_SetCovers);

void BM_SetCoversDeferred(benchmark::State& state) {
  Store();
  TableStatesDeferWrites(true);
  int covers = 0;
  for (auto _ : state) TableStatesSetCovers(43, 0, ++covers);
  TableStatesFlush(43, 0);
}
BENCHMARK(BM_SetCoversDeferred);

void BM_PlainUpdateOfTheRow(benchmark::State& state) {
  sqlite3* db = Plain();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE TableStates SET Covers=?, UpdateID=UpdateID WHERE TblNo=44 AND Split=0", -1, &st, nullptr);
  int covers = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st, 1, ++covers);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_PlainUpdateOfTheRow);

// 26 records changed after a number, among 10,000 (the one-datagram batch of another till).
void BM_FetchRecentOf10000(benchmark::State& state) {
  CTableStates& s = Store();
  const int32_t since = s.NextUpdateID() - 27;
  CTableStates::tabstat out[26];
  for (auto _ : state) benchmark::DoNotOptimize(FetchStates(since, out, sizeof out, nullptr));
}
BENCHMARK(BM_FetchRecentOf10000);

void BM_PlainVectorWalk(benchmark::State& state) {
  std::vector<CTableStates::tabstat> records(kTables);
  for (int i = 0; i < kTables; ++i) records[static_cast<size_t>(i)].UpdateID = i;
  const int32_t since = kTables - 27;
  CTableStates::tabstat out[26];
  for (auto _ : state) {
    int n = 0;
    for (const auto& r : records)
      if (r.UpdateID > since && n < 26) out[n++] = r;
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_PlainVectorWalk);

// Each iteration: 500 tables at level 4 for five minutes, then the poll that turns them to level 1.
void BM_PollWith500TimeOuts(benchmark::State& state) {
  Store();
  for (auto _ : state) {
    state.PauseTiming();
    g_now += 3600;
    for (int t = 1; t <= 500; ++t) TableStatesSetLevel(t, 0, 4);
    g_now += 300;
    state.ResumeTiming();
    TableStatesPollTimeOuts();
  }
}
BENCHMARK(BM_PollWith500TimeOuts)->Unit(benchmark::kMillisecond);

void BM_Plain500Updates(benchmark::State& state) {
  sqlite3* db = Plain();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "UPDATE TableStates SET Status=?, UpdateID=? WHERE TblNo=? AND Split=0", -1, &st, nullptr);
  int n = 1000000;
  for (auto _ : state) {
    for (int t = 1; t <= 500; ++t) {
      sqlite3_bind_int(st, 1, 1);
      sqlite3_bind_int(st, 2, ++n);
      sqlite3_bind_int(st, 3, t);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_Plain500Updates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
