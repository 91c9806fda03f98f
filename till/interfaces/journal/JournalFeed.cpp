#include "till/interfaces/journal/JournalFeed.h"

#include <vector>

#include "platform/net/Resolve.h"
#include "platform/net/SocketError.h"
#include "till/base/Log.h"
#include "till/interfaces/journal/Journal.h"
#include "till/interfaces/journal/JournalState.h"

namespace {
constexpr int kHostNotFound = 11001;
}  // namespace

CJournalSocket::CJournalSocket(brenlo::net::AsyncSocketThread& thread, CThreadJournalSocket& owner,
                               const std::string& batch)
    : AsyncSocket(thread), owner_(owner), batch_(batch) {}

void CJournalSocket::Begin(brenlo::net::Ipv4 ip, int port) {
  if (ip == 0) {
    Done(kHostNotFound);
    return;
  }
  if (const int error = Connect(ip, static_cast<uint16_t>(port))) {
    Done(error);
    return;
  }
  // A connection made at once is used at once (one to the same computer mostly is); one still under
  // way reports through OnConnect.
  int error = 0;
  if (const int made = PollConnected(&error)) OnConnect(made < 0 ? error : 0);
}

void CJournalSocket::GoOn(brenlo::net::TcpSocket& socket, int sent) {
  sent_ = sent;
  if (const int error = Adopt(socket)) {
    Done(error);
    return;
  }
  int error = 0;
  if (const int made = PollConnected(&error)) OnConnect(made < 0 ? error : 0);
}

void CJournalSocket::OnConnect(int error) {
  if (error) {
    Done(error);
    return;
  }
  SendPending();
}

void CJournalSocket::OnSend(int error) {
  if (error) {
    Done(error);
    return;
  }
  SendPending();
}

void CJournalSocket::SendPending() {
  if (done_) return;
  const int length = static_cast<int>(batch_.size());
  while (sent_ < length) {
    int error = 0;
    const int n = Send(batch_.data() + sent_, static_cast<size_t>(length - sent_), &error);
    if (n < 0 && error == brenlo::net::kWsaEwouldblock) return;   // OnSend goes on
    if (n <= 0) {
      Done(error ? error : 10060);   // taken nothing: as a timed-out send
      return;
    }
    sent_ += n;
  }
  Done(0);
}

void CJournalSocket::Done(int error) {
  if (done_) return;
  done_ = true;
  lastError_ = error;
  Close();   // the batch's end, for the server, at once
  // The socket is destroyed by its owner, after this notification has returned.
  CThreadJournalSocket& owner = owner_;
  owner.thread_.Post([&owner] { owner.Finish(); });
}

CThreadJournalSocket::CThreadJournalSocket(const std::string& text, const std::string& address, int port)
    : text_(text), address_(address), port_(port) {}

CThreadJournalSocket::~CThreadJournalSocket() { End(); }

namespace {

// A dotted address as it stands, a host name looked up (again for every batch: its address may move).
brenlo::net::Ipv4 Resolve(const std::string& address) {
  brenlo::net::Ipv4 ip = 0;
  if (brenlo::net::ParseIpv4(address, ip)) return ip;
  std::vector<std::string> addresses;
  if (!brenlo::net::LookupIPv4(address, addresses) || addresses.empty() || !brenlo::net::ParseIpv4(addresses[0], ip)) return 0;
  return ip;
}

}  // namespace

bool CThreadJournalSocket::BeginHere(brenlo::net::Ipv4 ip, brenlo::net::TcpSocket& socket, int& sent) {
  sent = 0;
  if (socket.Connect(ip, static_cast<uint16_t>(port_)) != 0) return true;   // refused at once: the batch is lost
  int error = 0;
  const int made = socket.PollConnect(&error);
  if (made < 0) return true;
  if (made == 0) return false;   // under way: the thread waits for it
  const int length = static_cast<int>(text_.size());
  while (sent < length) {
    const int n = socket.Send(text_.data() + sent, static_cast<size_t>(length - sent), &error);
    if (n < 0 && error == brenlo::net::kWsaEwouldblock) return false;   // the rest from the thread
    if (n <= 0) {
      socket.Close();
      return true;
    }
    sent += n;
  }
  socket.Close();   // the batch's end, for the server
  return true;
}

bool CThreadJournalSocket::Start() {
  // The thread is there before any byte goes, for a batch the socket takes only in part.
  if (!thread_.Running() && (!thread_.Start() || !thread_.Post([] { RegThread("ThreadJournalSocket"); }))) return false;
  brenlo::net::Ipv4 ip = 0;
  auto socket = std::make_shared<brenlo::net::TcpSocket>();
  int sent = 0;
  if (brenlo::net::ParseIpv4(address_, ip) && BeginHere(ip, *socket, sent)) {
    MarkEnded();
    return true;
  }
  return thread_.Post([this, socket, sent] {
    socket_ = std::make_unique<CJournalSocket>(thread_, *this, text_);
    if (socket->IsOpen())
      socket_->GoOn(*socket, sent);
    else
      socket_->Begin(Resolve(address_), port_);
  });
}

bool CThreadJournalSocket::Next(const std::string& text) {
  if (!Ended()) return false;
  text_ = text;   // the last batch's socket is gone: nothing reads the text now
  ended_ = 0;
  if (Start()) return true;
  ended_ = 1;
  return false;
}

void CThreadJournalSocket::Finish() {
  if (ended_) return;
  socket_.reset();   // closes the connection
  MarkEnded();
}

void CThreadJournalSocket::MarkEnded() {
  std::lock_guard<std::mutex> hold(lock_);
  ended_ = 1;
  endedSignal_.notify_all();
}

void CThreadJournalSocket::WaitEnded() {
  std::unique_lock<std::mutex> hold(lock_);
  endedSignal_.wait(hold, [this] { return ended_ != 0 || !thread_.Running(); });
}

void CThreadJournalSocket::End() {
  if (thread_.Running())
    thread_.Post([this] {
      Finish();
      UnregThread();
    });
  thread_.Stop();
  socket_.reset();
}

void CThreadJournalSocket::Join() {
  WaitEnded();
  End();
}

int CJournal::StartFeed(const std::string& text) {
  brenlo::journal::JournalState& s = brenlo::journal::State();
  // The batch before has ended (the writer starts none while one is in flight): its thread takes this one.
  if (s.feedThread && s.feedThread->ServerIs(s.serverAddress, s.serverPort) && s.feedThread->Next(text)) return 1;
  s.feedThread.reset();
  auto batch = std::make_unique<CThreadJournalSocket>(text, s.serverAddress, s.serverPort);
  if (batch->Start()) s.feedThread = std::move(batch);
  return 1;
}
