// Trading entry and the trading loop: the checks of DoTrading, the settings it reads, the session
// handling, and the loop over the trading states with the billboard, notice board and the
// master-connection and database checks.
#include "till/trading/SettingReads.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/VatShift.h"
#include "till/transaction/MasterRules.h"

#include <cstring>
#include <ctime>
#include <string>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "till/base/AppServices.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/RecentEvents.h"
#include "till/base/Settings.h"
#include "till/dialogs/Browser.h"
#include "till/dialogs/Period2Age.h"
#include "till/eft/YQEft.h"
#include "till/interfaces/LoyaltyCheckIn.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/tables/handheld/HandHeld.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"
#include "till/peripherals/Billboard.h"
#include "till/peripherals/DevMcr.h"
#include "till/peripherals/SCControl.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/exchange/YQUtil.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Logon.h"
#include "till/trading/MenuLists.h"
#include "till/trading/Reservations.h"
#include "till/trading/TradingHooks.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SplitPayState.h"
#include "till/trading/RemoteDisplay.h"
#include "till/trading/ScreenSet.h"

std::atomic<bool> g_InTrading{false};
int g_SmartCardMode = 0;
int g_TradingKind = 0;

namespace {

// The master connection state of the inter-till network: not 0 ends trading.
std::atomic<int>& MasterConnectionState = brenlo::network::g_MasterConnState;

bool TradesOffLine() { return brenlo::network::g_OfflineFromMaster.load() != 0; }

// Exit code of a till that ends so that its host starts it again.
constexpr int kRestartExitCode = 75;

// Until NoticeBoardReport sets `reported`, the place is looked up in the till variables at each
// opening and a close stores nothing; afterwards the place held here wins and each close writes it
// back.
struct NoticeBoardPlace {
  KWTRect rect{0, 30, 400, 720};
  int mode = 0;
  bool reported = false;
};
NoticeBoardPlace g_NoticeBoard;
constexpr int kNoticeBoardMessage = 1835;   // the notice board window's message

// SQLite's words for a database that is lost or damaged (the only severe database errors).
bool SevereDatabaseText(const std::string& text) {
  for (const char* word : {"unable to open database", "malformed", "not a database", "disk I/O error"})
    if (text.find(word) != std::string::npos) return true;
  return false;
}

// A session left open when the master performed end of day is closed; an unopened one is opened
// (automatic sessions), or trading is refused. True when trading may go on.
bool TradingSessionsReady(const TradingSettings& s) {
  if (s.automaticTillSessions) {
    // The missed close comes before the state is read, so a session closed here can be opened
    // afresh in the same call. This path asks the operator nothing and does not refuse.
    if (MasterEodPerformed()) {
      LogPrintf("DoTrading: Auto-session performing missed Close Session");
      CVirtualTill(g_TillNo).CloseSession();
    }
    if (TillStateGet() == 0) CVirtualTill(g_TillNo).OpenSession();
    return true;
  }
  // Without automatic sessions the operator has to act, so both cases refuse. A missed close is
  // reported first, since the old session has to be closed before a new one is opened.
  if (MasterEodPerformed()) {
    GlobalMsgBox().MessageOk("${N} Control", "%s",
                             "End of Day has been performed\non the Master till.\nFirst close current session and\n"
                             "then reopen session");
    return false;
  }
  if (TillStateGet() == 0) {
    GlobalMsgBox().MessageOk("Trading", "%s\n%s\n", "Open session procedure has not been done,",
                             "Please run 'OPEN session' option first");
    return false;
  }
  return true;
}

void ReadTradingSettings(TradingSettings& s) {
  s.suppressSpoolerPopups = IniOr("SUPPRESS_SPOOLER_POPUPS", 0);
  s.vatShiftModeAtStart = IniOr("VATSHIFTMODEONATSTART", 0);
  s.tranSaveMode = IniOr("TRANSAVEMODE", 0);
  s.promoMode = IniOr("PROMOMODE", 0);
  // The box shows the value of the settings file, before the master's rules can replace it:
  // PROMOMODE 2 with PROMORULES2017 set shows 2 but trades with 4.
  if (s.promoMode) GlobalMsgBox().MessageOk("${N} Control", "Promo Mode is %d", s.promoMode);
  s.promoRules2017 = MasterRulesInt("PROMORULES2017", 0);
  if (s.promoRules2017 || MasterRulesInt("PROMORULES2018", 0)) s.promoMode = 4;
  s.xmlTransferLevel = IniOr("XMLTRANSFERLEVEL", 0);
  GetListMode(1);
  Period2TooOld();
  s.automaticTillSessions = CfgSysOr("AutomaticTillSessions", 0);
  s.scUidMode = IniOr("SC_UIDMODE", 0);
  if (s.scUidMode) LogPrintf("DoTrading SC_UIDMODE mode=%d", s.scUidMode);
}

}  // namespace

TradingSettings& TradingSettingsGet() {
  static TradingSettings settings;
  return settings;
}

int SwipeFeaturesEnabled() {
  for (const char* column : {"CCTable", "TableSwipeEnable", "ServerSwipeEnable", "MacSwipeEnable",
                             "CustomerSwipeEnable", "LoyaltySwipeEnable"})
    if (CfgTillOr(column, 0) != 0) return 1;
  return 0;
}

TradingHooks& TradingHooksGet() {
  static TradingHooks hooks;
  return hooks;
}

namespace {

// The trading of this till's kind: the canteen kinds through their hooks, else the trading loop.
void RunTradingOfKind(int kind) {
  TradingHooks& hooks = TradingHooksGet();
  void (*canteen)() = kind == 1 ? hooks.canteenTrading : kind == 2 ? hooks.canteenTradingNew : nullptr;
  if (canteen) canteen();
  else TradingLoop();
}

}  // namespace

// Returns 0 when trading was refused before it began and 1 once the trading of the till's kind has
// run, also when TradingLoop left at once because the reservations did not start.
int DoTrading() {
  if (!CYQUtil::CheckSystemDate()) return 0;
  if (!TradingDayStarted()) {
    GlobalMsgBox().MessageOk("${N} Control", "%s", "Trading Day has not been started");
    return 0;
  }
  CDevSCControl::Start();
  TradingSettings& s = TradingSettingsGet();
  ReadTradingSettings(s);
  // The stored mode is loaded first, then the setting may override it: "*" with silent switches
  // the shift on permanently and stores it without a question.
  VatShiftModeLoad();
  if (s.vatShiftModeAtStart) VatShiftCommand("*", true);
  CurrentServer server = CurrentServerGet();
  // Raised before the session handling, so the network thread sees trading from there on; a return
  // after this line has to lower it again.
  g_InTrading = true;
  if (!TradingSessionsReady(s)) {
    g_InTrading = false;
    return 0;
  }
  CTillVars vars;
  if (vars.Value("FloatPend", g_TillNo)) CVirtualTill(g_TillNo).FloatPendingEntry();
  AltCurrencyLoad();
  s.actTabIsFloor = IniOr("ACTTABISFLOOR", 0);
  s.reasonsNoCancel = IniOr("REASONS_NOCANCEL", s.reasonsNoCancel);
  AuditForced(1, 257, "Entry to Trading");
  s.msrType = DevMcrType();
  s.orderOnlyTill = CfgTillOr("OrderOnlyTill", 0);
  s.prodInfoMode = IniOr("PRODINFO_MODE", 1);
  s.autoLogon = CfgTillOr("AutoLogon", 0);
  // The logon is prepared as if typed: the number goes into the number pad and its key code is
  // left pending. Without a current server nothing is prepared.
  if (s.autoLogon && server.number) {
    NumPad().SetNumber(server.number);
    KWTouch().pendingKeyCode = kCodeServerNo;
  }
  s.smartCardLogon = CfgTillOr("SmartCardLogon", 0);
  s.smartCardLoyaltyEnable = CfgTillOr("SmartCardLoyaltyEnable", 0);
  g_SmartCardMode = s.smartCardLogon ? 2 : s.smartCardLoyaltyEnable ? 1 : 0;
  // The canteen application of this till ("ApplicationCanteen", read at start-up) is chosen each time.
  g_TradingKind = (g_TillMode >> 1) & 3;
  RunTradingOfKind(g_TradingKind);
  g_SmartCardMode = 0;
  g_InTrading = false;
  return 1;
}

// Runs one screen per pass, picked by the value of TradingState when the pass begins. What a
// former session could leave behind (quantity, shift, refund, table, split payment, queued keys)
// is put back first, and the clean-up after the loop is the same for each way out of it.
void TradingLoop() {
  TradingSettings& s = TradingSettingsGet();
  g_TradingQuantity = 1.0;
  ModifierSelect(0);
  if (PluShiftActive()) ToggleShift();
  SaleValues& values = SaleValuesGet();
  values.vipMode = 0;
  values.refundMode = 0;
  values.refundServer = 0;
  CurrentTable().number = 0;
  LastTableForget();
  CSL_Control::Instance().Reset();   // the membership check-in's last exchange
  LogPrintf("Started Trading");
  YQEft::TradingStarted();  // the card driver's StartUp, once (a socket terminal gets its logon)
  brenlo::handheld::TradingStarted();   // the master's hand-held service, while trading lasts
  if (!ReservationTradingStart()) {
    // The hand-held service is already running at this point, so this early way out has to end it
    // too. The screen set has not been applied yet and needs no release.
    brenlo::handheld::TradingEnded();
    LogPrintf("Exited Trading");
    return;
  }
  TradingState = 0;
  CYQLoyalty::ProcessPendingLogs();   // the loyalty records kept while the host's log folder was away
  ScreenSet().Apply(CfgTillOr("KbNo", 0), 0);
  NumPad().UpdateDisplay();
  TradingPayDisplay().Reset();
  SplitPayStateSet(kSplitNone, 0);
  ScannerDisable();
  // The server at the start of trading, put back at each return to the logon so that the server of
  // the last sale does not stay current.
  const CurrentServer startServer = CurrentServerGet();
  BillboardOverlaySet(0, 0, 0, 0, 0);
  KWTouch().QueuedClear();
  s.autoLogoff = CfgSysOr("AutoLogoff", 0);
  s.tradingServerNoShow = IniOr("TRADINGSERVERNOSHOW", 0);
  s.tradingDateMode = IniOr("TRADINGDATEMODE", 0);
  RemoteDisplay().ReadSettings();
  if (g_Platform == 11 || g_Platform == 13) LogPrintf("Posted message 1810 with 2 (nothing to do on this platform)");
  DrawerSeqNext(g_TillNo);
  // The billboard's layout follows the state when it changes: a new layout resets its areas (a slide
  // show, a video and the receipt start again).
  int billboardState = 0;
  // The states shown are 1 to 3, so the starting value 0 makes the first call set a layout;
  // repeated passes in the same state leave it running.
  auto billboardShow = [&billboardState](int state) {
    if (state != billboardState) CBB13::ShowLayout(state);
    billboardState = state;
  };
  // The three ways out are tested only between screens, so a lost master connection or a
  // close-down takes effect here once the running screen returns.
  while (TradingState != 4 && MasterConnectionState == 0 && !KWTouch().closing) {
    KWTouch().lastList = 0;
    ScreenSet().ResetNumPad();
    switch (TradingState.load()) {
      case 0:
        billboardShow(1);
        BillboardOverlaySet(0, 0, 0, 0, 0);
        if (CfgSysOr("NoticeBoardAutoShow", 0)) NoticeBoardShow();
        MyBrowser().Show(1, 1);
        CurrentServerSet(startServer);
        if (SwipeFeaturesEnabled()) McrFlush();
        LogonScreen();
        KWTouch().QueuedClear();
        break;
      case 1:
      case 2:
        billboardShow(2);
        CBillBoard::ClearOverlay();   // a hold a box left open lets the mirror follow again
        TradingKeyDispatch();
        break;
      case 3:
        billboardShow(3);
        CBillBoard::ClearOverlay();
        PaymentScreen();
        break;
      default:
        // An unknown state, such as 7, goes back to the logon at the next pass.
        TradingState = 0;
        break;
    }
    NoticeBoardClose();
    MyBrowser().Show(0, 1);
  }
  BillboardOverlaySet(0, 0, 0, 0, 0);
  CBB13::ShowLayout(1);
  // Tells the operator why the loop ended if the master connection was the cause. The result is
  // not used: even Retry only clears the state, and trading has to be entered again.
  CheckMasterConnection();
  ScreenSet().ResetNumPad();
  ScreenSet().Apply(0, 0);
  ScreenSet().Release();
  MenuLists().BackToTop();
  brenlo::handheld::TradingEnded();
  if (CRD_Control::LinkOn()) CRD_Thread::CloseBridges();
  LogPrintf("Exited Trading");
}

// Returns 1 when the till has to restart and 0 when trading may go on. State 2 means the restart
// is already settled, so later calls answer 1 without another box.
int CheckMasterConnectionAsk() {
  const int state = MasterConnectionState;
  if (state == 0) return 0;
  if (state == 2) return 1;
  if (TradesOffLine()) {
    MasterConnectionState = 2;
    GlobalMsgBox().MessageOk("${N} Network Monitor", "%s",
                             "Connection re-established with master till\nPress OK to restart the application.");
    return 1;
  }
  int answer = GlobalMsgBox().AskChoice("${N} Network Monitor", "Retry", nullptr, "Restart", "%s",
                                        "Connection to master till has been lost\nPress Retry or Restart");
  if (answer == 0) {
    MasterConnectionState = 0;
    return 0;
  }
  MasterConnectionState = 2;
  return 1;
}

int CheckMasterConnection() {
  if (IniOr("MASTERRETRY", 0)) return CheckMasterConnectionAsk();
  const int state = MasterConnectionState;
  if (state == 0) return 0;
  if (state == 2) return 1;
  // Set before the box opens, so that a call made while it waits returns 1 instead of opening a
  // second one.
  MasterConnectionState = 2;
  GlobalMsgBox().MessageOk("${N} Network Monitor", "%s",
                           TradesOffLine()
                               ? "Connection re-established with master till\nPress OK to restart the application."
                               : "Connection to master till has been lost\nPress OK to restart the application.");
  return 1;
}

// Returns 1 when the till is about to end. Code and text must both match: a statement with a wrong
// column name fails too, but its text has none of the severe words.
int DBErrorCheck() {
  int32_t code = 0;
  std::string text;
  DBGetError(code, text);
  // Any failed statement gives E_FAIL: only a lost or damaged database is severe.
  if (code != static_cast<int32_t>(0x80004005) || !SevereDatabaseText(text)) return 0;
  GlobalMsgBox().MessageOk("${N} Control", "%s", "Severe database error\nTill will reboot\n");
  LogPrintf("DBErrorCheck restart");
  RecentEventsDump();
  LogPrintf("DBErrorCheck: %s; the till ends with exit code %d to be started again", text.c_str(), kRestartExitCode);
  // The flag ends the trading loop, and the pending cancel key is there for a screen still waiting
  // for input. The host is told the exit code only if it has set the hook.
  KWTouch().closing = true;
  KWTouch().pendingKeyCode = kCodeCancel;
  if (brenlo::base::App().postFatalError) brenlo::base::App().postFatalError(kRestartExitCode, "Severe database error");
  return 1;
}

void NoticeBoardShow() {
  if (!CfgSysOr("NoticeBoardEnable", 0)) return;
  KWTRect r = g_NoticeBoard.rect;
  if (!g_NoticeBoard.reported) {
    CTillVars vars;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    // Stored in the order left, right, top, bottom, unlike the rectangle's own order. All four
    // have to be present; with one missing the place held so far is used.
    if (vars.GetValue("NoticeBoardSize", 0, left) && vars.GetValue("NoticeBoardSize", 1, right) &&
        vars.GetValue("NoticeBoardSize", 2, top) && vars.GetValue("NoticeBoardSize", 3, bottom)) {
      KWTRect screen{};
      TouchApi().KWTGetSize(&screen);
      if (right < 0) right = 100;
      // On a screen 1024 wide a left of 1000 becomes 924, and a bottom of 50 under a top of 0
      // becomes 100, so part of the board stays in view.
      if (left > screen.right - 100) left = screen.right - 100;
      if (top < 0) top = 0;
      if (bottom <= top + 100) bottom = top + 100;
      r = KWTRect{left, top, right, bottom};
    }
    int32_t mode = 0;
    vars.GetValue("NoticeBoardMode", 0, mode);
    g_NoticeBoard.mode = mode;
  }
  g_NoticeBoard.rect = r;
  // The large size: from the left of the screen below the top bar to its right above the
  // information line.
  KWTRect screen{}, top{}, info{};
  TouchApi().KWTGetSize(&screen);
  TouchApi().KWTGetTrueRect("TDTopBar", &top);
  TouchApi().KWTGetTrueRect("INFOLINE", &info);
  std::string url;
  CfgSysGetString("NoticeBoardURL", url);
  std::string setting;
  if (IniGetString(nullptr, "NOTICEBOARDURL", setting) == 0 && !setting.empty()) url = setting;
  // The message starts with nine 32-bit numbers: the place, the mode, then the large rectangle.
  // The address follows without a length or end mark, so a reader has to take all that comes after
  // those 36 bytes. If the information line gives no top edge, the large size reaches down to the
  // bottom of the screen.
  const int32_t ints[9] = {r.left, r.top, r.right, r.bottom, g_NoticeBoard.mode,
                           0, top.bottom, screen.right, info.top ? info.top : screen.bottom};
  std::string record(reinterpret_cast<const char*>(ints), sizeof ints);
  record += url;
  if (!brenlo::base::App().postAppMessage) {
    LogPrintf("Notice board: no window on this till (%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
    return;
  }
  brenlo::base::App().postAppMessage(kNoticeBoardMessage, 0, record);
}

void NoticeBoardReport(int left, int top, int right, int bottom, int mode) {
  g_NoticeBoard.rect = KWTRect{left, top, right, bottom};
  g_NoticeBoard.mode = mode;
  g_NoticeBoard.reported = true;
}

void NoticeBoardClose() {
  if (!CfgSysOr("NoticeBoardEnable", 0)) return;
  if (brenlo::base::App().postAppMessage) brenlo::base::App().postAppMessage(kNoticeBoardMessage, -1, "");
  if (!g_NoticeBoard.reported) return;
  CTillVars vars;
  // The indexes must match those NoticeBoardShow reads: 1 is the right edge and 2 the top.
  vars.SetValue("NoticeBoardSize", 0, g_NoticeBoard.rect.left);
  vars.SetValue("NoticeBoardSize", 1, g_NoticeBoard.rect.right);
  vars.SetValue("NoticeBoardSize", 2, g_NoticeBoard.rect.top);
  vars.SetValue("NoticeBoardSize", 3, g_NoticeBoard.rect.bottom);
  vars.SetValue("NoticeBoardMode", 0, g_NoticeBoard.mode);
}

void BillboardOverlaySet(int kind, int left, int top, int right, int bottom) {
  const int billboard = IniOr("BILLBOARD", 0);
  if (billboard == 0 || billboard > 9) return;
  // Kind 1 ignores the given place and covers the item list instead; if that cell's rectangle
  // cannot be had, the overlay stays as it was.
  if (kind == 1) {
    KWTRect r{};
    if (!TouchApi().KWTGetTrueRect("ITEMLIST1", &r)) return;
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
  }
  if (kind == 2 && billboard < 2) kind = 0;
  CBillBoard::Show(kind, left, top, right, bottom);
}
