// The deposit screens' and the sale's deposit work against their plain limits: the deposit list's first
// page and its last page ("BOT") over 10,000 deposits against the plain SQLite LEFT JOIN with LIMIT and
// the plain COUNT; the deposit prepayment sync of a 1000-item bill against a plain pass matching items
// and prepayments. Each reports vs_plain, the share of the plain time it takes.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <unordered_set>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/Deposits.h"
#include "till/dialogs/DepositList.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using namespace brenlo;

namespace {

constexpr int kDeposits = 10000;
constexpr int kItems = 1000;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Fills the bench database on the first call and returns the same root afterwards, so the
// benchmarks share one set of deposits and none of them may change it. The state serves only to
// report a failed insert.
const std::string& Site(benchmark::State& state) {
  static std::string root;
  if (!root.empty()) return root;
  root = opdb::BenchSite().Root();
  paths::MakeDirs(root + "/DATA/TRN8");
  DBExec("UPDATE CfgSys SET DataMasterTill=1");
  DBExec("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change) VALUES (8, 'Deposit', 8, 0, 1)");
  // One transaction round the inserts spares a commit for each of the 10,000 rows.
  TillDBExec("BEGIN");
  // 7919 shares no factor with 10,000, so the names take each number from 0 to 9999 once, in
  // scattered order: deposit 1 is N7919, deposit 2 is N5838. Values run from 1 to 90 and statuses
  // from 1 to 5.
  for (int i = 1; i <= kDeposits; ++i)
    if (TillDBExec(text::Format("INSERT INTO CustomerDeposits (CustomerName, Description, CreationTime, Value, ValueUsed, "
                                "Status, SrvNo, ParentTrnno, IssueType, BookID) VALUES ('N%05d', '', '2026-03-14 12:00:00', "
                                "%d.00, 0, %d, 1, 0, 0, 0)",
                                (i * 7919) % kDeposits, i % 90 + 1, i % 5 + 1)
                       .c_str()) != 0) {
      state.SkipWithError("deposits not made");
      break;
    }
  TillDBExec("COMMIT");
  return root;
}

// Opens a connection of its own to the database file, so the plain side runs without the till's
// database layer. The caller closes it; null means the benchmark has already been marked as
// failed.
sqlite3* OpenPlain(const std::string& root, benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open((root + "/SQLDATA/BRENLODB82.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("plain database not opened");
    // SQLite normally hands out a handle even when opening fails, and it has to be closed too.
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Steps through the whole result, since SQLite produces rows only as they are asked for, then
// resets the statement so that the next iteration can run it again.
int64_t Rows(sqlite3* db, sqlite3_stmt* st) {
  int64_t n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) n += sqlite3_column_count(st) > 0;
  sqlite3_reset(st);
  (void)db;
  return n;
}

void BM_DepositListFirstPageAgainstJoinLimit(benchmark::State& state) {
  const std::string root = Site(state);
  sqlite3* db = OpenPlain(root, state);
  if (!db) return;
  sqlite3_stmt* page = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT CustomerDeposits.*, Bookings.TimePoint FROM CustomerDeposits LEFT JOIN Bookings ON "
                         "CustomerDeposits.BookID=Bookings.BookID ORDER BY CustomerDeposits.ID LIMIT 22",
                         -1, &page, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  dialogs::DepositListPager pager(-1, 5, true);
  double ours = 0, plain = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    // Three time stamps split each iteration into the pager's share and the plain share. The time
    // the library prints covers both, so the figure to read is the vs_plain counter.
    const auto t0 = std::chrono::steady_clock::now();
    pager.Top();
    const auto t1 = std::chrono::steady_clock::now();
    rows += Rows(db, page);
    const auto t2 = std::chrono::steady_clock::now();
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(page);
  sqlite3_close(db);
  // Checks that both sides really delivered rows; a ratio over empty pages would mean nothing.
  if (rows == 0 || pager.Rows().size() != 22) state.SkipWithError("no page");
  // 30 ms against 20 ms gives 1.5, and below 1 the pager is the faster one. The test for zero
  // avoids a division by a time too short to measure.
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_DepositListFirstPageAgainstJoinLimit)->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_DepositListBottomAgainstCount(benchmark::State& state) {
  const std::string root = Site(state);
  sqlite3* db = OpenPlain(root, state);
  if (!db) return;
  sqlite3_stmt* count = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM CustomerDeposits", -1, &count, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  dialogs::DepositListPager pager(-1, 5, true);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    pager.Bottom();
    const auto t1 = std::chrono::steady_clock::now();
    Rows(db, count);
    const auto t2 = std::chrono::steady_clock::now();
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  // 9999 % 22 is 11, so the last page holds 12 rows. Taking one off before and adding it after
  // makes a count that divides evenly give a full page of 22 instead of 0.
  if (pager.Rows().size() != static_cast<size_t>((kDeposits - 1) % 22 + 1)) state.SkipWithError("not the last page");
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_DepositListBottomAgainstCount)->Iterations(10)->Unit(benchmark::kMillisecond);

// A bill of 1000 deposit prepayment items, each with its prepayment: the sync finds everything in line.
void BM_PrepaymentSyncAgainstPlainPass(benchmark::State& state) {
  Site(state);
  // A number of its own: the registry that hands them out is not part of the bench.
  transaction::TranHooks().trnnoGet = [] { return 0x01000001u; };
  CTransaction t(1);
  t.SetTrnNo(0);
  if (!t.Begin(1)) {
    state.SkipWithError(text::Format("no transaction (%d)", t.LastError).c_str());
    return;
  }
  for (uint32_t d = 1; d <= kItems; ++d) {
    item5_def it;
    it.PluID = syspl::kDeposit;
    it.Quantity = it.QuantityOriginal = 1;
    it.Price = it.Amount = 100;
    it.LineFlags = kDepositPrepayLine;
    // Numbers 1 to 1000 without repeats, so each item calls for a prepayment of its own.
    it.DepositID = d;
    t.AddItem(it);
  }
  // This untimed run makes the prepayments, so the timed runs below find nothing left to do.
  DepositPrepaymentsSync(t);
  if (t.PrepaymentCount() != kItems) {
    state.SkipWithError("prepayments not made");
    return;
  }
  double ours = 0, plain = 0;
  int64_t matched = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    DepositPrepaymentsSync(t);
    const auto t1 = std::chrono::steady_clock::now();
    // The plain side collects the items' deposit numbers in a hash set and looks each prepayment
    // up in it, one pass over either list.
    std::unordered_set<uint32_t> items;
    for (int i = 0; i < t.ItemCount(); ++i)
      if (t.GetItem(i)->LineFlags & kDepositPrepayLine) items.insert(t.GetItem(i)->DepositID);
    for (int i = 0; i < t.PrepaymentCount(); ++i) matched += items.count(t.GetPrepayment(i)->DepositID);
    const auto t2 = std::chrono::steady_clock::now();
    ours += Seconds(t0, t1);
    plain += Seconds(t1, t2);
  }
  // Using the result keeps the compiler from dropping the plain pass.
  benchmark::DoNotOptimize(matched);
  // A changed count would mean that the timed runs did more than compare.
  if (t.PrepaymentCount() != kItems) state.SkipWithError("the sync changed an in-line bill");
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_PrepaymentSyncAgainstPlainPass)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
