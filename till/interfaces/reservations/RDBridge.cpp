#include "till/interfaces/reservations/RDBridge.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/file/File.h"
#include "platform/net/AsyncSocketThread.h"
#include "platform/net/Resolve.h"
#include "platform/net/SocketError.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/windows/WindowManager.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"
#include "till/screen/CellUtil.h"

namespace {

constexpr int kGrowStep = 10000;
constexpr char kEndByte = 0x04;
constexpr int kRDHostNotFound = 11001;
constexpr int kMsgGui = 1813, kMsgMw = 1814;

void RDIndicators(bool first, bool second) {
  ShowXferIndicator("INFOLINE", first, 1);
  ShowXferIndicator("INFOLINE", second, 2);
}

bool StartsNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

class CRD_APIBridge;

struct RDGlobals {
  std::unique_ptr<brenlo::net::AsyncSocketThread> thread;
  std::mutex guiLock;   // the current GUI bridge: replaced and read under it
  std::mutex mwLock;    // the middleware lock: bridge, queue
  CRD_APIBridge* gui = nullptr;
  CRD_APIBridge* mw = nullptr;
  std::deque<std::string> queue;
  bool mwHeld = false;   // a caller waits for its own exchange's reply: the queue waits meanwhile
  std::atomic<bool> logsOn{false};
  std::string host = "localhost";
  std::atomic<int> screenWidth{0};
  int guiPort = kRDGuiPort, mwPort = kRDMwPort;
};

RDGlobals& RG() {
  static RDGlobals* g = new RDGlobals;
  return *g;
}

// One exchange with a bridge program.
class CRD_APIBridge : public brenlo::net::AsyncSocket {
 public:
  CRD_APIBridge(brenlo::net::AsyncSocketThread& thread, const char* name, int port, const char* text, int length)
      : AsyncSocket(thread), name_(name), port_(port) {
    request_.assign(text ? text : "", text && length > 0 ? static_cast<size_t>(length) : 0);
    seqVar_ = brenlo::text::Format("RD%s_Log_Seqno", name);
    int32_t seq = 0;
    CTillVars().GetValue(seqVar_.c_str(), 0, seq);
    seq_ = seq + 1 > 9999 || seq < 0 ? 0 : seq + 1;
    folder_ = RDLogFolder(name);
    brenlo::paths::MakeDirs(folder_);
  }

  ~CRD_APIBridge() override {
    CTillVars().SetValue(seqVar_.c_str(), 0, seq_);
    RDIndicators(false, false);
  }

  // Starts connecting to every address the host resolves to in turn; false when none could be tried.
  bool Begin() {
    std::vector<std::string> found;
    brenlo::net::LookupIPv4(RG().host, found);
    for (const std::string& a : found) {
      brenlo::net::Ipv4 ip = 0;
      if (brenlo::net::ParseIpv4(a, ip)) addresses_.push_back(ip);
    }
    if (addresses_.empty()) {
      LogPrintf("CRD_APIBridge::CRD_APIBridge Create error %d %s", kRDHostNotFound, RDSocketErrorName(kRDHostNotFound));
      return false;
    }
    return TryNext();
  }

  int State() const { return state_.load(); }
  const std::string& Name() const { return name_; }
  const std::string& Received() const { return received_; }
  // A bridge still connecting is busy too: a second request then would delete it under its exchange.
  bool Busy() const {
    const int s = state_.load();
    if (s == kRDBuilt) return connectPending_.load();
    return s != kRDFailed && s != kRDComplete;
  }
  bool Finished() const {
    const int s = state_.load();
    return s == kRDFailed || s == kRDComplete;
  }

  void OnConnect(int error) override {
    if (error && next_ < addresses_.size()) {   // "localhost" may have more than one address
      Close();
      if (TryNext()) return;
    }
    connectPending_ = false;
    connected_ = error == 0;
    ConnectResult(error);
    if (error) {
      lastError_ = error;
      state_ = kRDFailed;
      RDIndicators(false, true);
    } else {
      state_ = kRDConnected;
    }
    if (!error && !request_.empty()) SendData(true);
    if (error) Ended();
  }

  void OnSend(int error) override {
    wouldBlock_ = false;
    if (!error) SendData(false);
  }

  void OnReceive(int) override {
    std::lock_guard<std::mutex> hold(receiveLock_);
    int error = 0;
    const int s = state_.load();
    if (s != kRDConnected && s != kRDSent && s != kRDPart) {
      char scrap[kGrowStep];
      Receive(scrap, sizeof scrap, &error);
      RDIndicators(false, true);
      return;
    }
    const size_t had = received_.size();
    received_.resize(had + kGrowStep);
    const int n = Receive(received_.data() + had, kGrowStep - 1, &error);
    received_.resize(had + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n < 0) {
      if (error == brenlo::net::kWsaEwouldblock) return;
      LogPrintf("CRD_APIBridge::OnReceive Error %d %s", error, RDSocketErrorName(error));
      state_ = kRDFailed;
      RDIndicators(false, true);
      Ended();
      return;
    }
    if (n == 0) return;
    state_ = kRDPart;
    size_t from = had;
    for (;;) {
      const size_t end = received_.find(kEndByte, from);
      if (end == std::string::npos) return;
      // The message ends at its 0x04. A program may send its next message at once: what follows the
      // 0x04 came in the same read and is the start of that message.
      std::string rest = received_.substr(end + 1);
      received_.resize(end);
      WriteLog(true, received_);
      const bool complete = ReplyComplete();
      RDIndicators(false, false);
      if (complete) {
        state_ = kRDComplete;
        Ended();
        return;
      }
      received_ = std::move(rest);
      state_ = received_.empty() ? kRDConnected : kRDPart;
      from = 0;
    }
  }

  // A program that closes the connection ends an exchange still waiting: callers stop waiting at once
  // instead of at their time-out, and the queue goes on.
  void OnClose(int) override {
    if (Finished()) return;
    state_ = kRDFailed;
    Ended();
  }

  virtual bool ReplyComplete() { return true; }
  virtual bool ReplyExtract() { return true; }

  int SendData(bool restart) {
    std::lock_guard<std::mutex> hold(sendLock_);
    if (restart) {
      sent_ = 0;
      wouldBlock_ = false;
      sendError_ = 0;
    }
    if (request_.empty()) return 0;
    int total = 0;
    while (sent_ < request_.size()) {
      int error = 0;
      const int n = Send(request_.data() + sent_, request_.size() - sent_, &error);
      if (n < 0) {
        if (error == brenlo::net::kWsaEwouldblock) {
          wouldBlock_ = true;
          return total;
        }
        sendError_ = error;
        state_ = kRDFailed;
        Ended();
        return total;
      }
      sent_ += static_cast<size_t>(n);
      total += n;
    }
    WriteLog(false, request_);
    request_.clear();
    sent_ = 0;
    state_ = kRDSent;
    Sent();
    return total;
  }

 protected:
  virtual void ConnectResult(int error) {}
  virtual void Sent() {}
  // The exchange is over (complete or failed): the middleware bridge lets the queue go on.
  virtual void Ended() {}

  std::atomic<int> state_{kRDBuilt};
  std::string received_;

 private:
  bool TryNext() {
    while (next_ < addresses_.size()) {
      const int error = Connect(addresses_[next_++], static_cast<uint16_t>(port_));
      if (error == 0) {
        connectPending_ = true;
        return true;
      }
      lastError_ = error;
      LogPrintf("CRD_APIBridge::CRD_APIBridge Connect error %d %s", error, RDSocketErrorName(error));
    }
    return false;
  }

  void WriteLog(bool received, const std::string& bytes) {
    if (!RG().logsOn.load()) return;
    const std::string path = folder_ + brenlo::text::Format("/%s%03d_%04d.XML", received ? "RDRX" : "RDTX", g_TillNo, seq_);
    ++seq_;
    // The exchanges hold guests' names and telephone numbers: readable by the till's user only.
    if (!brenlo::file::WriteFileAtomic(path, bytes.data(), bytes.size(), 0600))
      LogPrintf("CRD_APIBridge: log %s not written", path.c_str());
  }

  std::string name_;
  int port_;
  std::string request_;
  size_t sent_ = 0;
  std::vector<brenlo::net::Ipv4> addresses_;
  size_t next_ = 0;
  bool connected_ = false;
  std::atomic<bool> connectPending_{false};
  int lastError_ = 0;
  bool wouldBlock_ = false;
  int sendError_ = 0;
  std::string seqVar_;
  int32_t seq_ = 0;
  std::string folder_;
  std::mutex sendLock_;
  std::mutex receiveLock_;
};

void PlaceWindow(uint32_t handle) {
  if (!handle) return;
  brenlo::wm::WindowManager& wm = brenlo::wm::TheWindowManager();
  int x = 0, y = 0, w = 0, h = 0;
  if (!wm.Geometry(handle, &x, &y, &w, &h)) return;
  int screen = RG().screenWidth.load(), height = 0;
  if (screen <= 0 && !wm.ScreenSize(&screen, &height)) return;
  wm.Raise(handle, true);
  wm.Move(handle, (screen - w) / 2, 100, w, h);
}

class CRDGUI_APIBridge : public CRD_APIBridge {
 public:
  CRDGUI_APIBridge(brenlo::net::AsyncSocketThread& thread, const char* text, int length)
      : CRD_APIBridge(thread, "GUI", RG().guiPort, text, length) {}

  void SetGuiState(int s) { gui_ = s; }
  int GuiState() const { return gui_.load(); }
  RDGuiView View() {
    RDGuiView v;
    v.state = State();
    v.guiState = gui_.load();
    std::lock_guard<std::mutex> hold(textLock_);
    v.window = window_;
    if (v.state == kRDComplete) v.reply = received_;
    v.result = result_;
    v.error = error_;
    return v;
  }

  bool ReplyComplete() override {
    const std::string& m = received_;
    switch (gui_.load()) {
      case kGuiSent:
        if (m.size() >= 4 && StartsNoCase(m, "NOOP")) {
          gui_ = kGuiNoop;
          return true;
        }
        if (m.size() >= 5 && StartsNoCase(m, "ERROR")) {
          Fail(m);
          return true;
        }
        if (m.size() > 3 && StartsNoCase(m, "ok")) {
          const uint32_t handle = RDGuiWindowHandle(m);
          {
            std::lock_guard<std::mutex> hold(textLock_);
            window_ = handle;
          }
          gui_ = kGuiOpen;
          PlaceWindow(handle);
          return false;   // the program's final message follows
        }
        Fail(m);
        return true;
      case kGuiOpen:
        if (StartsNoCase(m, "NOOP")) {
          gui_ = kGuiNoop;
        } else if (StartsNoCase(m, "sending<<*")) {
          gui_ = ReplyExtract() ? kGuiResult : kGuiError;
        }
        return true;
      default:
        return true;
    }
  }

  bool ReplyExtract() override {
    std::string result, error;
    const bool ok = RDGuiResultExtract(received_, result, error);
    std::lock_guard<std::mutex> hold(textLock_);
    (ok ? result_ : error_) = ok ? result : error;
    return ok;
  }

 protected:
  void ConnectResult(int error) override { gui_ = error ? kGuiError : kGuiConnected; }
  void Sent() override { gui_ = kGuiSent; }
  void Ended() override {
    if (State() == kRDFailed && gui_.load() != kGuiResult && gui_.load() != kGuiNoop) gui_ = kGuiError;
  }

 private:
  void Fail(const std::string& text) {
    {
      std::lock_guard<std::mutex> hold(textLock_);
      error_ = text;
    }
    gui_ = kGuiError;
  }

  std::atomic<int> gui_{kGuiBuilt};
  std::mutex textLock_;
  uint32_t window_ = 0;
  std::string result_, error_;
};

void PumpQueue();

class CRDMW_APIBridge : public CRD_APIBridge {
 public:
  CRDMW_APIBridge(brenlo::net::AsyncSocketThread& thread, const char* text, int length)
      : CRD_APIBridge(thread, "MW", RG().mwPort, text, length) {}
  bool ReplyComplete() override { return ReplyExtract(); }
  bool ReplyExtract() override {
    std::lock_guard<std::mutex> hold(replyLock_);
    reply_ = received_;
    return true;
  }
  bool Reply(std::string& out) {
    if (State() != kRDComplete) return false;
    std::lock_guard<std::mutex> hold(replyLock_);
    out = reply_;
    return true;
  }

 protected:
  void Ended() override {
    // Not under the middleware lock here: the queue is pumped by a message of its own.
    if (RG().thread) RG().thread->Post(&PumpQueue);
  }

 private:
  std::mutex replyLock_;
  std::string reply_;
};

// The request handed over by a caller; lives on the caller's stack until `done`.
struct CRD_Request {
  const char* text = nullptr;
  int length = 0;
  std::mutex lock;
  std::condition_variable signal;
  bool done = false;
};

void Signal(CRD_Request& r) {
  std::lock_guard<std::mutex> hold(r.lock);
  r.done = true;
  r.signal.notify_all();
}

// Under the middleware lock: a new middleware bridge for the text in place of the current one.
void NewMwLocked(const char* text, int length) {
  RDGlobals& g = RG();
  if (g.mw) {
    LogPrintf("CRD_APIBridge::OnRDMW_Msg deleting existing GUIbridge instance");
    delete g.mw;
    g.mw = nullptr;
  }
  auto* b = new CRDMW_APIBridge(*g.thread, text, length);
  if (b->Begin())
    g.mw = b;
  else
    delete b;
}

void PumpQueue() {
  RDGlobals& g = RG();
  std::lock_guard<std::mutex> hold(g.mwLock);
  if (g.mwHeld || g.queue.empty() || (g.mw && !g.mw->Finished())) return;
  const std::string next = std::move(g.queue.front());
  g.queue.pop_front();
  NewMwLocked(next.data(), static_cast<int>(next.size()));
  // A request that could not even be started leaves the next one to go now.
  if (!g.mw && !g.queue.empty()) g.thread->Post(&PumpQueue);
}

void OnGuiMessage(int operation, CRD_Request& r) {
  RDGlobals& g = RG();
  std::unique_lock<std::mutex> hold(g.guiLock);
  if (g.gui) {
    if (operation == 1) LogPrintf("CRD_APIBridge::DoRDGUI_Msg deleting existing GUIbridge instance");
    delete g.gui;
    g.gui = nullptr;
  }
  if (operation == 1) {
    auto* b = new CRDGUI_APIBridge(*g.thread, r.text, r.length);
    if (b->Begin()) {
      b->SetGuiState(kGuiConnecting);
      g.gui = b;
    } else {
      delete b;
    }
  }
  hold.unlock();
  Signal(r);
}

void OnMwMessage(int operation, CRD_Request& r) {
  RDGlobals& g = RG();
  {
    std::lock_guard<std::mutex> hold(g.mwLock);
    if (operation == 10) {
      delete g.mw;
      g.mw = nullptr;
    } else if (operation == 2 && g.mw) {
      g.queue.emplace_back(r.text ? r.text : "", r.text && r.length > 0 ? static_cast<size_t>(r.length) : 0);
      if (g.mw->Finished()) g.thread->Post(&PumpQueue);
    } else {
      NewMwLocked(r.text, r.length);
    }
  }
  Signal(r);
}

CRDGUI_APIBridge* Gui() { return static_cast<CRDGUI_APIBridge*>(RG().gui); }
CRDMW_APIBridge* Mw() { return static_cast<CRDMW_APIBridge*>(RG().mw); }

}  // namespace

bool CRD_Thread::Start() {
  RDGlobals& g = RG();
  if (g.thread && g.thread->Running()) return true;
  g.thread = std::make_unique<brenlo::net::AsyncSocketThread>();
  if (!g.thread->Start()) {
    LogPrintf("RD_Thread: not started");
    g.thread.reset();
    return false;
  }
  g.thread->Post([] { RegThread("RD_Thread"); });
  return true;
}

void CRD_Thread::Stop() {
  RDGlobals& g = RG();
  if (!g.thread) return;
  g.thread->Post([] {
    RDGlobals& l = RG();
    {
      std::lock_guard<std::mutex> hold(l.guiLock);
      delete l.gui;
      l.gui = nullptr;
    }
    std::lock_guard<std::mutex> hold(l.mwLock);
    delete l.mw;
    l.mw = nullptr;
    l.queue.clear();
    UnregThread();
  });
  g.thread->Stop();
  g.thread.reset();
}

bool CRD_Thread::Running() { return RG().thread && RG().thread->Running(); }

int CRD_Thread::PostRequest(int message, int operation, const char* text, int length) {
  RDGlobals& g = RG();
  SysLockHandBack handBack;
  if (!g.thread || !g.thread->Running()) return 0;
  CRD_Request r;
  r.text = text;
  r.length = length < 0 ? 0 : length;
  CRD_Request* rp = &r;
  const bool posted = g.thread->Post([message, operation, rp] {
    if (message == kMsgGui)
      OnGuiMessage(operation, *rp);
    else
      OnMwMessage(operation, *rp);
  });
  if (!posted) return 0;
  {
    std::unique_lock<std::mutex> hold(r.lock);
    r.signal.wait(hold, [&] { return r.done; });
  }
  if (operation == 1 && r.length > 0) RDIndicators(true, false);
  return 1;
}

int CRD_Thread::RequestRDQ(const char* text, int length) { return PostRequest(kMsgMw, 2, text, length); }

void CRD_Thread::CloseBridges() {
  PostRequest(kMsgGui, 10, nullptr, 0);
  if (brenlo::network::IsMasterTill()) PostRequest(kMsgMw, 10, nullptr, 0);
  RDIndicators(false, false);
}

int CRD_Thread::QueuedCount() {
  std::lock_guard<std::mutex> hold(RG().mwLock);
  return static_cast<int>(RG().queue.size());
}

int CRDGUI_APIBridge_Request(const char* text, int length) {
  const std::string t(text ? text : "", text && length > 0 ? static_cast<size_t>(length) : 0);
  {
    std::lock_guard<std::mutex> hold(RG().guiLock);
    if (Gui() && Gui()->Busy() && t != "close_windows") {
      LogPrintf("CRDGUI_APIBridge::Request busy(%d), \"%.10s\", %d", Gui()->State(), t.c_str(), length);
      return 0;
    }
  }
  return CRD_Thread::PostRequest(kMsgGui, 1, text, length);
}

int theMWbridge_Request(const char* text, int length) {
  {
    std::lock_guard<std::mutex> hold(RG().mwLock);
    if (Mw() && Mw()->Busy()) {
      const std::string t(text ? text : "", text && length > 0 ? static_cast<size_t>(length) : 0);
      LogPrintf("theMWbridge::Request busy(%d), \"%.10s\", %d", Mw()->State(), t.c_str(), length);
      return 0;
    }
  }
  return CRD_Thread::PostRequest(kMsgMw, 1, text, length);
}

RDGuiView RDGuiRead() {
  std::lock_guard<std::mutex> hold(RG().guiLock);
  return Gui() ? Gui()->View() : RDGuiView{};
}

void RDMwHold(bool held) {
  RDGlobals& g = RG();
  {
    std::lock_guard<std::mutex> hold(g.mwLock);
    g.mwHeld = held;
  }
  if (!held && g.thread) g.thread->Post(&PumpQueue);
}

bool RDMwBusy() {
  std::lock_guard<std::mutex> hold(RG().mwLock);
  return Mw() && Mw()->Busy();
}

int RDMwState() {
  std::lock_guard<std::mutex> hold(RG().mwLock);
  return Mw() ? Mw()->State() : kRDNoBridge;
}

bool RDMwReply(std::string& reply) {
  std::lock_guard<std::mutex> hold(RG().mwLock);
  return Mw() && Mw()->Reply(reply);
}

void RDLogsOn(bool on) { RG().logsOn = on; }

std::string RDLogFolder(const char* kind) {
  char day[16];
  const time_t now = RDNow();
  struct tm local {};
  localtime_r(&now, &local);
  strftime(day, sizeof day, "%Y%m%d", &local);
  return brenlo::paths::Map(brenlo::text::Format("C:\\Tpro\\Data\\Log\\RD\\%s\\%s", day, kind));
}

void RDSetHost(const std::string& host) { RG().host = host; }

namespace {
time_t (*g_RDClock)() = nullptr;
}  // namespace

void RDSetClock(time_t (*now)()) { g_RDClock = now; }
time_t RDNow() { return g_RDClock ? g_RDClock() : time(nullptr); }
void RDSetPorts(int gui, int mw) {
  RG().guiPort = gui;
  RG().mwPort = mw;
}
void RDSetScreenWidth(int width) { RG().screenWidth = width; }

const char* RDSocketErrorName(int code) {
  static const struct {
    int code;
    const char* name;
  } kNames[] = {{10014, "WSAEFAULT"},         {10022, "WSAEINVAL"},        {10024, "WSAEMFILE"},
                {10035, "WSAEWOULDBLOCK"},    {10036, "WSAEINPROGRESS"},   {10038, "WSAENOTSOCK"},
                {10039, "WSAEDESTADDRREQ"},   {10040, "WSAEMSGSIZE"},      {10047, "WSAEAFNOSUPPORT"},
                {10048, "WSAEADDRINUSE"},     {10049, "WSAEADDRNOTAVAIL"}, {10050, "WSAENETDOWN"},
                {10051, "WSAENETUNREACH"},    {10053, "WSAECONNABORTED"},  {10054, "WSAECONNRESET"},
                {10055, "WSAENOBUFS"},        {10056, "WSAEISCONN"},       {10057, "WSAENOTCONN"},
                {10058, "WSAESHUTDOWN"},      {10060, "WSAETIMEDOUT"},     {10061, "WSAECONNREFUSED"},
                {10093, "WSANOTINITIALISED"}};
  if (code == 0) return "";
  for (const auto& n : kNames)
    if (n.code == code) return n.name;
  return "Whatever";
}

bool RDGuiResultExtract(const std::string& message, std::string& result, std::string& error) {
  constexpr size_t kLead = 10;   // "sending<<*"
  size_t at = kLead;
  while (at < message.size() && std::isdigit(static_cast<unsigned char>(message[at]))) ++at;
  if (at == kLead || at - kLead > 9) {
    error = brenlo::text::Format("Invalid lead %.20s", message.c_str());
    return false;
  }
  const long count = std::strtol(message.c_str() + kLead, nullptr, 10);
  const size_t received = message.size() - at;
  if (static_cast<size_t>(count) != received) {
    error = brenlo::text::Format("Invalid Count expected=%ld received=%zu", count, received);
    return false;
  }
  result = message.substr(at);
  return true;
}

uint32_t RDGuiWindowHandle(const std::string& message) {
  if (message.size() < 4) return 0;
  const uint32_t v = static_cast<uint32_t>(std::strtoul(message.c_str() + 3, nullptr, 16));
  return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}
