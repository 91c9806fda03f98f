// The till's worker threads: main worker (trading), clock, user-interface work, remote commands,
// master poll and network map.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>

#include "db/KWDB8.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ResourceWatch.h"
#include "till/base/NetMap.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/base/SysLock.h"
#include "till/peripherals/Billboard.h"
#include "till/network/StatusExchange.h"
#include "till/screen/CellUtil.h"
#include "till/shell/App.h"
#include "till/shell/TouchScreen.h"
#include "till/shell/WorkTimer.h"
#include "till/spooler/SpoolFresh.h"
#include "till/spooler/Spooler.h"
#include "till/trading/TillMain.h"

int g_WindowsExitMode = 0;
std::atomic<int> g_RemoteCommandsAllowed{0};
std::atomic<int> g_ExchangeReady{0};

namespace {

struct ThreadsState {
  std::mutex readyLock;
  std::condition_variable readySignal;
  bool mainReady = false;
  std::atomic<uint32_t> mainThreadId{0};
  int mainResult = 0;
  int wifiCodeMgr = 0;
  int netMapAuto = 0;
};

ThreadsState& Threads() {
  static ThreadsState* s = new ThreadsState;
  return *s;
}

int64_t ThreadWallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void MainWorkerThread(COrvantApp& app) {
  ThreadsState& s = Threads();
  if (app.m_Stop.load()) return;
  s.mainThreadId = KWThreadId();
  SysReserve();
  DBSetLog(&LogPrintf);
  if (Hooks().opdbOpenPool) Hooks().opdbOpenPool(g_ConfigConnect.c_str());
  if (Hooks().upgradeTillDatabase) Hooks().upgradeTillDatabase();
  if (Hooks().journalStart) Hooks().journalStart();
  s.mainResult = TillMain();
  DBSetLog(nullptr);
  SysRelease();
  AppSignalMainReady();
  DBRemoveMyConnection();
  app.PostMessage(UM_STOPTHREADS);
  // The shutdown follows once the stop message has been handled and the service threads have ended,
  // at the latest a second later (the shutdown message waits for late threads itself).
  ShellWake().WaitFor(1000, [&app] { return app.m_Stop.load() && app.ServiceThreadsEnded(); });
  app.PostMessage(UM_SHUTDOWNTILL);
}

void ThreadClock(COrvantApp& app) {
  RegThread("ThreadClock");
  ShellHooks& h = Hooks();
  int netDiag = 0;
  IniGetInt(nullptr, "NETDIAG", &netDiag);
  std::time_t lastSecond = 0;
  int lastDay = -1, lastMinute = -1, pass = 0, seconds = 0;
  CResourceWatch resources;
  while (!app.ServiceWait(200)) {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    if (h.topBarUpdateIndicators) h.topBarUpdateIndicators();
    if (pass == 0 && h.topBarBlankMessage) h.topBarBlankMessage();
    if (pass == 1 && h.topBarRotate) h.topBarRotate();
    pass = (pass + 1) % 4;
    if (now != lastSecond) {
      lastSecond = now;
      char text[64];
      std::strftime(text, sizeof text, "%d.%m.%y  %H:%M:%S", &t);
      std::string line = std::string(text) + brenlo::text::Format(" Till%03d", static_cast<int>(g_TillNo));
      if (h.topBarDateLine) h.topBarDateLine(line.c_str());
      if (h.printerFailNotify) h.printerFailNotify();   // the spooler's confirmation poll, once a second
      if (g_IsMaster && h.registryPurgeOld) h.registryPurgeOld();   // forgets error reports an hour old
      if (++seconds % 4 == 0 && netDiag && h.netLogDiagnostics) h.netLogDiagnostics();
    }
    if (lastDay != -1 && t.tm_mday != lastDay) {
      char text[64];
      std::strftime(text, sizeof text, "******** New day %A %d.%m.%y", &t);
      LogPrintf("%s", text);
    }
    lastDay = t.tm_mday;
    if (t.tm_min != lastMinute) {
      lastMinute = t.tm_min;
      resources.CheckNow();
    }
  }
  DBRemoveMyConnection();
  UnregThread();
}

void ThreadMasterPoll(COrvantApp& app) {
  RegThread("ThreadMasterPoll");
  ShellHooks& h = Hooks();
  int64_t lastExchange = ThreadWallMs();
  while (!app.ServiceWait(1000)) {
    int64_t now = ThreadWallMs();
    if (g_IsMaster) {
      g_RemoteCommandsAllowed = 1;
      int dataMaster = 0;
      CfgSysGetInt("DataMasterTill", &dataMaster);
      if (CfgSysNoMaster() && dataMaster > 0 && dataMaster != g_TillNo && dataMaster != CachedCfgSys.Master &&
          h.dataMasterPoll)
        h.dataMasterPoll();
    } else {
      if (now - lastExchange >= 2000) {
        lastExchange = now;
        if (g_ExchangeReady.load() && h.statusExchange) g_RemoteCommandsAllowed = h.statusExchange() == 0;
      }
      if (h.sweepDeltas) h.sweepDeltas();
    }
    if (h.refreshListStock) h.refreshListStock();
  }
  DBRemoveMyConnection();
  UnregThread();
}

void ThreadRemCmd(COrvantApp& app) {
  RegThread("ThreadRemCmd");
  while (!app.ServiceWait(1000)) {
    if (g_RemoteCommandsAllowed.load() && Hooks().remCmdPoll) Hooks().remCmdPoll();
  }
  DBRemoveMyConnection();
  UnregThread();
}

void ThreadNetMap(COrvantApp& app) {
  RegThread("ThreadNetMap");
  CNetMap map;
  int accumulated = 0;
  // only the stop flag ends the map's attempts, not the services' stop
  while (!ShellWake().WaitFor(200, [&app] { return app.m_Stop.load() != 0; })) {
    accumulated += 200;
    if (accumulated > 10000) {
      accumulated = 0;
      if (map.Reconnect() == 1) break;
    }
  }
  UnregThread();
}

// The user-interface work thread's 10 ms timer.
// Messages to the work thread (1807 for the card-terminal driver), taken at its next tick.
struct WorkMessage {
  int msg;
  long wParam, lParam;
};

std::mutex& WorkQueueLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::deque<WorkMessage>& WorkQueue() {
  static auto* q = new std::deque<WorkMessage>;
  return *q;
}

// Signalled with each message posted: the work thread takes it at once rather than at its next tick.
brenlo::net::WakeEvent& WorkQueueWake() {
  static auto* wake = new brenlo::net::WakeEvent;   // outlives every thread that may still post
  return *wake;
}

void WorkDrainMessages() {
  std::deque<WorkMessage> pending;
  {
    std::lock_guard<std::mutex> hold(WorkQueueLock());
    pending.swap(WorkQueue());
    WorkQueueWake().Drain();
  }
  for (const WorkMessage& m : pending)
    if (m.msg == UM_EFTMESSAGE && Hooks().eftMessage) Hooks().eftMessage(m.wParam, m.lParam);
}

void ThreadWork(COrvantApp& app) {
  RegThread("ThreadWork");
  WorkTimerState w;
  w.previous = ThreadWallMs();
  auto next = std::chrono::steady_clock::now();
  // The thread waits on the spooler's own signal: a job closed for a printer of this till wakes it, and
  // so does a network printer whose job waits for its answer or for room on its socket, so that the
  // spooler goes on at once rather than at the next tick (a receipt prints in the time the printer
  // takes); its stop interrupts the wait (RequestServicesStop). It waits besides on its own messages and
  // on the card driver's sockets, so that a card request's steps follow each other without waiting for
  // the tick.
  using brenlo::spooler::SpoolerWoke;
  std::vector<brenlo::net::Poller::Ready> also;
  while (!app.ServicesStopping()) {
    next += std::chrono::milliseconds(10);
    also.assign(1, {WorkQueueWake().Fd(), brenlo::net::Poller::kReadable});
    int dueInMs = 10;
    WorkWaitsAdd(also, dueInMs);
    const auto until = std::min(next, std::chrono::steady_clock::now() + std::chrono::milliseconds(dueInMs));
    const SpoolerWoke woke = brenlo::spooler::SpoolerWaitUntil(until, also);
    if (app.ServicesStopping()) break;
    if (woke != SpoolerWoke::kTime || std::chrono::steady_clock::now() < next) {
      // A round takes the job from memory; a scan takes it from its folder when its file came first.
      if ((woke == SpoolerWoke::kJob || woke == SpoolerWoke::kPrinter) && Hooks().spoolrDo) Hooks().spoolrDo();
      if (woke == SpoolerWoke::kJob) {
        if (Hooks().spoolrLook) Hooks().spoolrLook();
        if (Hooks().spoolrDo) Hooks().spoolrDo();
      }
      if (woke == SpoolerWoke::kOther || woke == SpoolerWoke::kTime) {
        WorkDrainMessages();
        WorkWoken();
      }
      // The tick keeps its own time: it runs when due, however often the spooler is woken.
      if (std::chrono::steady_clock::now() < next) {
        next -= std::chrono::milliseconds(10);
        continue;
      }
    }
    if (std::chrono::steady_clock::now() - next > std::chrono::seconds(1)) next = std::chrono::steady_clock::now();
    WorkDrainMessages();
    WorkTimerProc(w, ThreadWallMs(), [&app] { return app.ServicesStopping(); });
  }
  if (Hooks().closeNetworkPrinters) Hooks().closeNetworkPrinters();
  DBRemoveMyConnection();
  UnregThread();
}

}  // namespace

void AppSignalMainReady() {
  ThreadsState& s = Threads();
  {
    std::lock_guard<std::mutex> hold(s.readyLock);
    s.mainReady = true;
  }
  s.readySignal.notify_all();
  g_ExchangeReady = 1;
  brenlo::network::StatusExchangeSetStarted(true);
}

void PostWorkMessage(int msg, long wParam, long lParam) {
  std::lock_guard<std::mutex> hold(WorkQueueLock());
  WorkQueue().push_back({msg, wParam, lParam});
  WorkQueueWake().Signal();
}

bool IsMainThread() { return Threads().mainThreadId.load() == KWThreadId(); }

int COrvantApp::StartWorkerThreads() {
  ShellHooks& h = Hooks();
  ThreadsState& s = Threads();
  if (m_ScreenOpen) TouchHookKB();
  if (h.tillStatusInit) h.tillStatusInit();
  if (h.reportsDayInit) h.reportsDayInit();
  if (m_ScreenOpen) {   // the information line's two transfer indicators start hidden
    ShowXferIndicator("INFOLINE", false, 1);
    ShowXferIndicator("INFOLINE", false, 2);
  }
  SplashClose();
  m_MainThread.Start([this] { MainWorkerThread(*this); });
  {
    std::unique_lock<std::mutex> hold(s.readyLock);
    if (!s.readySignal.wait_for(hold, std::chrono::seconds(15), [&] { return s.mainReady; }))
      LogPrintf("MainReady timed out - continuing");
  }
  LogPrintf("Thread COrvantApp %d", static_cast<int>(KWThreadId()));
  m_ClockThread.Start([this] { ThreadClock(*this); });
  m_WorkThread.Start([this] { ThreadWork(*this); });
  m_RemCmdThread.Start([this] { ThreadRemCmd(*this); });
  m_MasterPollThread.Start([this] { ThreadMasterPoll(*this); });
  if (h.cardServerStart) h.cardServerStart();
  if (h.reservationStart) h.reservationStart();
  if (h.hotelStart) h.hotelStart();
  IniGetInt(nullptr, "WIFICODE_MGR_ENABLE", &s.wifiCodeMgr);
  if (h.consolStart) h.consolStart();
  if (h.rtbuStart) h.rtbuStart();
  // The deposit work of sales whose close a kill cut short, before trading goes far.
  if (h.depositUsesRetry) h.depositUsesRetry();
  if (h.dataMonStart) h.dataMonStart();
  if (h.dataMonStartSecond) h.dataMonStartSecond();
  if (!m_Stop.load()) {
    int noAutoMap = 0;
    IniGetInt(nullptr, "NOAUTOMAP", &noAutoMap);
    s.netMapAuto = 1;
    if (!noAutoMap) m_NetMapThread.Start([this] { ThreadNetMap(*this); });
  }
  if (m_CmdLine.hideCursor && h.cursorShow) h.cursorShow(0);
  int billboard = 0;
  IniGetInt(nullptr, "BILLBOARD", &billboard);
  if (billboard >= 1 && billboard <= 9) {
    std::string image;
    IniGetString(nullptr, "BILLBOARD_IMAGE", image);
    if (image.size() > 1000) image.resize(1000);
    CBillBoard::Create(image.empty() ? nullptr : image.c_str());
  }
  DBRemoveMyConnection();
  return m_Stop.load() ? 0 : 1;
}

void AppStopServiceThreads() {
  COrvantApp& app = TheApp();
  SysRelease();
  app.RequestServicesStop();
  app.m_ClockThread.WaitEnded(3000);
  app.m_WorkThread.WaitEnded(3000);
  app.m_RemCmdThread.WaitEnded(3000);
  app.m_MasterPollThread.WaitEnded(3000);
  if (Hooks().tableGroupingStopMonitor) Hooks().tableGroupingStopMonitor();
  SysReserve();
  if (Hooks().consolStop) Hooks().consolStop();
  if (Hooks().dataMonStop) Hooks().dataMonStop();
  if (Hooks().rtbuStop) Hooks().rtbuStop();
}

CShellThread::~CShellThread() {
  if (thread_.joinable()) thread_.detach();
}

bool CShellThread::WaitEnded(int ms) { return ShellWake().WaitFor(ms, [this] { return Ended(); }); }

void COrvantApp::RequestStop() {
  m_Stop = 1;
  ShellWake().Notify();
  brenlo::spooler::SpoolWakeInterrupt();   // the work thread waits on the spooler's signal
}

void COrvantApp::RequestServicesStop() {
  m_ServicesStopping = 1;
  ShellWake().Notify();
  brenlo::spooler::SpoolWakeInterrupt();
}

bool COrvantApp::ServiceWait(int ms) { return ShellWake().WaitFor(ms, [this] { return ServicesStopping(); }); }

bool COrvantApp::ServiceThreadsEnded() const {
  return m_ClockThread.Ended() && m_WorkThread.Ended() && m_RemCmdThread.Ended() && m_MasterPollThread.Ended();
}

void CShellThread::Join() {
  if (thread_.joinable()) thread_.join();
  started_ = false;
}

void CShellThread::Detach() {
  if (thread_.joinable()) thread_.detach();
  started_ = false;
}
