// The payment screen's card route: a card method's tender goes through the till's one card driver
// (card capture, the request, the signature and the confirmation) and becomes an external payment of
// the transaction only when the driver has taken it.
#include <algorithm>
#include <cstdlib>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/eft/EftUi.h"
#include "till/eft/YQEft.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/registry/RegistryEntry.h"
#include "till/transaction/Transaction.h"

namespace {

CardTenderSteps g_steps;

void ExitLog(int step, int result, int method) {
  LogPrintf("doPayment0: exit 1 (%d %d %d)", step, result, method);
}

}  // namespace

const CardTenderSteps& LastCardTenderSteps() { return g_steps; }

bool IsCardPaymentType(int paymentType) { return paymentType == 2 || paymentType == 3 || paymentType == 9; }

int CardTender(CTransaction& tran, CPayMeth& meth, payment3_def& p, int paymentType) {
  g_steps = CardTenderSteps{};
  YQEft::EftSetType();
  YQEft::SetTransaction(&tran);
  CYQEft* driver = Eft().driver;
  EftRecord& r = tran.eftpend;
  const int method = p.PayMeth + 1;
  const bool refund = (tran.head.ModeFlags & trnflags::kReverse) != 0;
  payment3_def pay = p;
  if (tran.head.StateFlags & trnflags::kPaymentPending) {
    // A payment left pending earlier: its own payment, as the record keeps it, is settled now.
    pay = r.payment;
  } else {
    r = EftRecord{};
    const int eftKind = (meth.m_Rec.Flags & PYM_EFT_MASK) >> PYM_EFT_SHIFT;
    if (eftKind == 2) r.flags |= eftflags::kCashbackOffer;
    if (paymentType == 3 || (meth.m_Rec.Flags & PYM_CUSTNP)) r.flags |= eftflags::kManualEntry;
    if (meth.m_Rec.Flags & PYM_GRATUITY) r.flags |= eftflags::kGratuityPrompt;
    r.amount = refund ? -p.Tender : p.Tender;
    r.payment = p;
    r.tendered = p.Tender;
    int rc = driver->CardPrompt();
    g_steps.prompt = rc;
    if (rc != 0) {
      ExitLog(4, rc, method);
      return 0;
    }
    rc = driver->eftpos_do2(YQEft::IsEftPayMeth(method), 0);
    g_steps.request = rc;
    if (rc != 0) {
      ExitLog(5, rc, method);
      return 0;
    }
    tran.head.StateFlags2 |= trnflags::kEftPendingInFile;
    pay = r.payment;
  }
  const int after = driver->AfterPayment(pay);
  g_steps.after = after;
  if (after > 0) {
    tran.Save(1);   // pending or lodged: the record waits in the transaction file
    return 0;
  }
  if (after < 0) {
    if (tran.head.StateFlags2 & trnflags::kExtPayDone) {
      YQEft::Ui().MessageOk("${N} Payments", "External part payment cannot be undone|You must now complete payment.");
    } else {
      for (int i = tran.PaymentCount() - 1; i >= 0; --i) tran.RemovePayment(i);
    }
    return 0;
  }
  if (!driver->paymentInTransaction) {
    pay.PayMeth = static_cast<uint16_t>(method - 1);
    pay.pymtype = static_cast<int16_t>(paymentType);
    // What the card was charged. A terminal that reads the card itself reports it in the payment the
    // driver hands back; else the amount with the tip added at the terminal, and the cashback.
    if (driver->mode != 2 && driver->mode != 3 && !driver->terminalPayment) {
      const int32_t taken = std::abs(r.amount + r.terminalTip) + r.cashback;
      pay.Amount = taken;
      pay.Tender = taken;
    }
    FixedSet(pay.Text, YQEft::MaskCardNumber(FixedGet(r.cardNumber)), payflags::kPrepayTextMax);
    tran.AddExternalPayment(pay);
  }
  g_steps.added = true;
  r.flags &= static_cast<uint16_t>(~eftflags::kApproved);
  tran.head.StateFlags &= static_cast<uint16_t>(~trnflags::kPaymentPending);
  tran.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftPendingInFile);
  if (PaymentHooks& h = PaymentHooksGet(); h.removePayGuide) h.removePayGuide();
  return 1;
}

int StopLodgedCardPayments(CTransaction& tran) {
  YQEft::EftSetType();
  YQEft::SetTransaction(&tran);
  CYQEft* driver = Eft().driver;
  EftUi& ui = YQEft::Ui();
  ui.Prompt("Trying to cancel EFT...");
  const int stopped = driver->StopPayments();
  ui.Prompt("");
  if (stopped) return 1;
  if (!ui.AskYesNo("${N} Payments", "Could not stop EFT payments\nForce return to trading?\n(EFT Payments will be lost)"))
    return 0;
  driver->Send(eftsend::kForceStop);
  return 1;
}

int OtherTenderLodged(CTransaction& tran, payment3_def& p) {
  CYQEft* driver = Eft().driver;
  if (!driver || driver->mode != 3 || !(tran.head.StateFlags & brenlo::registry::regflags::kLodged)) return 1;
  YQEft::SetTransaction(&tran);
  // The tender's amount is settled only as it is added: the payment system is told the part of the bill
  // it pays (what is handed over, at most the balance), never 0.
  payment3_def told = p;
  if (told.Amount == 0) told.Amount = static_cast<int32_t>(std::min<int64_t>(p.Tender, tran.GetBalanceDue()));
  return driver->OtherTender(told);
}
