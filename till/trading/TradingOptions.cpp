#include "till/trading/TradingOptions.h"

#include <string>

#include "db/KWDB8.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/ShellState.h"
#include "till/devsio/DevSio.h"
#include "till/opdb/TillVars.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/screen/KWTouch.h"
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
  if (o.vatShift < 1 || o.vatShift > 3) o.vatShift = 0;
}

void LoadTradingOptions() {
  TradingOptions& o = TradingOptionsGet();
  TillColumn("PLUShift", o.pluShift);
  TillColumn("ServerTimeout", o.serverTimeout);
  g_ServerTimeoutSeconds = o.serverTimeout;
  static const char* const kReasons[] = {"ReasonVoid",  "ReasonVoidAfter", "ReasonRefund",  "ReasonVIP",
                                         "ReasonTxnVoid", "ReasonPromo",   "ReasonWastage", "ReasonNoSale"};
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
  o.beepPitch = 1000;
  TillColumn("BeepPitch", o.beepPitch);
  DevSetBeepPitch(o.beepPitch);
  TillColumn("PrcDflt", o.prcDflt);
  int limit = 0;
  TillColumn("CashLimitDrawer", limit);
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
  if (vars.GetValue("Settings20120731", 0, done) && done) return;
  int custNames = 0, allow = 0, accounts = 0;
  IniKey("CUSTNAMES", custNames);
  IniKey("ALLOWCUSTOMERS", allow);
  CfgSysGetInt("AccountsEnable", &accounts);
  if (custNames == 2 || custNames == 12 || allow == 1 || accounts)
    DBExec("UPDATE CfgSys SET CustomersEnable=-1 WHERE Numb=1");
  vars.SetValue("Settings20120731", 0, 1);
}

bool InitFtp() {
  int exportFtp = 0, cashRspFtp = 0, importFtp = 0, loyaltyFtp = 0, fixedFtp = 0, protocol = 0;
  CfgSysGetInt("ExportUseFtp", &exportFtp);
  CfgSysGetInt("CashRspUseFtp", &cashRspFtp);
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
  // The password is read only to see that it is set: it is never logged or shown.
  if (!CfgSysGetString("RemoteUrl", url) || !CfgSysGetString("RemoteUserName", user) ||
      !CfgSysGetString("RemotePassword", password) || url.empty() || user.empty() || password.empty()) {
    LogPrintf("InitFtp invalid Cfgsys");
    return false;
  }
  // The outbound transfer library is not part of this system's Linux build.
  LogPrintf("InitFtp Load error - KWOutReach.dll missing");
  GlobalMsgBox().MessageOk("${N} Remote access", "%s", "Remote ftp configuration error\nKWOutReach.dll missing");
  return false;
}

void CloseDown(const char* reason) {
  LogPrintf("Closing down: %s", reason ? reason : "");
  DevSioCloseAll();
  KPSuppressedReset();
}

void CloseDownQuiet(const char* reason) { CloseDown(reason); }
