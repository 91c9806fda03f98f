// The body of the till's main worker thread: the start of the till system, the trading options, the
// management logon and menu from which trading is entered, and the close-down of the services.
#include "till/trading/TillMain.h"

#include <cstring>
#include <ctime>
#include <string>

#include "db/records/SiteDefs.h"
#include "platform/paths/Paths.h"
#include "platform/sql/PgServerMap.h"
#include "platform/text/Text.h"
#include "till/base/AppServices.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/base/ShellState.h"
#include "till/base/SysLock.h"
#include "till/devsio/DevSio.h"
#include "till/dialogs/PaidInOut.h"
#include "till/dialogs/Period2Age.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/CashRsp.h"
#include "till/network/MasterState.h"
#include "till/network/StatusExchange.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/payments/ManagementMenu.h"
#include "till/peripherals/Billboard.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/peripherals/DevMcr.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenSaver.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/tables/PreOrder.h"
#include "till/trading/Authorise.h"
#include "till/trading/KeyList.h"
#include "till/trading/KeyListCache.h"
#include "till/trading/NoLogin.h"
#include "till/trading/TradingHooks.h"
#include "till/trading/TillStatusSteps.h"
#include "till/trading/TradingOptions.h"
#include "till/transaction/MasterRules.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/StockCounters.h"
#include "till/tables/TableAuto.h"
#include "till/tables/TableStates.h"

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
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  if (!net.Start()) {
    if (!net.StartRefusal().empty()) FatalError("%s", net.StartRefusal().c_str());
    else FatalError("YQNet.Start failed %d", net.GetThreadError());
    return 1;
  }
  g_IsMaster = CachedCfgSys.Master == g_TillNo;
  if (g_IsMaster) StockRegisterHandler();   // the stock counters live on the master
  if (g_IsMaster) MMRegisterHandler();      // and the manual offer activations of all tills
  if (!g_IsMaster) CheckNet();
  if (SaleTablesLoad() != 0) {
    FatalError("plumod_load failed %d", 1);
    return 1;
  }
  CScheduler::ForTill(0).Update();
  LoadVatShiftSetting();
  CfgSysVatRatesCheckStart();
  brenlo::tables::PreOrderInit();
  return 0;
}

bool TillMainClosing() {
  return g_ShutdownState == 2 || g_TillCloseRequested || AppStopRequested() || KWTouch().closing ||
         brenlo::network::g_MasterConnState.load() != 0;
}

// Waits at the management logon for a server authorised for SYSTEM; true when one logged on.
bool ManagementLogon() {
  McrFlush();
  while (!TillMainClosing()) {
    g_ShutdownState = 1;   // idle at the logon: the tick reads the stop file
    ShowPanel("NUMERIC");
    srvr_def server{};
    const int found = GetAuthorisingServer(42, &server, 0);
    int idle = 1;
    g_ShutdownState.compare_exchange_strong(idle, 0);   // a stop request (2) stays for the close-down
    if (found) {
      CurrentServerSet(CurrentServer{server.SrvNo, std::string(server.Name, strnlen(server.Name, sizeof server.Name)),
                                     server.Auth});
      McrDisarm();
      return true;
    }
    if (PostQueuedInterrupt()) break;
  }
  McrDisarm();
  return false;
}

}  // namespace

bool PostQueuedInterrupt() {
  CNumPad& pad = NumPad();
  if (!pad.cancelled || EventClass(pad.terminating.code) != kClassInterrupt) return false;
  KWTouch().Post(pad.terminating);
  pad.terminating = InputEvent{};
  return true;
}

void CheckNet() {
  for (int error = 0; !brenlo::network::IsMasterTill() && (error = brenlo::network::YQNetStatusExchange()) != 0;) {
    LogPrintf("CheckNet fail: %04x", error);
    // A stop asked for meanwhile ends the retries (the close-down follows).
    if (g_ShutdownState == 2 || g_TillCloseRequested || AppStopRequested() || KWTouch().closing) {
      LogPrintf("CheckNet: stopped while the master did not answer");
      return;
    }
    const std::string question =
        brenlo::text::Format("Communication error to Master\nError code %04x\n\nRetry?", error);
    // Without a screen the application answers (else the box would wait for a touch that never comes).
    const bool retry = TouchApi().Bound() ? GlobalMsgBox().AskYesNo("Network Check", "%s", question.c_str())
                                          : AppAnswerUnattended(question.c_str());
    if (!retry) {
      brenlo::network::g_OfflineFromMaster = 1;
      LogPrintf("CheckNet: the till trades off-line");
      return;
    }
  }
  brenlo::network::g_MasterConnState = 0;
  LogPrintf("CheckNet: OK");
}

namespace {

// The database this computer's tills open: its PostgreSQL server when the server map names one, else
// SQLite files below the installation.
std::string DatabaseText() {
  brenlo::sql::PgServer server;
  if (!brenlo::sql::FindPgServer(brenlo::paths::ComputerName(), server)) return "Database: SQLite";
  return "Database: PostgreSQL on " + server.host + ":" + server.port;
}

}  // namespace

int TillMain() {
  LogPrintf("PexonPOS Platform: %s", PlatformText(g_Platform).c_str());
  LogPrintf("%s", DatabaseText().c_str());
  KWTouch().closing = false;
  if (StartTillSystem() != 0) return 0;
  TillStatusOpen();
  brenlo::registry::Registry().Init();
  if (TradingHooksGet().canteenStart) TradingHooksGet().canteenStart();
  TableStatesStart();
  TableStatusLevelsLoad();
  RegThread("Main0");
  if (TouchApiBindEngine()) LogPrintf("Trading screen bound to the touch engine");
  MasterRulesTake();   // every till prices promotions by the master's rules
  LoadTradingOptions();
  CashRspLoadSettings();   // the export's cached settings, read again whenever trading starts
  ExportSettingsLoad();
  Period2LastInit();
  PaidIOProductsCreate();
  MigrateCustomerSettings();
  InitKeyLists();
  // The billboard on the second screen, logged off until a server trades.
  CBB13::StartUpFromIni();
  CBB13::ShowLayout(1);
  int port = 0;
  CfgTillGetInt("iButtonPort", &port);
  KWTouch().SetIButtonKeyboard(port == -1);
  if (port == -2 && (g_Platform == 11 || g_Platform == 13)) McrSetIButtonThroughReader(true);
  SignalMainReady();
  StartupNetMapCheck();
  CellPrintf("TDTopBar", 0, "%s %s%s", "Pexon POS", g_VersionText.c_str(), g_TillNoCmdLine ? " localhost" : "");
  int loggedOn = ReadNoLoginFile() ? 1 : 0;
  TillStatusRunning();
  InitFtp();
  DevMcrType();
  CBillBoard::Hide();   // the mirror shows nothing until a server trades
  while (!TillMainClosing()) {
    ShowPanel("TDTopBar");
    // Without a server the menu still runs: it carries out the remote command that ended the logon.
    if (!loggedOn) loggedOn = ManagementLogon() ? 1 : 0;
    loggedOn = ManagementMenu(loggedOn);
  }
  if (g_ShutdownState == 2 || g_TillCloseRequested == kCloseByStopFile) LogPrintf("Stop request %s", g_StopWord);
  else if (g_TillCloseRequested) LogPrintf("Stop requested by signal");
  g_ShutdownState = 0;
  CBB13::ShutDown();
  if (Hooks().dataMonStop) Hooks().dataMonStop();
  TillStatusClose();
  PromptBox().SetText("${N}", nullptr, nullptr, nullptr, "Closing down...");
  CloseDown("Program terminated");
  CfgSysVatRatesCheckWait();
  if (TradingHooksGet().canteenStop) TradingHooksGet().canteenStop();
  StopListWarmUp();
  CYQList2::DestroyAll();
  LogPrintf("Closing down...");
  StopServiceThreads();
  TableStatesStop();
  brenlo::network::TheYQNet().Stop();
  return 0;
}
