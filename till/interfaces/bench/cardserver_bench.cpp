// The card server's two heavy paths against their plain floors: ApplyBonuses rebuilding a 1000-item sale
// under 20 bonuses against a plain copy of the 1000 item records, and a 1 MB reply received through the
// link (its thread, the table, the growing buffer, the caller's poll) against a raw socket reading the
// same bytes into one buffer. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/net/TcpSocket.h"
#include "till/base/Settings.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/tools/BRPeer.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kItems = 1000;

void BM_ApplyBonuses(benchmark::State& state) {
  brenlo::opdb::BenchSite();
  CBR_Control control;
  control.flags = CBR_Control::kLoaded;
  for (int b = 0; b < 20; ++b) {
    CBR_bonus bonus;
    bonus.type = 1;
    bonus.plu = 1000 + b;
    bonus.freeCount = 3;
    control.bonuses.push_back(bonus);
  }
  CTransaction sale(0);
  sale.SetNoSave(1);
  sale.SetTrnNo((1u << 24) | 1);
  sale.Begin(0);
  for (int i = 0; i < kItems; ++i) {
    item5_def it;
    it.PluID = static_cast<uint64_t>(1000 + i % 50);
    it.Quantity = 1;   // no splits: a full sale has no room for them
    it.Price = it.Amount = 120;
    sale.AppendItem(it);
  }
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(control.Apply(sale));
    const auto t1 = Clock::now();
    std::vector<item5_def> copy;
    for (int i = 0; i < sale.ItemCount(); ++i) copy.push_back(*sale.GetItem(i));
    benchmark::DoNotOptimize(copy.data());
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["items"] = sale.ItemCount();
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ApplyBonuses)->Unit(benchmark::kMillisecond);

std::string MegabyteReply() {
  std::string reply = "<response type=\"ENQCRD\"><code>1</code><msg>";
  reply.append(1 << 20, 'x');
  return reply + "</msg></response>";
}

void BM_MegabyteReply(benchmark::State& state) {
  brenlo::paths::TempRoot& root = brenlo::opdb::BenchSite();
  BRPeer peer;
  BRPeer::Options o;
  o.reply = MegabyteReply();
  if (!peer.Listen(0, o)) {
    state.SkipWithError("no loopback port");
    return;
  }
  peer.Start();
  DBExec("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  DBExec("UPDATE CfgSys SET LoyType=3, BlueRunnerIp='127.0.0.1' WHERE Numb=1");
  root.Write("Data/Till001/Orvant.INI", "[KWNET]\r\nBR_PORT=" + std::to_string(peer.Port()) + "\r\n");
  SetTillSettingsPath(root.Path("Data/Till001/Orvant.INI"));
  BRLinkInit();
  // The floor is the link, not the 100 ms poll: the caller looks every millisecond.
  BRLinkSetPollWait([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
  BRLinkSetTimeoutMs(100 * 20000);
  BRLinkStart();
  const std::string request = "  <request type=\"ENQCRD\">\n  </request>\n";
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const BRExchange x = BRLinkExchange(request);
    const auto t1 = Clock::now();
    // The same bytes read by a plain socket into one buffer.
    brenlo::net::TcpSocket raw;
    raw.Connect(0x7F000001, peer.Port());
    int error = 0;
    while (raw.PollConnect(&error) == 0) std::this_thread::yield();
    raw.Send(request.data(), request.size(), &error);
    std::string got(o.reply.size(), '\0');
    size_t have = 0;
    while (have < got.size()) {
      const int n = raw.Receive(got.data() + have, got.size() - have, &error);
      if (n > 0) have += static_cast<size_t>(n);
      else if (n == 0) break;
    }
    raw.Close();
    const auto t2 = Clock::now();
    if (x.outcome != BRExchange::kReplied || have != got.size()) {
      state.SkipWithError("the reply did not come whole");
      break;
    }
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  BRLinkStop();
  peer.Stop();
  state.counters["vs_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_MegabyteReply)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
