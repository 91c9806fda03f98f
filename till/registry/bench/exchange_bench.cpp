// The master serving the status exchanges of 50 slaves, each reporting nine of its transaction
// numbers (all open in the registry), against a plain hash look-up of the same 450 numbers; the
// counter vs_hash is the exchanges' time as a multiple of the look-ups'.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/StatusExchange.h"
#include "till/registry/RegistryTrx.h"

using namespace brenlo;
using namespace brenlo::registry;

namespace {

// Times the exchanges and the hash look-ups one after the other within each pass of a single
// benchmark, so both halves meet the same conditions. The benchmark fills a local registry and a
// hash with the same numbers, installs Status as the trxStatus hook and builds the requests, all
// before the timed loop. The hook and g_reg lead to that local registry, so both are cleared
// before the benchmark returns.
constexpr int kSlaves = 50, kNumbers = 9;

CYQRegistryTrx* g_reg = nullptr;
int Status(int till, uint32_t number) { return g_reg->TrxStatus(till, number); }

// The till goes in the top 8 bits: slave 2 with n 0 gives 0x02000001.
uint32_t NumberOf(int slave, int n) { return (static_cast<uint32_t>(slave) << 24) + static_cast<uint32_t>(n + 1); }

void BM_MasterServesFiftyExchanges(benchmark::State& state) {
  CYQRegistryTrx reg;
  reg.SetLocalOverride(1);
  std::unordered_map<uint32_t, int> hash;
  for (int slave = 2; slave < 2 + kSlaves; ++slave)
    for (int n = 0; n < kNumbers; ++n) {
      yqtrx_def e;
      // Each number gets a table of its own: slave 2 with n 0 takes table 1, slave 51 with n 8
      // takes table 450.
      e.TblNo = static_cast<uint16_t>((slave - 2) * kNumbers + n + 1);
      e.SrvNo = 5;
      e.TrnNo = NumberOf(slave, n);
      e.SavedByTill = static_cast<uint16_t>(slave);
      reg.Add(e, 1);
      hash[e.TrnNo] = 0;
    }
  g_reg = &reg;
  network::NetHooks().trxStatus = &Status;
  std::vector<std::vector<uint8_t>> requests(kSlaves, std::vector<uint8_t>(network::kStatusLength));
  for (int s = 0; s < kSlaves; ++s) {
    network::PutU16(requests[s].data(), network::YQCMD_STATUS);
    network::PutU32(requests[s].data() + network::status11::kStockPosition, 0xFFFFFFFFu);
    for (int n = 0; n < kNumbers; ++n)
      network::PutU32(requests[s].data() + network::status11::kNumbers + n * network::status11::kNumberSize,
                      NumberOf(s + 2, n));
  }
  uint8_t reply[network::kPayloadMax];
  double exchangeNs = 0, hashNs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < kSlaves; ++s) benchmark::DoNotOptimize(network::StatusExchangeServe(s + 2, requests[s].data(), reply));
    auto t1 = std::chrono::steady_clock::now();
    int found = 0;
    for (int s = 0; s < kSlaves; ++s)
      for (int n = 0; n < kNumbers; ++n) found += hash.count(NumberOf(s + 2, n)) ? 1 : 0;
    benchmark::DoNotOptimize(found);
    auto t2 = std::chrono::steady_clock::now();
    exchangeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    hashNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  // Both sums run over all passes, so this is a ratio of totals: 200000 ns against 10000 ns gives
  // 20. A hash time of zero reports 0 instead of dividing by it.
  state.counters["vs_hash"] = hashNs > 0 ? exchangeNs / hashNs : 0;
  network::NetHooks().trxStatus = nullptr;
  g_reg = nullptr;
}
BENCHMARK(BM_MasterServesFiftyExchanges);

}  // namespace
