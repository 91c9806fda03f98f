// Small operations on a transaction that printing and trading share: frozen VAT rates, re-pricing
// in a price band, reversed payments, the bill lock and the categories an order is kept to.
#include <algorithm>
#include <vector>

#include "till/base/Config.h"
#include "till/transaction/ItemValue.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

// Copies the six configured rates into the transaction, so later changes to the configuration do
// not alter the stored values.
void CTransaction::FreezeVatRates() {
  for (int i = 0; i < 6; ++i) ext.VatRates[static_cast<size_t>(i)] = tranenv::ConfiguredVatRate(i);
  ext.VatStored |= 1;
}

// The assignment replaces the whole VatStored word, so the bit set by FreezeVatRates goes too.
void CTransaction::ResetWorkTable() {
  ext.VatRates.fill(0.0f);
  ext.Rsv2.fill(0);
  ext.VatStored = kVatFresh;
}

// Negating twice restores the payment. Foreign amounts change sign only where their flag marks
// them as used; the exchange rate is left alone.
void CTransaction::NegatePayment(payment3_def& p) {
  p.Amount = -p.Amount;
  p.Tender = -p.Tender;
  p.Gratuity = -p.Gratuity;
  p.Surplus = -p.Surplus;
  p.Change = -p.Change;
  p.chngAlt = -p.chngAlt;
  p.fbasetndr = -p.fbasetndr;
  if (p.ForexUsed & 1) p.ForexTndr = -p.ForexTndr;
  if (p.ForexChangeUsed & 1) p.ForexChange = -p.ForexChange;
}

// Totals are not recalculated here, and the result is the number of items, not of those restored.
int CTransaction::RestoreItemValues() {
  for (item5_def& it : items_)
    if (it.PluFlags & (kMMRepriced | kMMDealAction7)) it.Amount = it.MMSavedAmount;
  return ItemCount();
}

// The mark on the items makes ItemIsLocked true for them; items added afterwards do not carry it.
int CTransaction::LockBill() {
  for (item5_def& it : items_) it.DspDone |= kDspPriced;
  head.StateFlags |= trnflags::kBillPrinted;
  head.BillLockField = 1;
  head.BillLockFlags |= trnflags::kBillLocked;
  return ItemCount();
}

// Both the field and the flag must be set before the configured value is given; otherwise 0.
int CTransaction::GetBillLock() const {
  if (!head.BillLockField || !(head.BillLockFlags & trnflags::kBillLocked)) return 0;
  return CfgSysInt("BillLock");
}

bool CTransaction::CategoriesToOrder(const int* list) {
  if (list) {
    bool kept[99] = {};
    // A zero ends the list; numbers outside 1 to 98 are ignored.
    for (const int* c = list; *c; ++c)
      if (*c > 0 && *c < 99) kept[*c] = true;
    for (int c = 0; c < 99; ++c)
      if (!kept[c]) printGroups_[c] = 0;
  }
  return std::any_of(std::begin(printGroups_), std::end(printGroups_), [](uint16_t f) { return f != 0; });
}

// Items of other categories lose their printer bits only while the orders are sent. The masks are
// saved by position and put back afterwards.
int CTransaction::SendOrders(const int* categories) {
  BuildPrintGroups();
  if (!CategoriesToOrder(categories)) return 0;
  std::vector<uint32_t> masks;
  for (item5_def& it : items_) {
    masks.push_back(it.DspMask);
    const bool inUse = it.ProdCat >= 0 && it.ProdCat <= 98 && printGroups_[it.ProdCat];
    if (!inUse) it.DspMask &= ~kDspPrinters;
  }
  const int sent = SendOrders();
  for (size_t i = 0; i < items_.size() && i < masks.size(); ++i) items_[i].DspMask = masks[i];
  return sent;
}

int CTransaction::Reprice(int band) {
  if (!ChangePriceBand(band)) return 0;
  RecalcTotals();
  return ItemCount();
}

bool ItemIsLocked(const item5_def& item, bool kitchenLock) {
  if (item.DspDone & kDspPriced) return true;
  // Without kitchenLock an item already sent to a printer remains unlocked.
  return kitchenLock && (item.DspDone & kDspPrinters);
}

bool DiffersInt(bool useSecond, int32_t value, int32_t first, int32_t second) {
  return value != (useSecond ? second : first);
}

bool DiffersShort(bool useSecond, int16_t value, int16_t first, int16_t second) {
  return value != (useSecond ? second : first);
}
