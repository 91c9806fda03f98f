// The till's application object: start-up, the application thread's message loop and its messages
// (1801 to 1835), the worker threads and the orderly shutdown.
#pragma once
#include "till/base/MasterRestart.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file/File.h"
#include "till/base/AppServices.h"
#include "till/shell/CmdLine.h"
#include "till/shell/WakeSignal.h"

// Application-thread messages.
enum : int {
  UM_STOPTHREADS = 1801,
  UM_SHUTDOWNTILL = 1802,
  UM_FATALERROR = 1803,
  UM_BANNER = 1805,
  UM_LINEDISPLAYREADY = 1806,
  UM_EFTMESSAGE = 1807,      // to the work thread
  UM_OPOSFORWARD = 1810,
  UM_FOCUSSCREEN = 1812,
  UM_SHOWVIEWER = 1834,
  UM_SHOWNOTICEBOARD = 1835,
};

// One thread of the till whose end the shutdown waits for.
class CShellThread {
 public:
  ~CShellThread();
  template <typename F>
  void Start(F body) {
    ended_ = false;
    started_ = true;
    thread_ = std::thread([this, body] {
      body();
      ended_ = true;
      ShellWake().Notify();   // whoever waits for this end hears it now
    });
  }
  bool Exists() const { return thread_.joinable(); }
  // read by other threads while Start may still be assigning thread_, so only the flags are read
  bool Ended() const { return !started_.load() || ended_.load(); }
  bool WaitEnded(int ms);   // true when the thread ended within ms
  void Join();              // only once it has ended, or when it will end by itself
  void Detach();

 private:
  std::thread thread_;
  std::atomic<bool> started_{false};   // false again once joined or detached
  std::atomic<bool> ended_{false};
};

class COrvantApp {
 public:
  COrvantApp();
  ~COrvantApp();
  COrvantApp(const COrvantApp&) = delete;
  COrvantApp& operator=(const COrvantApp&) = delete;

  // The process: start-up, message loop until the main window goes, clean-up. Returns the exit code.
  int Main(int argc, char** argv);
  int InitInstance(int argc, char** argv);
  int Run();
  int ExitInstance();

  void PostMessage(int msg, intptr_t wParam = 0, intptr_t lParam = 0, const std::string& text = {});
  // Handles the messages waiting now (the loop of Run does the same while the main window exists).
  void PumpMessages();
  bool MainWindowExists() const { return m_MainWindow; }

  void SysReserve();
  void SysRelease();

  // Start-up steps, in the order Run takes them: database, update check, touch screen, peripherals,
  // worker threads.
  int ConnectDatabase();
  int CheckForUpdates(int force);
  int OpenTouchScreen();
  int StartPeripherals();
  int StartWorkerThreads();
  std::string GetDBOpenString(int till);

  CMyCmdLine m_CmdLine;
  std::atomic<int> m_Stop{0};
  std::atomic<int> m_ServicesStopping{0};
  // Set the stop flag or the services-stopping flag and wake every thread waiting on the stop condition.
  void RequestStop();
  void RequestServicesStop();
  // True once either flag is set: the service threads end.
  bool ServicesStopping() const { return m_Stop.load() || m_ServicesStopping.load(); }
  // A service thread's pause between two passes: up to ms, over at once when the services stop;
  // true when they stop.
  bool ServiceWait(int ms);
  // True when the clock, work, remote-command and master-poll threads have all ended.
  bool ServiceThreadsEnded() const;
  int m_UpdateCheck = 1;
  int m_ScreenMode = 2;
  int m_ListObjectLimit = 4000;
  int m_ResDiary = 0;
  int m_CustomersMode = 0;
  int m_ScreenOpen = 0;
  void* m_Banner = nullptr;   // the marquee while a banner runs
  void* m_Splash = nullptr;   // the splash window of the start, with a display
  void SplashClose();
  int m_StartDelay = 0;
  int m_ExitCode = 0;
  int64_t m_Started = 0;   // seconds since 1970 when the program started

  CShellThread m_MainThread, m_ClockThread, m_WorkThread, m_RemCmdThread, m_MasterPollThread, m_NetMapThread;

 private:
  struct AppMessage {
    int msg;
    intptr_t wParam, lParam;
    std::string text;
  };
  void Dispatch(const AppMessage& m);
  void OnStopThreads();
  void OnShutdownTill();
  void OnFatalError(int code, const std::string& reason);
  void OnBanner(intptr_t wParam, intptr_t lParam);
  void OnLineDisplayReady(intptr_t wParam, intptr_t lParam);
  void OnDrawerOpenRequest(intptr_t wParam, intptr_t lParam);
  void OnFocusScreen(intptr_t wParam);

  std::mutex m_QueueLock;
  std::condition_variable m_QueueSignal;
  std::deque<AppMessage> m_Queue;
  bool m_MainWindow = false;   // the hidden main window; its end ends the message loop
  brenlo::file::FileLock m_InstanceLock;   // single-instance lock file
};

// The one application object (valid while COrvantApp::Main runs).
COrvantApp& TheApp();
bool AppExists();

// Services of the application to the rest of the till (the areas below reach the first three through
// till/base/AppServices.h, which Install fills).
void AppSignalMainReady();
void AppStopServiceThreads();
void PostFatalError(int code, const char* reason);
bool IsMainThread();
// A message to the user-interface work thread (1807: to the card-terminal driver).
void PostWorkMessage(int msg, long wParam, long lParam);
bool BannerPost(int on);
void ShutdownWindows(int how);
// A message box of the till; without a screen the text goes to the log and the default button
// (OK, or Yes for a question) is the answer. Returns 1 for OK/Yes, 0 for No.
int AppMessageBox(const char* text, bool question);

// Set by the master-connection monitor and the remote commands.
extern int g_WindowsExitMode;
extern std::atomic<int> g_RemoteCommandsAllowed;
extern std::atomic<int> g_ExchangeReady;

namespace brenlo::shell {
// Fills the application's services of till/base/AppServices.h.
void Install();
}  // namespace brenlo::shell
