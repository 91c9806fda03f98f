// The deposit route of the tender: a customer deposit chosen or claimed for this till, checked again
// just before it settles, its reservation given back when the payment is not taken.
#include <cmath>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/Deposits.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kDepositTitle = "${N} Customer Deposits";

void DepositRefuse(const std::string& text) {
  LogPrintf("doPayment0: %s", text.c_str());
  GlobalMsgBox().MessageOk(kDepositTitle, "%s", text.c_str());
}

}  // namespace

int DepositTender(CTransaction& tran, CPayMeth& meth, payment3_def& p) {
  if (!(meth.m_Rec.Flags & PYM_CHANGE)) {
    DepositRefuse("Deposit payment method must be configured for 'change'");
    return 0;
  }
  if (meth.m_Rec.Flags & PYM_GRATUITY) {
    DepositRefuse("Deposit payment method must not be configured for 'gratuity'");
    return 0;
  }
  // Without a deposit yet, the hook lets the operator choose one; an ID already present must be
  // claimed instead. A chooser that succeeds but leaves the ID at 0 counts as no choice.
  if (p.DepositID == 0) {
    auto choose = PaymentHooksGet().typeTender[kDepositPayType];
    if (!choose) {
      DepositRefuse(PaymentTypeNotAvailableText(kDepositPayType));
      return 0;
    }
    if (!choose(tran, p, kDepositPayType) || p.DepositID == 0) return 0;
  } else if (!CDepositControl::UIDoClaimPrepay(static_cast<int32_t>(p.DepositID))) {
    return 0;
  }
  deposit_def d = DepositEmpty();
  d.ID = static_cast<int32_t>(p.DepositID);
  // From here on the deposit has been chosen or claimed, so each refusal below must also release
  // it.
  if (!CDepositControl::Query(d)) {
    DepositRefuse(brenlo::text::Format("Deposit %d could not obtain status", d.ID));
    DepositTenderRelease(p);
    return 0;
  }
  const int32_t left = d.Value - d.ValueUsed;
  // A tender of 0 means all that is left: Value 5000 with ValueUsed 2000 gives 3000. A used-up
  // deposit leaves 0 and is refused by the check below.
  if (p.Tender == 0) p.Tender = left;
  // A deposit cannot give more than is left of it: what it does not hold would be change from nothing.
  if (p.Tender > left || p.Tender <= 0) {
    DepositRefuse(brenlo::text::Format("Deposit %d has %.2f left", d.ID, left / 100.0));
    DepositTenderRelease(p);
    return 0;
  }
  if (d.VatBand >= 0 && d.VatBand < 6) {
    p.VatCreditBand = d.VatBand;
    // The tender includes its VAT, so the tax is taken out of it, not added: 1200 at a rate of 20
    // gives 1200 * 20 / 120 = 200.
    p.VatCreditAmount = static_cast<int32_t>(std::llround(p.Tender * d.VatRate / (100.0 + d.VatRate)));
  } else {
    p.VatCreditBand = -1;
    p.VatCreditAmount = 0;
  }
  return 1;
}

// Run before settling, as the reservation or the deposit itself may have changed since it was
// chosen. Reservation is tested first; only then does IsAvailable decide and supply the reason for
// a refusal.
bool DepositTenderStillHeld(const payment3_def& p) {
  const auto id = static_cast<int32_t>(p.DepositID);
  int holder = 0;
  std::string reason;
  if (!CDepositControl::IsReserved(id, g_TillNo, holder) || holder != g_TillNo) {
    reason = brenlo::text::Format("Deposit %d is no longer reserved at this till", id);
  } else if (CDepositControl::IsAvailable(id, reason)) {
    return true;
  }
  DepositRefuse(reason);
  // Released only when this till is the holder, so another till's reservation is not dropped.
  if (holder == g_TillNo) CDepositControl::Release(id);
  return false;
}

void DepositTenderRelease(const payment3_def& p) {
  if (p.DepositID != 0) CDepositControl::Release(static_cast<int32_t>(p.DepositID));
}
