// The main worker's body as far as the shell runs the till without its trading screen: the start of
// the till system, the idle logon state that the stop file and the signals end, and the close-down.
#include "till/trading/TillMain.h"

#include <ctime>

#include "till/base/AppServices.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/PlatformValues.h"
#include "till/base/ShellHooks.h"
#include "till/base/ShellState.h"
#include "till/base/SysLock.h"

namespace {

// 0 when the till system started; a fatal error has been raised otherwise.
int StartTillSystem() {
  if (!CfgSysCacheLoad()) {
    FatalError("CfgSysLoad failed %d", 234);
    return 1;
  }
  if (g_TillNoCmdLine && CachedCfgSys.Master != g_TillNoCmdLine) {
    FatalError("LocalHost %d not configured as master(%d)", g_TillNoCmdLine, CachedCfgSys.Master);
    return 1;
  }
  LogOpen();
  int rc = ReloadTillSettings(0);
  if (rc != 0) {
    FatalError("cfgtill_open failed %d", rc);
    return 1;
  }
  LogClose();
  LogOpen();
  char stamp[64];
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(stamp, sizeof stamp, "%A %d/%m/%Y %H:%M:%S", &t);
  LogPrintf("=====================================");
  LogPrintf("System %s %s starting...", g_VersionText.c_str(), stamp);
  LogFlushPending();
  g_IsMaster = CachedCfgSys.Master == g_TillNo;
  return 0;
}

bool TillMainClosing() {
  return g_ShutdownState == 2 || g_TillCloseRequested || AppStopRequested();
}

}  // namespace

int TillMain() {
  LogPrintf("PexonPOS Platform: %s", PlatformText(g_Platform).c_str());
  LogPrintf("SQL Server %d instance %d", g_SSVersion, g_SSInstance);
  if (StartTillSystem() != 0) return 0;
  RegThread("Main0");
  SignalMainReady();
  while (!TillMainClosing()) {
    g_ShutdownState = 1;   // idle at the logon: the tick reads the stop file
    SysDelay(100);
  }
  if (g_ShutdownState == 2) LogPrintf("Stop request %s", g_StopWord);
  else if (g_TillCloseRequested) LogPrintf("Stop requested by signal");
  g_ShutdownState = 0;
  if (Hooks().dataMonStop) Hooks().dataMonStop();
  LogPrintf("Closing down...");
  StopServiceThreads();
  return 0;
}
