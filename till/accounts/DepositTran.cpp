// Deposits in a sale: the deposit items confirmed, refunded or cancelled with their sale, deposits
// taken as payment (reserved, checked, released), deposits carried as prepayments of a bill, and the
// change of a deposit payment given as a new deposit.
#include <string>
#include <unordered_set>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/DepositClose.h"
#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::text::Format;

namespace {

constexpr const char* kDepositsBoxTitle = "${N} Customer Deposits";

// A deposit item as the finalisation and the voids see it: a number, and not a prepayment item.
bool CarriesSoldDeposit(const item5_def& it) { return it.DepositID != 0 && !IsDepositPrepayItem(it); }

bool IsDepositPrepayment(const payment3_def& p) { return p.pymtype == kDepositPayType; }

// Sets every sold deposit of the transaction (voided items too) to a final status.
int SetSoldDeposits(CTransaction& tran, int (*set)(int32_t)) {
  if (!DepositsAllowed(true)) return 0;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (CarriesSoldDeposit(it)) set(static_cast<int32_t>(it.DepositID));
  }
  return 1;
}

void ShowInUse(int32_t id, int holder) {
  if (holder == g_TillNo)
    GlobalMsgBox().MessageOk(kDepositsBoxTitle, "Deposit %d is in use\nat this till!", id);
  else
    GlobalMsgBox().MessageOk(kDepositsBoxTitle, "Deposit %d is in use\nat till %d!", id, holder);
}

payment3_def DepositPrepayment(int method, uint32_t deposit, int32_t value, bool linked) {
  payment3_def p;
  p.PayMeth = static_cast<uint16_t>(method - 1);
  p.pymtype = kDepositPayType;
  p.Amount = p.Tender = value;
  p.DepositID = deposit;
  p.VatCreditBand = -1;
  p.PayFlags = linked ? kDepositPrepayOwned | kDepositPrepayLinked : kDepositPrepayOwned;
  return p;
}

}  // namespace

bool TranFindDepositItem(const CTransaction& tran, bool* refund) {
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (IsVoid(it) || !CarriesSoldDeposit(it)) continue;
    if (refund) *refund = (it.LineFlags & itemflags::kRefund) != 0;
    return true;
  }
  return false;
}

int DepositsConfirmTran(CTransaction& tran) {
  if (!DepositsAllowed(true)) return 0;
  bool seen = false, answered = true;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def it = *tran.GetItem(i);
    if (IsVoid(it) || !CarriesSoldDeposit(it)) continue;
    seen = true;
    const auto id = static_cast<int32_t>(it.DepositID);
    deposit_def stored = DepositEmpty();
    stored.ID = id;
    const bool read = CDepositControl::Query(stored);
    if (read && stored.Status != kDepositUnpaid) continue;   // confirmed by this sale's close before
    if (!read || !CDepositControl::SetStatus(id, kDepositConfirmed, tran.head.TrnNo)) {
      const int error = CDepositControl::GetLastError();
      LogPrintf("DepositsConfirmTran: deposit %d not confirmed (%d)", id, error);
      if (DepositNotAnswered(error)) answered = false;
      continue;
    }
    CDepositControl::PrintVoucher(1, id, it.PluID);
    CDepositControl::PrintVoucher(0, id, it.PluID);
  }
  auto& hooks = brenlo::transaction::TranHooks();
  if (seen && hooks.cashRspDepositsMode && hooks.cashRspDepositsMode() == 1 && hooks.cashRspPostDeposits)
    hooks.cashRspPostDeposits(tran);
  return answered ? 1 : -1;
}

int DepositsRefundTran(CTransaction& tran) { return SetSoldDeposits(tran, &DepositSetRefunded); }
int DepositsCancelTran(CTransaction& tran) { return SetSoldDeposits(tran, &DepositSetCancelled); }

int DepositsReleaseTran(CTransaction& tran) {
  for (int i = 0; i < tran.PaymentCount(); ++i) {
    const payment3_def& p = *tran.GetPayment(i);
    if (p.DepositID != 0) CDepositControl::Release(static_cast<int32_t>(p.DepositID));
  }
  return 1;
}

int DepositPayMethod(bool quiet) {
  CPayMeth pm;
  if (pm.MoveFirst("SELECT * FROM PayMeths WHERE PaymentType=8 ORDER BY PymNo") && !pm.EndOfFile())
    return pm.m_Rec.PymNo;
  if (!quiet) GlobalMsgBox().MessageOk(kDepositsBoxTitle, "%s", "No Deposit payment method found!");
  return 0;
}

bool DepositPrepaymentExists(uint32_t deposit, const CTransaction& tran) {
  // The prepayment list has no read-only access; it is only read here.
  CTransaction& t = const_cast<CTransaction&>(tran);
  for (int i = 0; i < t.PrepaymentCount(); ++i) {
    const payment3_def& p = *t.GetPrepayment(i);
    if (IsDepositPrepayment(p) && p.DepositID == deposit) return true;
  }
  return false;
}

int DepositPrepaymentAdd(uint32_t deposit, int32_t value, CTransaction& tran, bool linked) {
  if (DepositPrepaymentExists(deposit, tran)) return 0;
  const int method = DepositPayMethod(false);
  if (method == 0) return 0;
  tran.AddPrepayment(DepositPrepayment(method, deposit, value, linked));
  const bool oneLine = linked && DepositPrepaySplitMove() == 0;
  if (oneLine) {
    for (int i = 0; i < tran.ItemCount(); ++i) {
      item5_def& it = *tran.GetItem(i);
      if (IsVoid(it) || it.PluID != syspl::kDeposit || !(it.PromoFlags & kBookingMark)) continue;
      it.Quantity += 1;
      it.QuantityOriginal += 1;
      it.Amount += value;
      return 1;
    }
  }
  item5_def it;
  it.PluID = syspl::kDeposit;
  it.Quantity = it.QuantityOriginal = 1;
  it.Price = it.Amount = value;
  it.ProdType = itemflags::kProdTypePluItem;
  it.LineFlags = kDepositPrepayLine;
  it.ItemFlags = kDepositPrepayItem;
  if (linked) it.PromoFlags = kBookingMark;
  CProduct product;
  if (product.Equ(syspl::kDeposit)) it.ProdCat = product.m_Rec.ProdCat;
  if (!oneLine) it.DepositID = deposit;
  return tran.AddItem(it) ? 1 : 0;
}

// One pass each way over sets of numbers: a long table bill is saved often.
void DepositPrepaymentsSync(CTransaction& tran) {
  const int method = DepositPayMethod(true);
  if (method == 0) return;
  std::unordered_set<uint32_t> itemNumbers;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!IsVoid(it) && IsDepositPrepayItem(it)) itemNumbers.insert(it.DepositID);
  }
  std::unordered_set<uint32_t> prepaid;
  for (int i = tran.PrepaymentCount() - 1; i >= 0; --i) {
    const payment3_def& p = *tran.GetPrepayment(i);
    if (!IsDepositPrepayment(p)) continue;
    if ((p.PayFlags & kDepositPrepayOwned) && !itemNumbers.count(p.DepositID))
      tran.RemovePrepayment(i);
    else
      prepaid.insert(p.DepositID);
  }
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def it = *tran.GetItem(i);
    if (IsVoid(it) || !IsDepositPrepayItem(it) || prepaid.count(it.DepositID)) continue;
    tran.AddPrepayment(DepositPrepayment(method, it.DepositID, it.Amount, it.DepositID == 0));
    prepaid.insert(it.DepositID);
  }
}

int CDepositControl::IsAvailable(int32_t id, std::string& reason) {
  deposit_def d = DepositEmpty();
  d.ID = id;
  if (!Query(d)) {
    reason = Format("Deposit %d could not obtain status", id);
    return 0;
  }
  if (!DepositIsUsable(d)) {
    reason = Format("Deposit %d is not available for use(%d)", id, d.Status);
    return 0;
  }
  reason.clear();
  return 1;
}

int CDepositControl::UIDoClaimPrepay(int32_t id) {
  static constexpr const char* kPrefix = "CDepositControl::UIDoClaimPrepay ";
  if (!DepositsAllowed(false)) return 0;
  int holder = 0;
  if (!Reserve(id, g_TillNo, holder)) {
    const int error = GetLastError();
    // No answer from the data master is no reservation: the tender cannot go on.
    if (error != 0 && holder == 0) {
      LogPrintf("%s: Deposit %d could not be reserved (%d)", kPrefix, id, error);
      GlobalMsgBox().MessageOk(kDepositsBoxTitle, "Deposit %d could not be reserved (%d)", id, error);
      return 0;
    }
    LogPrintf("%s: Deposit %d in use at till %d", kPrefix, id, holder);
    ShowInUse(id, holder);
    return 0;
  }
  std::string reason;
  if (IsAvailable(id, reason)) return 1;
  LogPrintf("%s: %s", kPrefix, reason.c_str());
  GlobalMsgBox().MessageOk(kDepositsBoxTitle, "%s", reason.c_str());
  Release(id);
  return 0;
}

int CDepositControl::SpawnChangeDeposit(CTransaction& tran) {
  static constexpr const char* kPrefix = "CDepositControl::SpawnChangeDeposit";
  if (!tran.Started() || !(tran.head.StateFlags & trnflags::kClosed)) return 0;
  const payment3_def* paid = nullptr;
  for (int i = 0; i < tran.PaymentCount() && !paid; ++i)
    if (tran.GetPayment(i)->PayFlags & payflags::kChangeDeposit) paid = tran.GetPayment(i);
  if (!paid) {
    LogPrintf("%s invalid tran 1", kPrefix);
    return 0;
  }
  if (paid->DepositID == 0) {
    LogPrintf("%s invalid tran 2", kPrefix);
    return 0;
  }
  deposit_def used = DepositEmpty();
  used.ID = static_cast<int32_t>(paid->DepositID);
  if (!Query(used)) {
    LogPrintf("%s invalid tran 3", kPrefix);
    return DepositNotAnswered(GetLastError()) ? -1 : 0;
  }
  const int32_t change = paid->Change;
  uint64_t plu = used.Plu;
  if (DepositVatMode() == 0) {
    plu = 0;
    CfgSysGetUInt64("BookingDepositPLU", &plu);
    CProduct product;
    if (plu == 0) {
      LogPrintf("%s deposit PLU not configured", kPrefix);
      return 0;
    }
    if (!product.Equ(plu)) {
      LogPrintf("%s deposit PLU does not exist", kPrefix);
      return 0;
    }
    if (product.m_Rec.ProdType != 30) {
      LogPrintf("%s deposit PLU incorrect type", kPrefix);
      return 0;
    }
  }
  deposit_def fresh = used;
  fresh.ID = 0;
  fresh.Value = change;
  fresh.ValueUsed = 0;
  fresh.SrvNo = tran.head.SrvNo;
  fresh.IssueType = 1;
  fresh.ParentTrnno = tran.head.TrnNo;   // the data master makes one change deposit for this sale
  if (!RequestNew(fresh)) {
    LogPrintf("%s RequestNew deposit error %d", kPrefix, GetLastError());
    return DepositNotAnswered(GetLastError()) ? -1 : 0;
  }
  if (fresh.Status != kDepositUnpaid) return 1;   // sold by a close done before
  // A sale begun for it before is written only closed: if it is, its own close confirms the deposit.
  const std::string earlier = DepositCloseChangeSale(tran.head.TrnNo);
  if (!earlier.empty()) {
    CTransaction sold(0);
    sold.SetNoSave(1);
    if (sold.LoadFrom(brenlo::paths::Map(earlier), 0) && sold.Started() && (sold.head.StateFlags & trnflags::kClosed))
      return 1;
  }
  auto& hooks = brenlo::transaction::TranHooks();
  CTransaction spawned;
  if (!hooks.tranOpen || !hooks.tranOpen(spawned, 0, -1, tran.head.SrvNo)) {
    LogPrintf("%s open new tran error %d", kPrefix, hooks.registryLastError ? hooks.registryLastError() : 0);
    return 0;
  }
  // A change sale begun before and cut short before it was paid is the server's open sale now (empty,
  // or holding only this deposit): it is taken up again rather than left open beside a second one.
  bool resumed = spawned.Started() && (spawned.ItemCount() == 0 || spawned.FileName() == earlier);
  for (int i = 0; resumed && i < spawned.ItemCount(); ++i)
    resumed = spawned.GetItem(i)->DepositID == static_cast<uint32_t>(fresh.ID);
  if (!resumed && !spawned.Begin(1)) {
    LogPrintf("%s Create error %d", kPrefix, spawned.LastError);
    return 0;
  }
  if (spawned.FileName() != earlier && !DepositCloseChangeSaleSet(tran, spawned.FileName())) {
    LogPrintf("%s the change sale of %s not recorded", kPrefix, CTransaction::FormatTrnNo(tran.head.TrnNo).c_str());
    return -1;
  }
  brenlo::base::StepReached("deposits:change-sale");
  spawned.SetServer(tran.head.SrvNo);
  item5_def it;
  it.PluID = plu;
  it.Quantity = it.QuantityOriginal = 1;
  it.Price = it.Amount = change;
  it.DepositID = static_cast<uint32_t>(fresh.ID);
  CProduct product;
  if (product.Equ(plu)) {
    it.ProdCat = product.m_Rec.ProdCat;
    it.ProdType = product.m_Rec.ProdType;
    it.VATBand = static_cast<uint8_t>(product.m_Rec.VAT);
  }
  bool sold = false;
  for (int i = 0; i < spawned.ItemCount(); ++i) sold = sold || spawned.GetItem(i)->DepositID == it.DepositID;
  if (!sold) spawned.AddItem(it);
  spawned.head.StateFlags2 = static_cast<uint16_t>(spawned.head.StateFlags2 & ~trnflags::kReceiptAtFinal);
  spawned.RecalcTotals();
  if (earlier.empty()) DepositCreatedExport(static_cast<uint32_t>(fresh.ID));
  // Paid at once: a kill leaves it at most open without its line, taken up again above.
  if (!spawned.AddPayment(1, change, 0, 0)) {
    LogPrintf("%s payment error %d", kPrefix, spawned.LastError);
    return 0;
  }
  return 1;
}
