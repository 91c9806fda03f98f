// Customers and deposits against their plain limits: a page down of the customer search list (ten rows,
// by name) over 100,000 customers against the plain indexed SQLite range query of the same rows; a
// deposit query by request 98 between two tills on loopback against the echo (command 769) of a
// request and reply of the same sizes. Each reports vs_plain, the share of the plain time it takes.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <string>

#include "db/KWDB8.h"
#include "platform/net/UdpSocket.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/accounts/Deposits.h"
#include "till/base/Globals.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/network/tests/TestSiteKey.h"

using namespace brenlo;

namespace {

constexpr int kCustomers = 100000;
// The plain query has the same number written as LIMIT 10; change both together or the two sides
// read different amounts.
constexpr int kRows = 10;

const std::string& Site(benchmark::State& state) {
  // Filled on the first call and kept for the process, so both benchmarks share one site and the
  // inserts are made once.
  static std::string root;
  if (!root.empty()) return root;
  root = opdb::BenchSite().Root();
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
  DBExec("DELETE FROM Customers");
  // One transaction for all rows: a commit for each of 100,000 inserts would make the setup very
  // slow.
  DBBeginTrans();
  // 7919 shares no factor with 100,000, so each last name comes up once, in scattered order: i = 1
  // gives N007919 and i = 13 gives N002947. The largest product, about 792 million, still fits an
  // int.
  for (int i = 0; i < kCustomers; ++i)
    if (DBExec(text::Format("INSERT INTO Customers (LastName, FirstName, Tel1, Active) VALUES ('N%06d', 'F%d', '0%d', 1)",
                            (i * 7919) % kCustomers, i % 97, i)
                   .c_str()) != 1) {
      state.SkipWithError("customers not made");
      break;
    }
  DBCommitTrans();
  return root;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The database's text order (letter case and trailing blanks ignored), for the plain side's connection.
int TextOrder(void*, int an, const void* a, int bn, const void* b) {
  // Read as unsigned because tolower must not get a negative value. SQLite passes lengths and need
  // not end the text with a zero, so the loops go by an and bn.
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  while (an > 0 && x[an - 1] == ' ') --an;
  while (bn > 0 && y[bn - 1] == ' ') --bn;
  for (int i = 0; i < an && i < bn; ++i) {
    const int cx = std::tolower(x[i]), cy = std::tolower(y[i]);
    if (cx != cy) return cx - cy;
  }
  // With the common part equal the shorter text comes first: "Ann" against "Anna" gives -1, while
  // "ann " against "ANN" gives 0 once the blank is trimmed.
  return an - bn;
}

void BM_CustomerPageDownAgainstIndexedRange(benchmark::State& state) {
  const std::string root = Site(state);
  sqlite3* db = nullptr;
  sqlite3_stmt* page = nullptr;
  // The collation has to be registered on this connection before the statement is prepared, since
  // SQLite resolves the text order while preparing; the || chain keeps that order.
  if (sqlite3_open((root + "/SQLDATA/BRENLODB81.db").c_str(), &db) != SQLITE_OK ||
      sqlite3_create_collation(db, "BRENLO", SQLITE_UTF8, nullptr, &TextOrder) != SQLITE_OK ||
      sqlite3_prepare_v2(db,
                         "SELECT * FROM Customers WHERE (LastName, FirstName, Title, ID) > (?1, ?2, ?3, ?4) AND Active<>0 "
                         "ORDER BY LastName, FirstName, Title, ID LIMIT 10",
                         -1, &page, nullptr) != SQLITE_OK) {
    // The message is copied into a string before the close, as it belongs to the handle. SQLite
    // wants the handle closed even when opening failed.
    state.SkipWithError((std::string("plain database not opened: ") + sqlite3_errmsg(db)).c_str());
    sqlite3_close(db);
    return;
  }
  CCustomerSearchList list;
  list.SetPageRows(kRows);
  customer_def key;
  // Sorts before N000000, the lowest name made, so the list starts at its first customer.
  key.LastName = "N0";
  list.FirstLoad(key, CCustomerSearchList::kByName);
  double ours = 0, plain = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    // A short page has no row at kRows - 1, so the list goes back to its top before that row is
    // read.
    if (list.Filled() < kRows) list.Top();
    // Copied before PageDown replaces the rows. The plain query asks for the ten rows after this
    // one, which are those the list moves to.
    const customer_def last = list.Rows()[kRows - 1];
    const auto t0 = std::chrono::steady_clock::now();
    list.PageDown();
    const auto t1 = std::chrono::steady_clock::now();
    sqlite3_bind_text(page, 1, last.LastName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(page, 2, last.FirstName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(page, 3, last.Title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(page, 4, last.ID);
    while (sqlite3_step(page) == SQLITE_ROW) ++rows;
    // A statement must be reset before it is bound again in the next round.
    sqlite3_reset(page);
    const auto t2 = std::chrono::steady_clock::now();
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  sqlite3_finalize(page);
  sqlite3_close(db);
  // A run in which either side found nothing would still give a ratio, so it is reported as an
  // error instead.
  if (rows == 0 || list.Filled() == 0) state.SkipWithError("no rows paged");
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_CustomerPageDownAgainstIndexedRange)->Iterations(200)->Unit(benchmark::kMillisecond);

network::CYQNet::Options Till(int till, uint16_t port) {
  network::CYQNet::Options o;
  o.siteKey = nettest::TestSiteKey();
  o.till = till;
  o.port = port;
  // Each till gets a loopback address of its own, which lets both use the same port; other till
  // numbers map to an empty string.
  o.mapEntry = [](int t) { return t == 1 || t == 2 ? "127.0.0." + std::to_string(t) : std::string(); };
  return o;
}

// Till 1 (this process's database, the data master) answers request 98; till 2 asks it for deposit 1, a
// request and reply of 334 bytes; then the same sizes as an echo.
void BM_DepositQueryAgainstEcho(benchmark::State& state) {
  Site(state);
  // Till number and data master are set before RequestNew so that this process makes the deposit
  // itself; the ID left in `d` is what till 2 asks for.
  g_TillNo = 1;
  DBExec("UPDATE CfgSys SET DataMasterTill=1");
  deposit_def d = DepositEmpty();
  d.Value = 2500;
  DepositSetText(d.CustomerName, "Ann Lee");
  if (!CDepositControl::RequestNew(d)) {
    state.SkipWithError("no deposit");
    return;
  }
  net::UdpSocket probe;
  // Port 0 lets the system pick a free port. The probe is closed once the number is read, so that
  // the tills can bind it.
  probe.Open((127u << 24) | 1u, 0);
  const uint16_t port = probe.LocalPort();
  probe.Close();
  network::CYQNet till1, till2;
  till1.Start(Till(1, port));
  till2.Start(Till(2, port));
  till1.RegisterHandler(kDepositCommand, &DepositsNetHandler);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    uint8_t* request = till2.GetSendBuffer();
    // The send buffer is used again each round, so what the last echo left in it is cleared before
    // the fields are set.
    std::memset(request, 0, 334);
    network::PutU16(request, kDepositCommand);
    network::PutU32(request + 6, kDepositOpQuery);
    network::PutU32(request + 10, static_cast<uint32_t>(d.ID));
    int error = 0, length = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const uint8_t* reply = till2.SendWaitLen(1, 334, &length, &error);
    const auto t1 = std::chrono::steady_clock::now();
    // The reply must be exactly 334 bytes, or the echo of that size would not be a fair measure.
    if (!reply || error || length != 334) state.SkipWithError("query failed");
    request = till2.GetSendBuffer();
    network::PutU16(request, network::YQCMD_ECHO);
    // The length leaves out the four bytes of command and length in front: 334 - 4 = 330.
    network::PutU16(request + 2, 330);
    // The clock starts after the packet is filled, as it does for the query, so both times cover
    // the exchange alone.
    const auto t2 = std::chrono::steady_clock::now();
    till2.SendWait(1, 334, &error);
    const auto t3 = std::chrono::steady_clock::now();
    if (error) state.SkipWithError("echo failed");
    ours += Seconds(t0, t1);
    plain += Seconds(t2, t3);
  }
  till2.Stop();
  till1.Stop();
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
// Measured in real time because a round trip is mostly waiting, which the CPU time of this thread
// would leave out.
BENCHMARK(BM_DepositQueryAgainstEcho)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
