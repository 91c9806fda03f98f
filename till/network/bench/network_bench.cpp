// Inter-till round trips on loopback: the echo of command 769 between two tills against a raw UDP
// ping-pong of the same datagrams, and a fetch of 16, 64 and 256 KB against raw stop-and-wait of the
// same blocks. Each reports the median and the 99th percentile of one round trip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/TempRoot.h"
#include "platform/testkit/BenchRatio.h"
#include "till/network/CommandTable.h"
#include "till/network/YQNet.h"
#include "till/network/tests/TestSiteKey.h"

using namespace brenlo;
using namespace brenlo::network;

namespace {

net::Ipv4 Loop(int n) { return (127u << 24) | static_cast<net::Ipv4>(n); }

uint16_t FreePort() {
  net::UdpSocket probe;
  probe.Open(Loop(1), 0);
  return probe.LocalPort();
}

CYQNet::Options Till(int till, uint16_t port) {
  CYQNet::Options o;
  o.siteKey = nettest::TestSiteKey();
  o.till = till;
  o.port = port;
  o.mapEntry = [](int t) { return t == 1 || t == 2 ? "127.0.0." + std::to_string(t) : std::string(); };
  return o;
}

void Percentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// Answers every datagram on the socket until done: with the datagram itself, or with `answer`.
std::thread Answering(net::UdpSocket& socket, std::atomic<bool>& done, const std::vector<uint8_t>* answer) {
  return std::thread([&socket, &done, answer] {
    net::Poller poller;
    poller.Add(socket.Fd(), net::Poller::kReadable);
    std::vector<net::Poller::Ready> ready;
    uint8_t buf[1500];
    while (!done) {
      if (!poller.Wait(100, ready) || ready.empty()) continue;
      int e = 0;
      net::Ipv4 from;
      uint16_t fromPort;
      const int n = socket.ReceiveFrom(buf, sizeof buf, &from, &fromPort, &e);
      if (n <= 0) continue;
      if (answer)
        socket.SendTo(answer->data(), answer->size(), from, fromPort, &e);
      else
        socket.SendTo(buf, static_cast<size_t>(n), from, fromPort, &e);
    }
  });
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Requests of `code` with 64 bytes behind the code and their length, each sent once the last one's
// reply came, from till 2 to till 1.
void RoundTrips(benchmark::State& state, CYQNet& till2, uint16_t code) {
  std::vector<double> us;
  for (auto _ : state) {
    uint8_t* request = till2.GetSendBuffer();
    PutU16(request, code);
    PutU16(request + 2, 64);
    const auto t0 = std::chrono::steady_clock::now();
    int error = 0;
    till2.SendWait(1, 68, &error);
    us.push_back(Since(t0));
    if (error) state.SkipWithError("request failed");
  }
  Percentiles(state, us);
}

void BM_Echo769(benchmark::State& state) {
  const uint16_t port = FreePort();
  CYQNet till1, till2;
  till1.Start(Till(1, port));
  till2.Start(Till(2, port));
  RoundTrips(state, till2, YQCMD_ECHO);
}
BENCHMARK(BM_Echo769)->Iterations(5000)->UseRealTime();

// A command of a registered handler (a lookup's few microseconds), answered on a packet-processing
// thread of the other till as the registry's and the attendance's commands are: 64 bytes out, the
// same back. Each request follows its reply at once, as the steps of a fetch or a bill's exchange do.
constexpr uint16_t kHandlerCode = 118;

uint16_t EchoHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  std::memcpy(reply, request, 68);
  *length = 68;
  return 0;
}

void BM_HandlerRoundTrip(benchmark::State& state) {
  const uint16_t port = FreePort();
  CYQNet till1, till2;
  till1.Start(Till(1, port));
  till1.RegisterHandler(kHandlerCode, EchoHandler);
  till2.Start(Till(2, port));
  RoundTrips(state, till2, kHandlerCode);
}
BENCHMARK(BM_HandlerRoundTrip)->Iterations(5000)->UseRealTime();

// The same 80-byte request and reply as plain datagrams between two sockets. Looking, the reply is
// looked for as the echo's waiting thread looks for its own: the socket read without waiting, again and
// again, for up to 100 us, and only then waited on; else it is waited for asleep.
void RawPingPong(benchmark::State& state, bool looking) {
  net::UdpSocket a, b;
  a.Open(Loop(1), 0);
  b.Open(Loop(2), 0);
  std::atomic<bool> done{false};
  std::thread echo = Answering(b, done, nullptr);
  net::Poller poller;
  poller.Add(a.Fd(), net::Poller::kReadable);
  std::vector<net::Poller::Ready> ready;
  uint8_t packet[80] = {}, reply[1500];
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    int e = 0;
    a.SendTo(packet, sizeof packet, Loop(2), b.LocalPort(), &e);
    const auto until = t0 + std::chrono::microseconds(looking ? 100 : 0);
    int n = -1;
    while (looking && (n = a.ReceiveFrom(reply, sizeof reply, nullptr, nullptr, &e)) < 0 &&
           std::chrono::steady_clock::now() < until) {
    }
    if (n < 0) {
      poller.Wait(1000, ready);
      a.ReceiveFrom(reply, sizeof reply, nullptr, nullptr, &e);
    }
    us.push_back(Since(t0));
  }
  done = true;
  echo.join();
  Percentiles(state, us);
}

void BM_RawPingPong(benchmark::State& state) { RawPingPong(state, false); }
BENCHMARK(BM_RawPingPong)->Iterations(5000)->UseRealTime();

void BM_RawPingPongLooking(benchmark::State& state) { RawPingPong(state, true); }
BENCHMARK(BM_RawPingPongLooking)->Iterations(5000)->UseRealTime();

void BM_NetFetch(benchmark::State& state) {
  paths::TempRoot root;
  root.Write("DATA/TRN8/BIG.TRN", std::string(static_cast<size_t>(state.range(0)) * 1024, 'x'));
  const uint16_t port = FreePort();
  CYQNet till1, till2;
  till1.Start(Till(1, port));
  till2.Start(Till(2, port));
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (till2.NetFetch(1, "\\DATA\\TRN8\\BIG.TRN", "DATA\\COPY.BIN", "F") != 0) state.SkipWithError("fetch failed");
    us.push_back(Since(t0));
  }
  Percentiles(state, us);
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}
BENCHMARK(BM_NetFetch)->Arg(16)->Arg(64)->Arg(256)->Iterations(200)->UseRealTime();

// Stop-and-wait of the same 1412-byte blocks between two plain sockets, written to a file as well.
void BM_RawStopAndWait(benchmark::State& state) {
  const size_t total = static_cast<size_t>(state.range(0)) * 1024;
  net::UdpSocket a, b;
  a.Open(Loop(1), 0);
  b.Open(Loop(2), 0);
  std::atomic<bool> done{false};
  const std::vector<uint8_t> block(1444, 'x');
  std::thread server = Answering(b, done, &block);
  paths::TempRoot root;
  net::Poller poller;
  poller.Add(a.Fd(), net::Poller::kReadable);
  std::vector<net::Poller::Ready> ready;
  uint8_t ask[14] = {}, reply[1500];
  std::vector<double> us;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    FILE* out = std::fopen(root.Path("copy.bin").c_str(), "wb");
    for (size_t got = 0; got < total + 1;) {
      int e = 0;
      a.SendTo(ask, sizeof ask, Loop(2), b.LocalPort(), &e);
      poller.Wait(1000, ready);
      const int n = a.ReceiveFrom(reply, sizeof reply, nullptr, nullptr, &e);
      const size_t take = std::min<size_t>(1412, total - std::min(total, got));
      if (n > 0) std::fwrite(reply + 16, 1, take, out);
      got += take ? take : 1;
    }
    std::fclose(out);
    us.push_back(Since(t0));
  }
  done = true;
  server.join();
  Percentiles(state, us);
  state.SetBytesProcessed(state.iterations() * state.range(0) * 1024);
}
BENCHMARK(BM_RawStopAndWait)->Arg(16)->Arg(64)->Arg(256)->Iterations(200)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::Figure;
  return brenlo::bench::RatioMain(argc, argv,
                                  {{"inter-till echo, p50 (80 bytes each way)", Figure{"BM_Echo769", "p50_us", "us"},
                                    Figure{"BM_RawPingPongLooking", "p50_us", "us"}, 0.8},
                                   // The ping-pong that waits for its reply asleep: the wake costs both sides alike.
                                   {"inter-till echo, p50, against a ping-pong that sleeps for its reply",
                                    Figure{"BM_Echo769", "p50_us", "us"}, Figure{"BM_RawPingPong", "p50_us", "us"}, 0.8},
                                   // A request answered by a packet-processing thread (the registry's commands).
                                   {"inter-till request on a request thread, p50", Figure{"BM_HandlerRoundTrip", "p50_us", "us"},
                                    Figure{"BM_RawPingPongLooking", "p50_us", "us"}, 0.8}});
}
