// Time and attendance against its plain limit: the server report over one day of 1,998 events on the
// data master against the plain indexed SELECT of them. vs_plain is the share of the plain time it takes.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "till/accounts/AttendanceReports.h"
#include "till/accounts/AttendanceService.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/YQUtil.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/bench/BenchSite.h"

using namespace brenlo;

namespace {

constexpr int kAttBenchEvents = 1998;
constexpr std::time_t kAttBenchDay = 1777852800;   // 2026-05-04 00:00 UTC

double AttSeconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void AttDie(const char* what) {
  std::fprintf(stderr, "attendance_bench: %s\n", what);
  std::exit(1);
}

// Till 1 the data master with a report printer; server 7's day of events, one every 40 seconds.
sqlite3* AttSite() {
  static sqlite3* db = nullptr;
  if (db) return db;
  setenv("TZ", "UTC", 1);
  opdb::BenchSite();
  DBExec("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  DBExec("UPDATE CfgSys SET DataMasterTill=1, AttendanceEnable=1 WHERE Numb=1");
  DBExec("INSERT INTO CfgTills (TillNo, PrRpt) VALUES (1, '01REPORT')");
  DBExec("INSERT INTO Servers (SrvNo, Name, Auth) VALUES (7, 'Anna', 1)");
  ConfigSlotsForget();   // the settings read again
  CfgSysCacheLoad();
  g_TillNo = 1;
  AttendanceReset();
  if (GetDataMasterTill() != 1) AttDie("till 1 is not the data master");
  for (int i = 0; i < kAttBenchEvents; ++i) {
    int32_t id = 0;
    const int op = i % 4 == 0 ? kAttTimeIn : i % 4 == 1 ? kAttBreakStart : i % 4 == 2 ? kAttBreakEnd : kAttTimeOut;
    if (!CAttendance::Post(7, 1, op, &id, opdb::UtcSystemTime(kAttBenchDay + 60 + 40 * i))) AttDie("event not posted");
  }
  if (sqlite3_open(paths::Map("SQLDATA\\BRENLODB82.db").c_str(), &db) != SQLITE_OK) AttDie("operational database not opened");
  return db;
}

void BM_ServerReportOfADayAgainstItsSelect(benchmark::State& state) {
  sqlite3* db = AttSite();
  g_TillNo = 1;
  AttendanceClockSet([] { return kAttBenchDay + 86400 + 3600; });
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT * FROM AttendanceEvents WHERE SrvNo=7 AND EventTime < '2026-05-05 00:00:00' "
                         "ORDER BY SrvNo DESC, EventTime DESC, ID DESC LIMIT 2000",
                         -1, &select, nullptr) != SQLITE_OK)
    AttDie(sqlite3_errmsg(db));
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!AttendanceServerReport(7, 2026, 5, 4, 1)) state.SkipWithError("no report printer");
    const auto t1 = std::chrono::steady_clock::now();
    int rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) ++rows;
    sqlite3_reset(select);
    const auto t2 = std::chrono::steady_clock::now();
    if (rows != kAttBenchEvents) state.SkipWithError("plain select: wrong count");
    ours += AttSeconds(t0, t1);
    plain += AttSeconds(t1, t2);
  }
  sqlite3_finalize(select);
  AttendanceClockSet(nullptr);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ServerReportOfADayAgainstItsSelect)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
