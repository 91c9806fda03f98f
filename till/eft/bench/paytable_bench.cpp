// The pay-at-table server's link: one lock and outcome round trip of a terminal on loopback (two framed
// requests and their framed replies on one connection, through the server's poll loop, its peer check,
// frame scan, dispatch and send) against a plain server that answers the same frames with the same
// replies. The lock finds no table in this process's empty registry, so the server refuses it and the
// outcome without touching a file: the cost is the link's own. The counter vs_plain is the round trip's
// time as a multiple of the plain one's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/TcpSocket.h"
#include "platform/net/UdpSocket.h"
#include "till/eft/Ingenico.h"
#include "till/eft/IngenicoPaT.h"
#include "till/registry/RegistryTrx.h"

namespace {

std::string Lock() {
  std::string p = std::string(11, '0') + "1" + "0000" + "12.0";
  p.resize(26, ' ');
  return ingenico::Frame(p);
}
std::string Outcome() {
  std::string p = "000000000000M042550C04AB12";
  p.resize(80, ' ');
  return ingenico::Frame(p);
}
const std::string kLockReply = ingenico::Frame(ingenico::RefusalLine() + ingenico::Confirmation(0, false, false));
const std::string kOutcomeReply = ingenico::Frame(ingenico::Confirmation(0, false, false));

brenlo::net::Ipv4 Loopback() {
  brenlo::net::Ipv4 ip = 0;
  brenlo::net::ParseIpv4("127.0.0.1", ip);
  return ip;
}

bool SendAll(brenlo::net::TcpSocket& s, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    int error = 0;
    const int n = s.Send(bytes.data() + sent, bytes.size() - sent, &error);
    if (n > 0)
      sent += static_cast<size_t>(n);
    else if (error != 10035)
      return false;
  }
  return true;
}

// Reads until a whole frame (its check byte after ETX) is in.
bool ReceiveFrame(brenlo::net::TcpSocket& s, std::string& buffer) {
  for (;;) {
    std::string payload, dropped;
    if (ingenico::TakeFrame(buffer, payload, dropped) == ingenico::Scan::kFrame) return true;
    char chunk[2048];
    int error = 0;
    s.WaitReadable(1000);
    const int n = s.Receive(chunk, sizeof chunk, &error);
    if (n == 0 || (n < 0 && error != 10035)) return false;
    if (n > 0) buffer.append(chunk, static_cast<size_t>(n));
  }
}

// The plain server: each frame answered by its reply, on one connection.
class PlainServer {
 public:
  PlainServer() {
    listener_.Listen(Loopback(), 0);
    port = listener_.LocalPort();
    thread_ = std::thread([this] {
      brenlo::net::TcpSocket c;
      while (!stop_ && !listener_.Accept(c)) std::this_thread::sleep_for(std::chrono::microseconds(100));
      std::string buffer;
      c.SetNoDelay();
      for (int i = 0; !stop_; ++i) {
        if (!ReceiveFrame(c, buffer)) break;
        SendAll(c, i % 2 == 0 ? kLockReply : kOutcomeReply);
      }
    });
  }
  ~PlainServer() {
    stop_ = 1;
    thread_.join();
  }
  uint16_t port = 0;

 private:
  brenlo::net::TcpSocket listener_;
  std::atomic<int> stop_{0};
  std::thread thread_;
};

struct Terminal {
  brenlo::net::TcpSocket s;
  std::string buffer;
  explicit Terminal(uint16_t port) {
    s.Connect(Loopback(), port);
    int error = 0;
    while (s.PollConnect(&error) == 0) {
    }
    s.SetNoDelay();
  }
  void Round() {
    SendAll(s, Lock());
    ReceiveFrame(s, buffer);
    SendAll(s, Outcome());
    ReceiveFrame(s, buffer);
  }
};

struct Link {
  CYQEftIngPaTthread server;
  PlainServer plain;
  std::unique_ptr<Terminal> terminal, plainTerminal;   // one connection each for every run
  Link() {
    brenlo::registry::Registry().SetLocalOverride(1);
    Eft().saveFiles = 0;
    CYQEftIngPaTthread::Settings s;
    s.port = 0;
    s.address = Loopback();
    server.Start(s);
    terminal = std::make_unique<Terminal>(server.Port());
    plainTerminal = std::make_unique<Terminal>(plain.port);
  }
};

Link& TheLink() {
  static Link l;
  return l;
}

void BM_LockAndOutcome(benchmark::State& state) {
  Link& l = TheLink();
  Terminal& t = *l.terminal;
  Terminal& p = *l.plainTerminal;
  for (auto _ : state) t.Round();
  const int rounds = 200;
  const auto a = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) t.Round();
  const double link = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
  const auto b = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) p.Round();
  const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - b).count();
  state.counters["vs_plain"] = link / plain;
}
BENCHMARK(BM_LockAndOutcome)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
