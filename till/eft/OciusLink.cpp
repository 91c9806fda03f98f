// The Ocius socket link: jobs and their table, one connection per request on the work thread, the
// acknowledgement and result lines, the cancel, settle and close messages, and the purge.
#include <algorithm>
#include <chrono>

#include "platform/lock/KWOwnerLock.h"
#include "platform/net/SocketError.h"
#include "platform/net/UdpSocket.h"
#include "platform/text/Text.h"
#include "till/base/AppServices.h"
#include "till/base/Log.h"
#include "till/eft/Ocius.h"
#include "till/network/ThreadYQNet.h"

namespace {

using brenlo::text::Format;
using namespace ocius;

// Read from the steady clock, so a change of the PC's date or time cannot stretch or cut the pause
// before a first send. Only differences between two readings mean anything.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ErrorName(int code) {
  std::string name;
  brenlo::network::YQNetErrorName(name, code);
  return name;
}

// What a line looks like in the exchange log: the logon line may carry the terminal's credentials.
std::string LoggedText(int kind, std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  // The cut is at the first space or comma: "ABC 12,34" is logged as "ABC***".
  if (kind == kLogon) {
    const size_t end = text.find_first_of(" ,");
    return text.substr(0, end) + "***";
  }
  return text;
}

// Limits one read, not one message: Receive joins the pieces in receiveBuffer until a line feed
// comes.
constexpr size_t kReadSize = 1999;
// Counted from connectedAtMs. SendPending sends nothing before it has passed, and TickWaits turns
// what is left of it into the poller's wait.
constexpr int64_t kFirstSendPauseMs = 100;

}  // namespace

// ---- Jobs (any thread) -----------------------------------------------------------------------------
std::unique_ptr<CYQEftOcius2::CJob> CYQEftOcius2::CreateJob(int kind, uint32_t trnno, const std::string& text,
                                                            int wait) {
  auto job = std::make_unique<CJob>();
  job->state = kCreated;
  job->kind = kind;
  // Only these two kinds are found by number. Other jobs carry 0, and Receive keeps no approval
  // for number 0.
  job->trnno = (kind == kLodge || kind == kTransaction) ? trnno : 0;
  job->request = text;
  job->waitForResult = wait;
  job->threadId = KWThreadId();
  return job;
}

void CYQEftOcius2::PostJob(std::unique_ptr<CJob> job) {
  // Read before the job is moved into a table, since the pointer is empty afterwards and the
  // message still needs both values.
  const int kind = job->kind;
  const uint32_t trnno = job->trnno;
  {
    std::lock_guard<std::recursive_mutex> hold(jobLock);
    if (kind == kLodge || kind == kTransaction) {
      auto it = jobs_.find(trnno);
      if (it != jobs_.end()) others_.push_back(std::move(it->second));   // its connection is closed on the work thread
      jobs_[trnno] = std::move(job);
    } else {
      others_.push_back(std::move(job));
    }
  }
  // Posted only once the job is in its table. The message carries just the kind and number, and
  // HandleMessage looks the job up again, so an earlier post could find nothing to connect.
  MessagePost(kind, static_cast<long>(trnno));
}

// The table keeps ownership. A caller that goes on using the pointer must hold jobLock itself,
// because Purge and ShutdownJobs delete jobs under that lock; the lock is recursive, so calling
// this while holding it is fine.
CYQEftOcius2::CJob* CYQEftOcius2::FindJob(uint32_t trnno) {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  auto it = jobs_.find(trnno);
  return it == jobs_.end() ? nullptr : it->second.get();
}

void CYQEftOcius2::SetJobState(int state, uint32_t trnno) {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  if (CJob* j = FindJob(trnno)) j->state = state;
  YQEft::Signal();
}

void CYQEftOcius2::SetJobError(int code, uint32_t trnno) {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  if (CJob* j = FindJob(trnno)) j->error = code;
}

// Returning 0 means the cancel was posted, not that it has happened: the work thread does it in
// HandleMessage. The old status is cleared here already, so the caller does not read it as the
// answer to the cancel. An unknown number gives -775 and posts nothing.
int CYQEftOcius2::CancelJob(uint32_t trnno) {
  {
    std::lock_guard<std::recursive_mutex> hold(jobLock);
    CJob* j = FindJob(trnno);
    if (!j) return -775;
    if (j->conn) {
      j->conn->statusCode = 0;
      j->conn->statusText.clear();
    }
  }
  MessagePost(kMsgCancel, static_cast<long>(trnno));
  return 0;
}

// Counts only the jobs filed by number; logon, window-state and replaced jobs in others_ are left
// out.
size_t CYQEftOcius2::JobCount() {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  return jobs_.size();
}

void CYQEftOcius2::MessagePost(long parameter, long data) {
  const brenlo::base::AppServices& app = brenlo::base::App();
  if (app.postWorkMessage)
    app.postWorkMessage(1807, parameter, data);
  else
    OnAppMessage(parameter, data);   // taken by the next Tick of whoever runs the link
}

// ---- The work thread ------------------------------------------------------------------------------
void CYQEftOcius2::OnAppMessage(long wParam, long lParam) {
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    messages_.emplace_back(wParam, lParam);
  }
  // Wakes a poller that is waiting on the descriptor handed out by TickWaits.
  messageWake_.Signal();
}

int CYQEftOcius2::Tick(int) {
  std::vector<std::pair<long, long>> messages;
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    messages.swap(messages_);
    // Drained under the same lock as the swap. Between an unlocked swap and drain a new message
    // could be added and signalled, and its wake would be lost.
    messageWake_.Drain();
  }
  // Held through all handlers and all polling, which is why TickDue and TickWaits only try this
  // lock instead of waiting for it. Messages go first, so a shutdown has emptied the tables before
  // the pointers below are gathered.
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  for (const auto& m : messages) HandleMessage(m.first, m.second);
  // A handler may add jobs or messages: walk copies of the pointers.
  std::vector<std::pair<CConn*, CJob*>> conns;
  for (auto& [number, job] : jobs_)
    if (job->conn && !job->conn->closed) conns.emplace_back(job->conn.get(), job.get());
  for (auto& job : others_)
    if (job->conn && !job->conn->closed) conns.emplace_back(job->conn.get(), job.get());
  for (auto& [conn, job] : conns) PollConnection(*conn, job);
  return 0;
}

bool CYQEftOcius2::TickDue() {
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    if (!messages_.empty()) return true;
  }
  std::unique_lock<std::recursive_mutex> hold(jobLock, std::try_to_lock);
  if (!hold.owns_lock()) return true;   // a job is being changed: the tick looks at it
  const auto due = [this](const std::unique_ptr<CJob>& job) {
    const CConn* c = job->conn.get();
    if (!c || c->closed) return false;
    // A lodged bill asks for a tick only while it is connecting or has bytes left to send; the
    // other kinds ask as long as their connection is open.
    if (c->connectPending || c->kind != kLodge) return true;
    std::lock_guard<std::mutex> send(sendLock_);
    return c->sendOffset < c->sendBuffer.size();
  };
  for (const auto& [number, job] : jobs_)
    if (due(job)) return true;
  for (const auto& job : others_)
    if (due(job)) return true;
  return false;
}

// Adds descriptors to fds and only ever lowers dueInMs, so the shortest wait asked for by anyone
// wins.
void CYQEftOcius2::TickWaits(std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs) {
  using brenlo::net::Poller;
  if (messageWake_.IsOpen()) fds.push_back({messageWake_.Fd(), Poller::kReadable});
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    if (!messages_.empty()) dueInMs = 0;
  }
  std::unique_lock<std::recursive_mutex> hold(jobLock, std::try_to_lock);
  if (!hold.owns_lock()) {   // a job is being changed: look again shortly
    dueInMs = std::min(dueInMs, 1);
    return;
  }
  const int64_t now = NowMs();
  const auto waits = [&](const std::unique_ptr<CJob>& job) {
    CConn* c = job->conn.get();
    if (!c || c->closed || !c->socket.IsOpen()) return;
    if (c->connectPending) {
      // A connect in progress reports its end by the socket becoming writable.
      fds.push_back({c->socket.Fd(), Poller::kWritable});
      return;
    }
    bool sending;
    {
      std::lock_guard<std::mutex> send(sendLock_);
      sending = c->sendOffset < c->sendBuffer.size() && !c->sendError;   // a failed send waits for the timer
    }
    if (c->kind == kLodge && !sending) return;   // a lodged bill's open connection stays on the 100 ms timer
    if (sending && c->connectedAtMs >= 0) {
      // Connected at 5000 and now 5040 leaves 60 ms to wait. Once the pause is over, a socket that
      // was full waits to become writable, and one not yet tried is due at once.
      const int64_t left = c->connectedAtMs + kFirstSendPauseMs - now;
      if (left > 0) dueInMs = std::min(dueInMs, static_cast<int>(left));
      else if (c->wouldBlock) fds.push_back({c->socket.Fd(), Poller::kWritable});
      else dueInMs = 0;
    }
    fds.push_back({c->socket.Fd(), Poller::kReadable});
  };
  for (const auto& [number, job] : jobs_) waits(job);
  for (const auto& job : others_) waits(job);
}

// Runs from Tick with jobLock held. The parameter is either a job's kind, as PostJob sends it, or
// one of the kMsg values, so the two sets must not overlap.
void CYQEftOcius2::HandleMessage(long parameter, long data) {
  const uint32_t trnno = static_cast<uint32_t>(data);
  switch (parameter) {
    case kLodge:
    case kTransaction: {
      // A request that replaced another of the same number ends the older one's connection.
      for (auto& old : others_)
        if (old->trnno == trnno && old->conn && !old->conn->closed) CloseConn(*old->conn, old.get(), false, 0);
      CJob* job = FindJob(trnno);
      // The test for no connection and kCreated makes a repeated message harmless: a job is
      // connected once.
      if (job && !job->conn && job->state == kCreated) MakeConnection(*job);
      break;
    }
    case kLogon:
    case kWindowState:
      // These messages carry number 0 and cannot name their job, so every one not yet started is
      // started.
      for (auto& job : others_)
        if ((job->kind == kLogon || job->kind == kWindowState) && !job->conn && job->state == kCreated)
          MakeConnection(*job);
      break;
    case kMsgCancel: {
      CJob* job = FindJob(trnno);
      if (!job || !job->conn) break;
      CConn& c = *job->conn;
      c.statusCode = 0;
      c.statusText.clear();
      if (job->kind == kTransaction) {
        // The null line ends the request without a result. It is given before the close, because
        // CloseConn reports a lost result only when the peer closed.
        ProcessReceive(c, nullptr);
        CloseConn(c, job, false, 0);
      } else {
        job->state = kCancelSent;
        // The lock ends with this block. SendPending takes the same non-recursive mutex, so
        // calling it from in here would deadlock. The new text replaces whatever was still unsent.
        std::lock_guard<std::mutex> send(sendLock_);
        c.sendBuffer = "CANCELBILL\r\n";
        c.sendOffset = 0;
        c.firstSend = true;
      }
      if (!c.closed) SendPending(c, job);
      break;
    }
    case kMsgSettled: {
      CJob* job = FindJob(trnno);
      if (!job) break;
      job->state = kSettled;
      if (job->conn) {
        job->conn->completing = 1;
        if (job->kind == kLodge && !job->conn->closed) {
          {
            std::lock_guard<std::mutex> send(sendLock_);
            job->conn->sendBuffer = "CANCELBILL\r\n";
            job->conn->sendOffset = 0;
            job->conn->firstSend = true;
          }
          SendPending(*job->conn, job);
        }
      }
      break;
    }
    case kMsgClose:
      CloseJob(trnno);
      break;
    case kMsgShutdown:
      if (started) ShutdownJobs();
      break;
    default:
      break;
  }
  YQEft::Signal();
}

void CYQEftOcius2::MakeConnection(CJob& job) {
  auto conn = std::make_unique<CConn>();
  CConn& c = *conn;
  c.kind = job.kind;
  c.trnno = job.trnno;
  c.threadId = job.threadId;
  c.driver = this;
  c.port = job.kind == kLodge ? kBillManagerPort : kTerminalPort;
  c.address = job.kind == kLodge ? billManagerAddress : terminalAddress;
  c.sendBuffer = job.request + "\r\n";
  c.serial = NextSerial();
  brenlo::net::Ipv4 ip = 0;
  int error = 0;
  if (!brenlo::net::ParseIpv4(c.address, ip)) {
    error = 10049;   // WSAEADDRNOTAVAIL: no address to reach
    LogPrintf("CYQEftOcius2::CConn::CConn Create error %d %s", error, ErrorName(error).c_str());
  } else {
    // The connect does not wait: "would block" means it has started and counts as success here.
    // PollConnection learns how it ended.
    error = c.socket.Connect(ip, static_cast<uint16_t>(c.port));
    if (error != 0 && error != brenlo::net::kWsaEwouldblock)
      LogPrintf("CYQEftOcius2::CConn::CConn Connect error %d %s", error, ErrorName(error).c_str());
    else
      error = 0;
  }
  c.lastError = error;
  c.created = error == 0 ? 1 : 0;
  c.connectPending = c.created;
  LogEvent(c.serial, false, c.trnno, "A Connect start");
  // The job is left without a connection, with its state and error to be read. Purge removes such
  // a job from others_ but not from jobs_.
  if (!c.created) {
    c.socket.Close();
    if (job.kind == kLodge || job.kind == kTransaction) job.error = error;
    job.state = kFailed;
    return;
  }
  job.conn = std::move(conn);
  if (job.kind == kLodge || job.kind == kTransaction) job.state = kConnecting;
}

void CYQEftOcius2::PollConnection(CConn& c, CJob* job) {
  const bool request = c.kind == kLodge || c.kind == kTransaction;
  if (c.connectPending) {
    int error = 0;
    const int r = c.socket.PollConnect(&error);
    if (r == 0) return;
    c.connectPending = 0;
    if (r < 0) {
      LogEvent(c.serial, true, c.trnno, Format("N Connect %d", error));
      c.lastError = error;
      c.closed = 1;
      c.socket.Close();
      if (job) {
        if (request) job->error = error;
        job->state = kFailed;
      }
      YQEft::Signal();
      return;
    }
    LogEvent(c.serial, true, c.trnno, "N Connect 0");
    if (job && request) job->state = kConnected;
    // Starts the pause before the first send, so the SendPending below does nothing in this round;
    // Receive still runs and can notice a close by the peer.
    c.connectedAtMs = NowMs();
  }
  if (c.closed) return;
  SendPending(c, job);
  if (!c.closed) Receive(c, job);
}

void CYQEftOcius2::SendPending(CConn& c, CJob* job) {
  if (c.connectPending || c.connectedAtMs < 0 || NowMs() - c.connectedAtMs < kFirstSendPauseMs) return;
  std::lock_guard<std::mutex> hold(sendLock_);
  if (c.sendOffset >= c.sendBuffer.size()) return;
  if (c.firstSend) {
    LogEvent(c.serial, false, c.trnno, "T " + LoggedText(c.kind, c.sendBuffer));
    c.firstSend = false;
  }
  c.wouldBlock = 0;
  while (c.sendOffset < c.sendBuffer.size()) {
    int error = 0;
    const int n = c.socket.Send(c.sendBuffer.data() + c.sendOffset, c.sendBuffer.size() - c.sendOffset, &error);
    if (n > 0) {
      // A partial send only moves the offset: with 20 of 30 bytes taken, the next call starts at
      // byte 20.
      c.sendOffset += static_cast<size_t>(n);
      continue;
    }
    if (error == brenlo::net::kWsaEwouldblock) {
      c.wouldBlock = 1;
      return;
    }
    c.sendError = error;
    LogEvent(c.serial, false, c.trnno, Format("E %d %s", error, ErrorName(error).c_str()));
    return;
  }
  c.sendBuffer.clear();
  c.sendOffset = 0;
  // A lodged bill counts as accepted once its text is fully sent; other kinds wait for the 0x06
  // byte in Receive. The comparison keeps a job that is already further on from being set back.
  if (job && c.kind == kLodge && job->state < kAccepted) {
    job->state = kAccepted;
    YQEft::Signal();
  }
}

void CYQEftOcius2::Receive(CConn& c, CJob* job) {
  const bool request = c.kind == kLodge || c.kind == kTransaction;
  char buffer[kReadSize];
  for (;;) {
    int error = 0;
    const int n = c.socket.Receive(buffer, sizeof buffer, &error);
    if (n == 0) {
      CloseConn(c, job, true, 0);
      return;
    }
    if (n < 0) {
      if (error == brenlo::net::kWsaEwouldblock) return;
      LogPrintf("CYQEftOcius2::CConn::OnReceive Error %d %s", error, ErrorName(error).c_str());
      LogEvent(c.serial, true, c.trnno, Format("E %d %s", error, ErrorName(error).c_str()));
      c.lastError = error;
      if (job && request) {
        job->error = error;
        job->state = kFailed;
      }
      c.closed = 1;
      c.socket.Close();
      YQEft::Signal();
      return;
    }
    std::string data(buffer, static_cast<size_t>(n));
    size_t lead = 0;
    while (lead < data.size() && static_cast<unsigned char>(data[lead]) < 0x20) ++lead;
    // Leading control bytes are logged in hex apart from the text: "\x06\r\nOK" gives "B 06 0D 0A"
    // and then "T OK".
    if (lead) {
      std::string hex = "B ";
      for (size_t i = 0; i < lead; ++i) hex += Format("%02X ", static_cast<unsigned char>(data[i]));
      LogEvent(c.serial, true, c.trnno, hex);
    }
    // An approval is on disk before anything else knows of it: a kill from here on loses nothing.
    if (request && c.trnno) {
      // Builds the text as the buffer will hold it further down, without the acknowledgement,
      // because the approval must be kept before any state changes or signal.
      const std::string text = c.receiveBuffer + data.substr(data[0] == '\x06' ? std::min(data.find_first_not_of("\x06\r\n"), data.size()) : 0);
      const size_t nl = text.find('\n');
      if (nl != std::string::npos && ocius::IsApproval(text)) ocius::KeepApproval(c.trnno, text.substr(0, nl));
    }
    if (lead < data.size()) LogEvent(c.serial, true, c.trnno, "T " + LoggedText(0, data.substr(lead)));
    // The acknowledgement is recognised only as the first byte of a read, and goes with the CR or
    // CR LF behind it: "\x06\r\nA\r\n" leaves "A\r\n".
    if (!data.empty() && data[0] == '\x06') {
      if (job && job->state < kAccepted) job->state = kAccepted;
      if (c.kind == kLogon) logonAccepted = 1;
      size_t skip = 1;
      if (data.size() > 1 && data[1] == '\r') {
        skip = 2;
        if (data.size() > 2 && data[2] == '\n') skip = 3;
      }
      data.erase(0, skip);
      YQEft::Signal();
    }
    if (!request) continue;   // logon and window-state answers are not kept
    c.receiveBuffer += data;
    if (c.receiveBuffer.size() > kReceiveCap) {
      LogPrintf("CYQEftOcius2::CConn::OnReceive %03d%06d: more than %zu bytes without a line end; closed",
                static_cast<int>(c.trnno >> 24), static_cast<int>(c.trnno & 0xFFFFFF), kReceiveCap);
      c.receiveBuffer.clear();
      ProcessReceive(c, nullptr);   // as lost: the request ends without a result
      CloseConn(c, job, false, 0);
      return;
    }
    // Looking at the new piece is enough, since what earlier rounds left in the buffer holds no
    // line feed.
    if (data.find('\n') == std::string::npos) continue;
    // With "A\r\nB\r\nC" the new mode passes on "A\r" and "B\r" and keeps "C" for later; the other
    // mode passes on the whole text at once and keeps nothing.
    if (rxModeNew) {
      size_t nl;
      while ((nl = c.receiveBuffer.find('\n')) != std::string::npos) {
        const std::string line = c.receiveBuffer.substr(0, nl);
        c.receiveBuffer.erase(0, nl + 1);
        ProcessReceive(c, &line);
        if (c.closed) return;
      }
    } else {
      const std::string text = c.receiveBuffer;
      c.receiveBuffer.clear();
      ProcessReceive(c, &text);
      if (c.closed) return;
    }
  }
}

// Works once per connection. When the peer closes, the request is first ended through
// ProcessReceive with no line. The job stays in its table as kClosed until Purge, so pointers held
// by the running Tick stay valid.
void CYQEftOcius2::CloseConn(CConn& c, CJob* job, bool byPeer, int code) {
  if (c.closed) return;
  LogEvent(c.serial, byPeer, c.trnno, Format("C Close %d", byPeer ? code : 0));
  if (byPeer && (c.kind == kLodge || c.kind == kTransaction)) ProcessReceive(c, nullptr);
  c.closed = 1;
  c.socket.Close();
  if (job) job->state = kClosed;
  YQEft::Signal();
}

// Returns -1 for an unknown number, and 0 even when there was nothing open to close.
int CYQEftOcius2::CloseJob(uint32_t trnno) {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  CJob* job = FindJob(trnno);
  if (!job) return -1;
  if (job->conn && !job->conn->closed) CloseConn(*job->conn, job, false, 0);
  return 0;
}

void CYQEftOcius2::Purge() {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (it->second->conn && it->second->conn->closed)
      it = jobs_.erase(it);
    else
      ++it;
  }
  others_.erase(std::remove_if(others_.begin(), others_.end(),
                               [](const std::unique_ptr<CJob>& j) {
                                 // A job without a connection goes only if it has left kCreated;
                                 // one still waiting for its message is kept.
                                 return (j->conn && j->conn->closed) || (!j->conn && j->state != kCreated);
                               }),
                others_.end());
  YQEft::Signal();
}

// Drops every job with its connection, without sending CANCELBILL or reporting a result; pointers
// from FindJob are invalid afterwards.
void CYQEftOcius2::ShutdownJobs() {
  std::lock_guard<std::recursive_mutex> hold(jobLock);
  jobs_.clear();
  others_.clear();
  YQEft::Signal();
}

void CYQEftOcius2::SecondTick() {
  if (!started) return;
  Purge();
  LogFlush();
}
