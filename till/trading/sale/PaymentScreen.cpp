#include "till/trading/sale/PaymentScreen.h"

#include <cctype>
#include <cmath>
#include <string>

#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/payments/Payments.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenServices.h"
#include "till/screen/ScreenState.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/Logon.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/PaymentCopy.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

const char* const kPayTitle = "${N} Payments";
constexpr double kEntryLimit = 9999999.99;
constexpr int kPayTypeDeposit = 8, kPayTypeVoucherText = 12, kPayTypePoints = 6;
constexpr uint16_t kCodeBill = 263, kCodeCurrency = 307, kCodeClearEntry = 341, kCodeUserProgram = 373;

// The transaction flags the screen reads that belong to card terminals and external payment links,
// none of which run on this till yet: a card payment is never in progress and nothing is requested.
bool CardPaymentInProgress(const CTransaction&) { return false; }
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
    if (p.pymtype == kPayTypePoints && CfgSysInt("LoyType") == 3) continue;
    return true;
  }
  return false;
}

void ShowPaymentList(int list) {
  if (CYQList2* keys = CYQList2::Get(list, nullptr, 1)) {
    keys->Display(-1);
    SetFunctionKeyList(list);
  }
}

// Cancel (1546): true when the screen ends back in trading.
bool CancelPayment(CTransaction& t) {
  if (ExternalPaymentMade(t)) {
    GlobalMsgBox().MessageOk(kPayTitle, "%s", "An external payment has been made. You must now complete payment");
    SaveAndDispatch(t);
    return false;
  }
  if (PaymentTakenToLose(t) &&
      !GlobalMsgBox().AskYesNo(kPayTitle, "%s", "A payment has been made and will be lost if you Exit\nContinue with Exit?"))
    return false;
  UndoPayment();
  PrepaymentPaymentsRemove(t);
  if (t.PaymentCount() == 0) TradingState = 2;
  SaveAndDispatch(t);
  return true;
}

}  // namespace

int PaymentStateAfterTender() {
  CTransaction& t = CurrentTran();
  bool settled = true;
  if (t.Started() && !(t.head.StateFlags & trnflags::kClosed))
    settled = (t.GetBalanceDue() == 0 && !SaleIni("ALLOWZEROPAY", 0)) || (t.head.StateFlags2 & trnflags::kCashedOff);
  if (settled && !CfgTillInt("StayDown")) return 0;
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
    if (doPaymentHeld(pre.PayMeth, 0, &pre, 0, 0)) {
      if (t.Started() && !(t.head.StateFlags & trnflags::kClosed)) SaveAndDispatch(t);
    } else {
      LogPrintf("DoTradingPay: Prepayment %d rejected (no.=%d type=%d depid=%d)", k + 1, pre.PayMeth + 1, pre.pymtype,
                static_cast<int>(pre.DepositID));
    }
  }
  return 1;
}

int CheckPaymentMethod(const InputEvent& event, int32_t amount, int purse, int cashSpread) {
  const int key = event.value ? event.value : EventLow(event.code);
  if (key == 0) return TradingState.load();
  CTransaction& t = CurrentTran();
  const int method = key - 1;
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
    tender = static_cast<int32_t>(std::llround(value * 100.0));
  }
  pad.Clear();
  NumEntryClear();
  doPaymentHeld(method, tender, nullptr, purse, cashSpread);
  RemovePayGuide();
  SaveAndDispatch(t);
  return PaymentStateAfterTender();
}

int RoomPostDeptInPay() {
  int dept = 0;
  if (IniGetInt(nullptr, "RCTSUPPRESS_ROOMPOSTDEPT", &dept) != 0 || dept == 0) return 0;
  CTransaction& t = CurrentTran();
  for (int i = 0; i < t.ItemCount(); ++i)
    if (t.GetItem(i)->dptno == dept) return 1;
  return 0;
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
  PayVatCreditsLoad();
  ShowPaymentList(list);
  ScreenSet().ApplyPaymentStyle();
  CPayDisplay& pay = TradingPayDisplay();
  pay.Show();
  CItemDisplay& items = TradingItemDisplay();
  ShowPanel("ITEMLIST1");
  ShowPanel("PAYPAN");
  items.RefreshAll();
  NumPad().Clear();
  LoadPaymentCopy();
  bool first = true;
  while (TradingState == 3 && !KWTouch().closing) {
    pay.Update(t);
    if (first) {
      first = false;
      if (t.PrepaymentCount() > 0) {
        if (DoTradingPay()) {
          TradingState = PaymentStateAfterTender();
          if (TradingState != 3) break;
        } else if (CancelPayment(t)) {
          TradingState = 2;
        }
        continue;
      }
    }
    ShowStatusPrompt(" Select key or Exit", 15);
    const InputEvent e = GetInputEvent();
    if (DBErrorCheck() || KWTouch().closing) break;
    if (e.code == 0) continue;
    ShowStatusPrompt("", 15);
    const int cls = EventClass(e.code);
    if (cls == kClassTimeout) continue;
    if (PaymentGate(e)) continue;
    if (!CheckAuthorisation(e, nullptr, nullptr)) continue;
    if (cls == kClassPayment) {
      TradingState = CheckPaymentMethod(e, 0, 0, 0);
      continue;
    }
    if (cls == kClassList) {
      MenuLists().Back(1);
      MenuLists().SelectByNo(e.value);
      continue;
    }
    if (cls == kClassKeyLock) {
      if (ExternalPaymentMade(t)) continue;
      UndoPayment();
      TradingState = 0;
      continue;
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
      case kCodeUserProgram: {
        const int number = NumPad().value;
        NumPad().Clear();
        RunUserProgram(number);
        break;
      }
      case kCodeBill:
      default:
        LogPrintf("PaymentScreen: code %d not available", e.code);
        GlobalMsgBox().MessageOk(kPayTitle, "%s", "Function not available");
        break;
    }
  }
  pay.Update(t);
  FreePaymentCopy();
  const int state = TradingState.load();
  if (state == 0) ServerLogon(0);
  else if (state == 1) CurrentTranReset();
  NumPad().Clear();
  ShowStatusPrompt("", 15);
  for (const char* panel : {"TABLESHOW", "TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT", "CUSTSHOW", "ITEMLIST1", "PAYPAN"})
    RemovePanel(panel);
  if (CYQList2* keys = CYQList2::Cached(list)) keys->Hide(0);
  SetFunctionKeyList(0);
  pay.Restore();
  MenuLists().BackToTop();
}
