/*
 * Fills the one options object from the till's configuration row and the settings file, and starts
 * file transfer with the remote server from it. The options have to be loaded before InitFtp,
 * which takes its timers, port and number of tries from them. InitFtp goes from checks to loading
 * the library, starting it, testing the connection and registering the folders; a failed step ends
 * it with false, except the connection test. The customer migration changes only the database, so
 * the value held here follows at the next load.
 */
#include "till/trading/TradingOptions.h"

#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/ShellState.h"
#include "till/devsio/DevSio.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/OutReach.h"
#include "till/opdb/TillVars.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/KWTouch.h"
#include "till/screen/CellUtil.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenServices.h"

namespace {

int g_CustomersEnabled = 0;

void TillColumn(const char* column, int& out) { CfgTillGetInt(column, &out); }
void IniKey(const char* key, int& out) { IniGetInt(nullptr, key, &out); }

}  // namespace

TradingOptions& TradingOptionsGet() {
  static TradingOptions options;
  return options;
}

void LoadVatShiftSetting() {
  TradingOptions& o = TradingOptionsGet();
  o.vatShift = 3;
  IniKey("VATSHIFT", o.vatShift);
  // Out of range becomes 0, not the nearest limit: 5 gives 0, and ItemsFlagUpdate then moves no
  // band.
  if (o.vatShift < 1 || o.vatShift > 3) o.vatShift = 0;
}

void LoadTradingOptions() {
  TradingOptions& o = TradingOptionsGet();
  TillColumn("PLUShift", o.pluShift);
  TillColumn("ServerTimeout", o.serverTimeout);
  g_ServerTimeoutSeconds = o.serverTimeout;
  static const char* const kReasons[] = {"ReasonVoid",  "ReasonVoidAfter", "ReasonRefund",  "ReasonVIP",
                                         "ReasonTxnVoid", "ReasonPromo",   "ReasonWastage", "ReasonNoSale"};
  // The position in kReasons is the bit number, so the order must stay: ReasonVoid and
  // ReasonRefund alone give 1 + 4 = 5. The mask is cleared because the object still holds the last
  // load's value.
  o.reasonMask = 0;
  for (int bit = 0; bit < 8; ++bit) {
    int on = 0;
    TillColumn(kReasons[bit], on);
    if (on) o.reasonMask |= 1 << bit;
  }
  TillColumn("PLUText", o.pluText);
  TillColumn("PriceAheadEnable", o.priceAheadEnable);
  TillColumn("VoidChild", o.voidChild);
  TillColumn("KeyOutLogoff", o.keyOutLogoff);
  KWTouch().keyOutLogoff = o.keyOutLogoff != 0;
  TillColumn("BeepEnable", o.beepEnable);
  DevBuzzerEnable(o.beepEnable);
  // Put back to 1000 before the read, so that the pitch of an earlier load does not stay when the
  // read gives no value.
  o.beepPitch = 1000;
  TillColumn("BeepPitch", o.beepPitch);
  DevSetBeepPitch(o.beepPitch);
  TillColumn("PrcDflt", o.prcDflt);
  int limit = 0;
  TillColumn("CashLimitDrawer", limit);
  // Held in hundredths of the configured unit: 200 becomes 20000.
  o.cashLimitDrawer = limit * 100;
  IniKey("PRICE_0_USEDEFAULT", o.price0UseDefault);
  o.testMode = 0;
  IniKey("TESTMODE", o.testMode);
  LoadVatShiftSetting();
  IniKey("NETMAPCHECK", o.netMapCheck);
  IniKey("FPOPTION", o.fpOption);
  IniKey("FTP_TIMER1", o.ftpTimer1);
  IniKey("FTP_TIMER2", o.ftpTimer2);
  IniKey("FTPPORT", o.ftpPort);
  IniKey("FTPINITMAXTRY", o.ftpInitMaxTry);
  int customers = 0;
  CfgSysGetInt("CustomersEnable", &customers);
  g_CustomersEnabled = customers;
}

int CustomersEnabled() { return g_CustomersEnabled; }

void MigrateCustomerSettings() {
  CTillVars vars;
  int32_t done = 0;
  // The mark is written last, even if no condition held, so a run cut short before it is repeated.
  // Repeating does no harm, as the update writes the same value.
  if (vars.GetValue("Settings20120731", 0, done) && done) return;
  int custNames = 0, allow = 0, accounts = 0;
  IniKey("CUSTNAMES", custNames);
  IniKey("ALLOWCUSTOMERS", allow);
  CfgSysGetInt("AccountsEnable", &accounts);
  if (custNames == 2 || custNames == 12 || allow == 1 || accounts)
    DBExec("UPDATE CfgSys SET CustomersEnable=-1 WHERE Numb=1");
  vars.SetValue("Settings20120731", 0, 1);
}

void TransferIndicatorSet(int32_t state) {
  // A status word (bit 16) is kept for the connection indicator; 1 alone comes before a fetched file.
  if (state & KWOUTREACH_CHANGED) OutReachStatusSet(state);
  ShowXferIndicator("INFOLINE", (state & KWOUTREACH_BUSY) != 0, 1);
  ShowXferIndicator("INFOLINE", (state & KWOUTREACH_SERVER_OK) == 0, 2);
}

bool FtpPassword(std::string& password) {
  // A secret, kept as the till keeps its others: in its settings file, which only the till's user may
  // read. The configuration database's column, which every till's change scripts carry, is the
  // fallback of a site set up before. Never logged or shown.
  if (IniGetString("REMOTE", "PASSWORD", password) == 0 && !password.empty()) return true;
  password.clear();
  if (!CfgSysGetString("RemotePassword", password) || password.empty()) return false;
  if (LogOnce("InitFtp RemotePassword"))
    LogPrintf("InitFtp: the FTP password is read from the system settings; keep it in [REMOTE] PASSWORD of %s",
              "the till's settings file");
  return true;
}

bool InitFtp() {
  int exportFtp = 0, cashRspFtp = 0, importFtp = 0, loyaltyFtp = 0, fixedFtp = 0, protocol = 0;
  CfgSysGetInt("ExportUseFtp", &exportFtp);
  CfgSysGetInt("CashRspUseFtp", &cashRspFtp);
  // On a till that is not the master this stays 0, which also skips the import's notice, folders
  // and hold below.
  if (g_IsMaster) CfgSysGetInt("ImportUseFtp", &importFtp);
  CfgSysGetInt("LoyUseFtp", &loyaltyFtp);
  CfgSysGetInt("ExportFixedUseFtp", &fixedFtp);
  CfgSysGetInt("RemoteProtocol", &protocol);
  if (protocol == 0) {
    const struct {
      int on;
      const char* text;
    } notices[] = {{exportFtp, "Export set for ftp\nbut ftp not configured"},
                   {importFtp, "Import set for ftp\nbut ftp not configured"},
                   {cashRspFtp, "CashRsp set for ftp\nbut ftp not configured"},
                   {loyaltyFtp, "Loyalty set for ftp\nbut ftp not configured"},
                   {fixedFtp, "Fixed export set for ftp\nbut ftp not configured"}};
    for (const auto& n : notices)
      if (n.on) GlobalMsgBox().MessageOk("${N} Remote access", "%s", n.text);
    return false;
  }
  std::string url, user, password;
  CfgSysGetString("RemoteUrl", url);
  CfgSysGetString("RemoteUserName", user);
  if (!FtpPassword(password) || url.empty() || user.empty()) {
    LogPrintf("InitFtp invalid Cfgsys");
    return false;
  }
  if (!OutReachLoad()) {
    LogPrintf("InitFtp Load error - KWOutReach.dll missing");
    GlobalMsgBox().MessageOk("${N} Remote access", "%s", "Remote ftp configuration error\nKWOutReach.dll missing");
    return false;
  }
  const TradingOptions& o = TradingOptionsGet();
  // The log and status handlers are in place before the library starts, so that what it reports
  // while starting is not lost.
  OutReachSetLog(&LogPrintf);
  OutReachSetOnStatusChange(&TransferIndicatorSet);
  const int32_t periods[2] = {o.ftpTimer1, o.ftpTimer2};
  OutReachSetParams(periods);
  int port = o.ftpPort;
  // FTPPORT of the settings file wins; 0 there means the system setting is taken. Protocol 2 is
  // passed on within the port number: 21 becomes 1000021.
  if (port == 0) CfgSysGetInt("RemoteFtpPort", &port);
  if (protocol == 2) port += 1000000;
  if (!OutReachInit(brenlo::paths::InstallRoot().c_str(), url.c_str(), user.c_str(), password.c_str(), port)) {
    LogPrintf("InitFtp Init error");
    GlobalMsgBox().MessageOk("${N} Remote access", "%s", "Remote ftp configuration error\nInit error");
    return false;
  }
  const int tries = o.ftpInitMaxTry > 0 ? o.ftpInitMaxTry : 1;
  // Each round makes up to `tries` attempts, then asks. Yes starts a new round; No leaves the loop
  // but not the method, so the folders are still registered, and a result of true means started,
  // not that the server was reached.
  for (bool reached = false; !reached;) {
    for (int attempt = 1; attempt <= tries && !reached; ++attempt) {
      if (attempt == 1)
        GlobalMsgBox().Set("${N} Remote access", nullptr, nullptr, nullptr, "Checking ftp connection...");
      else
        GlobalMsgBox().Set("${N} Remote access", nullptr, nullptr, nullptr, "Checking ftp connection...%d/%d", attempt,
                           tries);
      reached = OutReachTestConnection() != 0;
    }
    GlobalMsgBox().Close();
    if (!reached && !GlobalMsgBox().AskYesNo("${N} Remote access", "%s", "Could not access ftp server\nTry again?")) break;
  }
  if (cashRspFtp) {
    std::string folder, remote;
    CfgSysGetString("CashRsp", folder);
    CfgSysGetString("CashRspFtpDirectory", remote);
    OutReachSetXferTo(folder.c_str(), "*.???", remote.c_str(), 1, 136);
  }
  if (g_IsMaster && importFtp) {
    std::string folders;
    CfgSysGetString("ImportFtpDirectory", folders);
    size_t start = 0;
    while (start <= folders.size()) {
      // Splits at semicolons: "in\a;;b" gives "in/a" and "b", the empty part being skipped. The
      // last part has no semicolon after it, so it runs to the end of the text, and `start` then
      // passes the size and ends the loop.
      size_t end = folders.find(';', start);
      if (end == std::string::npos) end = folders.size();
      std::string folder = folders.substr(start, end - start);
      for (char& c : folder)
        if (c == '\\') c = '/';
      if (!folder.empty()) OutReachSetXferFrom(folder.c_str(), nullptr, "C:\\Tpro\\Commsin\\Now", 2, 12);
      start = end + 1;
    }
  }
  // The first argument is a transfer number: 1 and 2 are the numbers the folders were registered
  // under above.
  if (cashRspFtp) OutReachHold(1, 0);
  if (importFtp) OutReachHold(2, 0);
  if (fixedFtp) OutReachHold(6, 0);
  // Export day folders left by earlier runs go now that the library can take them.
  if (exportFtp) brenlo::exchange::ExportFtpFolders();
  return true;
}

void CloseDown(const char* reason) {
  // Logged before anything is closed, so the reason is on record even if closing a device hangs. A
  // null reason is logged as an empty one.
  LogPrintf("Closing down: %s", reason ? reason : "");
  DevSioCloseAll();
  KPSuppressedReset();
}

void CloseDownQuiet(const char* reason) { CloseDown(reason); }
