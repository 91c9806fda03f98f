/*
 * Keeps one copy of the current transaction, read back from its own file, and uses it to roll the
 * sale back when payment is abandoned. LoadPaymentCopy has to run before the first payment, since
 * UndoPayment treats whatever the copy lacks as taken since. UndoPayment always frees the copy, so
 * a second undo needs a new load.
 */
#include "till/trading/sale/PaymentCopy.h"

#include <memory>

#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/interfaces/LoyaltyStaff.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/SaleSettings.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

std::unique_ptr<CTransaction>& Copy() {
  static std::unique_ptr<CTransaction> copy;
  return copy;
}

}  // namespace

bool LoadPaymentCopy() {
  CTransaction& t = CurrentTran();
  // The copy is loaded from the file, so the sale in memory has to be written there first.
  t.Save(0);
  Copy() = std::make_unique<CTransaction>(t.FileName());
  if (!Copy()->Load(0)) {
    LogPrintf("LoadPaymentCopy: load of %s failed (%d)", t.FileName().c_str(), Copy()->LastError);
    Copy().reset();
    return false;
  }
  return true;
}

void FreePaymentCopy() { Copy().reset(); }

bool PaymentCopyLoaded() { return Copy() != nullptr; }

void UndoPayment() {
  CTransaction& t = CurrentTran();
  t.UndoReverse();
  CTransaction* copy = Copy().get();
  // A copy of another transaction, or a sale not started, is never restored; the copy is then just
  // dropped.
  if (copy && t.Started() && copy->head.TrnNo == t.head.TrnNo) {
    const bool promoRecheck = (copy->head.ExportFlags & trnflags::kExportPromoRecheck) != 0;
    // Equal payment and item counts mean there is nothing to roll back, unless the copy is flagged
    // for a promotion recheck, which forces the full restore.
    if (copy->PaymentCount() == t.PaymentCount() && !promoRecheck && copy->ItemCount() == t.ItemCount()) {
      FreePaymentCopy();
      RemovePayGuide();
      return;
    }
    if (copy->PaymentCount() != t.PaymentCount())
      LogPrintf("Undoing payment trn=%s", CTransaction::FormatTrnNo(t.head.TrnNo).c_str());
    // Staff credit paid in this payment screen goes back to the card's credit of the day.
    if (TranLoyaltyFlagsSet(t) && CfgSysInt("LoyType") == 0) {
      // Starts at the copy's count, so only new payments are credited: with 1 payment in the copy
      // and 3 now, indexes 1 and 2. This must come before the payments are removed below.
      for (int i = copy->PaymentCount(); i < t.PaymentCount(); ++i) {
        const payment3_def& p = *t.GetPayment(i);
        if (p.pymtype == 6 && p.Amount != 0) CYQLoyalty2::UIPostPayCredit(&t.member, -p.Amount);
      }
    }
    t.ApplyOwnTimePlanFlags();
    // Lines are overwritten in place, and those that have gone from the sale are appended again.
    for (int i = 0; i < copy->ItemCount(); ++i) {
      if (i < t.ItemCount()) *t.GetItem(i) = *copy->GetItem(i);
      else t.AppendItem(*copy->GetItem(i));
    }
    DepositsReleaseTran(t);   // the deposits tendered give back their reservations
    while (t.PaymentCount() > 0) t.RemovePayment(t.PaymentCount() - 1);
    for (int i = 0; i < copy->PaymentCount(); ++i) t.AppendPayment(*copy->GetPayment(i));
    const uint16_t billPrinted = copy->head.StateFlags & trnflags::kBillPrinted;
    t.head = copy->head;
    // Lines added during payment (payment promotions) stay unless the setting removes them.
    if (SaleIni("PAYMENTPROMOREMOVE", 0)) {
      while (t.ItemCount() > copy->ItemCount()) t.RemoveItem(t.ItemCount() - 1);
    }
    t.head.UpdateID = 0;
    t.head.StateFlags = static_cast<uint16_t>((t.head.StateFlags & ~trnflags::kBillPrinted) | billPrinted);
    // Runs after lines, payments and header are all back, so that the saved and dispatched totals
    // match them.
    t.RecalcTotals();
    t.Save(0);
    if (auto dispatch = brenlo::transaction::TranHooks().tranDispatch) dispatch(t);
  }
  FreePaymentCopy();
  RemovePayGuide();
}
