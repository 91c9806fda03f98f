#include "till/trading/sale/Subtotal.h"

#include <cstring>
#include <string>

#include "db/records/SettingsRecords.h"
#include "till/accounts/Deposits.h"
#include "till/base/Audit.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/payments/BatchFile.h"
#include "till/payments/Payments.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/SettingReads.h"
#include "till/trading/Logon.h"
#include "till/dialogs/DepositDialog.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LoyaltySteps.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/trading/sale/PriceBands.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/SubtotalServices.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"

namespace {

// An e-mail address was taken for the transaction at its subtotal.
bool g_EmailTaken = false;
uint32_t g_EmailTran = 0;

// The tables whose group's lead is `lead`, the lead among them.
int GroupMemberCount(int lead) {
  int count = 0;
  bool more = true;
  for (int from = 1; more;) {
    const auto groups = brenlo::registry::Registry().ListGroups(500, from, false, more);
    if (groups.empty()) break;
    for (const auto& g : groups)
      if (g.group == lead) ++count;
    from = groups.back().table + 1;
  }
  return count;
}

}  // namespace

bool TableGroupSubtotalCheck(const CTransaction& t) {
  const int table = t.head.TblNo, lead = t.head.RegWord;
  if (table == 0 || lead == 0) return true;
  if (lead == table && GroupMemberCount(lead) > 1) {
    GlobalMsgBox().MessageOk("Subtotal", "Table %d is lead table\nPay other tables first\nor change lead table", table);
    return false;
  }
  return GlobalMsgBox().AskYesNo("Subtotal",
                                 "Table %d is in a group\n(lead table %d)\nDo you want to proceed to pay off this "
                                 "table\nalone, without the group?",
                                 table, lead);
}

int SubtotalToPayment() {
  const int state = TradingState.load();
  if (!TranIsOpen()) {
    GlobalMsgBox().MessageOk("Subtotal", "%s", "Transaction not active");
    return state;
  }
  CTransaction& t = CurrentTran();
  if (t.head.TrnNo != g_EmailTran) g_EmailTaken = false;
  g_EmailTran = t.head.TrnNo;
  // The loyalty card asked for once; with one the subtotal runs again.
  if (LoyaltySubtotalCardAsk(t)) return state;
  if (t.IsTopUp() && !(t.member.Flags & loycardflags::kAccepted)) {
    GlobalMsgBox().MessageOk("${N} Loyalty", "%s", "You must have a Loyalty ID for a top-up");
    return state;
  }
  // The orders waiting for the kitchen go before the promotions are worked out (a hold ends here); then
  // the offers and the subtotal promotions are brought up to date with every line of the sale.
  const int emailMode = DispatchOptionsGet().subtotEmailEntry;
  if (emailMode == 2 || (emailMode == 1 && !g_EmailTaken)) g_EmailTaken = EmailEntry(t) != 0;
  // The card server hears of the sale's items and answers with the card's bonuses for them.
  if (CBR_Control::Enabled() && BRCardAttached(t)) {
    const CBR_Card card = BRCardOf(t.member);
    const int enquired = CBR_Control::Current().UIDoEnqcrd(std::string(card.cardNumber, strnlen(card.cardNumber, sizeof card.cardNumber)), t.member, &t);
    WaitInputTimeout(100);
    if (enquired) CBR_Control::ApplyBonuses(t);
  }
  KitchenSuspend(false);
  KitchenSendNow(0);
  RunMixMatch(t, 0, 0);
  t.RecalcPromos();
  ModifierSelect(0);
  g_TradingQuantity = 1.0;
  SaleValuesGet().refundMode = 0;
  if (!TableGroupSubtotalCheck(t)) return state;
  LoyaltySubtotalPromotions(t);   // a loyalty scheme's subtotal promotions
  // The card's discount and its promotion codes come last, on the sale as it now stands.
  if (CBR_Control::Enabled() && TranIsOpen() && BRCardAttached(t)) {
    CBR_Control::DiscountPercentDo(t);
    CBR_Control::DiscountPromoDo(t);
  }
  t.RecalcTotals();
  // The bill of a table printed at subtotal, once.
  if (t.head.TblNo && CfgTillOr("SubTotBill", 0) && !(t.head.StateFlags & trnflags::kBillPrinted)) PrintBill(t);
  const int32_t finalTotal = t.head.TotValue;
  if (finalTotal != 0 || SaleIni("ALLOWZEROPAY", 0)) {
    Audit(5, static_cast<int>(t.head.TblNo), static_cast<int>(t.head.SrvNo), finalTotal / 100.0);
    return 3;
  }
  const int answer = GlobalMsgBox().AskChoice("Subtotal", "OK", nullptr, "Cancel", "%s", "The total amount is zero");
  if (answer == 0) {
    Audit(5, static_cast<int>(t.head.TblNo), static_cast<int>(t.head.SrvNo), 0.0);
    ZeroTransactionClose();
    ServerLogon(0);
    return 0;
  }
  UndoPayment();
  return state;
}

void ToggleRefundMode() {
  SaleValues& v = SaleValuesGet();
  if (v.refundMode) {
    v.refundMode = 0;
    v.refundServer = 0;
    return;
  }
  if (v.preOrderMode) {
    GlobalMsgBox().MessageOk("${N} warning", "%s", "No refunds when pre-ordering");
    return;
  }
  if (TranIsOpen() && (CurrentTran().head.StateFlags & trnflags::kPaidInOut)) {
    GlobalMsgBox().MessageOk("${N} Refund", "%s", "Not permitted with paid in/out transaction");
    return;
  }
  v.refundMode = 1;
  v.refundServer = g_AuthorisingServer ? g_AuthorisingServer : CurrentServerGet().number;
}

int DepositPrepayment() {
  if (CurrentTableNo() == 0) {
    GlobalMsgBox().MessageOk("${N} Payment", "%s", "Deposit prepayment not\nallowed at ${BAR1}!");
    return 0;
  }
  if (!DepositsAllowed(false)) return 0;
  if (!TranIsOpen() && !CreateTran()) return 0;
  // The deposit is chosen as for a payment, but taken only as a prepayment of the bill: not held.
  int32_t value = 0, deposit = 0;
  if (!DepositReserveForPayment(value, deposit)) return 0;
  CDepositControl::Release(deposit);
  CTransaction& t = CurrentTran();
  if (DepositPrepaymentExists(static_cast<uint32_t>(deposit), t)) {
    GlobalMsgBox().MessageOk("${N} Payment", "Deposit %d has already been assigned to this transaction", deposit);
    return 0;
  }
  const int added = DepositPrepaymentAdd(static_cast<uint32_t>(deposit), value, t, false);
  if (added) {
    t.RecalcTotals();
    t.Save();
  }
  return added;
}

int CoversCommand() {
  const int covers = CoversEnter(false);
  if (covers < 0) return 0;
  SaleValues& v = SaleValuesGet();
  v.tillCovers = covers;
  if (!TranIsOpen()) return 1;
  CTransaction& t = CurrentTran();
  t.head.ncovers = static_cast<uint16_t>(covers);
  bool changed = false;
  for (int i = 0; i < t.ItemCount(); ++i) {
    item5_def& it = *t.GetItem(i);
    if (IsVoid(it) || !(it.PromoFlags & salebits::kOptionAutoQuantity)) continue;
    if (it.PluFlags & (itemflags::kTiedLine | itemflags::kLinkTypeMask)) continue;
    if (it.ItemFlags & itemflags::kPriceByHand) continue;
    if (it.Quantity == static_cast<float>(covers)) continue;
    it.Quantity = it.QuantityOriginal = static_cast<float>(covers);
    it.Amount = it.Price * covers;
    it.ItemFlags |= itemflags::kChanged;
    changed = true;
  }
  if (changed) t.RecalcTotals();
  brenlo::registry::TableStatesSet(t.head.TblNo, t.head.Split, 1, covers);
  TradingItemDisplay().Refresh();
  return 1;
}

int RunUserProgram(int number) {
  const char* title = "${N} Execute";
  if (number <= 0) number = 1;
  CSysValue row;
  if (!row.Equ("USERMENU", number - 1)) {
    GlobalMsgBox().MessageOk(title, "User program %d not configured", number);
    return 0;
  }
  const double where = row.m_Rec.fValue;
  const bool master = g_IsMaster != 0;
  if ((master && !(where > 1)) || (!master && !(where > 0.01 && where < 2))) {
    GlobalMsgBox().MessageOk(title, "Program not configured\nfor %s till", master ? "Master" : "Slave");
    return 0;
  }
  const std::string& text = row.m_Rec.sValue;
  const size_t from = row.m_Rec.iValue > 0 ? static_cast<size_t>(row.m_Rec.iValue) : 0;
  // Started as the management functions start programs: an argument vector, never a shell.
  if (!ProgramStart(from < text.size() ? text.c_str() + from : "")) {
    LogPrintf("RunUserProgram: %d not started", number);
    GlobalMsgBox().MessageOk(title, "%s", "Program start failed");
    return 0;
  }
  return 1;
}
