// The payment-manager link: the thread and its poll loop, the listeners and their peer checks, one
// connection to the PM for each message sent, and the handling of the PM's bill requests, VAT-receipt
// requests, replies and payment reports.
#include <algorithm>
#include <chrono>
#include <cstdarg>

#include "platform/net/SocketError.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/eft/VerifonePM.h"
#include "till/network/ThreadYQNet.h"
#include "till/printing/Receipt.h"
#include "till/registry/RegistryTrx.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

namespace vflink {

using brenlo::registry::Registry;
using brenlo::text::Format;
namespace regf = brenlo::registry::regflags;

constexpr char kThread[] = "CYQEftVerifonePMThread";
constexpr char kRx[] = "CYQEftVerifonePMThread::ProcessRxResponse";
constexpr char kMsg[] = "CYQEftVerifonePMThread::ProcessRxMsg";
constexpr int kStopWaitMs = 3000;
constexpr int kTimerMs = 1000;
constexpr int kConnectPauseMs = 100;
// Ten tries with a pause before each but the first make at most nine pauses, 450 ms.
constexpr int kLoadTries = 10, kLoadPauseMs = 50;
constexpr uint16_t kResultMark = 0x0200;   // the header's mark of a result received (ExtraFlags)

// A line in the till's log and the PM log.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = brenlo::text::FormatV(format, args);
  va_end(args);
  // The finished text goes through "%s", because it can hold text from the PM in which a percent
  // sign must not be read as a format.
  LogPrintf("%s", text.c_str());
  vfpm::PmLog(text);
}

std::string NetErrorName(int code) {
  std::string name;
  brenlo::network::YQNetErrorName(name, code);
  return name;
}

int64_t NowMs() {
  // The steady clock does not jump when the till's time is set, so lifetimes and pauses measured
  // with it stay right.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::string(brenlo::text::TrimBlanks(text));
}

// A text job's lines without its attribute lines; the job dropped.
std::string TextOf(brenlo::spooler::SpoolJob* job) {
  const std::string& all = brenlo::spooler::SpoolJobText(job);
  std::string text;
  for (size_t at = 0; at < all.size();) {
    // Without a further line end, find gives npos and the minimum turns it into the text's size,
    // so a last line without one is still taken. It gains a line end in the result.
    const size_t end = std::min(all.find('\n', at), all.size());
    const std::string line = all.substr(at, end - at);
    if (line.size() < 2 || line[0] != '\x1b' || line[1] != '!') text += line + "\n";
    at = end + 1;
  }
  // The job may be dropped only now: `all` can refer to text inside it.
  brenlo::spooler::spoolw_cancel(job);
  return text;
}

// The transaction's bill as the bill printer renders it, the old pound 156 as 163.
std::string BillText(CTransaction& t) {
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  // The bill is rendered into a text job in memory instead of going to a printer.
  CTransaction::CReceipt(t).PrintBillTo(job, 0);
  std::string text = TextOf(job);
  std::replace(text.begin(), text.end(), '\x9c', '\xa3');
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The receipt with its VAT analysis, as the receipt printer renders it.
std::string VatText(CTransaction& t) {
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  CTransaction::CReceipt(t).PrintReceiptTo(job, 40, true);
  return TextOf(job);
}

void ParseAddressList(std::string list, std::vector<uint32_t>& out) {
  for (char& c : list)
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find(' ', at), list.size());
    brenlo::net::Ipv4 ip = 0;
    // Blanks in a row give empty pieces, which are skipped. A piece that is no address is logged
    // and the others still count; if none is left the list is empty and PeerAllowed falls back to
    // the PM's address.
    if (end > at && brenlo::net::ParseIpv4(list.substr(at, end - at), ip))
      out.push_back(ip);
    else if (end > at)
      LogPrintf("CYQEftVerifonePMThread::StartUp VFPM_PEERS entry %s is not an address", list.substr(at, end - at).c_str());
    at = end + 1;
  }
}

}  // namespace vflink

using namespace vflink;

std::function<void(CYQEftVerifonePMThread::Settings&)>& CYQEftVerifonePMThread::SettingsOverride() {
  static std::function<void(Settings&)> change;
  return change;
}

CYQEftVerifonePMThread::CYQEftVerifonePMThread() = default;
CYQEftVerifonePMThread::~CYQEftVerifonePMThread() { Stop(); }

CYQEftVerifonePMThread::Settings CYQEftVerifonePMThread::ReadSettings(const std::string& pmAddress) {
  Settings s;
  if (!pmAddress.empty() && !brenlo::net::ParseIpv4(pmAddress, s.pmAddress))
    LogPrintf("CYQEftVerifonePMThread::StartUp the PM address %s is not an address", pmAddress.c_str());
  ParseAddressList(YQEft::TillKeyText("VFPM_PEERS"), s.peers);
  // The override runs last so that it can replace anything read above.
  if (SettingsOverride()) SettingsOverride()(s);
  return s;
}

void CYQEftVerifonePMThread::Start(const Settings& given) {
  // A second Start while the thread is held does nothing, and its settings are ignored.
  if (thread_.joinable()) return;
  settings = given;
  quit_ = false;
  // Settings and flags are set before the thread exists. The thread reads the settings without a
  // lock, so they must not change while it runs.
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

void CYQEftVerifonePMThread::Stop() {
  if (!thread_.joinable()) return;
  // Quitting goes by message because Post also wakes the poll wait; setting `quit_` alone could go
  // unnoticed until the next timer tick.
  Post(vfpm::kMsgQuit);
  // A join has no time limit, so the wait watches `running_`, which Run clears as its last act.
  // The join below then returns almost at once.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopWaitMs);
  while (running_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (running_) {
    LogPrintf("%s did not end within %d ms", kThread, kStopWaitMs);
    thread_.detach();
    return;
  }
  thread_.join();
}

void CYQEftVerifonePMThread::Post(int parameter, const brenlo::registry::yqtrx_def& entry) {
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    messages_.emplace_back(parameter, entry);
  }
  // The signal comes after the message is queued. The other way round the thread could wake, find
  // nothing and sleep again with the message left waiting.
  wake_.Signal();
}

std::vector<int> CYQEftVerifonePMThread::ListeningPorts() {
  std::vector<int> ports;
  std::lock_guard<std::mutex> hold(senderLock_);
  for (auto& l : listeners_)
    if (l->socket.IsOpen()) ports.push_back(l->socket.LocalPort());
  return ports;
}

int CYQEftVerifonePMThread::Senders() {
  std::lock_guard<std::mutex> hold(senderLock_);
  return static_cast<int>(senders_.size());
}

bool CYQEftVerifonePMThread::PeerAllowed(uint32_t address) {
  const std::vector<uint32_t>& allowed = settings.peers;
  // Without a peer list the address must equal the PM's and not be 0. With the PM's address unset
  // each caller is therefore refused, though a 0 address means "any" elsewhere in the settings. A
  // configured list replaces the PM's address; it does not add to it.
  if (allowed.empty() ? address == settings.pmAddress && address != 0
                      : std::find(allowed.begin(), allowed.end(), address) != allowed.end())
    return true;
  Log("CYQEftVerifonePMSock::OnAccept refused %s: not the payment manager's address", brenlo::net::FormatIpv4(address).c_str());
  return false;
}

// ---- The thread ----------------------------------------------------------------------------------------
void CYQEftVerifonePMThread::Run() {
  RegThread(kThread);
  using brenlo::net::Poller;
  Log("****************************** Starting **********************************");
  for (int port : settings.listenPorts) {
    auto l = std::make_unique<CYQEftVerifonePMSock>();
    l->port = port;
    l->listening = 1;
    const int error = l->socket.Listen(settings.pmAddress, static_cast<uint16_t>(port));
    if (error != 0) Log("CYQEftVerifonePMThread::StartUp StartListen fail %d/%d", port, error);
    // A listener that failed to open is kept with its error; the loop and ListeningPorts pass over
    // it because its socket is not open.
    l->lastError = error;
    // The lock is taken for each listener because ListeningPorts may be called from another thread
    // during the start.
    std::lock_guard<std::mutex> hold(senderLock_);
    listeners_.push_back(std::move(l));
  }
  int64_t lastTick = NowMs();
  std::vector<Poller::Ready> wanted, ready;
  while (!quit_) {
    const int64_t now = NowMs();
    // The wait lasts until the next timer tick: with the last tick at 5000 and now at 5300 it is
    // 700 ms. An overdue tick gives 0 rather than a negative timeout.
    int timeout = static_cast<int>(std::max<int64_t>(0, lastTick + kTimerMs - now));
    wanted.clear();
    wanted.push_back({wake_.Fd(), Poller::kReadable});
    {
      std::lock_guard<std::mutex> hold(senderLock_);
      for (auto& l : listeners_)
        if (l->socket.IsOpen()) wanted.push_back({l->socket.Fd(), Poller::kReadable});
      for (auto& s : senders_) {
        if (!s->socket.IsOpen()) continue;
        uint32_t events = Poller::kReadable;
        // Writability is asked for only while a connect or a blocked send waits for it. An idle
        // connected socket is nearly always writable and would keep the loop spinning.
        if (s->connectPending || s->wouldBlock) events |= Poller::kWritable;
        // The pause after a connect produces no socket event, so the timeout is cut to end with
        // it.
        if (s->sendAtMs >= 0) timeout = std::min(timeout, static_cast<int>(std::max<int64_t>(0, s->sendAtMs - now)));
        wanted.push_back({s->socket.Fd(), events});
      }
    }
    ready.clear();
    brenlo::net::WaitAny(wanted, timeout, ready);
    for (const Poller::Ready& r : ready) {
      if (r.fd == wake_.Fd()) {
        wake_.Drain();
        continue;
      }
      CYQEftVerifonePMSock* listener = nullptr;
      CYQEftVerifonePMSock* sock = nullptr;
      {
        // The socket is looked up anew for each event, since an earlier event of the same round
        // may have removed it. The pointer stays good after the lock is released because sockets
        // are removed on this thread.
        std::lock_guard<std::mutex> hold(senderLock_);
        for (auto& l : listeners_)
          if (l->socket.Fd() == r.fd) listener = l.get();
        for (auto& s : senders_)
          if (s->socket.IsOpen() && s->socket.Fd() == r.fd) sock = s.get();
      }
      if (listener) {
        Accept(*listener);
      } else if (sock) {
        // Writing comes before reading: the connect must be settled first, and Receive may destroy
        // the socket, after which `sock` must not be used.
        if (r.events & Poller::kWritable) PollSender(*sock, NowMs());
        if (sock->socket.IsOpen() && (r.events & Poller::kReadable)) Receive(*sock);
      }
    }
    HandleMessages();
    {
      // Senders whose pause has run out are collected under the lock and served after it, so no
      // network call is made while it is held.
      std::vector<CYQEftVerifonePMSock*> due;
      {
        std::lock_guard<std::mutex> hold(senderLock_);
        for (auto& s : senders_)
          if (s->sendAtMs >= 0 && NowMs() >= s->sendAtMs) due.push_back(s.get());
      }
      for (CYQEftVerifonePMSock* s : due) PollSender(*s, NowMs());
    }
    const int64_t after = NowMs();
    if (after - lastTick >= kTimerMs) {
      // The time really passed is handed over, not a fixed 1000 ms. A round held up by rendering a
      // bill still takes the right amount off the lifetimes.
      TimerTick(static_cast<int>(after - lastTick));
      lastTick = after;
    }
  }
  {
    std::lock_guard<std::mutex> hold(senderLock_);
    listeners_.clear();
    senders_.clear();
  }
  // A null test empties the job table: jobs do not outlive the thread that serves them.
  vfpm::Jobs().Purge(nullptr);
  vfpm::PmLogFlush();
  UnregThread();
  // This must stay last, as Stop takes it as the sign that the thread is done with the object.
  running_ = false;
}

void CYQEftVerifonePMThread::HandleMessages() {
  std::vector<std::pair<int, brenlo::registry::yqtrx_def>> taken;
  {
    std::lock_guard<std::mutex> hold(messageLock_);
    // The queue is swapped out under the lock and worked through without it, so Post never waits
    // for a cancel being sent. A quit does not cut the batch short: cancels queued behind it are
    // still handled. Other parameters do no more than wake the loop.
    taken.swap(messages_);
  }
  for (auto& [parameter, entry] : taken) {
    if (parameter == vfpm::kMsgQuit) quit_ = true;
    else if (parameter == vfpm::kMsgCancel) Cancel(entry);
  }
}

void CYQEftVerifonePMThread::Accept(CYQEftVerifonePMSock& listener) {
  // One readable event can stand for several waiting connections, so they are taken until Accept
  // has no more.
  for (;;) {
    auto s = std::make_unique<CYQEftVerifonePMSock>();
    s->port = listener.port;
    uint32_t from = 0;
    if (!listener.socket.Accept(s->socket, &from)) return;
    Log("*OnAccept[%d] %d %d", listener.port, 0, listener.lastError);
    if (!PeerAllowed(from)) continue;   // closed as it goes
    listener.peerAddress = from;
    listener.lastError = 0;
    s->peerAddress = from;
    s->connected = 1;
    s->lifetime = vfpm::kSenderLifetimeMs;
    std::lock_guard<std::mutex> hold(senderLock_);
    // Accepted connections share the list with the till's own senders and so get the same 20000 ms
    // lifetime; `isSender` tells them apart.
    senders_.push_back(std::move(s));
  }
}

void CYQEftVerifonePMThread::Receive(CYQEftVerifonePMSock& s) {
  char chunk[vfpm::kReadChunk];
  int error = 0;
  if (s.rxState != 2 && s.rxState != 3) {
    const int n = s.socket.Receive(chunk, sizeof chunk, &error);
    if (n == 0) {
      s.socket.Close();
      return;
    }
    Log("CYQEftVerifonePMSock::OnReceive port=%d unexpected data", s.port);
    if (n > 0) Log("*OnReceive[%d] ?? %d %.*s", s.port, n, n, chunk);
    return;
  }
  const int n = s.socket.Receive(chunk, sizeof chunk, &error);
  if (n < 0) {
    // Waking up without data is no error; the socket keeps waiting in its present state.
    if (error == brenlo::net::kWsaEwouldblock) return;
    Log("CYQEftVerifonePMSock::OnReceive port=%d Error %d %s", s.port, error, NetErrorName(error).c_str());
    Log("*OnReceive[%d] status=%d ERR=%d %s", s.port, s.rxState, error, NetErrorName(error).c_str());
    s.rxState = 1;
    s.socket.Close();   // left to expire
    return;
  }
  if (n == 0) {
    Log("*OnReceive[%d] 0 rx status=%d", s.port, s.rxState);
    Log("*OnClose[%d] %d", s.port, 0);
    s.socket.Close();   // left to expire
    return;
  }
  // One read completes a message: the buffer never keeps more than one read.
  s.rxState = 3;
  s.receiveBuffer.assign(chunk, static_cast<size_t>(n));
  s.rxState = 10;
  Log("*OnReceive[%d] OK cnt=%d %s", s.port, n, s.receiveBuffer.c_str());
  // TimerTick passes over sockets with this mark, so the timer leaves one alone whose message is
  // being handled.
  s.handedOver = 1;
  const std::string text = s.receiveBuffer;
  s.receiveBuffer.clear();
  ProcessMessage(s, text);
  // Each connection carries one message and is then dropped. This call destroys `s`, so nothing
  // may use it afterwards.
  Remove(&s);
}

void CYQEftVerifonePMThread::Remove(CYQEftVerifonePMSock* s) {
  std::lock_guard<std::mutex> hold(senderLock_);
  senders_.erase(std::remove_if(senders_.begin(), senders_.end(), [s](const auto& p) { return p.get() == s; }),
                 senders_.end());
}

void CYQEftVerifonePMThread::StartSend(int requestType, const brenlo::registry::yqtrx_def& entry,
                                       const std::string& text) {
  // With the hook set no socket is made, and no reply comes back by itself.
  if (sent) {
    sent(requestType, text);
    return;
  }
  auto s = std::make_unique<CYQEftVerifonePMSock>();
  s->port = settings.pmPort;
  s->isSender = 1;
  s->requestType = requestType;
  s->entry = entry;
  s->peerAddress = settings.pmAddress;
  s->lifetime = vfpm::kSenderLifetimeMs;
  s->sendBuffer = text;
  const int error = s->socket.Connect(settings.pmAddress, static_cast<uint16_t>(settings.pmPort));
  if (error != 0) {
    Log("CYQEftVerifonePMSock::StartSend port=%d Connect error %d %s", s->port, error, NetErrorName(error).c_str());
    // A sender that could not connect still joins the list and is removed when its lifetime ends.
    // With no connect pending the loop never asks it to send.
    s->lastError = error;
  } else {
    s->connectPending = 1;
  }
  std::lock_guard<std::mutex> hold(senderLock_);
  senders_.push_back(std::move(s));
}

// A sender passes through here several times: first the connect is settled, then the pause runs
// out, then the text goes out, in several pieces if need be.
void CYQEftVerifonePMThread::PollSender(CYQEftVerifonePMSock& s, int64_t nowMs) {
  if (s.connectPending) {
    int error = 0;
    const int state = s.socket.PollConnect(&error);
    if (state == 0) return;
    s.connectPending = 0;
    Log("*OnConnect[%d] %d", s.port, state < 0 ? error : 0);
    if (state < 0) {
      s.lastError = error;
      Log("CYQEftVerifonePMSock::Send: port=%d %s", s.port, NetErrorName(error).c_str());
      return;   // left to expire; the job keeps its state
    }
    s.connected = 1;
    // The send time is only noted here; the loop calls again once it is reached.
    s.sendAtMs = nowMs + kConnectPauseMs;
    return;
  }
  if (s.sendAtMs >= 0 && nowMs < s.sendAtMs) return;
  s.sendAtMs = -1;
  s.wouldBlock = 0;
  while (s.sendOffset < s.sendBuffer.size() && s.socket.IsOpen()) {
    int error = 0;
    const int n = s.socket.Send(s.sendBuffer.data() + s.sendOffset, s.sendBuffer.size() - s.sendOffset, &error);
    if (n > 0) {
      // A partial send moves the offset on. If 1400 of 3000 bytes are taken and the next call
      // would block, the loop waits for writability and goes on from byte 1400.
      s.sendOffset += static_cast<size_t>(n);
    } else if (error == brenlo::net::kWsaEwouldblock) {
      s.wouldBlock = 1;
      return;
    } else {
      // After a real error `wouldBlock` stays 0, so the send is not tried again and the sender
      // waits for its lifetime to end.
      s.sendError = error;
      Log("CYQEftVerifonePMSock::Send: port=%d %s", s.port, NetErrorName(error).c_str());
      return;
    }
  }
  if (s.sendBuffer.empty()) return;
  Log("*Send[%d] Sent to PM: %.*s", s.port, static_cast<int>(s.sendBuffer.size()), s.sendBuffer.c_str());
  // The emptied buffer marks the send as done: a later call returns at the check above and neither
  // sends nor logs again. The socket stays open for the PM's reply.
  s.sendBuffer.clear();
  s.sendOffset = 0;
}

void CYQEftVerifonePMThread::TimerTick(int ms) {
  {
    std::lock_guard<std::mutex> hold(senderLock_);
    for (auto it = senders_.begin(); it != senders_.end(); ++it) {
      if ((*it)->handedOver) continue;
      (*it)->lifetime -= ms;
      if ((*it)->lifetime <= 0) {
        // The erase invalidates the iterator, so the loop has to end here. With ticks of about
        // 1000 ms a socket lasts some 20 ticks.
        senders_.erase(it);
        break;   // one a tick
      }
    }
  }
  vfpm::PmLogFlush();
  // A job lives as long as the registry holds its transaction active. The sender lock is already
  // released here, so it is never held together with the log's or the job table's.
  vfpm::Jobs().Purge([](uint32_t trnno) { return Registry().IsEntryActive(trnno); });
}

// ---- Messages --------------------------------------------------------------------------------------------
void CYQEftVerifonePMThread::ProcessMessage(CYQEftVerifonePMSock& s, const std::string& text) {
  // The key is read with the first message and kept, so a changed setting has no effect on a
  // running link.
  if (allowAdhoc_ < 0) allowAdhoc_ = YQEft::TillKey("VFPM_ALLOWADHOCBILL", 1);
  const std::vector<std::string> f = vfpm::Fields(text);
  const char first = text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // The keywords are tested before the kind of socket, so a bill or VAT request is served on
  // whichever connection it arrives. Only other text is taken as a reply on a till connection or
  // as a payment report on one the PM opened.
  if (first == 'C') {
    if (Upper(f[0]) == "CLOSEBILL") CloseBill(f);
  } else if (first == 'G') {
    if (Upper(f[0]) == "GETVAT") VatReceipt(f);
  } else if (first == 'W') {
    // nothing
  } else if (s.isSender) {
    Reply(s, text);
  } else {
    PaymentReport(text);
  }
}

void CYQEftVerifonePMThread::CloseBill(const std::vector<std::string>& f) {
  static const char kOp[] = "CYQEftVerifonePMThread::ProcessFromPM";
  // The reference is the third field: "12.1" there means table 12, split 1.
  const std::string ref = f.size() > 2 ? f[2] : std::string();
  int table = 0, split = 0, server = 0;
  brenlo::registry::yqtrx_def e;
  // Table 0 is turned away, so a server's tab cannot be lodged this way. Each refusal below is
  // only logged; the PM gets no answer to it.
  if (!vfpm::ParseReference(ref, table, split, server) || table == 0 || !Registry().FindTable(table, split, e) ||
      e.TrnNo == 0 || e.Closed()) {
    Log("%s ref %s not available(%d)", kOp, ref.c_str(), 10);
  } else if (e.TillActive != 0) {
    Log("%s ref %s not available(%d)", kOp, ref.c_str(), 20);
  } else if (allowAdhoc_ == 0) {
    Log("%s CLOSEBILL Rerquest for ref %s; Adhoc close not configured", kOp, ref.c_str());
  } else if (e.StateFlags & regf::kPaymentPending) {
    Log("%s CLOSEBILL Rerquest for ref %s; already lodged", kOp, ref.c_str());
  } else {
    Lodge(e);
  }
}

void CYQEftVerifonePMThread::Lodge(const brenlo::registry::yqtrx_def& entry) {
  CTransaction t(1);
  bool loaded = false;
  for (int i = 0; i < kLoadTries && !loaded; ++i) {
    if (i) std::this_thread::sleep_for(std::chrono::milliseconds(kLoadPauseMs));
    // The transaction is loaded, not opened, so no lock is held while the bill is rendered. The
    // pending mark is set only when the PM accepts the lodge. During the retries the link serves
    // no other socket.
    loaded = Registry().LoadTranFile(t, entry.TrnNo) && t.Started();
  }
  if (!loaded) {
    Log("CYQEftVerifonePMThread::Lodge open fail %08x %d.%d", entry.TrnNo, entry.TblNo, entry.Split);
    return;
  }
  const std::string bill = YQEft::TillKey("VF_NOBILL", 0) ? std::string("Bill skipped for test") : BillText(t);
  const std::string text =
      vfpm::LodgeRecord(t.GetBalanceDue(), vfpm::Reference(entry.TblNo, entry.Split, entry.SrvNo), bill);
  // The job has to exist before the text is sent, because Reply discards an answer for which it
  // finds no job.
  vfpm::Jobs().Lodge(entry, vfpm::kLodging);
  StartSend(vfpm::kRequestLodge, entry, text);
}

void CYQEftVerifonePMThread::Cancel(const brenlo::registry::yqtrx_def& entry) {
  // CancelRequest has normally set this state already. Setting it again keeps the remembered
  // previous state, since that is replaced only when the state differs, and a refused cancel needs
  // it.
  vfpm::Jobs().SetState(entry.TrnNo, vfpm::kCancelSent);
  StartSend(vfpm::kRequestCancel, entry, vfpm::CancelRecord(entry.TblNo, entry.Split));
}

void CYQEftVerifonePMThread::VatReceipt(const std::vector<std::string>& f) {
  static const char kOp[] = "CYQEftVerifonePMThread::VATReceipt";
  const std::string id = f.size() > 3 ? f[3] : std::string();
  int table = 0, split = 0, server = 0;
  // The receipt's identifier is the fourth field and the reference the fifth, so fewer than five
  // fields are dropped without a log line.
  if (f.size() <= 4 || !vfpm::ParseReference(f[4], table, split, server) || table == 0) return;
  brenlo::registry::yqtrx_def e;
  if (!Registry().FindTable(table, split, e) || e.TrnNo == 0) {
    Log("%s %d.%d not located", kOp, table, split);
    return;
  }
  // The reverse of the bill request: a VAT receipt is given only for a closed transaction.
  if (!e.Closed()) {
    Log("%s %d.%d not closed", kOp, table, split);
    return;
  }
  CTransaction t(1);
  if (!Registry().LoadTranFile(t, e.TrnNo) || !t.Started()) {
    Log("%s %d.%d (%08x) could not load", kOp, table, split, e.TrnNo);
    return;
  }
  // The receipt goes out on a connection of its own, not on the one that asked for it.
  StartSend(vfpm::kRequestVat, e, vfpm::VatRecord(id, VatText(t)));
}

void CYQEftVerifonePMThread::Reply(CYQEftVerifonePMSock& s, const std::string& text) {
  // The PM's answer to a VAT receipt changes nothing at the till.
  if (s.requestType == vfpm::kRequestVat) return;
  const vfpm::Report r = vfpm::ParseReport(text);
  const brenlo::registry::yqtrx_def& e = s.entry;
  // A result other than 0 is logged but not the end: for a lodge it means failure, and for a
  // cancel -99 means success.
  if (r.result != 0) Log("%s %d %08x %d.%d", kRx, r.result, e.TrnNo, e.TblNo, e.Split);
  CTransaction t(1);
  // The transaction is opened by its table and split, or by its server when the table is 0, and
  // not by number. The checks below make sure that it is still the one that was lodged.
  if (!Registry().TranOpen(t, e.TblNo, e.TblNo ? e.Split : 0, e.TblNo ? 0 : e.SrvNo, false, false, false)) {
    Log("%s: Open %d.%d (%d) fail %d", kRx, e.TblNo, e.Split, e.SrvNo, Registry().GetLastError());
    return;
  }
  if (!t.Started()) {
    Log("%s: Not valid %d.%d (%d)", kRx, e.TblNo, e.Split, e.SrvNo);
    Registry().RemoveTran(t);
    return;
  }
  vfpm::vfparam_def job;
  // If the table has meanwhile got a new transaction, its number has no job and the reply is
  // dropped. From here on each early exit has to release the lock.
  if (!vfpm::Jobs().Get(t.head.TrnNo, job)) {
    Log("%s: Job not found %08x %d.%d (%d)", kRx, t.head.TrnNo, e.TblNo, e.Split, e.SrvNo);
    Registry().TableUnlock(t);
    return;
  }
  // The transaction is the right one, but its table or split is no longer the one the bill was
  // lodged under.
  if (job.entry.TblNo != t.head.TblNo || job.entry.Split != t.head.Split) {
    Log("%s: Invalid %08x %d.%d / %d.%d", kRx, t.head.TrnNo, job.entry.TblNo, job.entry.Split, static_cast<int>(t.head.TblNo),
        t.head.Split);
    Registry().TableUnlock(t);
    return;
  }
  const uint32_t trnno = t.head.TrnNo;
  // Result and text are stored before any state changes, so a cancel wait that sees the outcome
  // also finds the text that belongs to it. `job` stays the copy from before, and the decisions
  // below rest on it.
  vfpm::Jobs().Update(trnno, [&](vfpm::vfparam_def& j) {
    j.result = r.result;
    j.text = r.text;
  });
  // The job's new state is set once the transaction is written back: a till that sees it (a cancel
  // wait) then finds the transaction as the state says.
  bool changed = false;
  int state = 0;
  if (job.state == vfpm::kLodging) {
    // A lodge goes from state 2 to 3 on result 0, and to -1 on any other. Only the first marks the
    // transaction as pending.
    if (r.result != 0) {
      state = vfpm::kLodgeFailed;
    } else {
      state = vfpm::kPending;
      t.head.StateFlags |= regf::kPaymentPending;
      t.head.StateFlags2 |= trnflags::kEftSuspended;
      changed = true;
    }
  } else if (job.state == vfpm::kCancelSent) {
    // Only -99 confirms a cancel; any other result, 0 included, is a refusal.
    if (r.result == -99) {
      state = vfpm::kCancelled;
      t.head.StateFlags &= static_cast<uint16_t>(~regf::kPaymentPending);
      t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftSuspended);
      changed = true;
    } else {
      // State and mark change under one lock, so a poll never sees one without the other. A bill
      // in state 3 goes to 16 with the cancel; the answer 5 puts it back to 3 with `answered` set,
      // and CancelWait fails with code 5.
      vfpm::Jobs().Update(trnno, [](vfpm::vfparam_def& j) {
        j.state = j.previousState;
        j.answered = 1;
      });
    }
  }
  if (changed) {
    t.head.TillActive = 0;
    t.Save(1);
    Registry().TranDispatch(t);
  } else {
    Registry().TableUnlock(t);
  }
  // 0 means no new state, as no job state has that value. A reply that comes in any state but
  // lodging or cancel sent leaves the state alone.
  if (state != 0) vfpm::Jobs().SetState(trnno, state);
}

void CYQEftVerifonePMThread::PaymentReport(const std::string& text) {
  const vfpm::Report r = vfpm::ParseReport(text);
  if (r.result != 0) {
    Log("CYQEftVerifonePMThread::ProcessResponse %d", r.result);
    return;
  }
  int table = 0, split = 0, server = 0;
  if (!vfpm::ParseReference(r.reference, table, split, server)) {
    std::string whole = text;
    while (!whole.empty() && (whole.back() == '\n' || whole.back() == '\r')) whole.pop_back();
    Log("%s: Invalid %s", kMsg, whole.c_str());
    return;
  }
  // A report without an authorisation code is not booked, even when its result is 0.
  if (r.authCode.empty()) {
    Log("%s: tbl %d.%d Auth code empty (cancelled..)", kMsg, table, split);
    return;
  }
  if (!r.amountsValid) {
    Log("%s: tbl %d.%d amounts not valid", kMsg, table, split);
    return;
  }
  // The sum is formed in 64 bits because three 32-bit amounts can exceed 32. An amount of 2000
  // with a gratuity of 300 gives 2300.
  const int64_t total = static_cast<int64_t>(r.amount) + r.cashback + r.gratuity;
  if (total == 0) return;
  CTransaction t(1);
  // Unlike the bill request, a report may name a server's tab, with table 0.
  if (!Registry().TranOpen(t, table, split, server, false, false, false)) {
    Log("%s: Open %d.%d (%d) fail %d", kMsg, table, split, server, Registry().GetLastError());
    return;
  }
  if (!t.Started()) {
    Log("%s: Not valid %d.%d (%d)", kMsg, table, split, server);
    Registry().RemoveTran(t);
    return;
  }
  const int method = VerifonePMLodgeMethod() ? VerifonePMLodgeMethod() : YQEft::FindEftPayMeth();
  payment3_def p{};
  // Method numbers count from 1 and the payment's field from 0, so method 3 is stored as 2.
  p.PayMeth = static_cast<uint16_t>(method > 0 ? method - 1 : 0);
  p.pymtype = 9;
  p.PlaceIx = -1;
  // The payment carries the whole sum; cashback and gratuity below are parts of it, not additions
  // to it.
  p.Amount = p.Tender = static_cast<int32_t>(total);
  p.Cashback = r.cashback;
  p.Gratuity = r.gratuity;
  t.head.ExtraFlags |= kResultMark;
  const uint32_t trnno = t.head.TrnNo;
  vfpm::vfparam_def job;
  const bool known = vfpm::Jobs().Get(trnno, job);
  // The payment is booked even without a job, for instance when the till was restarted after the
  // lodge, as jobs are kept in memory only.
  if (!known) Log("%s: %08x Job not found %d.%d", kMsg, trnno, table, split);
  t.head.StateFlags2 |= trnflags::kExtPayDone;
  const bool settled = t.AddExternalPayment(p);
  // A disagreement is only logged. The transaction's own balance decides whether the pending marks
  // go, while the PM's flag decides the job's state.
  if ((settled ? 1 : 0) != r.finished)
    Log("%s: %08x Finish status? %d:%d %d.%d (%d)", kMsg, trnno, settled ? 1 : 0, r.finished, table, split, server);
  Log("%s: payment %d (gratuity %d) added to %d.%d%s", kMsg, p.Amount, p.Gratuity, table, split, settled ? ", closed" : "");
  // After a part payment the marks stay, so the bill still counts as lodged and is not lodged a
  // second time.
  if (settled) {
    t.head.StateFlags &= static_cast<uint16_t>(~regf::kPaymentPending);
    t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftSuspended);
  }
  t.head.TillActive = 0;
  t.Save(1);
  Registry().TranDispatch(t);
  // The job's state follows the transaction written back (as for the replies).
  if (known)
    vfpm::Jobs().Update(trnno, [&](vfpm::vfparam_def& j) {
      const int state = r.finished ? vfpm::kPaid : vfpm::kPaidPart;
      // A second part payment finds state 4 already set and leaves the previous state as it was,
      // for example 3.
      if (j.state != state) j.previousState = j.state;
      j.state = state;
      j.answered = 0;
      j.result = 0;
      j.text = r.text;
    });
}
