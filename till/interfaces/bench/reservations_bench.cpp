// The reservation link's two heavy paths against their plain floors: a 1 MB reply of the middleware
// program received through the middleware bridge (the worker thread, the bridge's buffer, the exchange
// logs, the caller's poll of the bridge state) against a raw socket reading the same bytes into one
// buffer; and the master's record of booked tables made for 999 tables (one till variable each, as its
// start makes it) against 999 plain SQLite upserts of the same rows; and the receipt of a booking closed
// with 16 bills of 1,000 items (its lines summed by product and unit price) against one plain pass summing
// the same items' quantities per (PLU, price) in a hash map. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/TcpSocket.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/tools/RDPeer.h"
#include "till/network/MasterState.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string DiaryReply() {
  std::string reply = "<response><from_resdiary>1</from_resdiary><status>200</status><data>";
  reply.append(1 << 20, 'x');
  return reply + "</data></response>";
}

void BM_DiaryMegabyteReply(benchmark::State& state) {
  brenlo::opdb::BenchSite();
  brenlo::network::SetMasterTillOverride(1);
  const std::string reply = DiaryReply();
  RDPeer mw;
  if (!mw.Listen(0)) {
    state.SkipWithError("no loopback port");
    return;
  }
  mw.script = [&reply](const std::string&) { return std::vector<RDPeer::Message>{{reply, 0, false, 1}}; };
  mw.Start();
  RDSetHost("127.0.0.1");
  RDSetPorts(kRDGuiPort, mw.Port());
  RDLogsOn(true);
  if (!CRD_Thread::Start()) {
    state.SkipWithError("the worker thread did not start");
    mw.Stop();
    return;
  }
  const std::string request = "<request>\n<action>Get Booking</action>\n</request>";
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::string got;
    if (theMWbridge_Request(request.data(), static_cast<int>(request.size())))
      while (RDMwState() != kRDComplete && RDMwState() != kRDFailed) std::this_thread::sleep_for(std::chrono::microseconds(200));
    RDMwReply(got);
    const auto t1 = Clock::now();
    // The same bytes read by a plain socket into one buffer.
    brenlo::net::TcpSocket raw;
    raw.Connect(0x7F000001, mw.Port());
    int error = 0;
    while (raw.PollConnect(&error) == 0) std::this_thread::yield();
    raw.Send(request.data(), request.size(), &error);
    std::string bytes(reply.size() + 1, '\0');
    size_t have = 0;
    while (have < bytes.size()) {
      const int n = raw.Receive(bytes.data() + have, bytes.size() - have, &error);
      if (n > 0) have += static_cast<size_t>(n);
      else if (n == 0) break;
    }
    raw.Close();
    const auto t2 = Clock::now();
    if (got.size() < reply.size() || have != bytes.size()) {
      state.SkipWithError("the reply did not come whole");
      break;
    }
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  CRD_Thread::Stop();
  mw.Stop();
  RDSetPorts(kRDGuiPort, kRDMwPort);
  RDLogsOn(false);
  brenlo::network::SetMasterTillOverride(0);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_DiaryMegabyteReply)->Unit(benchmark::kMillisecond);

constexpr int kTables = 999;

void BM_BookedTablesOf999(benchmark::State& state) {
  brenlo::paths::TempRoot& root = brenlo::opdb::BenchSite();
  brenlo::network::SetMasterTillOverride(1);
  sqlite3* db = nullptr;
  sqlite3_open((root.Path("plain.db")).c_str(), &db);
  // The SQL layer's own journal and sync settings.
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS Vars (Name TEXT, Idx INTEGER, Value INTEGER, PRIMARY KEY (Name, Idx))",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO Vars (Name, Idx, Value) VALUES ('RD_Booking', ?, ?)", -1, &upsert,
                     nullptr);
  double ours = 0, plain = 0;
  int round = 0;
  for (auto _ : state) {
    ++round;
    const auto t0 = Clock::now();
    CRD_BookingsTables tables;
    for (int table = 1; table <= kTables; ++table) tables.Assign(table % 7 == 0 ? round * 1000 + table : 0, table);
    const auto t1 = Clock::now();
    for (int table = 1; table <= kTables; ++table) {
      sqlite3_bind_int(upsert, 1, table);
      sqlite3_bind_int(upsert, 2, table % 7 == 0 ? round * 1000 + table : 0);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  brenlo::network::SetMasterTillOverride(0);
  state.counters["tables"] = kTables;
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_BookedTablesOf999)->Unit(benchmark::kMillisecond);

constexpr int kBills = 16, kBillItems = 1000;

// Item i of bill b: 500 products at two prices each (1,000 entries, the receipt's most), whole and half
// quantities.
item5_def ReceiptBenchItem(int b, int i) {
  item5_def it;
  it.PluID = 2000 + static_cast<uint64_t>((i * 7 + b) % 500);
  it.Price = 250 + ((i / 500) % 2) * 100;
  it.Quantity = it.QuantityOriginal = (i % 3 == 0) ? 1.5f : 1.0f;
  it.SplitByD = it.SplitByN = 1;
  it.Amount = static_cast<int32_t>(it.Price * it.Quantity);
  it.ServerID = 1;
  return it;
}

void BM_ReceiptInfoUpdate(benchmark::State& state) {
  brenlo::opdb::BenchSite();
  std::vector<CTransaction> bills(kBills);
  std::vector<std::vector<item5_def>> items(kBills);
  for (int b = 0; b < kBills; ++b) {
    for (int i = 0; i < kBillItems; ++i) {
      items[static_cast<size_t>(b)].push_back(ReceiptBenchItem(b, i));
      bills[static_cast<size_t>(b)].AppendItem(items[static_cast<size_t>(b)].back());
    }
    if (bills[static_cast<size_t>(b)].ItemCount() != kBillItems) {
      state.SkipWithError("a bill did not take its items");
      return;
    }
  }
  struct KeyHash {
    size_t operator()(uint64_t k) const { return std::hash<uint64_t>()(k); }
  };
  double ours = 0, plain = 0;
  size_t entries = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    CRD_Control::ReceiptLinesClear();
    bool whole = true;
    for (const CTransaction& bill : bills) whole = CRD_Control::ReceiptInfoUpdate(bill) && whole;
    const auto t1 = Clock::now();
    std::unordered_map<uint64_t, double, KeyHash> sums;
    for (const std::vector<item5_def>& bill : items)
      for (const item5_def& it : bill) sums[(it.PluID << 20) ^ static_cast<uint32_t>(it.Price)] += it.Quantity;
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(sums);
    if (!whole) {
      state.SkipWithError("the receipt refused its lines");
      break;
    }
    entries = sums.size();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  CRD_Control::ReceiptLinesClear();
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ReceiptInfoUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
