// The registry's look-ups and its consistency check over a busy site (1000 tables of 4 splits)
// against a plain hash map of the same keys.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "platform/testkit/BenchRatio.h"
#include "till/registry/RegistryTrx.h"

using namespace brenlo::registry;

namespace {

// Times single look-ups, opens and a whole check on a registry that Fill loads before the timed
// loop, with hash map benchmarks over the same table and split pairs as the yardstick. Each
// benchmark builds its own registry or map, so none sees what another left behind. The rows in
// main name other benchmarks, those registered in slave_bench.cpp, which therefore has to be
// linked into the same program.
constexpr int kTables = 1000, kSplits = 4;

void Fill(CYQRegistryTrx& reg) {
  reg.SetLocalOverride(1);
  for (int t = 1; t <= kTables; ++t)
    for (int s = 0; s < kSplits; ++s) {
      yqtrx_def e;
      e.TblNo = static_cast<uint16_t>(t);
      e.Split = static_cast<uint16_t>(s);
      e.SrvNo = 5;
      // Splits stay below kSplits, so no number repeats: table 1 split 0 gives sequence 4, table
      // 1000 split 3 gives 4003.
      e.TrnNo = (1u << 24) + static_cast<uint32_t>(t * kSplits + s);
      reg.Add(e, 1);
    }
}

void BM_FindEntry(benchmark::State& state) {
  CYQRegistryTrx reg;
  Fill(reg);
  int t = 0;
  for (auto _ : state) {
    // Runs through tables 1 to 1000 and back to 1, with one split for each table (table 7 is asked
    // for split 3), so every look-up is for a key that Fill added.
    t = t % kTables + 1;
    benchmark::DoNotOptimize(reg.FindEntry(t, t % kSplits));
  }
}
BENCHMARK(BM_FindEntry);

void BM_TableOpen(benchmark::State& state) {
  CYQRegistryTrx reg;
  Fill(reg);
  int t = 0;
  for (auto _ : state) {
    // Nothing is dispatched in this loop, so pass 1001 meets table 1 as pass 1 left it.
    t = t % kTables + 1;
    benchmark::DoNotOptimize(reg.TableOpen(t, t % kSplits, 5, 2, true, false, false));
  }
}
BENCHMARK(BM_TableOpen);

void BM_HashMapLookup(benchmark::State& state) {
  // The key holds the table above the low 16 bits and the split within them: table 7 split 3 is
  // 0x00070003.
  std::unordered_map<uint32_t, yqtrx_def> map;
  for (int t = 1; t <= kTables; ++t)
    for (int s = 0; s < kSplits; ++s) map[(static_cast<uint32_t>(t) << 16) | static_cast<uint32_t>(s)] = yqtrx_def{};
  int t = 0;
  for (auto _ : state) {
    t = t % kTables + 1;
    benchmark::DoNotOptimize(map.find((static_cast<uint32_t>(t) << 16) | static_cast<uint32_t>(t % kSplits)));
  }
}
BENCHMARK(BM_HashMapLookup);

void BM_Verify4000(benchmark::State& state) {
  CYQRegistryTrx reg;
  Fill(reg);
  for (auto _ : state) benchmark::DoNotOptimize(reg.Verify());
}
BENCHMARK(BM_Verify4000);

void BM_HashMapWalk4000(benchmark::State& state) {
  std::unordered_map<uint32_t, yqtrx_def> map;
  for (int t = 1; t <= kTables; ++t)
    for (int s = 0; s < kSplits; ++s) map[(static_cast<uint32_t>(t) << 16) | static_cast<uint32_t>(s)] = yqtrx_def{};
  for (auto _ : state) {
    int n = 0;
    // The key is unchanged by the XOR with 0, so each of the 4000 entries is visited and then
    // looked up once more, and n ends at 4000.
    for (auto& [k, v] : map) n += map.count(k ^ 0) ? 1 : 0;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_HashMapWalk4000);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  // The names must match the registered ones with their arguments, such as "/10" from Arg(10), and
  // p50_us is the counter that Medians sets.
  return brenlo::bench::RatioMain(
      argc, argv,
      {{"registry open + dispatch of a 10-item bill, p50", Figure{"BM_SlaveOpenDispatch/10", "p50_us", "us"},
        Figure{"BM_RawStopAndWaitOfTheBill/items:10/synced:1", "p50_us", "us"}, 0.8},
       // The same against the bill's own 14 datagrams and two fsyncs.
       {"registry open + dispatch of a 10-item bill, p50, against its own datagrams", Figure{"BM_SlaveOpenDispatch/10", "p50_us", "us"},
        Figure{"BM_RawDatagramsOfTheBill", "p50_us", "us"}, 0.8},
       {"registry open + dispatch of a 1,000-item bill, p50", Figure{"BM_SlaveOpenDispatch/1000", "p50_us", "us"},
        Figure{"BM_RawStopAndWaitOfTheBill/items:1000/synced:1", "p50_us", "us"}, 0.5}});
}
