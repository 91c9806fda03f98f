// One more line into a sale of 10, 100 and 999 lines as the trading screens do it (load, add a product
// line, save) against plain read, write and fsync of the same bytes; and the history script of a sale
// of 100 lines against writing the same text with plain stdio. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/RawIo.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint64_t kPlu = 2002;

// A root with both databases and one product, shared by the runs.
const std::string& Site() {
  static brenlo::paths::TempRoot* root = [] {
    auto* r = &brenlo::opdb::BenchSite();
    brenlo::paths::MakeDirs(r->Path("DATA/TRN8"));
    DBExec("INSERT INTO Products (PLU, Description, Price1, PriceType) VALUES (2002, 'Ale', 3.50, 2)");
    return r;
  }();
  return root->Root();
}

std::string ReadAll(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  brenlo::testkit::RawFile file;
  if (!file.Open(path, brenlo::testkit::RawFile::Mode::kWriteNew)) return;
  file.Write(bytes.data(), bytes.size());
  file.Sync();
}

void BM_AddLineAsTradingDoes(benchmark::State& state) {
  Site();
  const int lines = static_cast<int>(state.range(0));
  CTransaction start;
  start.SetTrnNo((1u << 24) | static_cast<uint32_t>(lines));
  start.Begin(0);
  for (int i = 0; i < lines; ++i) start.AddProductItem(kPlu, 1, 0, 0, 1, 0, 0, 0);
  start.Save(0);
  const std::string path = brenlo::paths::Map(start.FileName());
  const std::string pristine = ReadAll(path);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteAll(path, pristine);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    CTransaction t(start.FileName());
    t.Load(0);
    t.AddProductItem(kPlu, 1, 0, 0, 1, 0, 0, 0);
    t.Save(0);
    auto t1 = std::chrono::steady_clock::now();
    // The same bytes by hand: read the sale's file, write them out again, fsync.
    WriteAll(path + ".plain", ReadAll(path));
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_AddLineAsTradingDoes)->Arg(10)->Arg(100)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_HistoryOf100Lines(benchmark::State& state) {
  Site();
  CTransaction t;
  t.SetTrnNo((1u << 24) | 5000u);
  t.Begin(0);
  for (int i = 0; i < 100; ++i) t.AddProductItem(kPlu, 1, 0, 0, 1, 0, 0, 0);
  t.AddPayment(1, t.head.TotValue, 0, 0);
  const std::string script = brenlo::paths::Map(brenlo::text::Format("TRANHIST\\SQL\\%08x.SQL", t.head.TrnNo));
  t.TranHistoryPut();
  const std::string text = ReadAll(script);
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    t.TranHistoryPut();
    auto t1 = std::chrono::steady_clock::now();
    if (FILE* f = std::fopen((script + ".plain").c_str(), "w")) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_HistoryOf100Lines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
