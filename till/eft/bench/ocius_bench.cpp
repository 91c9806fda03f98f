// The Ocius socket driver's costs: the result-record parse against a plain split of the same text at its
// commas, and one request-result round trip of the link on loopback (job, connection on the work
// thread's tick, the pause before the first send, ACK and result line, close) against a plain
// connect-send-receive of the same bytes. The counter vs_plain is each one's time as a multiple of
// its plain counterpart's; the round trip's includes the link's 100 ms pause before its first send.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/TcpSocket.h"
#include "platform/testkit/BenchRatio.h"
#include "till/base/BackgroundTick.h"
#include "till/base/ShellHooks.h"
#include "platform/net/UdpSocket.h"
#include "till/eft/Ocius.h"
#include "till/eft/testing/EftSim.h"
#include "till/registry/RegistryTrx.h"

namespace {

const std::string kResult = "0,,12.34,0.00,1.50,,0927,01,0124,,M123,T456,VISA,,77,AUTH1,0800123,APPROVED\n";
const std::string kRequest = "T,,01,0000,,,,,,,12.34,,,,,,,,,,,,001000001,\r\n";
constexpr uint16_t kPort = 25000;
// The terminal listens on an address of this run's own: two runs on one machine share the fixed port.
const std::string kAddress = brenlo::eft::testing::ProcessLoopbackAddress(81);

std::vector<std::string> PlainSplit(const std::string& text) {
  std::vector<std::string> f;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    f.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return f;
}

double ParseSeconds(int rounds) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    EftRecord r;
    benchmark::DoNotOptimize(ocius::ParseResult(kResult, r));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

double SplitSeconds(int rounds) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(PlainSplit(kResult));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_ResultParse(benchmark::State& state) {
  for (auto _ : state) {
    EftRecord r;
    benchmark::DoNotOptimize(ocius::ParseResult(kResult, r));
  }
  state.counters["vs_plain"] = ParseSeconds(20000) / SplitSeconds(20000);
}
BENCHMARK(BM_ResultParse);

void BM_PlainSplit(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainSplit(kResult));
}
BENCHMARK(BM_PlainSplit);

// The terminal: each connection gets ACK and the result once the request's line feed is in, then closed.
class Terminal {
 public:
  Terminal() {
    brenlo::net::Ipv4 ip = 0;
    brenlo::net::ParseIpv4(kAddress, ip);
    listener_.Listen(ip, kPort);
    thread_ = std::thread([this] {
      while (!stop_) {
        brenlo::net::TcpSocket c;
        if (!listener_.Accept(c)) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          continue;
        }
        std::string in;
        char buffer[512];
        while (!stop_ && in.find('\n') == std::string::npos) {
          int error = 0;
          const int n = c.Receive(buffer, sizeof buffer, &error);
          if (n > 0)
            in.append(buffer, static_cast<size_t>(n));
          else if (n == 0)
            break;
          else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const std::string reply = "\x06\r\n" + kResult;
        int error = 0;
        c.Send(reply.data(), reply.size(), &error);
        c.Close();
      }
    });
  }
  ~Terminal() {
    stop_ = 1;
    thread_.join();
  }

 private:
  brenlo::net::TcpSocket listener_;
  std::atomic<int> stop_{0};
  std::thread thread_;
};

// One request through the link: the result finds no registered transaction here, so the handler logs
// and changes nothing; the cost is the link's own.
void OneRoundTrip(CYQEftOcius2& d, uint32_t trnno) {
  d.PostJob(d.CreateJob(ocius::kTransaction, trnno, kRequest.substr(0, kRequest.size() - 2), 1));
  for (;;) {
    d.Tick(0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));   // the work thread's tick, sooner
    std::lock_guard<std::recursive_mutex> hold(d.jobLock);
    CYQEftOcius2::CJob* job = d.FindJob(trnno);
    if (!job || job->state == ocius::kClosed || job->state == ocius::kFailed) break;
  }
  d.SecondTick();   // purge
}

void PlainRoundTrip() {
  brenlo::net::Ipv4 ip = 0;
  brenlo::net::ParseIpv4(kAddress, ip);
  brenlo::net::TcpSocket s;
  s.Connect(ip, kPort);
  int error = 0;
  while (s.PollConnect(&error) == 0) {
  }
  size_t sent = 0;
  while (sent < kRequest.size()) {
    const int n = s.Send(kRequest.data() + sent, kRequest.size() - sent, &error);
    if (n > 0) sent += static_cast<size_t>(n);
  }
  char buffer[512];
  for (;;) {
    const int n = s.Receive(buffer, sizeof buffer, &error);
    if (n == 0 || (n < 0 && error != 10035)) break;
  }
}

struct Link {
  Terminal terminal;
  CYQEftOcius2 driver{9};
  Link() {
    brenlo::registry::Registry().SetLocalOverride(1);
    Eft().saveFiles = 0;
    driver.started = 1;
    driver.terminalAddress = kAddress;
  }
};

Link& TheLink() {
  static Link l;
  return l;
}

void BM_RoundTrip(benchmark::State& state) {
  Link& l = TheLink();
  uint32_t trnno = 0x01000001;
  for (auto _ : state) OneRoundTrip(l.driver, trnno++);
  const auto a = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) OneRoundTrip(l.driver, trnno++);
  const double link = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
  const auto b = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) PlainRoundTrip();
  const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - b).count();
  state.counters["vs_plain"] = link / plain;
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainRoundTrip(benchmark::State& state) {
  TheLink();
  for (auto _ : state) PlainRoundTrip();
}
BENCHMARK(BM_PlainRoundTrip)->Unit(benchmark::kMillisecond);

// A card request as the till runs it: the link driven by a work thread whose housekeeping runs every
// 10 ms (the driver's timer every 100 ms, or at the next tick while the driver has work due) and whose
// wait between two ticks ends when the driver's sockets, its wake-up or its pause say a step is due,
// timed from the job's post until its connection is closed; beside the limit, the link's own 100 ms
// pause before its first send plus a plain round trip of the same bytes.
void BM_RoundTripOnTheWorkTimer(benchmark::State& state) {
  Link& l = TheLink();
  Hooks().eftTimer = [](int ms) { TheLink().driver.Tick(ms); };
  Hooks().eftTickDue = [] { return TheLink().driver.TickDue(); };
  Hooks().eftTickWaits = [](std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs) {
    TheLink().driver.TickWaits(fds, dueInMs);
  };
  std::atomic<bool> stop{false};
  std::thread work([&stop] {
    using std::chrono::steady_clock;
    std::vector<brenlo::net::Poller::Ready> fds, ready;
    auto next = steady_clock::now();
    while (!stop) {
      next += std::chrono::milliseconds(10);
      for (auto now = steady_clock::now(); now < next; now = steady_clock::now()) {
        fds.clear();
        int dueInMs = 10;
        WorkWaitsAdd(fds, dueInMs);
        const int toTick = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
        brenlo::net::WaitAny(fds, std::min(toTick, dueInMs), ready);
        if (steady_clock::now() < next) WorkWoken();
      }
      WorkHousekeeping(10);
    }
  });
  uint32_t trnno = 0x02000001;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const uint32_t number = trnno++;
    const auto t0 = std::chrono::steady_clock::now();
    l.driver.PostJob(l.driver.CreateJob(ocius::kTransaction, number, kRequest.substr(0, kRequest.size() - 2), 1));
    for (;;) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::lock_guard<std::recursive_mutex> hold(l.driver.jobLock);
      CYQEftOcius2::CJob* job = l.driver.FindJob(number);
      if (!job || job->state == ocius::kClosed || job->state == ocius::kFailed) break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    PlainRoundTrip();
    const auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double>(t1 - t0).count();
    plain += 0.1 + std::chrono::duration<double>(t2 - t1).count();
    l.driver.SecondTick();   // purge
  }
  stop = true;
  work.join();
  Hooks().eftTimer = nullptr;
  Hooks().eftTickDue = nullptr;
  Hooks().eftTickWaits = nullptr;
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["limit_s"] = plain / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoundTripOnTheWorkTimer)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return brenlo::bench::RatioMain(
      argc, argv,
      {brenlo::bench::InOneRun("card payment through the Ocius link, the card's part", "BM_RoundTripOnTheWorkTimer",
                               "ours_s", "limit_s", 0.9)});
}
