// Server logon and log-off, and the logon screen of trading state 0.
#include "till/trading/Logon.h"

#include <cstring>
#include <string>

#include "db/records/SiteDefs.h"
#include "db/records/SiteRecords.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/RecordFacade.h"
#include "till/base/Settings.h"
#include "till/peripherals/Billboard.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/registry/SrvrWhere.h"
#include "till/trading/Authorise.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/SalesLog.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/TableKeys.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/Warnings.h"
#include "till/trading/sale/Subtotal.h"

int g_LogonMethod = 0;
bool g_LogonScreenActive = false;
bool g_LogonMacroFlag = false;

namespace {

// The logon list at its first page on the list stack.
void ShowLogonList(int list) {
  MenuLists().BackToTop();
  if (list) MenuLists().SelectByNo(list);
}

// Cancel on the logon screen: leaves trading when a manager authorises it.
void LogonCancel(int list) {
  MenuLists().BackToTop();
  ShowStatusPrompt("", 15);
  ScreenSet().ResetNumPad();
  LoggedOffDisplay(0);
  srvr_def manager{};
  const int authorised = GetAuthorisingServer(39, &manager, 0);
  if (authorised) {
    AuditSystem(220, static_cast<int>(manager.SrvNo), std::string(manager.Name, strnlen(manager.Name, sizeof manager.Name)).c_str());
    TradingState = 4;
    return;
  }
  ScreenSet().Apply(0, 0);
  ShowLogonList(list);
}

}  // namespace

int ServerLogon(int server) {
  const TradingSettings& s = TradingSettingsGet();
  if (server && !ServerTillAllowed(server, g_TillNo)) {
    GlobalMsgBox().MessageOk("${N} logon", "Server %d not permitted at till %d", server, g_TillNo);
    return 0;
  }
  if (server && s.autoLogoff) ServerLogOffWait(server);
  PendingTran().customer = 0;
  PendingTran().customerName.clear();
  const CurrentServer previous = CurrentServerGet();
  if (!ServerChange(server)) {
    WarningShow("${N} Logon");
    return 0;
  }
  if (server) {
    const CurrentServer now = CurrentServerGet();
    if (g_TradingKind == 0) {
      if (s.tradingServerNoShow) CellPrintf("TDTopBar", 1, "%s", now.name.c_str());
      else CellPrintf("TDTopBar", 1, "%d: %s", server, now.name.c_str());
    }
    CServer row;
    int macro = 0;
    if (row.Equ(server)) {
      TradingPanelsFlip(row.m_Rec.FlipView);
      row.GetField("LogonMacro", macro);
    }
    if (macro && !g_LogonMacroFlag) {
      PostInputEvent(EventCode(kClassMacro, macro & 0xFF), macro, 0, 0);
      KWTouch().suppressMacroBeep = true;
    }
    LogPrintf("Server %d %s logged on", server, now.name.c_str());
    int mode = 2;
    CfgTillGetInt("Mode", &mode);
    return mode == 3 ? 1 : 2;
  }
  if (previous.number) LogPrintf("Server %d %s logged off", previous.number, previous.name.c_str());
  SalesLogClose();
  CellPrintf("TDTopBar", 1, "%s", "");
  TradingPanelsFlip(0);
  g_LogonMethod = 0;
  return 0;
}

void ServerNumberEvent(InputEvent& event) {
  if (EventClass(event.code) != kClassKeyLock) return;
  NumPad().SetNumber(event.value);
  if (event.value) g_LogonMethod = 3;
  event.code = kCodeServerNo;
}

int LoggedOffDisplay(int kind) {
  // The last paid order and the last table are shown only with logged-off style 2, from the
  // registry's transaction files, which come with the registry.
  (void)kind;
  return 0;
}

void LogonScreen() {
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "FUNCBOT"}) ShowPanel(panel);
  RemovePanel("PAYPAN");   // the pay display belongs to the payment screen (an item list shows at load)
  CellPrintf("LOGGEDOFFRCT.TITLE", 0, "%s", "Last paid order");
  CBB13::ClearDisplay();
  ScreenSet().Apply(0, 0);
  const int list = ScreenSet().LogonList();
  if (list == 0) {
    // Without a logon list the loop would show this screen again at once: trading is left instead.
    LogPrintf("LogonScreen: the screen mode has no logon list");
    TradingState = 4;
    return;
  }
  if (!NumPad().text.empty()) NumPad().UpdateDisplay();
  CYQList2::EnableLastCells(1);
  ShowLogonList(list);
  g_LogonScreenActive = true;
  while (TradingState == 0 && CheckMasterConnection() == 0 && !KWTouch().closing) {
    TradingPanelsFlip(0);
    ShowStatusPrompt(" Choose server or Exit", 15);
    InputEvent e = GetInputEvent();
    if (DBErrorCheck()) break;
    ShowStatusPrompt("", 15);
    if (CheckMasterConnection()) break;
    if (KWTouch().closing) break;
    if (EventClass(e.code) == kClassChar && e.code != 24) continue;
    if (e.code == 0) continue;
    if (!CheckAuthorisation(e, nullptr, nullptr)) continue;
    ServerNumberEvent(e);
    if (EventClass(e.code) == kClassInterrupt) {
      KWTouch().Post(e);
      MenuLists().BackToTop();
      const CurrentServer server = CurrentServerGet();
      AuditSystem(220, server.number, server.name.c_str());
      TradingState = 4;
      break;
    }
    if (LogonTableKeyCommand(e)) continue;
    switch (e.code) {
      case 24:
      case kCodeCancel: LogonCancel(list); break;
      case kCodeServerNo: {
        const int server = NumPad().value;
        NumPad().Clear();
        TradingState = ServerLogon(server);
        break;
      }
      case kCodePresetServer: {
        const int server = PresetSrvrGet(e.value ? e.value : NumPad().value, 0);
        NumPad().Clear();
        TradingState = ServerLogon(server);
        break;
      }
      case 341: NumPad().Clear(); break;
      case 365: NoticeBoardShow(); break;
      case 373: {
        const bool point = NumPad().text.find('.') != std::string::npos;
        const int number = NumPad().value;
        NumPad().Clear();
        if (!point) RunUserProgram(number);
        break;
      }
      default: break;
    }
  }
  ShowStatusPrompt("", 15);
  g_LogonScreenActive = false;
  LoggedOffDisplay(0);
  for (const char* panel : {"TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT"}) RemovePanel(panel);
  MenuLists().BackToTop();
  CheckMasterConnection();
}
