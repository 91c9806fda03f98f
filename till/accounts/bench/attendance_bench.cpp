// Time and attendance against its plain limits: the server report over one day of 1,998 events on the
// data master against the plain indexed SELECT of them reading the columns the report prints; 17 events fetched by command 97 from another
// till on loopback against the inter-till echo of the reply's 1,410 bytes. vs_plain is the share of the
// plain time each takes.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/testkit/BenchRatio.h"
#include "till/accounts/AttendanceReports.h"
#include "till/accounts/AttendanceService.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/YQUtil.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/tests/LoopTills.h"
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
sqlite3* g_attSiteDb = nullptr;
sqlite3* AttSite() {
  sqlite3*& db = g_attSiteDb;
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
  // The columns the report prints, by name once.
  const auto column = [&](const char* name) {
    for (int k = 0; k < sqlite3_column_count(select); ++k)
      if (std::strcmp(sqlite3_column_name(select, k), name) == 0) return k;
    AttDie(name);
    return -1;
  };
  const struct {
    int till, op, time, managed, by, when, original;
  } col = {column("TillNo"), column("OpType"), column("EventTime"), column("ManagedCount"), column("ManagedBy"),
           column("ManagedWhen"), column("EventTimeOriginal")};
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!AttendanceServerReport(7, 2026, 5, 4, 1)) state.SkipWithError("no report printer");
    const auto t1 = std::chrono::steady_clock::now();
    // The plain side reads what the report prints of each row: the till, the action, the time, whether
    // it was edited (and then by whom, when and the time before), each as SQLite gives it.
    int rows = 0;
    size_t read = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      ++rows;
      read += static_cast<size_t>(sqlite3_column_int(select, col.till) + sqlite3_column_int(select, col.op));
      read += static_cast<size_t>(sqlite3_column_bytes(select, col.time)) + (sqlite3_column_text(select, col.time) ? 1 : 0);
      if (sqlite3_column_int(select, col.managed) != 0) {
        read += static_cast<size_t>(sqlite3_column_int(select, col.by));
        read += static_cast<size_t>(sqlite3_column_bytes(select, col.when)) + (sqlite3_column_text(select, col.when) ? 1 : 0);
        read += static_cast<size_t>(sqlite3_column_bytes(select, col.original)) + (sqlite3_column_text(select, col.original) ? 1 : 0);
      }
    }
    sqlite3_reset(select);
    benchmark::DoNotOptimize(read);
    const auto t2 = std::chrono::steady_clock::now();
    if (rows != kAttBenchEvents) state.SkipWithError("plain select: wrong count");
    ours += AttSeconds(t0, t1);
    plain += AttSeconds(t1, t2);
  }
  sqlite3_finalize(select);
  AttendanceClockSet(nullptr);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}

// The data master, till 1, is a process of its own with its own site (the handler answers only on the
// data master, and the tills of one process would share the till number it checks): it answers command
// 97 until its parent closes the pipe. Till 2 here asks it for server 7's newest 17 events, a reply of
// 50 + 17 x 80 = 1,410 bytes, then echoes as many bytes.
void BM_SeventeenEventsFromAnotherTillAgainstEcho(benchmark::State& state) {
  if (g_attSiteDb) {
    state.SkipWithError("run it before the report: its data master needs a process without a site");
    return;
  }
  const uint16_t port = nettest::FreePort();
  int ready[2], stop[2];
  if (pipe(ready) != 0 || pipe(stop) != 0) AttDie("no pipe");
  const pid_t master = fork();
  if (master < 0) AttDie("no fork");
  if (master == 0) {
    close(ready[0]);
    close(stop[1]);
    AttSite();
    network::CYQNet till1;
    till1.Start(nettest::LoopOptions(1, port));
    till1.RegisterHandler(network::YQCMD_ATTENDANCE, &AttendanceNetHandler);
    (void)!write(ready[1], "1", 1);
    char c;
    while (read(stop[0], &c, 1) > 0) {
    }
    till1.Stop();
    std::error_code ec;
    std::filesystem::remove_all(opdb::BenchSite().Path(""), ec);
    _exit(0);
  }
  close(ready[1]);
  close(stop[0]);
  char c = 0;
  if (read(ready[0], &c, 1) != 1) AttDie("the data master did not start");
  AttSite();
  g_TillNo = 2;
  network::CYQNet till2;
  till2.Start(nettest::LoopOptions(2, port));
  AttendanceBindNet(&till2);
  constexpr int kReply = 50 + 80 * kAttMaxRecords;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    attendanceEvent_def events[kAttMaxRecords];
    const auto t0 = std::chrono::steady_clock::now();
    const int got = CAttendance::GetEvents(7, events, kAttMaxRecords, nullptr);
    const auto t1 = std::chrono::steady_clock::now();
    if (got != kAttMaxRecords) state.SkipWithError("not 17 events");
    uint8_t* request = till2.GetSendBuffer();
    std::memset(request, 0, kReply);
    network::PutU16(request, network::YQCMD_ECHO);
    network::PutU16(request + 2, kReply - 4);
    int error = 0;
    const auto t2 = std::chrono::steady_clock::now();
    till2.SendWait(1, kReply, &error);
    const auto t3 = std::chrono::steady_clock::now();
    if (error) state.SkipWithError("echo failed");
    ours += AttSeconds(t0, t1);
    plain += AttSeconds(t2, t3);
  }
  AttendanceBindNet(nullptr);
  till2.Stop();
  g_TillNo = 1;
  close(stop[1]);
  close(ready[0]);
  waitpid(master, nullptr, 0);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["ours_s"] = ours / double(state.iterations());
  state.counters["plain_s"] = plain / double(state.iterations());
}
// The fetch first: its data master is forked before this process has a site of its own.
BENCHMARK(BM_SeventeenEventsFromAnotherTillAgainstEcho)->Iterations(1000)->UseRealTime();
BENCHMARK(BM_ServerReportOfADayAgainstItsSelect)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return brenlo::bench::RatioMain(
      argc, argv,
      {brenlo::bench::InOneRun("attendance: 17 events from the data master", "BM_SeventeenEventsFromAnotherTillAgainstEcho",
                               "ours_s", "plain_s", 0.5),
       brenlo::bench::InOneRun("attendance: a server's report of 1,998 events", "BM_ServerReportOfADayAgainstItsSelect",
                               "ours_s", "plain_s", 0.5)});
}
