#include "till/trading/sale/PaymentScreen.h"

#include <cctype>
#include <cmath>
#include <string>

#include "till/accounts/Bookings.h"
#include "till/accounts/DepositUse.h"
#include "till/trading/sale/BookingUse.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/interfaces/Reservation.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/payments/Payments.h"
#include "till/registry/MessageControl.h"
#include "till/registry/RegistryEntry.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenServices.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/Customers.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/FurtherCommands.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/Logon.h"
#include "till/trading/Warnings.h"
#include "till/dialogs/DepositList.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/PrintKeys.h"
#include "till/trading/RemoteDisplay.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/PriceBands.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/trading/sale/SplitPayState.h"
#include "till/trading/sale/PromoApply.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

const char* const kPayTitle = "${N} Payments";
constexpr double kEntryLimit = 9999999.99;
constexpr int kPayTypeDeposit = 8, kPayTypeVoucherText = 12, kPayTypePoints = 6;
constexpr uint16_t kCodeBill = 263, kCodeCurrency = 307, kCodeSubtotalPromo = 313, kCodeEftForceOnline = 335,
                   kCodeClearEntry = 341, kCodeDeposits = 366, kCodeUserProgram = 373, kCodeCustomers = 387;
// The control key that runs the offers over the bill again.
constexpr uint16_t kCodeMixMatchRun = static_cast<uint16_t>(kClassControl << 8 | 80);

// A card payment pending at the terminal, or the bill lodged at the payment system's own terminals (the
// bill-reference driver's monitor settles it); the external payment links that request a payment do not
// run on this till, so nothing is ever requested.
bool CardPaymentInProgress(const CTransaction& t) {
  return (t.head.StateFlags & (trnflags::kPaymentPending | brenlo::registry::regflags::kLodged)) != 0;
}
bool PaymentRequested(const CTransaction&) { return false; }
bool ExternalPaymentMade(const CTransaction& t) { return (t.head.StateFlags2 & trnflags::kExtPayDone) != 0; }

void SaveAndDispatch(CTransaction& t) {
  if (!t.Started()) return;
  t.Save(0);
  if (t.head.StateFlags & trnflags::kClosed) return;
  if (auto dispatch = brenlo::transaction::TranHooks().tranDispatch) dispatch(t);
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A payment that already stands for a prepayment: the same deposit, or the same voucher text.
bool PrepaymentTaken(CTransaction& t, const payment3_def& pre) {
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    if (pre.pymtype == kPayTypeDeposit && p.pymtype == kPayTypeDeposit && p.DepositID == pre.DepositID) return true;
    if (pre.pymtype == kPayTypeVoucherText && p.pymtype == kPayTypeVoucherText &&
        SameText(FixedGet(p.Text), FixedGet(pre.Text)))
      return true;
  }
  return false;
}

// A payment other than a deposit prepayment (points payments count only outside loyalty).
bool PaymentTakenToLose(CTransaction& t) {
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    if (p.pymtype == kPayTypeDeposit && p.DepositID) continue;
    // Points of the card server and staff credit are not lost: the undo gives the credit back.
    if (p.pymtype == kPayTypePoints && (CfgSysInt("LoyType") == 3 || TranLoyaltyFlagsSet(t))) continue;
    return true;
  }
  return false;
}

// While a card payment is at the terminal its driver writes the transaction file: a file whose payment
// count moved is taken in, and the state follows what the payments settled.
void CardPaymentPoll(CTransaction& t) {
  if (!CardPaymentInProgress(t) || t.FileName().empty()) return;
  CTransaction stored;
  if (!stored.LoadFrom(t.FileName(), 1) || stored.head.npayms == t.PaymentCount()) return;
  if (!t.Load(0)) {
    LogPrintf("PaymentScreen: transaction %s not reloaded", CTransaction::FormatTrnNo(t.head.TrnNo).c_str());
    return;
  }
  TradingItemDisplay().RefreshAll();
  TradingState = PaymentStateAfterTender();
}

// The billboard's picture is repainted on the screen's time-outs while one is configured.
bool BillboardRuns() {
  const int billboard = IniOr("BILLBOARD", 0);
  return billboard > 0 && billboard <= 9;
}

// Cancel (1546): true when the screen ends back in trading. A card payment still at the terminal is
// stopped first; when the operator keeps it there the server leaves the screen (state 0).
bool CancelPayment(CTransaction& t) {
  if (ExternalPaymentMade(t)) {
    GlobalMsgBox().MessageOk(kPayTitle, "%s", "An external payment has been made. You must now complete payment");
    SaveAndDispatch(t);
    return false;
  }
  if (CardPaymentInProgress(t)) {
    if (!GlobalMsgBox().AskYesNo(kPayTitle, "%s", "Stop Payments and return to Trading?") ||
        !StopLodgedCardPayments(t)) {
      TradingState = 0;
      return false;
    }
    t.head.StateFlags &= static_cast<uint16_t>(~(trnflags::kPaymentPending | brenlo::registry::regflags::kLodged));
  }
  if (PaymentTakenToLose(t) &&
      !GlobalMsgBox().AskYesNo(kPayTitle, "%s", "A payment has been made and will be lost if you Exit\nContinue with Exit?"))
    return false;
  UndoPayment();
  PrepaymentPaymentsRemove(t);
  if (t.PaymentCount() == 0) {
    TradingState = 2;
    // The server's time-out cancelled the payment: trading then logs him off as well.
    if (KWTouch().source == kSrcServerTimeout) KWTouch().pendingKeyCode = kCodeServerNo;
  }
  SaveAndDispatch(t);
  return true;
}

// A deposit prepayment whose deposit can no longer be used goes, with the first live line of that
// deposit; true when it went.
bool DepositPrepaymentDropped(CTransaction& t, int k) {
  const payment3_def pre = *t.GetPrepayment(k);
  std::string reason;
  if (DepositAvailable(pre.DepositID, &reason)) return false;
  LogPrintf("dtHandlePrepays: %s", reason.c_str());
  GlobalMsgBox().MessageOk(kPayTitle, "%s", reason.c_str());
  if (!t.RemovePrepayment(k)) return false;
  LogPrintf("dtHandlePrepays: Deposit prepayment %d removed from tran %08x", static_cast<int>(pre.DepositID),
            static_cast<unsigned>(t.head.TrnNo));
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (IsVoid(it) || it.PluID != syspl::kDeposit || it.DepositID != pre.DepositID) continue;
    t.RemoveItem(i);
    break;
  }
  t.RecalcTotals();
  SaveAndDispatch(t);
  return true;
}

}  // namespace

int PaymentStateAfterTender() {
  CTransaction& t = CurrentTran();
  if (t.Started() && t.CloseRefused()) {
    // Paid, but its close was not saved: the bill stays here, open, until a close can be saved.
    GlobalMsgBox().MessageOk(kPayTitle, "%s",
                             "The sale could not be saved (the disk may be full): it is not closed.\n"
                             "Press a payment key to close it again.");
    return TradingState.load();
  }
  bool settled = true;
  if (t.Started() && !(t.head.StateFlags & trnflags::kClosed))
    settled = (t.GetBalanceDue() == 0 && !SaleIni("ALLOWZEROPAY", 0)) || (t.head.StateFlags2 & trnflags::kCashedOff);
  if (settled && !CfgTillInt("StayDown") && SplitPayStateGet() != kSplitPaying) return 0;
  if (PaymentRequested(t) || CardPaymentInProgress(t)) return 0;
  return settled ? 1 : TradingState.load();
}

int TradingStateAfterCommand() {
  const int state = TradingState.load();
  if ((state != 1 && state != 2) || !TranIsOpen()) return state;
  CTransaction& t = CurrentTran();
  if (t.PaymentCount() == 0 && !PaymentRequested(t) && !CardPaymentInProgress(t)) return state;
  TradingItemDisplay().Refresh();
  return 3;
}

int PrepaymentPaymentsRemove(CTransaction& t) {
  int removed = 0;
  for (int k = 0; k < t.PrepaymentCount(); ++k) {
    const uint32_t deposit = t.GetPrepayment(k)->DepositID;
    for (int i = t.PaymentCount() - 1; i >= 0; --i) {
      const payment3_def& p = *t.GetPayment(i);
      if (p.pymtype == kPayTypeDeposit && p.DepositID == deposit && t.RemovePayment(i)) removed = 1;
    }
  }
  return removed;
}

int DoTradingPay() {
  CTransaction& t = CurrentTran();
  if (t.PrepaymentCount() == 0) return 1;
  int64_t rest = t.GetBalanceDue();
  for (int k = 0; k < t.PrepaymentCount() && rest > 0; ++k) rest -= t.GetPrepayment(k)->Amount;
  if (rest <= 0 && SaleIni("PREPAYCOMPLETEQUERY", 1) &&
      !GlobalMsgBox().AskYesNo(kPayTitle, "%s", "No further payments required\nProceed?"))
    return 0;
  for (int k = 0; k < t.PrepaymentCount(); ++k) {
    const payment3_def pre = *t.GetPrepayment(k);
    if (PrepaymentTaken(t, pre)) continue;
    if (pre.pymtype == kPayTypeDeposit && pre.DepositID && DepositPrepaymentDropped(t, k)) {
      --k;   // the next prepayment takes the removed one's place
      continue;
    }
    if (doPaymentHeld(pre.PayMeth, 0, &pre, 0, 0)) {
      if (t.Started() && !(t.head.StateFlags & trnflags::kClosed)) SaveAndDispatch(t);
    } else {
      LogPrintf("DoTradingPay: Prepayment %d rejected (no.=%d type=%d depid=%d)", k + 1, pre.PayMeth + 1, pre.pymtype,
                static_cast<int>(pre.DepositID));
    }
  }
  return 1;
}

void ShowPaymentList(int list) {
  if (CYQList2* keys = CYQList2::Get(list, nullptr, 1)) {
    keys->Display(-1);
    SetFunctionKeyList(list);
  }
}

int CheckPaymentMethod(const InputEvent& event, int32_t amount, int purse, int cashSpread) {
  const int key = event.value ? event.value : EventLow(event.code);
  if (key == 0) return TradingState.load();
  CTransaction& t = CurrentTran();
  // A paid bill whose close was refused takes no further payment: the key closes it again.
  if (t.Started() && t.CloseRefused()) {
    t.Close();
    return PaymentStateAfterTender();
  }
  const int method = key - 1;
  if (t.Started() && !LoyaltyPaymentAllowed(t, key)) {
    NumPad().Clear();
    return TradingState.load();
  }
  if (!PaymentRequested(t)) {
    PayGuideMethodSet(method);
    PayGuideShow();
  }
  int32_t tender = amount;
  CNumPad& pad = NumPad();
  if (tender == 0 && !pad.text.empty()) {
    double value = pad.number;
    if (value > kEntryLimit) value = kEntryLimit;
    if (value < -kEntryLimit) value = -kEntryLimit;
    tender = TypedPence(value);
  }
  pad.Clear();
  NumEntryClear();
  doPaymentHeld(method, tender, nullptr, purse, cashSpread);
  RemovePayGuide();
  SaveAndDispatch(t);
  WarningShow("${N} Payment");
  // A table bill whose payment goes on at the terminal goes back to the tables while the till stays
  // down or a split is being paid.
  const bool paying = SplitPayStateGet() == kSplitPaying;
  int state = 0;
  if ((CardPaymentInProgress(t) || PaymentRequested(t)) && t.head.TblNo && (CfgTillInt("StayDown") || paying))
    state = 1;
  else
    state = PaymentStateAfterTender();
  if (paying && (!t.Started() || (t.head.StateFlags & trnflags::kClosed))) SplitPayStateSet(kSplitFinished, SplitPayTable());
  if (state == 0) LastTableForget();
  return state;
}

int RoomPostDeptInPay() {
  int dept = 0;
  if (IniGetInt(nullptr, "RCTSUPPRESS_ROOMPOSTDEPT", &dept) != 0 || dept == 0) return 0;
  CTransaction& t = CurrentTran();
  for (int i = 0; i < t.ItemCount(); ++i)
    if (t.GetItem(i)->dptno == dept) return 1;
  return 0;
}

void PaymentScreenCommand(const InputEvent& e) {
  CTransaction& t = CurrentTran();
  const int cls = EventClass(e.code);
  if (cls == kClassPayment) {
    TradingState = CheckPaymentMethod(e, 0, 0, 0);
    return;
  }
  if (cls == kClassList) {
    MenuLists().Back(1);
    MenuLists().SelectByNo(e.value);
    return;
  }
  if (cls == kClassKeyLock) {
    if (ExternalPaymentMade(t)) return;
    UndoPayment();
    TradingState = 0;
    return;
  }
  if (FurtherKeyCommand(e, true)) return;
  if (e.code == kCodeMixMatchRun) {
    if (TranIsOpen()) {
      RunMixMatch(t, 0, 0);
      TradingItemDisplay().Refresh();
    }
    return;
  }
  switch (e.code) {
    case kCodeCancel:
      if (CancelPayment(t)) TradingState = 2;
      break;
    case kCodeClearEntry:
      NumPad().Clear();
      break;
    case kCodeCurrency:
      break;
    case kCodeSubtotalPromo:
      PromoCurrentSet(NumPad().value);
      NumPad().Clear();
      ApplySubtotalPromo();
      TradingItemDisplay().Refresh();
      RemoteDisplay().Update(CRemoteDisplay::kSubtotal, 0);
      SaveAndDispatch(t);
      break;
    case kCodeUserProgram: {
      const int number = NumPad().value;
      NumPad().Clear();
      RunUserProgram(number);
      break;
    }
    case kCodeEftForceOnline:
      ToggleEftForceOnline();
      break;
    case kCodeBill:
      RunBillProgram();
      break;
    case kCodeMsgView:
      brenlo::registry::MessageControl().ShowViewer();
      break;
    case kCodeMsgEntry:
      brenlo::registry::MessageControl().EnterMessage();
      break;
    case kCodeCardSwipe:
      if (CustomerCardSwipe()) TradingItemDisplay().RefreshAll();
      break;
    case kCodeDeposits: {
      const int number = NumPad().value;
      NumPad().Clear();
      DepositsMenu(number);
      break;
    }
    case kCodeCustomers:
      if (CustomersEnabled()) {
        CustomersCommand();
        break;
      }
      [[fallthrough]];
    default:
      LogPrintf("PaymentScreen: code %d not available", e.code);
      GlobalMsgBox().MessageOk(kPayTitle, "%s", "Function not available");
      break;
  }
}

void PaymentScreen() {
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "FUNCBOT", "TABLESHOW"}) ShowPanel(panel);
  CYQList2::BuildProxyList();
  const int list = ScreenSet().PaymentList();
  if (!list || !TranIsOpen()) {
    LogPrintf("PaymentScreen: %s", list ? "no open transaction" : "the screen mode has no payment list");
    TradingState = 2;
    return;
  }
  CTransaction& t = CurrentTran();
  if (t.head.TblNo && (t.head.ModeFlags & trnflags::kFromSplit)) SplitPayStateSet(kSplitPaying, t.head.TblNo);
  PayVatCreditsLoad();
  ShowPaymentList(list);
  ScreenSet().ApplyPaymentStyle();
  CPayDisplay& pay = TradingPayDisplay();
  pay.Show();
  CItemDisplay& items = TradingItemDisplay();
  ShowPanel("ITEMLIST1");
  ShowPanel("PAYPAN");
  ReservationBooking booking;
  if (DispatchOptionsGet().accountsEnable || CRD_Control::TranBooking(CurrentTran(), &booking)) ShowPanel("CUSTSHOW");
  CustomerShow(true, true);
  items.RefreshAll();
  RemoteDisplay().Update(CRemoteDisplay::kSubtotal, 0);
  NumPad().Clear();
  LoadPaymentCopy();
  bool first = true;
  bool repaint = BillboardRuns();
  while (TradingState == 3 && !KWTouch().closing) {
    CustomerShow(false, true);
    pay.Update(t);
    if (first) {
      first = false;
      if (t.PrepaymentCount() > 0) {
        if (DoTradingPay()) {
          if ((CardPaymentInProgress(t) || PaymentRequested(t)) && t.head.TblNo && CfgTillInt("StayDown"))
            TradingState = 1;
          else
            TradingState = PaymentStateAfterTender();
          if (TradingState != 3) break;
        } else if (CancelPayment(t)) {
          TradingState = 2;
        }
        continue;
      }
    }
    ShowStatusPrompt(" Select key or Exit", 15);
    // A card payment at the terminal is watched twice a second; the billboard gets one early
    // time-out to be painted.
    if (CardPaymentInProgress(t)) TickSetWait(500);
    else if (repaint) TickSetWait(100);
    repaint = false;
    const InputEvent e = GetInputEvent();
    if (KWTouch().closing) break;
    if (e.code && !BillLockGate(e.code, false)) continue;
    if (DBErrorCheck()) break;
    if (e.code == 0) continue;
    ShowStatusPrompt("", 15);
    const int cls = EventClass(e.code);
    if (cls == kClassTimeout) {
      CardPaymentPoll(t);
      continue;
    }
    if (PaymentGate(e)) continue;
    if (!CheckAuthorisation(e, nullptr, nullptr)) continue;
    PaymentScreenCommand(e);
  }
  ClearInputTimeout();
  pay.Update(t);
  FreePaymentCopy();
  int state = TradingState.load();
  // A split taken back to trading is no longer being paid.
  if (state == 2 && SplitPayStateGet() == kSplitPaying) SplitPayStateSet(kSplitNone, 0);
  if (BookingManagerActive()) {
    // Back to the booking manager: the booking counts as paid unless the bill went back to trading or
    // still owes something.
    const bool owes = t.Started() && (t.head.StateFlags & trnflags::kClosed) && t.GetBalanceDue() > 0;
    BookingsPaymentReturn(state != 2 && !owes);
    TradingState = state = 2;
    EntryStateReset();
  } else if (state == 0) {
    ServerLogon(0);
  } else if (state == 1) {
    t.Discard();
    CurrentTranReset();
    EntryStateReset();
  }
  // Leaving for the logon screen or the next table: nothing of this bill's table, customer or room
  // carries over.
  if (state != 2) {
    CurrentTable() = CurrentTableRecord{};
    PendingTran().customer = 0;
    PendingTran().customerName.clear();
    PendingTran().room = 0;
  }
  NumPad().Clear();
  ShowStatusPrompt("", 15);
  for (const char* panel : {"TABLESHOW", "TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT", "CUSTSHOW", "ITEMLIST1", "PAYPAN"})
    RemovePanel(panel);
  if (CYQList2* keys = CYQList2::Cached(list)) keys->Hide(0);
  SetFunctionKeyList(0);
  pay.Restore();
  MenuLists().BackToTop();
}
