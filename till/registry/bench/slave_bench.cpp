// A slave till's open (with the fetch of the master's copy) and dispatch (with the put back) of a
// table bill of 10 and of 1000 items, between two tills on loopback, against raw UDP stop-and-wait of
// the same number of 1412-byte blocks each way. The ratio of the two medians is the cost of the
// registry round trips and the transfer protocol over the bare datagrams.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/RawIo.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"
#include "till/network/tests/TestSiteKey.h"

using namespace brenlo;
using namespace brenlo::registry;

namespace {

constexpr int kBlock = 1412;

net::Ipv4 Loop(int n) { return (127u << 24) | static_cast<net::Ipv4>(n); }

// Till 1 (the master, the till's registry) and till 2 (a slave) with one table bill of `items` lines
// at table 7, opened by till 2.
class SlaveSite {
 public:
  explicit SlaveSite(int items) {
    paths::MakeDirs(root_.Path("DATA/TRN8"));
    net::UdpSocket probe;
    probe.Open(Loop(1), 0);
    const uint16_t port = probe.LocalPort();
    probe.Close();
    auto options = [port](int till) {
      network::CYQNet::Options o;
      o.siteKey = nettest::TestSiteKey();
      o.till = till;
      o.port = port;
      o.mapEntry = [](int t) { return t == 1 || t == 2 ? "127.0.0." + std::to_string(t) : std::string(); };
      return o;
    };
    network::SetMasterTillOverride(1);
    master_.Start(options(1));
    slave_.Start(options(2));
    Registry().Bind(&master_, 1);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    Registry().Init();
    reg2_.Bind(&slave_, 2);
    reg2_.SetLocalOverride(0);
    g_TillNo = 2;
    CTransaction t;
    ok_ = reg2_.TranOpen(t, 7, 0, 5, false, true, false);
    t.head.TrnNo = 0x02000001;
    ok_ = ok_ && t.Begin(0);
    for (int i = 0; ok_ && i < items; ++i) ok_ = t.AddProductItem(static_cast<uint64_t>(100 + i), 1, 0, 100, 0, 0, 0, 0);
    ok_ = ok_ && t.Save() && reg2_.TranDispatch(t);
    std::vector<uint8_t> file;
    file::ReadWholeFile(TrnFilePath(0x02000001), file);
    bytes_ = file.size();
  }
  ~SlaveSite() {
    master_.Stop();
    slave_.Stop();
    Registry().Reset();
    Registry().Bind(nullptr, 0);
    Registry().SetLocalOverride(-1);
    network::SetMasterTillOverride(0);
  }
  bool Ok() const { return ok_; }
  size_t Bytes() const { return bytes_; }
  // Reopens the bill at till 2 from the master's copy and dispatches it back.
  bool OpenDispatch() {
    if (yqtrx_def* e = Registry().FindEntry(7, 0)) e->SavedByTill = 1;   // till 2's copy is not current
    CTransaction t;
    return reg2_.TranOpen(t, 7, 0, 5, true, false, false) && t.Save(1) && reg2_.TranDispatch(t);
  }

 private:
  paths::TempRoot root_;
  network::CYQNet master_, slave_;
  CYQRegistryTrx reg2_;
  bool ok_ = false;
  size_t bytes_ = 0;
};

void Medians(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SlaveOpenDispatch(benchmark::State& state) {
  SlaveSite site(static_cast<int>(state.range(0)));
  if (!site.Ok()) {
    state.SkipWithError("the bill could not be made");
    return;
  }
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!site.OpenDispatch()) state.SkipWithError("open or dispatch failed");
    us.push_back(Since(t0));
  }
  Medians(state, us);
  state.counters["file_bytes"] = static_cast<double>(site.Bytes());
  state.counters["blocks_each_way"] = static_cast<double>((site.Bytes() + kBlock - 1) / kBlock);
}
BENCHMARK(BM_SlaveOpenDispatch)->Arg(10)->Arg(1000)->Iterations(100)->UseRealTime();

// One datagram each way of a bare exchange: the request's size and the reply's, the file of the way
// (0 the fetch's copy, 1 the put's) that the request's bytes go to on the answering side and the one
// the reply's go to on the requesting side (-1: none), and the way whose file is synced after it (-1:
// none), as each way of the fetch and the put ends with its file's fsync.
struct RawStep {
  int request, reply;
  int requestTo = -1, replyTo = -1, syncAfter = -1;
};

// The steps run one after the other, each request's reply waited for, the median of the whole.
void RawExchange(benchmark::State& state, const std::vector<RawStep>& steps) {
  paths::TempRoot root;
  testkit::RawFile files[2];
  for (int w = 0; w < 2; ++w)
    if (!files[w].Open(root.Path(w ? "back.bin" : "copy.bin"), testkit::RawFile::Mode::kAppend)) {
      state.SkipWithError("no file for the blocks");
      return;
    }
  net::UdpSocket a, b;
  a.Open(Loop(1), 0);
  b.Open(Loop(2), 0);
  std::atomic<bool> done{false};
  std::atomic<size_t> at{0};   // the step under way
  std::thread other([&] {
    net::Poller poller;
    poller.Add(b.Fd(), net::Poller::kReadable);
    std::vector<net::Poller::Ready> ready;
    uint8_t buf[1500], reply[1500] = {};
    while (!done) {
      if (!poller.Wait(100, ready) || ready.empty()) continue;
      int e = 0;
      net::Ipv4 from;
      uint16_t fromPort;
      const int n = b.ReceiveFrom(buf, sizeof buf, &from, &fromPort, &e);
      if (n <= 0) continue;
      const RawStep& step = steps[at.load()];
      if (step.requestTo >= 0) files[step.requestTo].Write(buf, static_cast<size_t>(n));
      b.SendTo(reply, static_cast<size_t>(step.reply), from, fromPort, &e);
    }
  });
  net::Poller poller;
  poller.Add(a.Fd(), net::Poller::kReadable);
  std::vector<net::Poller::Ready> ready;
  std::vector<uint8_t> request(1500, 'x');
  uint8_t reply[1500];
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < steps.size(); ++i) {
      at = i;
      int e = 0;
      a.SendTo(request.data(), static_cast<size_t>(steps[i].request), Loop(2), b.LocalPort(), &e);
      poller.Wait(1000, ready);
      const int n = a.ReceiveFrom(reply, sizeof reply, nullptr, nullptr, &e);
      if (steps[i].replyTo >= 0 && n > 0) files[steps[i].replyTo].Write(reply, static_cast<size_t>(n));
      if (steps[i].syncAfter >= 0) files[steps[i].syncAfter].Sync();
    }
    us.push_back(Since(t0));
  }
  done = true;
  other.join();
  Medians(state, us);
}

// The same blocks as bare datagrams: each 1412-byte block is sent and its short acknowledgement waited
// for, the file's blocks one way and back. With "synced" 1 the receiving side writes each block to its
// file before it acknowledges it and each way ends with that file's fsync, as the fetch and the put
// back end with theirs (the limit the bill's open and dispatch are held to); with 0 nothing touches
// the disk (the till's side also saves the bill once, which is most of its time with a small bill).
void BM_RawStopAndWaitOfTheBill(benchmark::State& state) {
  size_t bytes = 0;
  {
    SlaveSite site(static_cast<int>(state.range(0)));
    bytes = site.Bytes();
  }
  const bool synced = state.range(1) != 0;
  const size_t blocks = (bytes + kBlock - 1) / kBlock;
  std::vector<RawStep> steps;
  for (int w = 0; w < 2; ++w)
    for (size_t i = 0; i < blocks; ++i)
      steps.push_back({kBlock, 14, synced ? w : -1, -1, synced && i + 1 == blocks ? w : -1});
  RawExchange(state, steps);
  state.counters["blocks_each_way"] = static_cast<double>(blocks);
}
BENCHMARK(BM_RawStopAndWaitOfTheBill)->ArgNames({"items", "synced"})->Args({10, 0})->Args({10, 1})->Args({1000, 0})->Args({1000, 1})->Iterations(100)->UseRealTime();

// The bill's own exchange as bare datagrams: the 14 datagrams of a 10-item bill's open and dispatch,
// each request of the size the slave sends and each reply of the size the master answers (the
// registry's open, the fetch's open with the first block and its second block; the registry's
// dispatch, the put's open and its two blocks), the fetched blocks written to the slave's file and the
// put's blocks to the master's, each way ending with that file's fsync.
void BM_RawDatagramsOfTheBill(benchmark::State& state) {
  RawExchange(state, {{116, 116}, {292, 1452, -1, 0}, {38, 1356, -1, 0, 0},
                      {116, 70}, {292, 38}, {1452, 36, 1}, {1352, 36, 1, -1, 1}});
}
BENCHMARK(BM_RawDatagramsOfTheBill)->Iterations(100)->UseRealTime();

}  // namespace
