/*
 * Runs request and reply exchanges with the card server on one socket thread, while callers on
 * other threads work only with link ids. BRLinkSend posts a request block to that thread, where
 * MakeLink creates the link and enters it in the table. The socket callbacks then send the
 * request, collect the reply and advance an atomic state, which BRLinkState polls. At state 10
 * BRLinkReply hands out the text, and BRLinkClose must follow to release the link; BRLinkExchange
 * wraps this whole sequence. Settings come from BRLinkInit, which has to run before BRLinkStart.
 */
#include "till/interfaces/cardserver/BRLink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/net/AsyncSocketThread.h"
#include "platform/net/Resolve.h"
#include "platform/net/SocketError.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/opdb/TillVars.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/spooler/SpoolWriter.h"
#include "till/spooler/SpoolerHooks.h"

namespace {

// The most one OnReceive call reads, and also the size of its scrap buffer.
constexpr int kGrowStep = 10000;
constexpr char kEndTag[] = "</response>";
constexpr int kHostNotFound = 11001;

// Sets both indicators on every call, so a caller states the full picture and no earlier one stays
// lit.
void Indicators(bool first, bool second) {
  ShowXferIndicator("INFOLINE", first, 1);
  ShowXferIndicator("INFOLINE", second, 2);
}

class CBR_Link;

// State shared by the link thread and its callers. The destructor of CBR_Link takes sendLock,
// receiveLock and tableLock in turn, so no link may be deleted while one of them is held:
// std::mutex is not recursive.
struct LinkGlobals {
  std::mutex tableLock;      // table and id counter
  std::mutex sequenceLock;   // exchange counter and its till variable
  std::mutex sendLock;       // request copies and send positions
  std::mutex receiveLock;    // receive buffers
  std::unordered_map<int, CBR_Link*> table = std::unordered_map<int, CBR_Link*>(137);
  int nextId = 1;
  int sequence = 0;
  std::string address;
  int port = 2987;
  std::atomic<int> timeoutMs{30000};
  // Starts true, so that callers which skip an unreachable server still make the first attempt.
  std::atomic<bool> connected{true};
  std::atomic<bool> logOn{false};
  std::unique_ptr<brenlo::net::AsyncSocketThread> thread;
};

LinkGlobals& G() {
  static LinkGlobals g;
  return g;
}

// Does nothing while logging is off. The text is masked before it reaches the disk, and a failed
// write is only reported, so the exchange itself goes on.
void WriteLog(bool reply, int number, const char* data, size_t size) {
  if (!G().logOn.load()) return;
  const std::string text = BRLogMasked(std::string(data, size));
  // The logs hold names and addresses: readable by the till's user only.
  if (!brenlo::file::WriteFileAtomic(BRLinkLogPath(reply, number), text.data(), text.size(), 0600))
    LogPrintf("CBR_Link: log %s %d not written", reply ? "BRRX" : "BRTX", number);
}

// The request handed over by a caller; lives on the caller's stack until `done`.
struct RequestBlock {
  // Not owned: Make copies the text on the link thread while the caller is still waiting in
  // BRLinkSend.
  const char* text = nullptr;
  int length = 0;
  std::mutex lock;
  std::condition_variable signal;
  bool done = false;
  int result = 0;
};

// One connection with its request and reply. The state goes from 0 to 2 when connected, to 3 while
// the reply is incomplete and to 10 at its end tag, or to 1 on an error. MakeLink allocates the
// object; while the thread runs, deletion also happens there, so it cannot cut into a running
// callback.
class CBR_Link : public brenlo::net::AsyncSocket {
 public:
  explicit CBR_Link(brenlo::net::AsyncSocketThread& thread) : AsyncSocket(thread) {}

  // Copies the request, takes its log number and connects; false when the link could not be made.
  bool Make(const std::string& address, int port, const char* text, int length) {
    // An empty request is allowed: the link then connects and sends nothing.
    request_.assign(text ? text : "", text ? static_cast<size_t>(length) : 0);
    LinkGlobals& g = G();
    {
      std::lock_guard<std::mutex> hold(g.sequenceLock);
      logNumber_ = g.sequence;
      // The numbers wrap from 9999 to 0, so files left from the previous round are removed before
      // the number is used again. A number is used up even when the connection then fails.
      brenlo::file::FileRemove(BRLinkLogPath(false, logNumber_));
      brenlo::file::FileRemove(BRLinkLogPath(true, logNumber_));
      g.sequence = (g.sequence + 1) % 10000;
      CTillVars().SetValue("BR_Link_Seqno", 0, g.sequence);
    }
    brenlo::net::Ipv4 ip = 0;
    int error = 0;
    std::vector<std::string> found;
    if (!brenlo::net::LookupIPv4(address, found) || found.empty() || !brenlo::net::ParseIpv4(found.front(), ip))
      error = kHostNotFound;
    else
      error = Connect(ip, static_cast<uint16_t>(port));
    if (error) {
      lastError_ = error;
      g.connected = false;
      std::string name;
      BRSocketErrorName(error, name);
      LogPrintf("CBR_Link::CBR_Link Connect %s:%d: %s", address.c_str(), port, name.c_str());
      return false;
    }
    connectPending_ = true;
    std::lock_guard<std::mutex> hold(g.tableLock);
    // Ids start at 1, which leaves 0 free as the answer for no link.
    id_ = g.nextId++;
    return true;
  }

  ~CBR_Link() override {
    LinkGlobals& g = G();
    {
      std::lock_guard<std::mutex> hold(g.sendLock);
      request_.clear();
    }
    {
      std::lock_guard<std::mutex> hold(g.receiveLock);
      received_.clear();
    }
    {
      std::lock_guard<std::mutex> hold(g.tableLock);
      // A link whose Make failed still has id 0 and is not in the table. Comparing the pointer as
      // well makes sure that only this link's own entry is erased.
      auto it = g.table.find(id_);
      if (it != g.table.end() && it->second == this) g.table.erase(it);
    }
    Indicators(false, false);
  }

  int Id() const { return id_; }
  int State() const { return state_.load(); }
  const std::string& Received() const { return received_; }

  // A failed link stays in the table, so that polling callers can read state 1. The request waits
  // for this callback because nothing can be sent before the connection stands.
  void OnConnect(int error) override {
    LinkGlobals& g = G();
    if (error) {
      state_ = kBRFailed;
      lastError_ = error;
      g.connected = false;
      Indicators(false, true);
    } else {
      state_ = kBRConnected;
      g.connected = true;
    }
    connectPending_ = false;
    if (!error && !request_.empty()) SendRest();
  }

  // Resumes a request that SendRest had to interrupt because the socket would have blocked.
  void OnSend(int error) override {
    sendBlocked_ = false;
    if (!error) SendRest();
  }

  void OnReceive(int) override {
    LinkGlobals& g = G();
    char scrap[kGrowStep];
    int error = 0;
    const int state = state_.load();
    if (state != kBRConnected && state != kBRPartReply) {   // before the connection or after the end
      // Data outside an exchange is read and thrown away, so a finished reply stays as it is.
      Receive(scrap, sizeof scrap, &error);
      Indicators(false, true);
      return;
    }
    int n = 0;
    {
      std::lock_guard<std::mutex> hold(g.receiveLock);
      const size_t had = received_.size();
      // The buffer grows by a full step, receives at its tail and is cut back to what arrived: 500
      // bytes held and 1200 read give 1700. An error cuts it back to the old 500.
      received_.resize(had + kGrowStep);
      n = Receive(received_.data() + had, kGrowStep, &error);
      received_.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
      if (n > 0) {
        // The end tag may be split between two reads, so the search starts a little before the new
        // data. sizeof counts the terminator, which makes it 12: with 10005 bytes held it starts
        // at 9993.
        const size_t end = received_.find(kEndTag, had >= sizeof kEndTag ? had - sizeof kEndTag : 0);
        if (end == std::string::npos) {
          state_ = kBRPartReply;
        } else {
          received_.resize(end + sizeof kEndTag - 1);   // what follows the tag is dropped
          // Set after the text is cut, because BRLinkReply hands the text out as soon as it sees
          // 10.
          state_ = kBRComplete;
        }
      }
    }
    // Tested after each read, so the buffer can pass the cap by at most one step. A reply whose
    // end tag came with this read is already complete and is kept.
    if (state_.load() == kBRPartReply && received_.size() > kBRReplyCap) {
      // A peer that never ends its reply is cut off rather than kept in memory.
      LogPrintf("CBR_Link::OnReceive: more than %zu bytes without \"%s\"; connection dropped", kBRReplyCap, kEndTag);
      {
        std::lock_guard<std::mutex> hold(g.receiveLock);
        std::string().swap(received_);
      }
      state_ = kBRFailed;
      Close();
      Indicators(false, true);
      return;
    }
    // Nothing to read yet is no failure: the state stays and the next callback goes on.
    if (n < 0 && error == brenlo::net::kWsaEwouldblock) return;
    if (n < 0) {
      std::string name;
      BRSocketErrorName(error, name);
      LogPrintf("CBR_Link::OnReceive Error %s", name.c_str());
      state_ = kBRFailed;
      Indicators(false, true);
      return;
    }
    // Reached once per link, since later data takes the scrap path above.
    if (state_.load() == kBRComplete && n > 0) {
      WriteLog(true, logNumber_, received_.data(), received_.size());
      Indicators(false, false);
    }
  }

  // The peer has closed. A complete reply stays until its caller has taken it and closed the link;
  // any other link leaves the table (queries answer -1) and goes, since no caller can reach it now.
  void OnClose(int) override {
    if (state_.load() == kBRComplete) return;
    {
      LinkGlobals& g = G();
      std::lock_guard<std::mutex> hold(g.tableLock);
      auto it = g.table.find(id_);
      // When BRLinkClose has already taken the id out, the delete it posted owns the link;
      // deleting here too would free it twice.
      if (it == g.table.end() || it->second != this) return;
      g.table.erase(it);
    }
    // Runs after the lock's block has ended, because the destructor locks the table again.
    delete this;
  }

 private:
  // Sends from sent_ until the request is out or the socket would block. If 3000 of 5000 bytes
  // were taken, sent_ is 3000 and the next OnSend continues there.
  void SendRest() {
    LinkGlobals& g = G();
    std::lock_guard<std::mutex> hold(g.sendLock);
    while (sent_ < request_.size()) {
      int error = 0;
      const int n = Send(request_.data() + sent_, request_.size() - sent_, &error);
      if (n < 0) {
        if (error == brenlo::net::kWsaEwouldblock) {
          sendBlocked_ = true;
          return;
        }
        sendError_ = error;
        state_ = kBRFailed;
        return;
      }
      sent_ += static_cast<size_t>(n);
    }
    // With nothing left to send, a further OnSend ends here and writes no second log.
    if (request_.empty()) return;
    WriteLog(false, logNumber_, request_.data(), request_.size());
    request_.clear();   // sent exactly once
    sent_ = 0;
  }

  std::string request_;
  size_t sent_ = 0;
  std::string received_;
  std::atomic<int> state_{kBRMade};
  int id_ = 0;
  int logNumber_ = 0;
  int lastError_ = 0;
  bool connectPending_ = false;
  bool sendBlocked_ = false;
  int sendError_ = 0;
};

// Link thread, message 1809 with 1: a link for the request block.
void MakeLink(RequestBlock& block) {
  LinkGlobals& g = G();
  block.result = 0;
  auto* link = new CBR_Link(*g.thread);
  if (link->Make(g.address, g.port, block.text, block.length)) {
    // Entered before the caller is woken, so the id it receives can be looked up at once.
    std::lock_guard<std::mutex> hold(g.tableLock);
    g.table[link->Id()] = link;
    block.result = link->Id();
  } else {
    delete link;
  }
  // The signal is given while the lock is held: the block lies on the caller's stack and may be
  // gone as soon as the caller can leave its wait.
  std::lock_guard<std::mutex> hold(block.lock);
  block.done = true;
  block.signal.notify_all();
}

// A card number's element: its value (up to the next tag, the line's end or the text's end) masked to
// its last four characters.
bool Masked(const std::string& text, size_t& at, const char* tag, std::string& out) {
  const std::string open = std::string("<") + tag + ">";
  if (text.compare(at, open.size(), open) != 0) return false;
  const size_t from = at + open.size();
  const size_t end = text.find_first_of("<\r\n", from);
  const size_t to = end == std::string::npos ? text.size() : end;
  std::string value = text.substr(from, to - from);
  // Written as i + 4 < size because size - 4 would wrap round for values shorter than four
  // characters.
  for (size_t i = 0; i + 4 < value.size(); ++i) value[i] = '*';
  out += open + value;
  at = to;
  return true;
}

}  // namespace

int BRLinkInit() {
  LinkGlobals& g = G();
  int configured = 0;
  if (CfgSysInt("LoyType") == 3) {
    configured = CfgSysGetString("BlueRunnerIp", g.address) && !g.address.empty() ? 1 : 0;
    int port = 2987;
    g.port = IniGetInt(nullptr, "BR_PORT", &port) == 0 ? port : 2987;
    brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Data\\Log\\BR"));
  }
  {
    std::lock_guard<std::mutex> hold(g.tableLock);
    // This only forgets the ids and deletes no link, so it has to happen before links are made.
    g.table.clear();
    g.table.rehash(137);
  }
  std::lock_guard<std::mutex> hold(g.sequenceLock);
  int32_t sequence = 0;
  CTillVars().GetValue("BR_Link_Seqno", 0, sequence);
  // A stored counter outside 0 to 9999 starts again at 0, which keeps the log names at four
  // digits.
  g.sequence = sequence >= 0 && sequence <= 9999 ? sequence : 0;
  return configured;
}

// Settings and hooks are in place before the thread starts. The hooks are set for every loyalty
// type; the spooler can tell from enabled, which is BRLinkRunning, whether the link can be used.
void BRCardServerStart() {
  BRLinkInit();
  BRSetup();
  brenlo::spooler::SpoolerHooks::LoyaltyLink& link = brenlo::spooler::SpoolHooks().loyaltyLink;
  link.enabled = &BRLinkRunning;
  link.timeoutMs = &BRLinkTimeoutMs;
  link.request = [](const std::string& data) { return BRLinkSend(data.data(), static_cast<int>(data.size())); };
  link.status = &BRLinkState;
  link.release = [](int id) { BRLinkClose(id); };
  if (CfgSysInt("LoyType") == 3) BRLinkStart();
}

bool BRLinkStart() {
  LinkGlobals& g = G();
  if (g.thread && g.thread->Running()) return true;
  g.thread = std::make_unique<brenlo::net::AsyncSocketThread>();
  if (!g.thread->Start()) {
    LogPrintf("ThreadBR: not started");
    // Dropped again, so that BRLinkRunning and BRLinkSend see no thread.
    g.thread.reset();
    return false;
  }
  // Posted rather than called, so that it is the new thread that registers itself.
  g.thread->Post([] { RegThread("ThreadBR"); });
  return true;
}

void BRLinkStop() {
  LinkGlobals& g = G();
  if (!g.thread) return;
  g.thread->Post([] {   // the links still open go with the thread
    LinkGlobals& l = G();
    std::vector<CBR_Link*> open;
    {
      // The pointers are copied first because each destructor locks the table and erases its own
      // entry, which would deadlock and upset the loop.
      std::lock_guard<std::mutex> hold(l.tableLock);
      for (auto& [id, link] : l.table) open.push_back(link);
    }
    for (CBR_Link* link : open) delete link;
    UnregThread();
  });
  g.thread->Stop();
  g.thread.reset();
}

bool BRLinkRunning() { return G().thread && G().thread->Running(); }

int BRLinkSend(const char* text, int length) {
  LinkGlobals& g = G();
  SysLockHandBack handBack;
  if (!g.thread || !g.thread->Running()) return 0;
  RequestBlock block;
  block.text = text;
  block.length = length < 0 ? 0 : length;
  // The lambda refers to the block on this stack, so after a successful post the function must not
  // return before done is set.
  if (!g.thread->Post([&block] { MakeLink(block); })) return 0;
  {
    std::unique_lock<std::mutex> hold(block.lock);
    // The condition also covers a link thread that finished before this wait began.
    block.signal.wait(hold, [&] { return block.done; });
  }
  if (block.length > 0) Indicators(true, false);
  return block.result;
}

int BRLinkState(int id) {
  LinkGlobals& g = G();
  // Held until the state is read: OnClose needs the same lock to take a link out before deleting
  // it.
  std::lock_guard<std::mutex> hold(g.tableLock);
  auto it = g.table.find(id);
  return it == g.table.end() ? kBRUnknown : it->second->State();
}

const char* BRLinkReply(int id, int* length) {
  LinkGlobals& g = G();
  std::lock_guard<std::mutex> hold(g.tableLock);
  auto it = g.table.find(id);
  if (it == g.table.end() || it->second->State() != kBRComplete) return nullptr;
  if (length) *length = static_cast<int>(it->second->Received().size());
  // The pointer outlives the lock because OnClose spares complete links; it is valid until
  // BRLinkClose or BRLinkStop.
  return it->second->Received().c_str();
}

int BRLinkClose(int id) {
  LinkGlobals& g = G();
  SysLockHandBack handBack;
  CBR_Link* link = nullptr;
  {
    std::lock_guard<std::mutex> hold(g.tableLock);
    auto it = g.table.find(id);
    if (it == g.table.end()) return 0;
    link = it->second;
    // Taken out under the lock, so later queries answer -1 at once and a second close of the same
    // id returns 0.
    g.table.erase(it);
  }
  // Message 1809 with 2: the link thread destroys it; without the thread nothing else can touch it.
  if (!g.thread || !g.thread->Post([link] { delete link; })) delete link;
  return 1;
}

int BRSpoolRequest(const std::string& text) {
  brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open1("00BLUER");
  if (!job) return 0;
  brenlo::spooler::SpoolWrite(job, text);
  brenlo::spooler::spoolw_close(job, 1);
  return 1;
}

int BRSocketErrorName(int code, std::string& name) {
  name = brenlo::net::SocketErrorText(code);
  return code;
}

namespace {

// Returns a reference to the stored function pointer, so BRLinkSetPollWait can replace it by
// assignment.
void (*&PollWait())(int) {
  static void (*wait)(int) = [](int ms) { WaitCancelOrTimeout(ms); };   // a cancel does not end the wait
  return wait;
}

}  // namespace

void BRLinkSetPollWait(void (*wait)(int ms)) {
  // Null selects the plain sleep; it does not bring back the initial screen wait.
  PollWait() = wait ? wait : [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

BRExchange BRLinkExchange(const std::string& request) {
  BRExchange x;
  const int id = BRLinkSend(request.data(), static_cast<int>(request.size()));
  // No link: the result keeps its defaults, kNotSent and state -1.
  if (!id) return x;
  // Read once, so a changed reply time applies from the next exchange. It is counted down in steps
  // of 100, so 30000 allows at most 300 polls.
  x.remainingMs = BRLinkTimeoutMs();
  x.lastState = BRLinkState(id);
  // Only 10 ends the wait early, and a link the peer has closed (it can never complete).
  while (x.lastState != kBRComplete && x.lastState != kBRUnknown && x.remainingMs > 0) {
    PollWait()(100);
    x.remainingMs -= 100;
    x.lastState = BRLinkState(id);
  }
  int length = 0;
  if (const char* reply = BRLinkReply(id, &length)) {
    // Copied before the close below, which destroys the link's buffer.
    x.reply.assign(reply, static_cast<size_t>(length));
    x.outcome = BRExchange::kReplied;
  } else {
    x.outcome = BRExchange::kNoReply;
  }
  BRLinkClose(id);
  return x;
}

bool BRLinkConnected() { return G().connected.load(); }
void BRLinkSetConnected(bool connected) { G().connected = connected; }
void BRLinkLogOn() { G().logOn = true; }
// Leaves the thread, the address and the exchange counter as they are.
void BRLinkReset() {
  G().logOn = false;
  G().connected = true;
  G().timeoutMs = 30000;
}
int BRLinkTimeoutMs() { return G().timeoutMs.load(); }
void BRLinkSetTimeoutMs(int ms) { G().timeoutMs = ms; }

// For till 3 and number 42 a reply's file is BRRX003_0042.XML.
std::string BRLinkLogPath(bool reply, int number) {
  return brenlo::paths::Map(
      brenlo::text::Format("C:\\Tpro\\Data\\Log\\BR\\%s%03d_%04d.XML", reply ? "BRRX" : "BRTX", g_TillNo, number));
}

std::string BRLogMasked(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    // Each match moves at past the opening tag and its value, so the loop always advances; any
    // other character is copied unchanged.
    if (text[at] == '<' && (Masked(text, at, "swipe", out) || Masked(text, at, "rmno", out) ||
                            Masked(text, at, "cardno", out) || Masked(text, at, "hSW", out)))
      continue;
    out += text[at++];
  }
  return out;
}
