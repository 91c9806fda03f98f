// Settling a sale of 20 lines with one cash tender (the payment filled, the sale settled, finalised,
// closed and queued) against a plain save of the same sale's file. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/opdb/TillDBConn.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kConnect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";
constexpr uint64_t kPlu = 2002;
constexpr int kLines = 20;

CTransaction*& Live() {
  static CTransaction* t = nullptr;
  return t;
}

// A root with both databases, one product and the cash method, shared by the runs.
const brenlo::paths::TempRoot& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = new brenlo::paths::TempRoot();
    brenlo::paths::MakeDirs(r->Path("DATA/TRN8"));
    g_TillNo = 1;
    DBConnect(kConnect, "", "", "BRENLODB81");
    DBSetupDB();
    DBSetupDB2();
    DBSetDefaultDB("BRENLODB81");
    DBConnInit(kConnect);
    DBExec("INSERT INTO Products (PLU, Description, Price1, PriceType) VALUES (2002, 'Ale', 3.50, 2)");
    DBExec("DELETE FROM PayMeths");
    DBExec("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change) VALUES (1, 'Cash', 0, 1, 1)");
    PaymentHooksGet().liveTransaction = [] { return Live(); };
    auto& t = brenlo::transaction::TranHooks();
    t.cashRspPostTransaction = [](CTransaction&) { return 1; };
    t.tranDispatch = [](CTransaction&) { return true; };
    t.serverTabPost = [](int, int32_t) {};
    return r;
  }();
  return *root;
}

void BM_SettleTwentyLines(benchmark::State& state) {
  const brenlo::paths::TempRoot& site = Site();
  uint32_t seq = 1;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CTransaction sale;
    sale.SetTrnNo((1u << 24) | seq++);
    sale.Begin(0);
    for (int i = 0; i < kLines; ++i) sale.AddProductItem(kPlu, 1, 0, 0, 1, 0, 0, 0);
    sale.Save(0);
    Live() = &sale;
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    doPayment0(0, 0, nullptr, 0, 0);
    auto t1 = std::chrono::steady_clock::now();
    sale.head.StateFlags ^= 1;   // a change, so that the save writes the file
    sale.Save(0);
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    Live() = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(site.Path("DATA/QLocal"), ec);
    state.ResumeTiming();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_SettleTwentyLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
