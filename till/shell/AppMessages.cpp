// The application thread: its message loop, the messages 1801 to 1835 and the orderly shutdown.
#include <chrono>
#include <cstdarg>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "till/peripherals/BioStartup.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/base/ShellState.h"
#include "till/payments/BatchFile.h"
#include "till/payments/PaymentHooks.h"
#include "till/peripherals/Billboard.h"
#include "till/peripherals/OposStart.h"
#include "till/screen/ScreenHooks.h"
#include "till/shell/App.h"
#include "till/shell/TouchScreen.h"

namespace {

// The main worker waits here after a fatal error until the process ends.
void AppSuspendForever() {
  static std::mutex m;
  std::unique_lock<std::mutex> hold(m);
  std::condition_variable never;
  never.wait(hold, [] { return false; });
}

// What draws on the screen from other threads stops before the screen goes.
void CloseScreen(int& screenOpen) {
  if (!screenOpen) return;
  if (Hooks().screenOpen) Hooks().screenOpen(0);
  TouchClose();
  screenOpen = 0;
}

}  // namespace

void COrvantApp::PostMessage(int msg, intptr_t wParam, intptr_t lParam, const std::string& text) {
  {
    std::lock_guard<std::mutex> hold(m_QueueLock);
    m_Queue.push_back({msg, wParam, lParam, text});
  }
  m_QueueSignal.notify_one();
}

int COrvantApp::Run() {
  while (m_MainWindow) {
    AppMessage m;
    {
      std::unique_lock<std::mutex> hold(m_QueueLock);
      m_QueueSignal.wait_for(hold, std::chrono::milliseconds(200), [this] { return !m_Queue.empty(); });
      if (m_Queue.empty()) continue;
      m = std::move(m_Queue.front());
      m_Queue.pop_front();
    }
    Dispatch(m);
  }
  return 0;
}

void COrvantApp::PumpMessages() {
  while (true) {
    AppMessage m;
    {
      std::lock_guard<std::mutex> hold(m_QueueLock);
      if (m_Queue.empty()) return;
      m = std::move(m_Queue.front());
      m_Queue.pop_front();
    }
    Dispatch(m);
  }
}

void COrvantApp::Dispatch(const AppMessage& m) {
  switch (m.msg) {
    case UM_STOPTHREADS: OnStopThreads(); break;
    case UM_SHUTDOWNTILL: OnShutdownTill(); break;
    case UM_FATALERROR: OnFatalError(static_cast<int>(m.wParam), m.text); break;
    case UM_BANNER: OnBanner(m.wParam, m.lParam); break;
    case UM_LINEDISPLAYREADY: OnLineDisplayReady(m.wParam, m.lParam); break;
    case UM_OPOSFORWARD: OnDrawerOpenRequest(m.wParam, m.lParam); break;
    case UM_FOCUSSCREEN: OnFocusScreen(m.wParam); break;
    case UM_SHOWVIEWER:
      if (Hooks().viewerMessage) Hooks().viewerMessage(TouchScreenWindow(), m.wParam, m.text);
      else if (LogOnce("UM_SHOWVIEWER")) LogPrintf("Viewer: not available on this till");
      break;
    case UM_SHOWNOTICEBOARD:
      if (Hooks().noticeBoardMessage) Hooks().noticeBoardMessage(TouchScreenWindow(), m.wParam, m.text);
      break;
    default: LogPrintf("Application message %d ignored", m.msg); break;
  }
}

void COrvantApp::OnStopThreads() {
  ShellHooks& h = Hooks();
  if (h.consolStop) h.consolStop();
  if (h.dataMonStop) h.dataMonStop();
  RequestStop();
  CBillBoard::Close();
}

void COrvantApp::OnShutdownTill() {
  // The service threads end first: wait up to 300 ms for them (woken by each end), and when they
  // have not all ended by then, ask again.
  if (!ShellWake().WaitFor(300, [this] { return ServiceThreadsEnded(); })) {
    PostMessage(UM_SHUTDOWNTILL);
    return;
  }
  ShellHooks& h = Hooks();
  m_ClockThread.Join();
  m_WorkThread.Join();
  m_RemCmdThread.Join();
  m_MasterPollThread.Join();
  if (h.loyaltyPeriodicCheck) h.loyaltyPeriodicCheck(1);
  if (h.cardServerStop) h.cardServerStop();
  if (h.reservationStop) h.reservationStop();
  CloseScreen(m_ScreenOpen);
  if (m_CmdLine.hideCursor && h.cursorShow) h.cursorShow(1);
  // The data monitor uses the databases: a monitor that outlived the stop's wait is joined now.
  if (h.dataMonStop) h.dataMonStop();
  CfgSysVatRatesCheckWait();   // and so does the start's check of the VAT codes, after a start cut short
  DBClose();
  DBRelease();
  if (h.opdbCloseAll) h.opdbCloseAll();
  if (g_MasterRestartRequested) {
    CheckForUpdates(1);
    m_ExitCode = kMasterRestartExitCode;   // the supervisor starts the till again
  }
  else RunBatchFile("POST.BAT", nullptr);
  if (h.eftShutdown) h.eftShutdown();
  if (h.deviceShutdown) h.deviceShutdown();
  if (h.journalShutdown) h.journalShutdown();
  LogPrintf("Shutdown complete");
  m_MainWindow = false;
  // the pause lets the log and the files settle before the computer itself is shut down
  if (g_WindowsExitMode) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ShutdownWindows(g_WindowsExitMode);
  }
}

void COrvantApp::OnFatalError(int code, const std::string& reason) {
  RequestStop();
  // The data monitor may have started before the fatal error: stopped and joined before the end.
  if (Hooks().dataMonStop) Hooks().dataMonStop();
  AppMessageBox(brenlo::text::Format("Terminating.\nFatal error %d\nReason: %s", code, reason.c_str()).c_str(), false);
  CloseScreen(m_ScreenOpen);
  m_ExitCode = 10;
  m_MainWindow = false;
}

void COrvantApp::OnBanner(intptr_t wParam, intptr_t lParam) {
  if (wParam != 0) return;
  ShellHooks& h = Hooks();
  if (m_Banner) {
    if (h.bannerClose) h.bannerClose(m_Banner);
    m_Banner = nullptr;
  }
  int enable = 0;
  if (lParam != 1 || !CfgTillGetInt("BannerEnable", &enable) || !enable) return;
  int useSystem = 1;
  CfgTillGetInt("BannerUseSystem", &useSystem);
  std::string text;
  if (useSystem) CfgSysGetString("BannerText", text);
  else CfgTillGetString("BannerText", text);
  if (text.empty()) return;
  int colour = 0x00FF00;
  CfgTillGetInt("BannerColour", &colour);
  void* screen = TouchScreenWindow();
  if (!h.bannerOpen || !screen) {
    LogPrintf("Banner: no banner window on this till");
    return;
  }
  m_Banner = h.bannerOpen(screen, text.c_str(), static_cast<unsigned>(colour));
}

void COrvantApp::OnLineDisplayReady(intptr_t wParam, intptr_t lParam) {
  if (wParam != 0) return;
  OposDisplayReady(static_cast<int>(lParam));
  StartWorkerThreads();
}

void COrvantApp::OnDrawerOpenRequest(intptr_t wParam, intptr_t lParam) {
  // only wParam 1 opens a drawer; the trading layer also posts 2, which has no meaning here
  if (wParam != 1) {
    LogPrintf("OnDrawerOpenRequest %d %d ignored", static_cast<int>(wParam), static_cast<int>(lParam));
    return;
  }
  if (Hooks().oposDrawerOpen) Hooks().oposDrawerOpen(static_cast<int>(lParam));
}

void COrvantApp::OnFocusScreen(intptr_t wParam) {
  if (wParam != 0 || !m_ScreenOpen) return;
  TouchSetFocus();
}

int COrvantApp::ExitInstance() {
  SplashClose();   // a start that stopped before the worker threads leaves no splash behind
  RequestServicesStop();
  RequestStop();
  for (CShellThread* t : {&m_ClockThread, &m_WorkThread, &m_RemCmdThread, &m_MasterPollThread, &m_NetMapThread}) {
    if (t->WaitEnded(5000)) t->Join();
    else t->Detach();
  }
  // after a fatal error the main worker stays suspended until the process ends
  if (m_MainThread.WaitEnded(m_ExitCode == 10 ? 0 : 5000)) m_MainThread.Join();
  else m_MainThread.Detach();
  BioFPShutdown();
  // lines of a start that ended before the log opened are kept, not lost
  if (!LogIsOpen()) LogOpen();
  LogFlushPending();
  LogClose();
  return m_ExitCode;
}

void PostFatalError(int code, const char* reason) {
  if (!AppExists()) return;
  TheApp().PostMessage(UM_FATALERROR, code, 0, reason ? reason : "");
  if (IsMainThread()) {
    AppSignalMainReady();   // start-up is over either way
    AppSuspendForever();
  }
}

bool BannerPost(int on) {
  if (!AppExists()) return false;
  TheApp().PostMessage(UM_BANNER, 0, on);
  return false;
}

void ShutdownWindows(int how) {
  // shutting the computer down is the operating system's business on this platform: record the request
  LogPrintf("ShutdownWindows %d requested", how);
}

namespace brenlo::shell {

void Install() {
  base::AppServices& app = base::App();
  app.postFatalError = &PostFatalError;
  app.postAppMessage = [](int msg, long wParam, const std::string& record) {
    TheApp().PostMessage(msg, wParam, 0, record);
  };
  app.signalMainReady = &AppSignalMainReady;
  app.stopServiceThreads = &AppStopServiceThreads;
  app.stopRequested = [] { return AppExists() && TheApp().m_Stop.load() != 0; };
  app.answerUnattended = [](const char* question) { return AppMessageBox(question, true) != 0; };
  app.postWorkMessage = &PostWorkMessage;
  PaymentHooksGet().windowsExitModeSet = [](int mode) { g_WindowsExitMode = mode; };
  ScreenHooksGet().bannerPost = [](int on) { BannerPost(on); };
}

}  // namespace brenlo::shell
