// The live report's tally of 200 open bills (registry walk, file loads, the report's sums) against plain
// reads of the same 200 transaction files; the ratio of the two times is what matters.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/dialogs/LiveReport.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

using namespace brenlo;

namespace {

constexpr int kBills = 200, kItems = 12;

struct Site {
  paths::TempRoot root;
  std::vector<std::string> files;
  Site() {
    paths::MakeDirs(root.Path("DATA/TRN8"));
    registry::CYQRegistryTrx& reg = registry::Registry();
    reg.SetLocalOverride(1);
    reg.Reset();
    for (int b = 1; b <= kBills; ++b) {
      const uint32_t number = (1u << 24) + static_cast<uint32_t>(b);
      registry::yqtrx_def e;
      e.TblNo = static_cast<uint16_t>(b);
      e.SrvNo = 5;
      e.TrnNo = number;
      reg.Add(e, 1);
      CTransaction t(1);
      t.SetTrnNo(number);
      t.head.TblNo = static_cast<uint16_t>(b);
      for (int i = 0; i < kItems; ++i) {
        item5_def it{};
        it.Amount = 100 + i;
        it.Quantity = 1;
        it.PluID = 1000 + static_cast<uint64_t>(i);
        t.AppendItem(it);
      }
      t.RecalcTotals();
      t.SetStarted(1);
      t.SetFileName(registry::TrnFilePath(number));
      if (!t.Save(1)) std::abort();   // a bill that cannot be written would measure the load failures
      files.push_back(registry::TrnFilePath(number));
    }
  }
};

Site& TheSite() {
  static Site* site = new Site;
  return *site;
}

void BM_LiveReportTally(benchmark::State& state) {
  TheSite();
  for (auto _ : state) {
    CLiveReport report;
    report.DoLiveTrans();
    benchmark::DoNotOptimize(report.Live().openTables.value);
  }
}
BENCHMARK(BM_LiveReportTally)->Unit(benchmark::kMillisecond);

void BM_PlainFileReads(benchmark::State& state) {
  Site& site = TheSite();
  std::vector<uint8_t> data;
  for (auto _ : state) {
    size_t bytes = 0;
    for (const std::string& f : site.files) {
      file::ReadWholeFile(f, data);
      bytes += data.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PlainFileReads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
