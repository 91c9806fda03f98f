// Payments of a transaction: tenders under the method's rules, payments of card terminals and
// loyalty systems, the pending card payment, reversal, and authorisation events.
#include <ctime>

#include "db/records/SalesRuleRecords.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

// OVERTENDEROLDMODE: an over-tender with change always records the balance as the amount.
bool OverTenderOldMode() { return TranSettingsGet().overTenderOldMode; }

// The value starts at 0, so a column that GetField leaves untouched counts as 0, which AddPayment
// takes as "no" for its yes/no columns.
int PayMethField(CPayMeth& meth, const char* column) {
  int v = 0;
  meth.GetField(column, v);
  return v;
}

// The hook gets the index of the last stored payment. A training sale stores none, so with an
// empty list the index is -1.
void RefreshPaymentDisplay(CTransaction& tran) {
  auto& hooks = brenlo::transaction::TranHooks();
  if (hooks.paymentDisplayRefresh)
    hooks.paymentDisplayRefresh(tran, tran.PaymentCount() - 1);
  else
    brenlo::transaction::TranServiceMissing("CPayDisplay::Show");
}

}  // namespace

// Both ways of adding a payment ask this before they touch the balance or the state flags, so a
// full list leaves the bill as it was. Training passes because StorePayment keeps nothing then.
bool CTransaction::PaymentRoom() {
  if (IsTraining() || PaymentCount() < kMaxPayments) return true;
  LastError = trnerr::kListFull;
  LastErrorText = "Too many payments";
  return false;
}

bool CTransaction::StorePayment(const payment3_def& p) {
  if (IsTraining()) return true;   // a training sale settles without storing its payments
  if (PaymentCount() >= kMaxPayments) {
    LastError = trnerr::kListFull;
    return false;
  }
  // The count in the head must follow the list: ReversePayment checks an index against both.
  payms_.push_back(p);
  head.npayms = static_cast<uint16_t>(payms_.size());
  return true;
}

bool CTransaction::AddPayment(int method, int32_t tender, int32_t gratuity, int closeOnly) {
  payment3_def p;
  // Callers count methods from 1, the record from 0: method 1 is stored as 0, and the lookup in
  // the other overload adds the 1 again.
  p.PayMeth = static_cast<uint16_t>(method - 1);
  p.Tender = tender;
  p.Gratuity = gratuity;
  return AddPayment(p, closeOnly);
}

bool CTransaction::AddPayment(const payment3_def& filled, int closeOnly) {
  LastError = 0;
  // A payment that cannot be stored must not settle, finalise or close the bill.
  if (!PaymentRoom()) return false;
  // The balance is taken from TotValue, so the totals must be current first. A total of 2500 with
  // one payment of 1000 leaves 1500.
  RecalcTotals();
  int64_t balance = head.TotValue;
  for (const payment3_def& q : payms_) balance -= q.Amount;

  payment3_def p = filled;
  // Only Tender and Gratuity count as input; the split into amount, surplus, change and cashback
  // is worked out anew, whatever the caller filled in.
  p.Amount = p.Surplus = p.Change = p.Cashback = 0;
  const int32_t tender = p.Tender, gratuity = p.Gratuity;
  CPayMeth meth;
  const bool exists = meth.Equ(p.PayMeth + 1) != 0;
  int paymentType = 0;
  bool overTender = false, change = false;
  if (exists) {
    paymentType = PayMethField(meth, "PaymentType");
    p.pymtype = static_cast<int16_t>(paymentType);
    if (PayMethField(meth, "WithCashLimitDrawer"))
      p.PayFlags |= payflags::kCashLimitDrawer;
    else
      p.PayFlags &= static_cast<uint16_t>(~payflags::kCashLimitDrawer);
    overTender = (meth.m_Rec.Flags & PYM_OVERTENDER) != 0;
    change = (meth.m_Rec.Flags & PYM_CHANGE) != 0;
  } else {
    LogPrintf("CTransaction::AddPayment trnno=%08x unknown payment method %d", head.TrnNo, p.PayMeth + 1);
  }

  // Worked in 64 bits so that the difference of two large values cannot overflow. A tender of 2000
  // on a balance of 1500 gives 500 over.
  const int64_t over = int64_t{tender} - balance;
  int64_t remaining = 0;
  if (over <= 0) {
    p.Amount = tender;
    // The gratuity comes out of the tender, so it keeps the bill open by that much: 1500 tendered
    // on 1500 with a gratuity of 100 leaves 100 to pay.
    remaining = balance - tender + gratuity;
  } else if (exists && overTender && !change) {
    // Without change the whole tender is the amount: 2000 on 1500 with a gratuity of 200 records
    // 2000 and a surplus of 300.
    p.Amount = tender;
    p.Surplus = static_cast<int32_t>(over - gratuity);
  } else if (exists && overTender && change && !OverTenderOldMode()) {
    // Payment type 0 records the balance, other types the full tender. For 2000 on 1500 with a
    // gratuity of 200 that is 1500 or 2000, with a change of 300 either way.
    p.Amount = paymentType != 0 ? tender : static_cast<int32_t>(balance);
    p.Change = static_cast<int32_t>(over - gratuity);
  } else {
    // Unknown methods, methods that do not allow an over-tender and the old mode end here: the
    // balance is the amount and the rest is change.
    p.Amount = static_cast<int32_t>(balance);
    p.Change = static_cast<int32_t>(over - gratuity);
  }
  if (paymentType == payflags::kTypeCashback && exists && PayMethField(meth, "ChangeAsCashback")) {
    p.Cashback = p.Change;
    p.Change = 0;
  }
  // A fresh payment is stamped now; one taken over from another bill keeps its own stamps.
  if (p.DateTime == 0) {
    p.TillNo = head.TillActive;
    p.PaySrvNo = static_cast<int16_t>(head.SrvNo);
    p.ShiftID = static_cast<uint16_t>(tranenv::CurrentShift());
    p.DrawerID = head.PayDrawer;
    p.DateTime = tranenv::Now();
  }

  // The result can be ignored, since PaymentRoom has already passed. In training nothing is
  // stored, yet the steps below still settle the sale.
  StorePayment(p);
  if (remaining <= 0) {
    head.StateFlags2 |= trnflags::kCashedOff;
    head.DateTimeEnd = tranenv::Now();
    // Closing only skips both the loyalty queue and Finalize.
    if (closeOnly) {
      Close();
    } else {
      const int loyType = CfgSysInt("LoyType");
      if (loyType == 2 || loyType == 4) {
        auto& hooks = brenlo::transaction::TranHooks();
        if (hooks.loyaltyQueueLog)
          loyaltyLogQueued = hooks.loyaltyQueueLog(*this);
        else
          brenlo::transaction::TranServiceMissing("CYQLoyalty::TranQueueLog");
      }
      Finalize();
    }
  }
  RefreshPaymentDisplay(*this);
  return true;
}

// The terminal's or loyalty system's figures are taken as reported, without the tender rules of
// AddPayment. The result tells whether the bill is now settled; it is also false when the list is
// full.
bool CTransaction::AddExternalPayment(const payment3_def& payment) {
  LastError = 0;
  if (!PaymentRoom()) return false;
  payment3_def p = payment;
  // A refund sale keeps its lines and payments positive until it is settled, when all are turned
  // round together; a card terminal reports the money paid back as a negative amount.
  if ((head.ModeFlags & trnflags::kReverse) && !(head.ModeFlags & trnflags::kReverseApplied) && p.Amount < 0)
    NegatePayment(p);
  RecalcTotals();
  int64_t balance = head.TotValue;
  // Cashback, surplus and gratuity do not pay for goods, so they are added back. A card payment of
  // 2300 with a gratuity of 300 lowers the balance by 2000.
  for (const payment3_def& q : payms_) balance += int64_t{q.Cashback} + q.Surplus + q.Gratuity - q.Amount;
  head.StateFlags2 |= trnflags::kExtPayDone;
  head.ExtPaidTotal += p.Amount - p.Gratuity - p.Cashback;
  balance += int64_t{p.Gratuity} + p.Cashback - p.Amount;

  auto& hooks = brenlo::transaction::TranHooks();
  const bool settled = balance <= 0;
  if (settled) {
    // This hook runs before the payment is stored, so the payment list it sees does not hold the
    // new one yet.
    if (hooks.poFinal)
      hooks.poFinal(*this);
    else
      brenlo::transaction::TranServiceMissing("POFinal");
  }
  StampPayment(p);
  StorePayment(p);
  if (settled) {
    head.StateFlags2 |= trnflags::kCashedOff;
    head.DateTimeEnd = tranenv::Now();
    // This must come after StorePayment, so that the new payment is turned round with the others,
    // and before the loyalty hooks and Finalize, which then see the final signs.
    if (head.ModeFlags & trnflags::kReverse) ApplyReverse();
    // Types 2 and 4 queue the log and update the member only if that worked, type 3 does nothing
    // here, and the other types post the log directly.
    const int loyType = CfgSysInt("LoyType");
    if (loyType == 2 || loyType == 4) {
      if (hooks.loyaltyQueueLog) {
        loyaltyLogQueued = hooks.loyaltyQueueLog(*this);
        if (loyaltyLogQueued && hooks.loyaltyMemberUpdate) hooks.loyaltyMemberUpdate(*this);
      } else {
        brenlo::transaction::TranServiceMissing("CYQLoyalty::TranQueueLog");
      }
    } else if (loyType != 3) {
      if (hooks.loyaltyPostLog)
        hooks.loyaltyPostLog(*this);
      else
        brenlo::transaction::TranServiceMissing("CYQLoyalty::TranPostLog");
    }
    Finalize();
  }
  RefreshPaymentDisplay(*this);
  return settled;
}

bool CTransaction::CompleteEftPending(int flag) {
  if (!flag) return false;
  return AddExternalPayment(eftpend.payment);
}

void CTransaction::ReversePayment(int i) {
  if (i < 0 || i >= head.npayms || i >= PaymentCount()) return;
  NegatePayment(payms_[static_cast<size_t>(i)]);
}

// Running this twice restores the lines and payments, because the signs are negated and the refund
// bit is toggled. Callers therefore guard it with kReverseApplied.
void CTransaction::ReverseAll() {
  for (item5_def& it : items_) {
    it.Amount = -it.Amount;
    it.Price = -it.Price;
    it.LineFlags ^= itemflags::kRefund;
  }
  for (int i = 0; i < PaymentCount(); ++i) ReversePayment(i);
  RecalcTotals();
  UpdateServerTab();
}

void CTransaction::ApplyReverse() {
  if ((head.ModeFlags & trnflags::kReverse) && !(head.ModeFlags & trnflags::kReverseApplied)) {
    ReverseAll();
    head.ModeFlags |= trnflags::kReverseApplied;
  }
}

void CTransaction::UndoReverse() {
  if ((head.ModeFlags & trnflags::kReverse) && (head.ModeFlags & trnflags::kReverseApplied)) {
    ReverseAll();
    head.ModeFlags &= static_cast<uint16_t>(~trnflags::kReverseApplied);
  }
}

bool CTransaction::AddAuthEvent(int server, int32_t function) {
  const bool saveOnAuth = TranSettingsGet().saveOnAuth;
  AuthEvent_def ev;
  ev.Server = static_cast<uint16_t>(server);
  ev.FuncValue = function;
  ev.ItemCount = started_ ? static_cast<uint16_t>(ItemCount()) : 0;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  ev.Time.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
  ev.Time.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
  ev.Time.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  ev.Time.wDay = static_cast<uint16_t>(tm.tm_mday);
  ev.Time.wHour = static_cast<uint16_t>(tm.tm_hour);
  ev.Time.wMinute = static_cast<uint16_t>(tm.tm_min);
  ev.Time.wSecond = static_cast<uint16_t>(tm.tm_sec);
  // A started transaction takes the event itself. Before the start a live one parks it in the
  // pending list, and otherwise it is not kept.
  if (started_) {
    AppendAuthEvent(ev);
    if (saveOnAuth) Save(0);
  } else if (live_) {
    tranenv::PendingAuthEvents().push_back(ev);
  }
  return true;
}
