// Save and load of a 1000-item transaction and RecalcTotals on it, against writing and reading the
// same number of bytes with plain write/read. The ratio is printed as the counter "vs_plain".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint32_t kBenchTrn = (1u << 24) | 1u;

void FillThousand(CTransaction& t) {
  t.head.TrnNo = kBenchTrn;
  for (int i = 0; i < CTransaction::kMaxItems; ++i) {
    item5_def it;
    it.PluID = 1000 + static_cast<uint64_t>(i);
    it.Amount = 100 + i;
    it.Quantity = it.QuantityOriginal = 1;
    it.SplitByD = it.SplitByN = 1;
    it.LineSeq = static_cast<uint32_t>(i + 1);
    t.AppendItem(it);
  }
  payment3_def p;
  p.Amount = 500;
  t.AppendPayment(p);
  t.SetStarted(1);
}

double PlainWriteReadSeconds(const std::string& path, size_t bytes) {
  std::vector<char> buf(bytes, 'x');
  auto t0 = std::chrono::steady_clock::now();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0660);
  if (::write(fd, buf.data(), buf.size()) < 0) return 0;
  ::fsync(fd);
  ::close(fd);
  fd = ::open(path.c_str(), O_RDONLY);
  if (::read(fd, buf.data(), buf.size()) < 0) return 0;
  ::close(fd);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SaveAndLoad1000Items(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
  CTransaction t(kBenchTrn);
  FillThousand(t);
  const size_t bytes = t.Serialize().size();
  double ours = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    t.GetItem(0)->Amount ^= 1;   // a change, so the save writes
    t.Save();
    CTransaction back(kBenchTrn);
    back.Load();
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    plain += PlainWriteReadSeconds(root.Path("plain.bin"), bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_SaveAndLoad1000Items)->Unit(benchmark::kMillisecond);

void BM_UnchangedSave1000Items(benchmark::State& state) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
  CTransaction t(kBenchTrn);
  FillThousand(t);
  t.Save();
  for (auto _ : state) benchmark::DoNotOptimize(t.Save());
}
BENCHMARK(BM_UnchangedSave1000Items)->Unit(benchmark::kMillisecond);

void BM_RecalcTotals1000Items(benchmark::State& state) {
  CTransaction t(kBenchTrn);
  FillThousand(t);
  for (auto _ : state) {
    t.RecalcTotals();
    benchmark::DoNotOptimize(t.head.TotValue);
  }
}
BENCHMARK(BM_RecalcTotals1000Items);

}  // namespace

BENCHMARK_MAIN();
