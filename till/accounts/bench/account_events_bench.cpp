// Account events against their plain limits: a post of money received on an account of 10,000 events
// against the plain SQLite insert of the same row plus the two indexed selects a post needs (the newest
// balance, the newest charge); the customer balance report over 5,000 customers on the data master and
// from another till on loopback (one command 104 a customer), against the plain walk of the customers with
// one indexed balance select each. vs_plain is the share of the plain time each takes; the remote report
// also reports vs_local.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/KWDB8.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/Customer.h"
#include "till/base/Globals.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/network/tests/TestSiteKey.h"

using namespace brenlo;

namespace {

constexpr int kEvents = 10000;
constexpr int kCustomers = 5000;
constexpr int32_t kBusyAccount = 1000000;   // the account of 10,000 events, beyond the customers' numbers

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void Die(const char* what) {
  std::fprintf(stderr, "account_events_bench: %s\n", what);
  std::exit(1);
}

// The site: till 1 the data master with a report printer; 5,000 customers, every other one owing; the
// busy account's 10,000 settled charges; a plain copy of the events with the same index.
sqlite3* Site() {
  static sqlite3* db = nullptr;
  if (db) return db;
  opdb::BenchSite();
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
  DBExec("UPDATE CfgSys SET DataMasterTill=1");
  DBExec("INSERT INTO CfgTills (TillNo, PrRpt) VALUES (1, '01REPORT')");
  DBExec("INSERT INTO CfgTills (TillNo, PrRpt) VALUES (2, '02REPORT')");
  g_TillNo = 1;
  AccountEventsReset();
  AccountEventsInit();
  DBBeginTrans();
  for (int i = 1; i <= kCustomers; ++i)
    if (DBExec(text::Format("INSERT INTO Customers (LastName, FirstName, Active, Temporary) VALUES ('N%05d', 'F%d', 1, 0)",
                            (i * 7919) % kCustomers, i % 97)
                   .c_str()) != 1)
      Die("customers not made");
  DBCommitTrans();
  for (int i = 1; i <= kCustomers; i += 2)
    if (!CustomerPostCharge(i, 100 + i, 0)) Die("charge not posted");
  // Charges of 0 are settled as they are made: a post's search for open charges stops at the newest.
  for (int i = 0; i < kEvents; ++i)
    if (!CustomerPostCharge(kBusyAccount, 0, 0)) Die("charge not posted");
  const std::string path = paths::Map("SQLDATA\\BRENLODB82.db");
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Die("operational database not opened");
  if (sqlite3_exec(db,
                   "DROP TABLE IF EXISTS PlainEvents; CREATE TABLE PlainEvents AS SELECT * FROM AccountEvents; "
                   "CREATE UNIQUE INDEX PlainEventsIX1 ON PlainEvents (AccountType, AccountID, EventTime, ID)",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    Die(sqlite3_errmsg(db));
  return db;
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) Die(sqlite3_errmsg(db));
  return s;
}

void BM_PostOnTenThousandEventsAgainstPlainInsertAndSelects(benchmark::State& state) {
  sqlite3* db = Site();
  g_TillNo = 1;
  sqlite3_stmt* balance = Prepare(db,
                                  "SELECT BalanceAfter FROM PlainEvents WHERE AccountType=0 AND AccountID=?1 "
                                  "ORDER BY EventTime DESC, ID DESC LIMIT 1");
  sqlite3_stmt* charge = Prepare(db,
                                 "SELECT ID, AmountOpen FROM PlainEvents WHERE AccountType=0 AND AccountID=?1 AND "
                                 "EventType=3 ORDER BY ID DESC LIMIT 1");
  sqlite3_stmt* insert = Prepare(db,
                                 "INSERT INTO PlainEvents (ID, AccountType, AccountID, EventType, EventTime, BalanceBefore, "
                                 "BalanceAfter, Trnno, TrnTill, AmountOpen, XInfo1, Status) "
                                 "VALUES (?1, 0, ?2, 4, datetime('now'), ?3, ?4, 0, 1, 0, 0, 0)");
  int64_t nextPlainId = 10000000;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!CustomerPostReceived(kBusyAccount, 1, 0)) state.SkipWithError("not posted");
    const auto t1 = std::chrono::steady_clock::now();
    sqlite3_bind_int(balance, 1, kBusyAccount);
    const double before = sqlite3_step(balance) == SQLITE_ROW ? sqlite3_column_double(balance, 0) : 0;
    sqlite3_reset(balance);
    sqlite3_bind_int(charge, 1, kBusyAccount);
    if (sqlite3_step(charge) != SQLITE_ROW) state.SkipWithError("no plain charge");
    sqlite3_reset(charge);
    sqlite3_bind_int64(insert, 1, ++nextPlainId);
    sqlite3_bind_int(insert, 2, kBusyAccount);
    sqlite3_bind_double(insert, 3, before);
    sqlite3_bind_double(insert, 4, before - 0.01);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(insert);
    const auto t2 = std::chrono::steady_clock::now();
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  sqlite3_finalize(balance);
  sqlite3_finalize(charge);
  sqlite3_finalize(insert);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_PostOnTenThousandEventsAgainstPlainInsertAndSelects)->Iterations(500)->Unit(benchmark::kMillisecond);

// The plain report: the customers in the report's order and one indexed balance select each.
double PlainReport(sqlite3* db) {
  sqlite3* config = nullptr;
  if (sqlite3_open_v2(paths::Map("SQLDATA\\BRENLODB81.db").c_str(), &config, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    Die("configuration database not opened");
  sqlite3_stmt* customers = Prepare(config,
                                    "SELECT ID, LastName, FirstName FROM Customers WHERE Active<>0 AND Temporary=0 "
                                    "ORDER BY LastName COLLATE NOCASE, FirstName COLLATE NOCASE, Title COLLATE NOCASE, ID");
  sqlite3_stmt* balance = Prepare(db,
                                  "SELECT BalanceAfter FROM AccountEvents WHERE AccountType=0 AND AccountID=?1 "
                                  "ORDER BY EventTime DESC, ID DESC LIMIT 1");
  const auto t0 = std::chrono::steady_clock::now();
  int owing = 0;
  while (sqlite3_step(customers) == SQLITE_ROW) {
    sqlite3_bind_int(balance, 1, sqlite3_column_int(customers, 0));
    if (sqlite3_step(balance) == SQLITE_ROW && sqlite3_column_double(balance, 0) != 0) ++owing;
    sqlite3_reset(balance);
  }
  const auto t1 = std::chrono::steady_clock::now();
  sqlite3_finalize(customers);
  sqlite3_finalize(balance);
  sqlite3_close(config);
  if (owing != kCustomers / 2) Die("plain report: wrong count");
  return Seconds(t0, t1);
}

double g_localReport = 0;

void BM_CustomerBalanceReportOnTheDataMaster(benchmark::State& state) {
  sqlite3* db = Site();
  g_TillNo = 1;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!CustomerBalanceReport(false)) state.SkipWithError("no report printer");
    const auto t1 = std::chrono::steady_clock::now();
    ours += Seconds(t0, t1);
    plain += PlainReport(db);
  }
  g_localReport = ours / static_cast<double>(state.iterations());
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_CustomerBalanceReportOnTheDataMaster)->Iterations(5)->Unit(benchmark::kMillisecond);

network::CYQNet::Options Till(int till, uint16_t port) {
  network::CYQNet::Options o;
  o.siteKey = nettest::TestSiteKey();
  o.till = till;
  o.port = port;
  o.mapEntry = [](int t) { return t == 1 || t == 2 ? "127.0.0." + std::to_string(t) : std::string(); };
  return o;
}

void BM_CustomerBalanceReportFromAnotherTill(benchmark::State& state) {
  sqlite3* db = Site();
  net::UdpSocket probe;
  probe.Open((127u << 24) | 1u, 0);
  const uint16_t port = probe.LocalPort();
  probe.Close();
  network::CYQNet till1, till2;
  g_TillNo = 1;
  AccountEventsReset();
  AccountEventsInit();   // this process serves as till 1, the data master
  till1.Start(Till(1, port));
  till2.Start(Till(2, port));
  till1.RegisterHandler(kAccountsCommand, &AccountsNetHandler);
  AccountEventsBindNet(&till2);
  g_TillNo = 2;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!CustomerBalanceReport(false)) state.SkipWithError("no report printer");
    const auto t1 = std::chrono::steady_clock::now();
    ours += Seconds(t0, t1);
    plain += PlainReport(db);
  }
  AccountEventsBindNet(nullptr);
  till2.Stop();
  till1.Stop();
  g_TillNo = 1;
  const double each = ours / static_cast<double>(state.iterations());
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
  state.counters["vs_local"] = g_localReport > 0 ? each / g_localReport : 0;
}
BENCHMARK(BM_CustomerBalanceReportFromAnotherTill)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
