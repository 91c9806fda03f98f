// The application object: start-up sequence and the single-instance lock.
#include "till/shell/App.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "db/KWDB8.h"
#include "db/lists/ListDB.h"
#include "db/records/CatalogueRecords.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AttendanceService.h"
#include "till/accounts/Customer.h"
#include "till/accounts/Deposits.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/setup/SetupDB.h"
#include "db/sysvalues/SysValues.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/DemoData.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/base/ShellState.h"
#include "till/base/SysLock.h"
#include "till/base/YQUtil.h"
#include "till/shell/Splash.h"
#include "till/shell/TouchScreen.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillDBConn.h"
#include "till/peripherals/BioStartup.h"
#include "till/shell/Startup.h"
#include "till/tables/handheld/HandHeld.h"
#include "till/transaction/Transaction.h"

namespace {

COrvantApp* g_TheApp = nullptr;

void AppOnSignal(int) { g_TillCloseRequested = 1; }

std::string AppMap(const char* systemPath) { return brenlo::paths::Map(systemPath); }

// Fails when another till program runs on this installation root.
// The single-instance lock; error: EWOULDBLOCK when another instance holds it, else why the lock file
// could not be made.
bool AppTakeInstanceLock(brenlo::file::FileLock& lock, std::string& path, int& error) {
  path = AppMap("BrenloTill.lock");
  return lock.Lock(path, false, &error);
}

// The library's log while the start-up writes its seed and fixed rows. Inserting a row that exists
// fails by design (duplicate key 2627 or 2601): such a report ("Thread .. Error .." and its "Error at
// <location> <number> ..." line) stays out of the log; every other failure is logged with its reason.
// Only the starting thread writes while it is set.
std::string g_HeldDBLine;

void AppStartupDBLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string line = brenlo::text::FormatV(fmt, args);
  va_end(args);
  if (line.rfind("Thread ", 0) == 0 && line.find(" Error ") != std::string::npos) {
    if (!g_HeldDBLine.empty()) LogPrintf("%s", g_HeldDBLine.c_str());
    g_HeldDBLine = line;
    return;
  }
  int location = 0;
  unsigned number = 0;
  if (std::sscanf(line.c_str(), "Error at %d %x", &location, &number) == 2 && (number == 2627 || number == 2601)) {
    g_HeldDBLine.clear();
    return;
  }
  if (!g_HeldDBLine.empty()) LogPrintf("%s", g_HeldDBLine.c_str());
  g_HeldDBLine.clear();
  LogPrintf("%s", line.c_str());
}

// The start-up's writes are done: the library logs everything again.
void AppStartupDBLogEnd() {
  DBSetLog(&LogPrintf);
  if (!g_HeldDBLine.empty()) LogPrintf("%s", g_HeldDBLine.c_str());
  g_HeldDBLine.clear();
}

}  // namespace

COrvantApp& TheApp() { return *g_TheApp; }
bool AppExists() { return g_TheApp != nullptr; }

COrvantApp::COrvantApp() { g_TheApp = this; }

COrvantApp::~COrvantApp() {
  m_InstanceLock.Unlock(true);
  g_TheApp = nullptr;
}

void COrvantApp::SysReserve() { ::SysReserve(); }
void COrvantApp::SysRelease() { ::SysRelease(); }

int COrvantApp::Main(int argc, char** argv) {
  m_Started = std::time(nullptr);
  std::signal(SIGTERM, &AppOnSignal);
  std::signal(SIGINT, &AppOnSignal);
  if (!InitInstance(argc, argv)) {
    ExitInstance();
    return m_ExitCode ? m_ExitCode : 1;
  }
  Run();
  return ExitInstance();
}

int COrvantApp::InitInstance(int argc, char** argv) {
  // The folders of the installation (the root comes from the command line: it is known before anything
  // is read).
  m_CmdLine.Parse(argc, argv);
  if (m_CmdLine.helpAsked) {
    std::fputs(CmdLineHelp(), stdout);
    m_ExitCode = 0;
    std::exit(0);
  }
  if (m_CmdLine.versionAsked) {
    std::printf("Orvant Version %s\n", g_VersionText.c_str());
    m_ExitCode = 0;
    std::exit(0);
  }
  if (!m_CmdLine.root.empty()) brenlo::paths::SetInstallRoot(m_CmdLine.root);
  brenlo::paths::MakeDirs(AppMap("Work\\CashRsp"));
  brenlo::paths::MakeDirs(AppMap("Temp"));

  // One till program per installation root.
  std::string lockPath;
  int lockError = 0;
  if (!AppTakeInstanceLock(m_InstanceLock, lockPath, lockError)) {
    if (lockError == EWOULDBLOCK) {
      AppMessageBox("Application is already running!", false);
    } else {
      // Not another instance: the root cannot be written (missing, a file, read-only).
      AppMessageBox(brenlo::text::Format("Cannot create the lock file %s: %s", lockPath.c_str(),
                                         std::strerror(lockError)).c_str(), false);
    }
    m_ExitCode = 3;
    return 0;
  }
  // The only till on this root: saves a killed run left unfinished are of no one.
  CTransaction::RemoveStaleSaves();
  // A stop file from before this start asked an earlier run to stop; from now on it stops this one
  // from any screen.
  StopFileRemoveStale(m_Started);
  StopFileWatch(true);
  // Platform, till number, start delay and screen values of the command line.
  g_Platform = m_CmdLine.platform;
  g_TillNoCmdLine = m_CmdLine.tillNo;
  m_StartDelay = m_CmdLine.startDelay;
  m_ListObjectLimit = m_CmdLine.listObjectLimit;
  m_ScreenMode = m_CmdLine.screenMode;
  brenlo::handheld::SetDevicePort(m_CmdLine.handHeldPort);
  if (m_CmdLine.started) g_Started = 1;
  // This thread's name in the log, the payment-method count and the log's size limit.
  RegThread("COrvantApp");
  g_PayMethCount = 50;
  LogSetConfigSizeSource(&CfgTillLogSizeKB);
  // Till 0's settings file, then this till's number from the command line or the network map.
  OpenTillSettingsFile(0);
  if (DetermineTillNo() == 0) {
    AppMessageBox("IP Address not in NetMap", false);
    return 0;
  }
  // The platform values, then this till's settings file (made from till 1's or new when missing).
  if (!ReadPlatformValues()) return 0;
  if (!OpenTillSettingsFile(g_TillNo) && CreateFirstSettingsFile(g_TillNo)) OpenTillSettingsFile(g_TillNo);
  if (!OpenTillSettingsFile(g_TillNo)) {
    AppMessageBox(brenlo::text::Format("ini file %s could not be opened", TillSettingsPath().c_str()).c_str(), false);
    return 0;
  }
  // The screen mode (platform 12 has its own unless the command line gives one) and the update check.
  if (!m_CmdLine.screenModeGiven && g_Platform == 12) m_ScreenMode = 7;
  IniGetInt(nullptr, "SCREENMODEOVERRIDE", &m_ScreenMode);
  m_UpdateCheck = m_CmdLine.updateCheck;
  g_Started = 1;
  // The till does not start with a clock outside 2000 to 2037.
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  if (t.tm_year + 1900 < 2000 || t.tm_year + 1900 > 2037) {
    AppMessageBox("System has invalid date set", false);
    return 0;
  }
  // The splash and its start delay.
  m_Splash = SplashStart(m_StartDelay, TouchWanted());
  // The hidden main window: its end ends the message loop.
  m_MainWindow = true;
  // The configuration database.
  IniGetInt(nullptr, "RESDIARY", &m_ResDiary);
  if (!ConnectDatabase()) {
    SplashClose();
    m_MainWindow = false;
    return 0;
  }
  // The back-office link, canteen mode, fingerprint logon and canteen simulator.
  int noBos = m_CmdLine.noBos;
  IniGetInt(nullptr, "NOBOS", &noBos);
  if (noBos) g_FeatureWord &= ~0x10u;
  int canteen = 0;
  if (IniGetInt(nullptr, "ApplicationCanteen", &canteen) != 0) {
    canteen = 0;
    SysValueGetInt("ApplicationCanteen", 0, &canteen);
  }
  g_TillMode = (g_TillMode & ~0x6) | ((canteen & 3) << 1);
  if (CfgTillInt("BioFPLogon") != 0 && (g_FeatureWord & 0x40)) g_TillMode |= 1;
  else g_TillMode &= ~1;
  IniGetInt(nullptr, "CanteenSimulator", &g_CanteenSimulator);
  // The configured till range (TillLow, TillHigh of the system row).
  if (g_TillNo < TillLow || g_TillNo > TillHigh) {
    if (!AppMessageBox(brenlo::text::Format("Till Number %d not in configured range (%d-%d)\nContinue?", g_TillNo,
                                            TillLow, TillHigh)
                           .c_str(),
                       true)) {
      return 0;
    }
  }
  // Master and data master.
  g_IsMaster = CachedCfgSys.Master == g_TillNo;
  g_IsDataMaster = GetDataMasterTill() == g_TillNo;
  // An update waiting on the server is installed before the till starts.
  if (m_UpdateCheck) {
    LogPrintf("Checking for updates...");
    if (CheckForUpdates(0)) {
      DBClose();
      DBRelease();
      if (Hooks().opdbCloseAll) Hooks().opdbCloseAll();
      m_MainWindow = false;
      return 0;
    }
  }
  // The touch screen, the peripherals and the worker threads.
  OpenTouchScreen();
  if (StartPeripherals()) {
    // Fingerprints, when this till logs servers on by finger or runs the canteen, and "FPOPTION" allows.
    int fpOption = 1;
    IniGetInt(nullptr, "FPOPTION", &fpOption);
    if ((g_TillMode & 7) != 0 && fpOption != 0)
      BioFPStartup(g_TillNo, [](const std::string& text, const char* title) {
        AppMessageBox((std::string(title) + ": " + text).c_str(), false);
      });
    StartWorkerThreads();
  }
  return 1;
}

int COrvantApp::ConnectDatabase() {
  g_ConfigConnect = ConfigDBConnectString(g_SSVersion, g_SSInstance);
  if (!DBConnect(g_ConfigConnect.c_str(), "", "", "BRENLODB81")) {
    AppMessageBox("Could not connect to SQL Database", false);
    return 0;
  }
  if (!DBSetupDB()) {
    AppMessageBox("Could not setup SQL Database", false);
    return 0;
  }
  // From here on a write the database refuses (a read-only file, a full disk) is logged with its
  // reason; the set-up's "exists" failures above and the seed rows that exist stay out of the log.
  DBSetLog(&AppStartupDBLog);
  // A till must not trade without its totals: an operational database that is not a database or is
  // damaged stops the start with the engine's reason, its file left as it is.
  if (!DBConnInit(g_ConfigConnect.c_str())) {
    AppMessageBox(brenlo::text::Format("The operational database BRENLODB82 cannot be opened: %s\nProgram will terminate",
                                       DBConnLastError().c_str())
                      .c_str(),
                  false);
    return 0;
  }
  brenlo::text::TextFileWriter ss;
  if (ss.Open(AppMap("SSParameters.TXT"), false)) {
    ss.Printf("SSVersion=%d,SSInstance=%d\n", g_SSVersion, g_SSInstance);
    ss.Close();
  }
  std::string question;
  const char* lastLine = "\"NO\" will stop the application.";
  if (DBIsNew()) {
    question = ExpandTextTags("A new ${N} Database has been created.\nLoad the Demo Data?\n") + lastLine;
  } else if (!CfgSysCacheLoad()) {
    question = std::string("No system data available.\nLoad the Demo Data?\n") + lastLine;
  }
  DBSetMustHaveData();
  if (!question.empty()) {
    if (!AppMessageBox(question.c_str(), true)) return 0;
    std::string demo = AppMap("DATA\\DEMO.SQL");
    if (brenlo::paths::FileExists(demo)) {
      if (DBExecSQLFile(demo.c_str())) RecordDBLoad("Initial Demo Data Load", demo.c_str());
      else LogPrintf("Demo data load failed %s", demo.c_str());
    } else if (LoadBuiltInDemoData(g_TillNo)) {
      LogPrintf("No demo data file %s: built-in demo settings loaded", demo.c_str());
    } else {
      LogPrintf("No demo data file %s", demo.c_str());
    }
  }
  DBSetFixedData();
  std::string colours = AppMap("DATA\\COLOURS.TXT");
  brenlo::paths::MakeDirs(colours.substr(0, colours.find_last_of('/')));
  if (!DBColoursToFile(colours.c_str())) LogPrintf("Colours file %s not written", colours.c_str());
  {
    // the conversion logs to the till's log, which the database library reaches only through its sink
    KWLogFn before = DBSetLog(&LogPrintf);
    UpdateDBCheck();
    DBSetLog(before);
  }
  {
    CCfgTill till;
    if (!till.Equ(g_TillNo)) {
      AppMessageBox(brenlo::text::Format("No config data for till %d\nProgram will terminate", g_TillNo).c_str(), false);
      return 0;
    }
  }
  {
    CListDB lists;
    lists.Convert2005();
  }
  AppStartupDBLogEnd();
  {
    CSysValue version;
    std::string lead = g_VersionText.substr(0, g_VersionText.find('.'));
    version.AddUpdate("VersionCurrent", 0, std::atoi(lead.c_str()));
    version.AddUpdate("VersionCurrent", 1, g_VersionText.c_str());
  }
  int cluster = 1;
  CfgTillGetInt("ClusterID", &cluster);
  if (CfgTillInt("ProxyTill") != 0) {
    AppMessageBox("This Till is configured as a Proxy Till\nProgram will terminate.", false);
    return 0;
  }
  if (!CfgSysCacheLoad()) return 0;
  m_CustomersMode = CfgSysInt("CustomersMode");
  CustomerModeInit(m_CustomersMode, m_ResDiary != 0);
  DepositsInit();
  AccountEventsInit();
  AttendanceRegisterHandler();   // command 97, on the data master
  return 1;
}

std::string COrvantApp::GetDBOpenString(int till) {
  int version = g_SSVersion, instance = g_SSInstance;
  if (till != 0 && till != g_TillNo && !brenlo::network::g_OfflineFromMaster.load()) {
    // The other till's database server version and instance (command 109).
    brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
    brenlo::network::PutU16(net.GetSendBuffer(), brenlo::network::YQCMD_SQLINFO);
    int error = 0, length = 0;
    const uint8_t* reply = net.SendWaitLen(till, 2, &length, &error);
    if (reply && !error && length >= 10) {
      version = static_cast<int>(brenlo::network::GetU32(reply + 2));
      instance = static_cast<int>(brenlo::network::GetU32(reply + 6));
    } else {
      LogPrintf("COrvantApp::GetDBOpenString error %d", error);
    }
  }
  return ConfigDBConnectString(version, instance);
}

int AppMessageBox(const char* text, bool question) {
  std::string line = text ? text : "";
  for (char& c : line)
    if (c == '\n') c = ' ';
  if (!question) {
    LogPrintf("Message: %s", line.c_str());
    std::fprintf(stderr, "BrenloTill: %s\n", line.c_str());
    return 1;
  }
  // No one to ask: the answer the environment gives ("yes" or "no"), else the one that changes nothing.
  const char* given = std::getenv("BRENLO_ANSWER");
  const bool yes = given && brenlo::text::EqualNoCase(given, "yes");
  LogPrintf("Question: %s -> %s", line.c_str(), yes ? "Yes" : "No");
  std::fprintf(stderr, "BrenloTill: %s -> %s\n", line.c_str(), yes ? "Yes" : "No");
  if (!given || (!yes && !brenlo::text::EqualNoCase(given, "no"))) {
    LogPrintf("No display to ask on and no answer in BRENLO_ANSWER (yes or no): answered No");
    std::fprintf(stderr, "BrenloTill: no display to ask on: answered No (set BRENLO_ANSWER=yes to answer Yes)\n");
  }
  return yes ? 1 : 0;
}

void COrvantApp::SplashClose() {
  SplashEnd(m_Splash);
  m_Splash = nullptr;
}
