#include "till/interfaces/journal/JournalFeed.h"

#include <chrono>
#include <system_error>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/Resolve.h"
#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"
#include "till/base/Log.h"
#include "till/interfaces/journal/Journal.h"
#include "till/interfaces/journal/JournalState.h"

namespace {

using Clock = std::chrono::steady_clock;
// A connection or a send that makes no progress for this long ends the batch, as the system's TCP
// time-out would.
constexpr int kStallMs = 30000;

bool WaitFor(int fd, uint32_t events, int ms) {
  brenlo::net::Poller poller;
  std::vector<brenlo::net::Poller::Ready> ready;
  return poller.IsOpen() && poller.Add(fd, events) && poller.Wait(ms, ready) && !ready.empty();
}

}  // namespace

CJournalSocket::CJournalSocket(const std::string& address, int port, const std::string& batch)
    : address_(address), port_(port), batch_(batch) {}

int CJournalSocket::Run(const std::atomic<int>& stop) {
  std::vector<std::string> addresses;
  brenlo::net::Ipv4 ip = 0;
  if (!brenlo::net::LookupIPv4(address_, addresses) || addresses.empty() || !brenlo::net::ParseIpv4(addresses[0], ip)) {
    return lastError_ = 11001;   // host not found
  }
  brenlo::net::TcpSocket socket;
  int error = socket.Connect(ip, static_cast<uint16_t>(port_));
  if (error != 0) {
    return lastError_ = error;
  }
  const auto connectUntil = Clock::now() + std::chrono::milliseconds(kStallMs);
  for (;;) {
    const int r = socket.PollConnect(&error);
    if (r > 0) break;
    if (r < 0 || stop || Clock::now() >= connectUntil) {
        return lastError_ = r < 0 ? error : 10060;   // refused, or timed out
    }
    WaitFor(socket.Fd(), brenlo::net::Poller::kWritable, 100);
  }
  sent_ = 0;
  auto until = Clock::now() + std::chrono::milliseconds(kStallMs);
  while (sent_ < static_cast<int>(batch_.size())) {
    const int n = socket.Send(batch_.data() + sent_, batch_.size() - static_cast<size_t>(sent_), &error);
    if (n > 0) {
      sent_ += n;
      until = Clock::now() + std::chrono::milliseconds(kStallMs);
      continue;
    }
    if (error != brenlo::net::kWsaEwouldblock || stop || Clock::now() >= until) {
        return lastError_ = error ? error : 10060;
    }
    WaitFor(socket.Fd(), brenlo::net::Poller::kWritable, 100);
  }
  lastError_ = 0;
  return 0;
}

CThreadJournalSocket::CThreadJournalSocket(const std::string& text, const std::string& address, int port)
    : text_(text), address_(address), port_(port) {}

CThreadJournalSocket::~CThreadJournalSocket() {
  stop_ = 1;
  Join();
}

bool CThreadJournalSocket::Start() {
  try {
    thread_ = std::thread([this] {
      RegThread("ThreadJournalSocket");
      CJournalSocket socket(address_, port_, text_);
      socket.Run(stop_);
      UnregThread();
      ended_ = 1;
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CThreadJournalSocket::Join() {
  if (thread_.joinable()) thread_.join();
}

int CJournal::StartFeed(const std::string& text) {
  brenlo::journal::JournalState& s = brenlo::journal::State();
  auto batch = std::make_unique<CThreadJournalSocket>(text, s.serverAddress, s.serverPort);
  if (batch->Start()) s.feedThread = std::move(batch);
  return 1;
}
