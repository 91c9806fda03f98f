// Bar transactions, server changes and the per-server entry state.
#include "till/trading/SettingReads.h"
#include "till/trading/BarTran.h"

#include <cstring>
#include <ctime>
#include <string>

#include "db/records/SiteRecords.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/eft/YQEft.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/RemoteFunction.h"
#include "till/registry/SrvrWhere.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/Warnings.h"
#include "till/trading/Wastage.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

int g_WarnDept = 0;
int g_LastWarnedDept = 0;

namespace {

const char* const kLogonTitle = "${N} Server Logon";
const char* const kTradingTitle = "${N} Trading";
// Further looks at the registry after the first one, each preceded by a wait of 250.
constexpr int kLogOffChecks = 8;

// Steps shared by the logon and the bar key: the active-tables screen, and the server's drawer.
void QueueActiveTablesAndDrawer(int server) {
  // The active-tables event is queued only while the till is in touch with the master.
  if (CfgTillOr("ActTabAuto", 0) && brenlo::network::g_OfflineFromMaster.load() == 0) {
    const int floor = TradingSettingsGet().actTabIsFloor;
    PostInputEvent(floor ? 345 : 338, 0, floor, 0);
  }
  PendingTranValues& p = PendingTran();
  p.drawer = 0;
  const int drawer = DrawerOf(server, nullptr);
  // The drawer stays 0 unless the server's own lies within 0 to 2 and within the till's "Drawers"
  // count. With "Drawers" at 1, a server set to drawer 2 gets drawer 0.
  if (drawer >= 0 && drawer <= 2 && drawer <= CfgTillOr("Drawers", 1)) p.drawer = drawer;
}

// Opens the bar transaction of a server on a bar till (modes 1, 2 and 4): 0 when refused (the server
// is then logged off), else the trading state.
int OpenServerBar(int server, bool cardCheckOpenOnly) {
  const int mode = CfgTillOr("Mode", 2);
  CTransaction& t = CurrentTran();
  ClearCurrentTran();
  // Table service has no bar transaction: the current one is already cleared, and the till waits
  // for a table.
  if (mode == 3) return 1;
  yqtrx_def entry;
  // A bar transaction is filed under table 0 with the server number as its split, so this finds
  // the one he may have left open, at this till or another.
  if (Registry().FindTable(0, server, entry)) {
    if ((entry.StateFlags & kEntryInPayment) && entry.TillActive != 0 && entry.TillActive != g_TillNo) {
      if (!PaymentPendingCheck(entry)) {
        ServerLogOff();
        return 0;
      }
      LogPrintf("Transaction %d (bar) payment pending reopened srvr %d", entry.TrnNo, server);
    }
    // ServerChange passes cardCheckOpenOnly true, so a closed entry skips the card check at logon.
    // BarTranOpen passes false and has closed entries checked as well.
    const bool pending = (entry.StateFlags & brenlo::registry::regflags::kPaymentPending) &&
                         (!cardCheckOpenOnly || !(entry.StateFlags & brenlo::registry::regflags::kClosed));
    if (pending && !EftPendingPaymentCheck(entry)) {
      ServerLogOff();
      return 0;
    }
  }
  if (!Registry().TranOpen(t, 0, 0, server, true, true, false)) {
    // Read before the log-off, so that the number logged and shown is the one left by the failed
    // open.
    const int error = Registry().GetLastError();
    ServerLogOff();
    LogPrintf("Bar trans open fail hs:%d", error);
    GlobalMsgBox().MessageOk(kLogonTitle, "Could not open ${BAR1} transaction (%d)", error);
    return 0;
  }
  EftTransactionOpened();
  // Only a transaction that already holds a sale is started. Its covers, VIP mark, customer and
  // room are copied to the pending values here. For one not yet started, the pending values stay
  // as reset, and CreateTran takes them when the sale begins.
  if (t.Started()) {
    t.head.OwnerTill = static_cast<uint32_t>(g_TillNo);
    Modes().reverse = (t.head.ModeFlags & trnflags::kReverse) != 0;
    PendingTranValues& p = PendingTran();
    SaleValuesGet().tillCovers = t.head.ncovers;
    p.vip = (t.head.StateFlags2 & kOptionVip) != 0;
    p.customer = t.head.CustomerID;
    p.room = t.head.RoomID;
    p.paymentProgress[0] = p.paymentProgress[1] = 0;
  }
  return 2;
}

// The current transaction handed back before another one is taken.
void LetGoOfCurrent(bool clearAuthEvents) {
  CTransaction& t = CurrentTran();
  // The kitchen orders go out first, while the transaction is still current, and the save follows
  // so that it stores whatever the sending changed. Suspended orders are left unsent.
  KitchenSendNow(0);
  Registry().RemoveTran(t);
  if (clearAuthEvents) AuthorisationEventsClear();
  if (t.Started()) t.Save();
  ReleaseCurrentTran(true);
}

}  // namespace

CGateSet& PendingGates() {
  static CGateSet gates;
  return gates;
}

int KitchenSendNow(int includeSuspended) {
  CTransaction& t = CurrentTran();
  // A closed transaction sends nothing, so orders still due must be sent before the close.
  if (!t.Started() || (t.head.StateFlags & trnflags::kClosed)) return 0;
  const bool suspended = (t.head.StateFlags2 & trnflags::kKitchenSuspended) != 0;
  if (suspended && !includeSuspended) return 0;
  // The suspension is lifted for the send. It is put back afterwards only in "KPSuspendMode" 1; in
  // other modes one such send ends it for this transaction.
  if (suspended) t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kKitchenSuspended);
  const int sent = t.SendOrders();
  if (suspended && CfgTillOr("KPSuspendMode", 0) == 1) t.head.StateFlags2 |= trnflags::kKitchenSuspended;
  return sent;
}

// Must run before OpenServerBar, which fills VIP, customer and room from a reopened sale; a reset
// after it would wipe them. The covers are not touched here, so callers set them to 0 themselves.
void EntryStateReset() {
  g_TradingQuantity = 1.0;
  if (ModifierSelected()) ModifierSelect(ModifierSelected());
  TradingModes& modes = Modes();
  modes.reverse = false;
  WastageOff();
  PendingTranValues& p = PendingTran();
  p.vip = false;
  p.vipSingle = false;
  p.preOrder = false;
  p.preOrderSlot = 0;
  SaleValuesGet().preOrderMode = false;
  // In mode 1 every new sale starts with its kitchen orders held back; CreateTran copies this
  // value to the transaction.
  p.kitchenSuspended = CfgTillOr("KPSuspendMode", 0) == 1;
  p.customerName.clear();
  p.customer = 0;
  p.room = 0;
  p.depositVoucher.clear();
  // Emptied before the merge, otherwise gates of the previous entry would stay among those
  // CreateTran gives to the next sale.
  PendingGates() = CGateSet{};
  PendingGates().Merge(CScheduler::GetGateSet(g_TillNo));
  g_WarnDept = IniOr("WARNDEPT", 0);
  g_LastWarnedDept = 0;
}

int BarTranOpen() {
  CTransaction& t = CurrentTran();
  // Taken first because LetGoOfCurrent ends in ReleaseCurrentTran, which sets g_BarTranNo to 0.
  // The number is stored again once the old transaction is gone.
  const uint32_t remembered = t.head.TrnNo;
  LetGoOfCurrent(true);
  int saveMode = IniOr("TRANSAVEMODE", 0);
  if (saveMode == 3 && !brenlo::network::IsMasterTill()) {
    // Repeats until the pending save succeeds. The message first appears at the third failed
    // attempt, after two waits, as "Please wait 3...".
    for (int check = 1; !Registry().SavePending(t); ++check) {
      if (check >= 3) StatusMessageText(("Please wait " + std::to_string(check) + "...").c_str());
      WaitInputTimeout(250);
    }
    StatusMessageText(nullptr);
  }
  SaleValuesGet().tillCovers = 0;
  EntryStateReset();
  const int server = CurrentServerGet().number;
  QueueActiveTablesAndDrawer(server);
  // TranIsOpen compares the transaction's table with the current one, so the current table must be
  // 0 for a bar transaction to count as open.
  CurrentTable() = CurrentTableRecord{};
  g_BarTranNo = remembered;
  return OpenServerBar(server, false);
}

bool ServerChange(int server) {
  CTransaction& t = CurrentTran();
  // A plain log-off from a started bar sale tries the automatic void. This has to come before the
  // server is logged off, because TranIsOpen also compares the transaction's server with the
  // current one.
  if (server == 0 && t.Started() && t.head.TblNo == 0) {
    CSrvrWhere::SetServerTab(t);
    AutoBarTranVoid();
  }
  LetGoOfCurrent(false);
  SaleValuesGet().tillCovers = 0;
  ServerLogOff();
  EntryStateReset();
  CurrentServerSet(CurrentServer{});
  // With server 0 the work ends here: nobody is logged on and that counts as success.
  if (server == 0) return true;
  if (ServerLogOn(server) != 0) {
    GlobalMsgBox().MessageOk(kLogonTitle, "Server %d logon failed", server);
    return false;
  }
  CServer row;
  if (!row.Equ(server)) {
    GlobalMsgBox().MessageOk(kLogonTitle, "Server %d not found", server);
    // The logon above has already succeeded, so it is undone when the server has no record.
    ServerLogOff();
    return false;
  }
  const srvr_def& r = row.m_Rec;
  CurrentServerSet(CurrentServer{server, std::string(r.Name, strnlen(r.Name, sizeof r.Name)), r.Auth,
                                 r.TrainingMode != 0});
  QueueActiveTablesAndDrawer(server);
  ClearCurrentTran();
  CurrentTable() = CurrentTableRecord{};
  // Both 1 (wait for a table) and 2 (bar transaction open) count as success; only 0 is a failure.
  return OpenServerBar(server, true) != 0;
}

bool AutoBarTranVoid() {
  CTransaction& t = CurrentTran();
  if (!IniOr("AUTOBARTRANVOID", 0) || !TranIsOpen() || t.head.TblNo != 0 || !t.HasNoLiveItems()) return false;
  t.head.StateFlags |= trnflags::kVoid;
  t.head.DateTimeEnd = static_cast<uint32_t>(std::time(nullptr));
  // Suspended orders are included, and the send comes before Close because KitchenSendNow ignores
  // a closed transaction.
  KitchenSendNow(1);
  t.Save();
  LogPrintf("Tran %s autovoid Srvno=%d", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), static_cast<int>(t.head.SrvNo));
  t.Close();
  Registry().Clear(t);
  return true;
}

bool PaymentPendingCheck(const yqtrx_def& entry) {
  // The entry is free to open when no payment is under way, no till holds it, or this till is the
  // holder.
  if (!(entry.StateFlags & kEntryInPayment) || entry.TillActive == 0 || entry.TillActive == g_TillNo) return true;
  if (!GlobalMsgBox().AskYesNo(kTradingTitle,
                               "This transaction has a payment pending.\nIt is on till %d and should not be "
                               "accessed from this till\nDo you want to force it?",
                               entry.TillActive))
    return false;
  // Forcing needs the card terminal's consent; no card terminal is driven by this till.
  LogPrintf("PaymentPendingCheck: no card terminal to authorise forcing transaction %d", entry.TrnNo);
  return false;
}

void ServerForceLogOff(int server) {
  if (server == 0) return;
  if (server == ServerLoggedOnHere()) {
    GlobalMsgBox().MessageOk(kTradingTitle, "%s", "You cannot force self to log off");
    return;
  }
  CSrvrWhere::Claim(server, 0);
  int till = 0, external = 0;
  if (!CSrvrWhere::Locate(server, &till, &external, nullptr) || till == 0) {
    GlobalMsgBox().MessageOk(kTradingTitle, "Server %d is not logged on", server);
    return;
  }
  // For an external logon, the number Locate put in till is the device's, hence the two wordings.
  const bool yes = external ? GlobalMsgBox().AskYesNo(kTradingTitle, "Log server %d off from external device %d?", server, till)
                            : GlobalMsgBox().AskYesNo(kTradingTitle, "Log server %d off from till %d?", server, till);
  // Till 0 is how a logged-off server is recorded; the test after Locate above reads it the same
  // way.
  if (yes) CSrvrWhere::SetLogOn(server, 0, 0);
}

bool ServerLogOffWait(int server) {
  int till = 0, external = 0;
  // Only a logon at another till can be waited for. A server who is logged on nowhere, here, or at
  // an external device gives false at once, and no command is sent.
  if (!CSrvrWhere::Locate(server, &till, &external, nullptr) || external || till == 0 || till == g_TillNo)
    return false;
  const int error = brenlo::registry::RemoteFunctionSend(till, kCodeCancel, server);
  if (error) {
    LogPrintf("ServerLogOffWait: command %d to till %d failed %d", brenlo::network::YQCMD_REMOTEFUNC, till, error);
    return false;
  }
  auto loggedOff = [&] {
    int at = 0;
    // Being logged on at a different till also counts, since only the till that got the command
    // matters.
    return !CSrvrWhere::Locate(server, &at, nullptr, nullptr) || at != till;
  };
  // A first wait without a message, so a quick log-off leaves the status line alone.
  WaitInputTimeout(250);
  if (loggedOff()) return true;
  StatusMessageText(("Waiting for logoff at till " + std::to_string(till) + "...").c_str());
  bool off = false;
  for (int check = 0; check < kLogOffChecks && !off; ++check) {
    WaitInputTimeout(250);
    off = loggedOff();
  }
  StatusMessageText(nullptr);
  return off;
}
