// The current transaction and table opening.
#include "till/trading/SettingReads.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/FurtherCommands.h"
#include "till/trading/tables/TableService.h"

#include <cstring>
#include <utility>
#include <string>

#include "db/records/SiteRecords.h"
#include "till/accounts/Deposits.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/exchange/YQUtil.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/RecentEvents.h"
#include "till/base/Settings.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/eft/YQEft.h"
#include "till/interfaces/Reservation.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/trading/Authorise.h"
#include "till/trading/BarTran.h"
#include "till/trading/CustomerNameEntry.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/TransactionAuditTrail.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

uint32_t g_BarTranNo = 0;

namespace {

const char* const kTitle = "${N} Trading";
constexpr int kMergeItemMax = 1000;

int g_SplitOpenMode = -1;

int RegError() { return Registry().GetLastError(); }

}  // namespace

char TradingCurrencySymbol() { return ForexTable[0].Symbol[0] ? ForexTable[0].Symbol[0] : '\xA3'; }

bool TableRecordLoad(int table, CurrentTableRecord& out) {
  CTable row;
  if (!row.Equ(table)) return false;
  out.number = row.m_Rec.TblNo;
  out.flags = row.m_Rec.Flags;
  out.name = std::string(row.m_Rec.Name, strnlen(row.m_Rec.Name, sizeof row.m_Rec.Name));
  out.limit = row.m_Limit;
  out.limitInForce = row.m_LimitEnable != 0;
  return true;
}

namespace {

int TableLimitOf(const CurrentTableRecord& table) { return table.limitInForce ? table.limit : 0; }

std::string TableSplitText(int table, int split) {
  return split ? brenlo::text::Format("%d.%d", table, split) : brenlo::text::Format("%d", table);
}

// The failure exit of a transfer or merge: the bill is let go and the server is logged off here.
bool FailureExit() {
  PendingTranValues& p = PendingTran();
  SaleValuesGet().tillCovers = 0;
  p.customerName.clear();
  p.customer = 0;
  ReleaseCurrentTran(true);
  ClearCurrentTran();
  ServerLogOff();
  p.vip = false;
  return false;
}

// The customer question of a table opening: customers on, the question not switched off ("CUSTNAMES"
// above 10) and not the customer-name list's own.
bool TableCustomerAsked() {
  return CustomersEnabled() && g_NetSettings.custNamePrompt && !brenlo::registry::CNInUse();
}

// Completion of a transfer or merge: the new table's record, covers, then the bill saved and handed
// back to the registry.
bool TransferComplete(const CurrentTableRecord& table, bool runMacro) {
  CTransaction& t = CurrentTran();
  CurrentTable() = table;
  PendingTran().paymentProgress[0] = PendingTran().paymentProgress[1] = 0;
  t.Save();
  Registry().TranDispatch(t);
  if (runMacro) RunTableNewMacro(table.number);
  return true;
}

bool MoveStep(const CurrentTableRecord& table, int split, bool runMacro) {
  CTransaction& t = CurrentTran();
  // A card bound to the table is given up by the move, once the operator goes on.
  if (CardAssignWarn(false) == 2) return false;
  CardAssignRelease();
  t.RecalcTotals();
  if (table.limitInForce && static_cast<int64_t>(table.limit) * 100 < t.head.TotValue) {
    GlobalMsgBox().MessageOk(kTitle, "Transaction value exceeds\ntable limit %c%d", TradingCurrencySymbol(), table.limit);
    return false;
  }
  // A booked bill moves only where the diary and the seats let it.
  const bool booked = CRD_Control::TranIsBooked(t, true);
  if (booked && !CRD_Control::MoveCoversCheck(table.number)) return false;
  uint32_t customer = t.head.CustomerID;
  // A table bill's name moves with it in the registry; a bar bill's customer is asked for its table.
  const bool askName = t.head.TblNo == 0 && table.number != 0 && IniOr("CUSTNAMES", 0) == 1;
  if (askName) CNAskName();
  if (!customer && TableCustomerAsked()) customer = static_cast<uint32_t>(CustomerPick());
  // The kitchen routing compares the new table with the bill's own, so it is asked before the move
  // gives the bill its new table; its re-marked lines are saved with the move.
  const bool resendOrders = t.KitchenTableRoute(table.number) == 1;
  if (!Registry().TranMove(t, table.number, split, CurrentServerGet().number)) {
    LogPrintf("Error %d on 50 TranMove %d.%d", RegError(), static_cast<int>(table.number), split);
    GlobalMsgBox().MessageOk(kTitle, "Error %d on 50 TranMove %d.%d", RegError(), static_cast<int>(table.number), split);
    return FailureExit();
  }
  if (booked && !CRD_Control::MoveTable2(table.number)) return false;
  if (resendOrders) t.SendOrders();
  t.head.CustomerID = customer;
  t.head.TableLimit = static_cast<uint16_t>(TableLimitOf(table));
  if (askName && CNSetName(t)) CNSave(t);
  PendingTran().customerName.clear();
  return TransferComplete(table, runMacro);
}

bool MergeStep(const CurrentTableRecord& table, int openSplits, uint32_t mask, bool runMacro) {
  CTransaction& t = CurrentTran();
  if (TranFindDepositItem(t)) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Cannot merge a deposit transaction\n.Merge is cancelled");
    return false;
  }
  if (!FunctionAuthorised(384)) return false;
  if (CardAssignWarn(true) == 2) return false;
  CardAssignRelease();
  yqtrx_def target;
  if (openSplits < 2) {
    if (!Registry().FindNextSplit(table.number, -1, target)) {
      LogPrintf("TranQuery3 error %d at 30", RegError());
      GlobalMsgBox().MessageOk(kTitle, "TranQuery3 error %d at 30", RegError());
      return FailureExit();
    }
  } else {
    int ignored = 0;
    const int split = SplitSelect(static_cast<uint16_t>(mask), table.number, false, &ignored);
    if (split < 0) return false;
    if (!Registry().FindTable(table.number, split, target)) {
      LogPrintf("TranQuery2 error %d at 20", RegError());
      GlobalMsgBox().MessageOk(kTitle, "TranQuery2 error %d at 20", RegError());
      return FailureExit();
    }
  }
  if (target.StateFlags & (kEntryInPayment | brenlo::registry::regflags::kPaymentPending)) {
    GlobalMsgBox().MessageOk(kTitle, "Table %d is awaiting completion of a payment\nMerge is not possible", static_cast<int>(table.number));
    return false;
  }
  if (target.TillActive != 0 && target.TillActive != g_TillNo) {
    GlobalMsgBox().MessageOk(kTitle, "Table %s is open at till %d", TableSplitText(target.TblNo, target.Split).c_str(),
                             target.TillActive);
    return false;
  }
  CTransaction other;
  const int server = target.SrvNo ? target.SrvNo : t.head.SrvNo;
  if (!Registry().TranOpen(other, table.number, target.Split, server, false, true, false)) {
    if (RegError() == brenlo::registry::kRegInUse) {
      GlobalMsgBox().MessageOk(kTitle, "%s", "Open on another till\nUse Table release");
      return false;
    }
    LogPrintf("TranOpen error %d at 40", RegError());
    GlobalMsgBox().MessageOk(kTitle, "TranOpen error %d at 40", RegError());
    return FailureExit();
  }
  // The target goes back to the registry as it was whenever the merge is refused.
  auto refuse = [&](const char* text) {
    GlobalMsgBox().MessageOk(kTitle, "%s", text);
    Registry().Clear(other);
    return false;
  };
  if (TranFindDepositItem(other)) return refuse("Cannot merge with a deposit transaction\n.Merge is cancelled");
  if (other.head.StateFlags2 & kOptionSuspended)
    return refuse("Cannot merge with a suspended\ntransaction\n.Merge is cancelled");
  if (other.head.StateFlags & kEntryInPayment)
    return refuse("Cannot merge with a transaction\n in payment\n.Merge is cancelled");
  if (t.ItemCount() + other.ItemCount() > kMergeItemMax)
    return refuse("Merged transaction too big\nMerge is cancelled");
  t.RecalcTotals();
  other.RecalcTotals();
  const int limit = other.head.TableLimit;
  if (limit && static_cast<int64_t>(limit) * 100 < static_cast<int64_t>(t.head.TotValue) + other.head.TotValue) {
    GlobalMsgBox().MessageOk(kTitle, "Merged transaction value exceeds\ntable limit %c%d", TradingCurrencySymbol(), limit);
    Registry().Clear(other);
    return false;
  }
  t.head.CustomerID = 0;
  brenlo::registry::CNClear(t.head.TblNo, t.head.Split);   // the merged bill keeps the target's name
  if ((other.head.StateFlags2 & trnflags::kKitchenSuspended) && CfgTillOr("KPSuspendWarning", 0) &&
      !GlobalMsgBox().AskYesNo(kTitle, "%s", "Transaction has kitchen printing suspended\nContinue?")) {
    Registry().Clear(other);
    return false;
  }
  if (!other.Merge(t)) {
    LogPrintf("Merge error %d", other.LastError);
    GlobalMsgBox().MessageOk(kTitle, "Merge error %d", other.LastError);
    Registry().Clear(other);
    return FailureExit();
  }
  const uint32_t number = other.head.TrnNo;
  other.Discard();
  t.SetTrnNo(number);
  if (!t.Load(0)) {
    LogPrintf("TranOpen error %d at 42", t.LastError);
    GlobalMsgBox().MessageOk(kTitle, "TranOpen error %d at 42", t.LastError);
    return FailureExit();
  }
  t.SetStarted(1);
  t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  KitchenSendNow(0);
  return TransferComplete(table, runMacro);
}

// The transfer of the open bill to another table: free target, new split of a busy one, or merge.
bool TransferBranch(const CurrentTableRecord& table, int openSplits, uint32_t mask, bool askTransfer,
                    bool runMacro) {
  CTransaction& t = CurrentTran();
  if (!(t.head.TblNo == 0 && openSplits == 0) && !FunctionAuthorised(359)) return false;
  if (askTransfer) {
    const bool ok = IniOr("TABLENAMEONRCT", 0) && !table.name.empty()
                        ? GlobalMsgBox().AskYesNo(kTitle, "Transfer trans to %s?", table.name.c_str())
                        : GlobalMsgBox().AskYesNo(kTitle, "Transfer trans to table %d?", static_cast<int>(table.number));
    if (!ok) return false;
  }
  if (openSplits == 0) return MoveStep(table, 0, runMacro);
  if (CRD_Control::TranIsBooked(t, true) || CRD_Control::TableInArea(table.number)) {
    GlobalMsgBox().MessageOk(kTitle, "Table %d is in use!", static_cast<int>(table.number));
    return false;
  }
  const int choice = GlobalMsgBox().AskChoice(kTitle, "New Split", "Merge", "Cancel", "%s", "Table in use!\nPlease choose");
  if (choice == 0) {
    const int split = Registry().NextFreeSplit(table.number);
    if (split < 0) {
      GlobalMsgBox().MessageOk(kTitle, "Error %d on 50 TranMove %d.%d", split, static_cast<int>(table.number), split);
      return false;
    }
    return MoveStep(table, split, runMacro);
  }
  if (choice == 1) return MergeStep(table, openSplits, mask, runMacro);
  return false;
}

// A table opened with no split open yet: with customers on and the customer question asked at table
// opening ("CUSTNAMES" not above 10), the sale's customer is the one preset, else the one picked.
void TableCustomerAsk() {
  if (!TableCustomerAsked()) return;
  PendingTranValues& p = PendingTran();
  CTransaction& t = CurrentTran();
  if (t.Started() && t.head.CustomerID) return;
  if (!p.customer) p.customer = static_cast<uint32_t>(CustomerPick());
  if (t.Started()) t.head.CustomerID = p.customer;
}

// Completion of an open: the table record, covers and the bill handed back to the registry.
bool OpenComplete(const CurrentTableRecord& table, bool runMacro, bool firstSplit) {
  CTransaction& t = CurrentTran();
  PendingTranValues& p = PendingTran();
  CurrentTable() = table;
  SaleValues& sale = SaleValuesGet();
  if (sale.tillCovers == 0 && t.Started()) sale.tillCovers = t.head.ncovers;
  if (sale.tillCovers == 0) {
    sale.tillCovers = TableCoversAsk(table);
    if (t.Started()) t.head.ncovers = static_cast<uint16_t>(sale.tillCovers);
  }
  if (firstSplit) TableCustomerAsk();
  if (t.Started()) {
    p.paymentProgress[0] = p.paymentProgress[1] = 0;
    t.head.OwnerTill = static_cast<uint32_t>(g_TillNo);
    t.Save();
    Registry().TranDispatch(t);
  }
  if (runMacro) RunTableNewMacro(table.number);
  return true;
}

// A split of the table that exists: taken over from its till, device or server when allowed.
bool OpenExisting(const CurrentTableRecord& table, const yqtrx_def& entry, int openSplits, bool runMacro) {
  CTransaction& t = CurrentTran();
  const CurrentServer server = CurrentServerGet();
  if (entry.TillActive != 0 && entry.TillActive != g_TillNo) {
    GlobalMsgBox().MessageOk(kTitle, "Table %s is open at till %d", TableSplitText(entry.TblNo, entry.Split).c_str(),
                             entry.TillActive);
    return false;
  }
  if (entry.ExtDevice != 0) {
    if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "Move from hand-held device OK?")) return false;
    if (!GetAuthorisingServer(39, nullptr, 0)) return false;
    LogPrintf("Table %d.%d moved from HH device %d", entry.TblNo, entry.Split, entry.ExtDevice);
  }
  brenlo::registry::yqtrx_def checked = entry;
  if (!EftPendingPaymentCheck(checked)) return false;
  if (entry.SrvNo != 0 && entry.SrvNo != server.number) {
    if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "Server change.\nTransfer OK")) {
      GlobalMsgBox().MessageOk(kTitle, "%s", "Table in use");
      return false;
    }
    if (!FunctionAuthorised(369)) return false;
  }
  ReleaseCurrentTran(true);
  ClearCurrentTran();
  if (!Registry().TranOpen(t, table.number, entry.Split, entry.SrvNo, false, true, false)) {
    const int error = RegError();
    LogPrintf("TranOpen error A %d %s %d %d %d", error, CTransaction::FormatTrnNo(entry.TrnNo).c_str(), static_cast<int>(table.number),
              entry.Split, openSplits);
    GlobalMsgBox().MessageOk(kTitle, "TranOpen error A %d %d %d %d", error, static_cast<int>(table.number), entry.Split, openSplits);
    return false;
  }
  // Training bills stay with training servers, and the other way round.
  if (t.Started() && t.IsTraining() != server.training) {
    GlobalMsgBox().MessageOk(kTitle, "%s",
                             t.IsTraining() ? "This is a training transaction.\nIt must stay with a training server"
                                            : "This is not a training transaction");
    Registry().RemoveTran(t);
    Registry().Clear(t);
    return false;
  }
  if (entry.SrvNo != server.number && !Registry().TranMove(t, table.number, entry.Split, server.number)) {
    const int error = RegError();
    LogPrintf("TranMove error C (%d) %d.%d %d %d", error, static_cast<int>(table.number), entry.Split, entry.SrvNo, server.number);
    GlobalMsgBox().MessageOk(kTitle, "TranMove error (%d) %d.%d %d %d", error, static_cast<int>(table.number), entry.Split, entry.SrvNo,
                             server.number);
    Registry().RemoveTran(t);
    Registry().Clear(t);
    return false;
  }
  t.head.ExtDevice = 0;
  EftTransactionOpened();
  PendingTranValues& p = PendingTran();
  SaleValuesGet().tillCovers = t.head.ncovers;
  Modes().reverse = (t.head.ModeFlags & trnflags::kReverse) != 0;
  if (t.head.StateFlags2 & kOptionVip) p.vip = true;
  p.customer = t.head.CustomerID;
  p.room = t.head.RoomID;
  const bool opened = OpenComplete(table, runMacro, false);
  if (opened) CardServerSaleResumed();
  return opened;
}

// carried: the file of an open bill taken to the table, which a walk-in's new bill takes in.
bool OpenNewSplit(const CurrentTableRecord& table, int split, int coversPreset, bool runMacro, bool firstSplit,
                  const std::string& carried = std::string()) {
  CTransaction& t = CurrentTran();
  SaleValuesGet().tillCovers = coversPreset;
  ClearCurrentTran();
  const int wanted = g_SplitOpenMode && split >= 0 ? split : -1;
  // A table of the reservation service's areas opened without a booking: the walk-in may take it over.
  if (CRD_Control::LinkOn()) {
    bool opened = false;
    if (!CRD_Control::WalkInEx(table.number, coversPreset, &opened, carried.empty() ? nullptr : carried.c_str()))
      return false;
    if (opened) {
      PendingTran().tableLimit = TableLimitOf(table);
      return OpenComplete(table, true, firstSplit);
    }
  }
  if (!Registry().TranOpen(t, table.number, wanted < 0 ? 0x8000 : wanted, CurrentServerGet().number, false, true,
                           false)) {
    LogPrintf("TranOpen error B %d %d", RegError(), static_cast<int>(table.number));
    GlobalMsgBox().MessageOk(kTitle, "TranOpen error B %d %d", RegError(), static_cast<int>(table.number));
    return false;
  }
  PendingTran().tableLimit = TableLimitOf(table);
  // A new table split: its customer's name, kept for the sale that begins on it.
  if (!t.Started()) CNAskName();
  (void)runMacro;
  return OpenComplete(table, true, firstSplit);
}

}  // namespace

namespace {
// The current sale, owned here and never destroyed at exit (threads may still read it then). A plain
// pointer (the trading screen asks for it before every input) that moves the sale stamp when another
// sale takes its place.
Stamped<CTransaction*>& Holder() {
  static Stamped<CTransaction*> tran{new CTransaction(1)};
  return tran;
}
}  // namespace

CTransaction& CurrentTran() { return *Holder(); }
void CurrentTranReset() {
  // The card driver's record lives in the sale it paid: the driver lets go of the sale before it goes,
  // else its next card check or payment would write into the freed sale.
  if (YQEft::Transaction() == Holder()) YQEft::SetTransaction(nullptr);
  CTransaction* next = new CTransaction(1);
  delete std::exchange(Holder(), next);
}
int CurrentTableNo() { return CurrentTable().number; }

CurrentTableRecord& CurrentTable() {
  static CurrentTableRecord table;
  return table;
}

PendingTranValues& PendingTran() {
  static PendingTranValues values;
  return values;
}

SplitPickMarker& SplitPicked() {
  static SplitPickMarker marker;
  return marker;
}

bool FunctionAuthorised(int function) {
  const InputEvent check{EventCode(40, 0), function, 0, 0};
  return CheckAuthorisation(check, nullptr, nullptr) != 0;
}

bool TranIsOpen() {
  const CTransaction& t = CurrentTran();
  return t.Started() && !(t.head.StateFlags & trnflags::kClosed) && t.head.SrvNo == CurrentServerNumber() &&
         t.head.TblNo == CurrentTable().number;
}

bool ClearCurrentTran() { return Registry().Clear(CurrentTran()); }

bool ReleaseCurrentTran(bool onlyIfAutoRelease) {
  g_BarTranNo = 0;
  CTransaction& t = CurrentTran();
  if (onlyIfAutoRelease && (!CfgTillOr("AutoRelease", 0) || !t.Started() || t.head.TblNo == 0 || t.IsTraining()))
    return false;
  if (!t.Started()) return false;
  t.head.SrvNo = 0;
  // The registry's clear saves and hands the bill back, so the audit does not dispatch it itself.
  brenlo::transaction::AuditTranItems(t, false);
  const bool result = ClearCurrentTran();
  PendingTran().vip = false;
  return result;
}

int TableIsAutoOnly(int table) {
  CTableAreas areas;
  const std::string sql =
      brenlo::text::Format("SELECT * FROM %s WHERE [TblnoLo]<=%d AND [TblnoHi]>=%d", "TableAreas", table, table);
  if (!areas.OpenGet(sql.c_str())) return 0;
  int autoOnly = 0;
  areas.GetField("AutoTabsOnly", autoOnly);
  return autoOnly ? 1 : 0;
}

void RunTableNewMacro(int table) {
  int macro = CYQUtil::TableAreaMacro(table);
  if (macro == 0) macro = IniOr("TABLENEWMACRO", 0);
  if (macro == 0) macro = CfgTillOr("TableNewMacro", 0);
  if (macro == 0) return;
  PostInputEventBytes(kClassMacro, macro & 0xFF, macro, 0, 0);
}

bool OpenTable(int table, int split, bool askTransfer, int coversPreset, bool allowAutoTable) {
  SplitPicked() = SplitPickMarker{};
  if (g_SplitOpenMode < 0) g_SplitOpenMode = IniOr("SPLITOPENMODE", 0);
  table &= 0xFFFF;
  const int mode = CfgTillOr("Mode", 2);
  if (table == 0 && mode == 3) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Table number not entered");
    return false;
  }
  const unsigned tblMin = static_cast<unsigned>(CfgTillOr("TblMin", 0));
  const unsigned tblMax = static_cast<unsigned>(CfgTillOr("TblMax", 9999));
  if (static_cast<unsigned>(table) < tblMin || static_cast<unsigned>(table) > tblMax) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Table number out of range");
    return false;
  }
  if (table == 0) return true;
  CurrentTableRecord record;
  if (!TableRecordLoad(table, record)) {
    GlobalMsgBox().MessageOk(kTitle, "Table number %d not found", table);
    return false;
  }
  if ((record.flags & TABLE_ACCOUNT) && !FunctionAuthorised(301)) return false;

  CTransaction& t = CurrentTran();
  Registry().RemoveTran(t);
  const bool open = TranIsOpen();
  uint32_t mask = 0;
  const int openSplits = Registry().GetTableSplits(0, table, mask);
  if (RegError() != 0) {
    LogPrintf("TranInfo error %d at 10", RegError());
    GlobalMsgBox().MessageOk(kTitle, "TranInfo error %d at 10\n", RegError());
    return false;
  }
  if (open && t.head.TblNo == table && openSplits < 2) return false;
  if (mode == 1) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "This till is for ${BAR1} use only!");
    return false;
  }
  if (mode == 4) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "This till is for CheckOut use only!");
    return false;
  }
  if (openSplits == 0 && !allowAutoTable && TableIsAutoOnly(table)) {
    GlobalMsgBox().MessageOk(kTitle, "Table %d is for auto-tables only!", table);
    return false;
  }
  const bool runMacro = openSplits == 0 && open && t.head.TblNo == 0;
  // An open bill without a booking taken to a free table of the reservation areas stays where it is:
  // the table opens as a walk-in whose new bill takes it in.
  std::string carried;
  if (open && t.head.TblNo != table && openSplits == 0 && CRD_Control::LinkOn() && !CRD_Control::TranIsBooked(t, true) &&
      CRD_Control::TableInArea(table)) {
    t.Save();
    carried = t.FileName();
  }
  if (open && t.head.TblNo != table && carried.empty())
    return TransferBranch(record, openSplits, mask, askTransfer, runMacro);

  if (openSplits >= 2 && split == -1) {
    int newChosen = 0;
    const int chosen = SplitSelect(static_cast<uint16_t>(mask), table, true, &newChosen);
    if (chosen < 0 && !newChosen) return false;
    SplitPicked() = SplitPickMarker{true, table};
    if (newChosen) return OpenNewSplit(record, -1, coversPreset, runMacro, false);
    split = chosen;
  }
  yqtrx_def entry;
  if (openSplits == 0) return OpenNewSplit(record, split, coversPreset, runMacro, true, carried);
  if (split >= 0 && g_SplitOpenMode && !Registry().FindTable(table, split, entry))
    return OpenNewSplit(record, split, coversPreset, runMacro, false);
  const bool found = split == -1 ? Registry().FindNextSplit(table, -1, entry) : Registry().FindTable(table, split, entry);
  if (!found) {
    LogPrintf("TranQry error %d %d %d %d", RegError(), table, split, openSplits);
    GlobalMsgBox().MessageOk(kTitle, "TranQry error %d %d %d %d", RegError(), table, split, openSplits);
    return false;
  }
  return OpenExisting(record, entry, openSplits, runMacro);
}

bool CreateTran() {
  const char* title = "${N} Create Transaction";
  CTransaction& t = CurrentTran();
  if (TranIsOpen()) {
    GlobalMsgBox().MessageOk(title, "%s", "Transaction is active");
    return false;
  }
  const CurrentServer server = CurrentServerGet();
  if (!t.IsAssigned() && CurrentTable().number == 0 && server.number) {
    // A sale before the server's bar transaction was opened at his logon (the product sale driven on
    // its own): the bar transaction of the current server begins here.
    t.SetTrnNo(0);
    t.head.Split = static_cast<uint16_t>(server.number);
    t.head.SrvNo = static_cast<uint16_t>(server.number);
    t.head.TillActive = static_cast<uint16_t>(g_TillNo);
  }
  if (!t.IsAssigned()) {
    LogPrintf("CreateTran: preload error");
    GlobalMsgBox().MessageOk(title, "%s", "Create transaction pre-load error");
    return false;
  }
  PendingTranValues& p = PendingTran();
  const SaleValues& sale = SaleValuesGet();
  t.head.Drawer = static_cast<uint16_t>(p.drawer);
  t.SetShift(p.shift ? p.shift : tranenv::CurrentShift());
  if (server.training) t.head.ModeFlags |= trnflags::kTraining;
  if (p.vip && !p.vipSingle) t.head.StateFlags2 |= kOptionVip;
  if (p.priceBand) t.head.PriceBand = static_cast<uint16_t>(p.priceBand);
  if (p.tableLimit) t.head.TableLimit = static_cast<uint16_t>(p.tableLimit);
  if (p.kitchenSuspended) t.head.StateFlags2 |= trnflags::kKitchenSuspended;
  p.kitchenSuspended = CfgTillOr("KPSuspendMode", 0) == 1;
  if (Modes().reverse) t.head.ModeFlags |= trnflags::kReverse;
  if (p.preOrder) t.head.ModeFlags |= trnflags::kTillWideFlag;
  t.head.PreOrderFloor = static_cast<uint16_t>(p.preOrderSlot);
  if (Modes().wastage) t.head.StateFlags |= trnflags::kWastage;
  if (g_NetSettings.barCovers) CoversCommand();   // the covers asked for every new transaction
  t.head.ncovers = static_cast<uint16_t>(sale.tillCovers);
  t.head.CustomerID = p.customer;
  t.head.RoomID = static_cast<uint16_t>(p.room);
  t.head.OwnerTill = static_cast<uint32_t>(g_TillNo);
  t.head.ReceiptMode = static_cast<uint8_t>(p.receiptMode);
  t.ResetWorkTable();   // a new sale takes the VAT rates of its own time
  CNTakeName(t);
  if (!t.Begin(1)) {
    LogPrintf("CreateTran: Create error %d", t.LastError);
    RecentEventsDump();
    GlobalMsgBox().MessageOk(title, "Create transaction error %d", t.LastError);
    return false;
  }
  t.SetMMTimePlans(g_TillNo);
  t.SetPromoTimePlans(g_TillNo);
  t.Gates().Merge(PendingGates());
  LoyaltyCardApply();   // the loyalty card read before the sale was open
  if (const int till = PrinterTillPreselectTake()) t.printerChoice.presetTill = till;
  Registry().TranDispatch(t);
  CNSave(t);
  brenlo::registry::TableStatesSet(t.head.TblNo, t.head.Split, 1, t.head.ncovers);
  TableCardBindPending(t.head.TblNo);
  return true;
}
