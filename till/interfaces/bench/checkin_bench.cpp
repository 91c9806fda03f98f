// The membership check-in's sale operations against a plain scan of the items' bytes: CheckInKeyAllowed
// of a key it refuses on sales with check-in data, on a 1,000-item sale whose one entry is voided (the
// loyalty type read, every item walked for a live entry, the key let through) against a loop over the
// items' entry marks, and TranCheckInPoints of a 1,000-item sale whose last line is a live entry against
// a loop summing the marked items' points. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "db/KWDB8.h"
#include "till/interfaces/LoyaltyCheckInSale.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kItems = 1000;
using Clock = std::chrono::steady_clock;

// A sale of 999 plain lines and, last, one free check-in entry of 5 points (voided or live).
CTransaction* CheckInSaleOf1000(bool voidedEntry) {
  static const bool site = [] {
    brenlo::opdb::BenchSite();
    DBExec("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    return DBExec("UPDATE CfgSys SET LoyType=4 WHERE Numb=1") == 1;
  }();
  if (!site) {
    std::fprintf(stderr, "checkin_bench: the site could not be made\n");
    std::exit(1);
  }
  {
    auto* sale = new CTransaction(0);
    sale->SetNoSave(1);
    sale->SetTrnNo((1u << 24) | (voidedEntry ? 1 : 2));
    sale->Begin(0);
    for (int i = 0; i < kItems; ++i) {
      item5_def it;
      it.PluID = i + 1 == kItems ? 1002 : 2002;
      it.Quantity = 1;
      it.Amount = it.Price = 350;
      if (i + 1 == kItems) {
        it.ExtAdded |= itemflags::kExtCheckIn;
        it.CheckInPoints = 5;
        if (voidedEntry) it.LineFlags |= itemflags::kVoid;
      }
      sale->AppendItem(it);
    }
    return sale;
  }
}

void BM_CheckInKeyAllowed(benchmark::State& state) {
  static CTransaction& t = *CheckInSaleOf1000(true);
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const int allowed = CheckInKeyAllowed(&t, 0x0101);   // SRVNO: the sale walked, no live entry
    const auto t1 = Clock::now();
    int live = 0;
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def& it = *t.GetItem(i);
      live += (!IsVoid(it) && (it.ExtAdded & itemflags::kExtCheckIn)) ? 1 : 0;
    }
    const auto t2 = Clock::now();
    if (allowed != 1 || live != 0) state.SkipWithError("the key check went wrong");
    benchmark::DoNotOptimize(live);
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_CheckInKeyAllowed)->Unit(benchmark::kMicrosecond);

void BM_TranCheckInPoints(benchmark::State& state) {
  static CTransaction& t = *CheckInSaleOf1000(false);
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const int32_t points = TranCheckInPoints(t);
    const auto t1 = Clock::now();
    int32_t plain = 0;
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def& it = *t.GetItem(i);
      if (!IsVoid(it) && (it.ExtAdded & itemflags::kExtCheckIn)) plain += it.CheckInPoints;
    }
    const auto t2 = Clock::now();
    if (points != 5 || plain != 5) state.SkipWithError("the points went wrong");
    benchmark::DoNotOptimize(plain);
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_TranCheckInPoints)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
