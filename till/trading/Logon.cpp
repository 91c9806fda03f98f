// Server logon and log-off, and the logon screen of trading state 0.
#include "till/trading/Logon.h"
#include "till/trading/VatShift.h"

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
#include "till/dialogs/DepositList.h"
#include "till/base/Settings.h"
#include "till/exchange/DataMon.h"
#include "till/peripherals/Billboard.h"
#include "till/dialogs/BioAdmin.h"
#include "till/peripherals/BioFP.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenState.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/opdb/TillVars.h"
#include "platform/text/Text.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/transaction/Transaction.h"
#include "till/trading/Authorise.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/PrintKeys.h"
#include "till/trading/RemoteDisplay.h"
#include "till/registry/MessageControl.h"
#include "till/trading/KeyList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/SalesLog.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/TableKeys.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/tables/TableService.h"
#include "till/trading/Warnings.h"
#include "till/trading/sale/Subtotal.h"

// How the server logged on: 1 after a fingerprint logon, 3 after a key-lock event with a number, 0
// again once ServerLogon logs off.
int g_LogonMethod = 0;
// True only while the input loop of LogonScreen runs.
bool g_LogonScreenActive = false;
// While set, ServerLogon posts no logon macro.
bool g_LogonMacroFlag = false;

namespace {

constexpr uint16_t kCodeFunctionBar2 = 1578;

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
  // With a manager's approval, state 4 ends the loop of LogonScreen and nothing is put back.
  // Without it, the screen mode and the logon list are restored, because the list stack was
  // already taken back to its top.
  if (authorised) {
    // The length is bounded by the field, since a name that fills it has no terminating zero.
    AuditSystem(220, static_cast<int>(manager.SrvNo), std::string(manager.Name, strnlen(manager.Name, sizeof manager.Name)).c_str());
    TradingState = 4;
    return;
  }
  ScreenSet().Apply(0, 0);
  ShowLogonList(list);
}

}  // namespace

// Logs a server on, or with 0 logs the current one off. The result is meant for TradingState: 0
// after a refusal or a log-off, 1 when the till's Mode is 3, and 2 for other modes.
int ServerLogon(int server) {
  const TradingSettings& s = TradingSettingsGet();
  if (server && !ServerTillAllowed(server, g_TillNo)) {
    GlobalMsgBox().MessageOk("${N} logon", "Server %d not permitted at till %d", server, g_TillNo);
    return 0;
  }
  if (server && s.autoLogoff) ServerLogOffWait(server);
  // Dropped before the change is tried, so the pending customer is gone even when ServerChange
  // refuses. A server not permitted at this till is turned away earlier and leaves it untouched.
  PendingTran().customer = 0;
  PendingTran().customerName.clear();
  // Taken before ServerChange, so that the log-off branch can still name the server who left.
  const CurrentServer previous = CurrentServerGet();
  if (!ServerChange(server)) {
    WarningShow("${N} Logon");
    return 0;
  }
  if (server) {
    VatShiftLogonEnds();
    const CurrentServer now = CurrentServerGet();
    if (g_TradingKind == 0) {
      if (s.tradingServerNoShow) CellPrintf("TDTopBar", 1, "%s", now.name.c_str());
      else CellPrintf("TDTopBar", 1, "%d: %s", server, now.name.c_str());
    }
    CServer row;
    int macro = 0;
    // If the server's record is not found, the panels keep their side and macro stays 0, so none
    // is posted.
    if (row.Equ(server)) {
      TradingPanelsFlip(row.m_Rec.FlipView);
      row.GetField("LogonMacro", macro);
    }
    if (macro && !g_LogonMacroFlag) {
      // The event code has room for the low eight bits only, so the full number travels as the
      // value: macro 300 gives 300 & 0xFF = 44 in the code and 300 beside it.
      PostInputEvent(EventCode(kClassMacro, macro & 0xFF), macro, 0, 0);
      KWTouch().suppressMacroBeep = true;
    }
    LogPrintf("Server %d %s logged on", server, now.name.c_str());
    CardServerSaleResumed();
    int mode = 2;
    CfgTillGetInt("Mode", &mode);
    return mode == 3 ? 1 : 2;
  }
  if (previous.number) LogPrintf("Server %d %s logged off", previous.number, previous.name.c_str());
  SalesLogClose();
  VatShiftLogoffEnds();
  CellPrintf("TDTopBar", 1, "%s", "");
  TradingPanelsFlip(0);
  g_LogonMethod = 0;
  return 0;
}

// Makes a key-lock event look like a typed server number: its value goes into the number pad,
// where the kCodeServerNo case reads it. Other events pass unchanged. A value of 0 leads to a
// log-off and leaves the logon method alone.
void ServerNumberEvent(InputEvent& event) {
  if (EventClass(event.code) != kClassKeyLock) return;
  NumPad().SetNumber(event.value);
  if (event.value) g_LogonMethod = 3;
  event.code = kCodeServerNo;
}

// Fills four rows of caption and amount. Rows without text are written too, as empty strings,
// which wipes what an earlier order left there, such as its cashback. A null sale gives the "None
// Available" text.
void LastPaidOrderPanel(CTransaction* sale) {
  const char* col1 = "LOGGEDOFFRCT.COL1";
  const char* col2 = "LOGGEDOFFRCT.COL2";
  std::string caption[4], amount[4];
  if (!sale) {
    caption[0] = "None";
    caption[1] = "Available";
  } else {
    sale->RecalcTotals();
    int64_t paid = 0, cashback = 0, change = 0;
    // Below zero means no payment seen yet, so the first payment is never taken for a change of
    // method.
    int method = -1;
    bool various = false;
    for (int i = 0; i < sale->PaymentCount(); ++i) {
      const payment3_def& p = *sale->GetPayment(i);
      // Cashback is handed out again and does not count as paid: a tender of 2000 with 500
      // cashback adds 1500 here and 500 to the cashback row.
      paid += int64_t{p.Tender} - p.Cashback;
      cashback += p.Cashback;
      change += p.Change;
      // Each payment is compared with the one before it, and the flag stays set: methods 1, 2, 2
      // are "Various", though the last two agree.
      if (method >= 0 && method != p.PayMeth) various = true;
      method = p.PayMeth;
    }
    const std::string name = method >= 0 ? MethodName(method) : std::string();
    caption[0] = "Sales Total";
    amount[0] = SaleMoney(sale->head.TotValue);
    caption[1] = various ? "Various" : name.empty() ? "???" : name;
    amount[1] = SaleMoney(paid);
    if (cashback) {
      caption[2] = "Cashback";
      amount[2] = SaleMoney(cashback);
    }
    caption[3] = "Change";
    amount[3] = change ? SaleMoney(change) : "-";
  }
  for (int row = 0; row < 4; ++row) {
    CellPrintf(col1, row, "%s", caption[row].c_str());
    CellPrintf(col2, row, "%s", amount[row].c_str());
  }
}

// One record for the whole program, returned by reference, so a change through it is seen by all
// callers.
LastTable& LastTableGet() {
  static LastTable last;
  return last;
}

void LastTableForget() { LastTableGet() = LastTable{}; }

namespace {

constexpr int kLastTableList = 4;

// What the logged-off display has on screen, so that hiding takes away only what it showed.
bool g_LastOrderShown = false, g_LastTableShown = false;

// The flag makes a second call harmless and leaves alone panels that this display did not put up.
void LastTableHide() {
  if (!g_LastTableShown) return;
  g_LastTableShown = false;
  RemovePanel("TABLESHOW");
  RemovePanel(brenlo::text::Format("ITEMLIST%d", kLastTableList).c_str());
}

void LastOrderHide() {
  if (!g_LastOrderShown) return;
  g_LastOrderShown = false;
  RemovePanel("LOGGEDOFFRCT");
}

// The items of the last table in the fourth item list, under the last-order panel; a table whose bill
// cannot be read any more is forgotten.
bool LastTableItemsPanel() {
  const LastTable last = LastTableGet();
  static CTransaction bill;
  if (!brenlo::registry::Registry().LoadTranFile(bill, last.trnNo)) {
    LogPrintf("LoggedOffDisplay: table %d.%d not loaded", last.table, last.split);
    LastTableForget();
    return false;
  }
  const std::string panel = brenlo::text::Format("ITEMLIST%d", kLastTableList);
  // Made on first use and kept. The bill is static as well, because the display is given its
  // address and both outlive this call.
  static CItemDisplay* items = nullptr;
  if (!items) items = new CItemDisplay(panel.c_str());
  TableShowFill(last.split, last.table);
  ShowPanel("TABLESHOW");
  ShowPanel(panel.c_str());
  g_LastTableShown = true;
  items->SetTransaction(&bill);
  items->RefreshAll();
  return true;
}

}  // namespace

// Kind 0 hides the display, kind 2 prefers the items of the last table, and other kinds show the
// last paid order. The result tells whether the last closed sale could be loaded, even when the
// table is shown in its place; LogonScreen offers the receipt key by it.
int LoggedOffDisplay(int kind) {
  if (kind == 0 || ScreenSet().ScreenNo() == 0 || ScreenSet().LoggedOffStyle() != 2) {
    LastOrderHide();
    LastTableHide();
    return 0;
  }
  static CTransaction last;
  CTillVars vars;
  const uint32_t number = static_cast<uint32_t>(vars.Value("LastClose", 0));
  // Number 0 means that no closed sale is recorded, and nothing is loaded.
  const bool loaded = number && brenlo::registry::Registry().LoadTranFile(last, number);
  // When the table's bill cannot be loaded, the condition fails and the last-order panel below is
  // shown instead.
  if (kind == 2 && LastTableGet().table && LastTableItemsPanel()) {
    LastOrderHide();
    return loaded ? 1 : 0;
  }
  LastTableHide();
  LastPaidOrderPanel(loaded ? &last : nullptr);
  ShowPanel("LOGGEDOFFRCT");
  g_LastOrderShown = true;
  return loaded ? 1 : 0;
}

// Sets up the panels and the logon list, then handles one input per turn. The handlers steer
// through TradingState: any value but 0 ends the loop, as do a nonzero result of
// CheckMasterConnection and the closing of the touch screen.
void LogonScreen() {
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "FUNCBOT"}) ShowPanel(panel);
  RemovePanel("PAYPAN");   // the pay display belongs to the payment screen (an item list shows at load)
  RemovePanel("ITEMLIST2");   // and the second list to the split screen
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
  RemoteDisplay().Update(CRemoteDisplay::kLoggedOff, 0);
  // The last order is set up before the list shows, so that no touch of the list waits for it.
  int window = 1;
  CfgTillGetInt("LoggedOffWindow", &window);
  // A window of 0 makes LoggedOffDisplay hide and return 0, so this setting also switches off the
  // receipt key.
  if (!IniOr("SHOWLASTPAIDORDER", 1)) window = 0;
  const bool lastShown = LoggedOffDisplay(window) != 0;
  if (lastShown && IniOr("RECEIPTBUTTON", 1)) CellPrintf("FUNCBOT.K", 2, "%s", "Receipt");
  CYQList2::EnableLastCells(1);
  ShowLogonList(list);
  g_LogonScreenActive = true;
  if (g_TillMode & 1) BioScanStart();   // a finger on the reader logs its server on
  while (TradingState == 0 && CheckMasterConnection() == 0 && !KWTouch().closing) {
    brenlo::exchange::ReloadChanged();   // what the data monitor's scripts changed, between inputs
    TradingPanelsFlip(0);
    // Logged-off style 1 asks in the prompt box with the banner up; the others on the prompt line.
    const bool boxed = ScreenSet().ScreenNo() != 0 && ScreenSet().LoggedOffStyle() == 1;
    // Worked out anew on each turn, since a key can change the screen mode, but held for the turn
    // so that the prompt taken down after the input is the one put up here.
    if (boxed) {
      PromptBox().SetText(PromptBox().Title().c_str(), nullptr, nullptr, nullptr, "Choose server\nor Exit");
      if (ScreenHooksGet().bannerPost) ScreenHooksGet().bannerPost(1);
    } else {
      ShowStatusPrompt(" Choose server or Exit", 15);
    }
    InputEvent e = GetInputEvent();
    if (DBErrorCheck()) break;
    if (boxed) {
      if (ScreenHooksGet().bannerPost) ScreenHooksGet().bannerPost(0);
      PromptBox().Close();
    } else {
      ShowStatusPrompt("", 15);
    }
    // Tested again because the connection or the screen may have gone while GetInputEvent waited;
    // such an event is not acted on.
    if (CheckMasterConnection()) break;
    if (KWTouch().closing) break;
    // Typed characters are ignored here, except 24, which the switch treats as Cancel.
    if (EventClass(e.code) == kClassChar && e.code != 24) continue;
    if (e.code == 0) continue;
    if (!CheckAuthorisation(e, nullptr, nullptr)) continue;
    // Converted only after the authorisation check, which therefore sees the key-lock event as it
    // came.
    ServerNumberEvent(e);
    if (EventClass(e.code) == kClassInterrupt) {
      // Posted again so that the interrupt is not lost when this loop ends: the next reader of
      // input gets it.
      KWTouch().Post(e);
      MenuLists().BackToTop();
      const CurrentServer server = CurrentServerGet();
      AuditSystem(220, server.number, server.name.c_str());
      TradingState = 4;
      break;
    }
    if (LogonTableKeyCommand(e)) {
      TradingState = TradingStateAfterCommand();
      continue;
    }
    if (e.code == kCodeFunctionBar2 && lastShown) {
      brenlo::printing::ReprintReceipt(BillContextNow(), 3, false);   // the till's last closed sale
      continue;
    }
    switch (e.code) {
      case 24:
      case kCodeCancel: LogonCancel(list); break;
      case 364: {   // Time & Attendance: the server identifies here and uses the clock without a password
        NumPad().Clear();
        if (const int server = AttendanceLogonIdentify()) AttendanceClock(server, 0);
        break;
      }
      case kCodeServerNo: {
        // Read before the pad is cleared, and cleared before the logon, so that a refused number
        // does not stay in front of the next one.
        const int server = NumPad().value;
        NumPad().Clear();
        TradingState = ServerLogon(server);
        break;
      }
      case kCodePresetServer: {
        // A number carried by the key itself comes first; a key with 0 takes the typed one.
        const int server = PresetSrvrGet(e.value ? e.value : NumPad().value, 0);
        NumPad().Clear();
        TradingState = ServerLogon(server);
        break;
      }
      case 341: NumPad().Clear(); break;
      case 262: ReprintReceiptKey(); break;
      case 271: {
        // An unknown screen mode changes nothing.
        const int mode = NumPad().text.find('.') == std::string::npos ? NumPad().value : 0;
        // An entry with a decimal point, such as 2.5, has become 0 above and is ignored. The list
        // changes only if the mode was applied and has a logon list of its own.
        if (mode > 0 && ScreenSet().Apply(mode, 0)) {
          if (const int modeList = ScreenSet().LogonList()) ShowLogonList(modeList);
        }
        NumPad().Clear();
        break;
      }
      case 365: NoticeBoardShow(); break;
      case 366: {
        const int number = NumPad().value;
        LoggedOffDisplay(0);
        DepositsMenu(number);
        NumPad().Clear();
        break;
      }
      case kCodeMsgView: brenlo::registry::MessageControl().ShowViewer(); break;
      case kCodeMsgEntry: brenlo::registry::MessageControl().EnterMessage(); break;
      case kCodeFingerScan:
        BiometricLogon();
        CDevBioFP::RecordStart();
        break;
      case 373: {
        // Looked up before Clear empties the text. An entry with a point, such as 12.5, runs no
        // program.
        const bool point = NumPad().text.find('.') != std::string::npos;
        const int number = NumPad().value;
        NumPad().Clear();
        if (!point) RunUserProgram(number);
        break;
      }
      default: break;
    }
    TradingState = TradingStateAfterCommand();
  }
  // Every way out of the loop leads here, so the prompt, the active flag, the receipt caption and
  // the last-order display are reset however it ended.
  ShowStatusPrompt("", 15);
  g_LogonScreenActive = false;
  CellPrintf("FUNCBOT.K", 2, "%s", "");
  LoggedOffDisplay(0);
  for (const char* panel : {"TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT"}) RemovePanel(panel);
  MenuLists().BackToTop();
  CheckMasterConnection();
}

// Returns 1 once a finger has identified a server, even if ServerLogon then refuses; TradingState
// tells which. With 0, no reader is loaded or nobody was identified, and TradingState is
// unchanged.
int BiometricLogon() {
  if (!CDevBioFP::Loaded()) return 0;
  const int server = BioIdentifyUser();
  if (server <= 0) return 0;
  TradingState = ServerLogon(server);
  // ServerLogon gives 1 or 2 only for a successful logon; a refusal gives 0 and does not count as
  // a fingerprint logon.
  if (TradingState == 1 || TradingState == 2) g_LogonMethod = 1;
  return 1;
}
