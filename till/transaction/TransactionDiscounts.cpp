// The promotion calculation as promotion entry and finalisation use it, in its plain form: a
// subtotal promotion's value over the discountable lines, one VAT slot; recalculation of the totals.
// The by-VAT split, the 2017 and 2018 rules and the spread over the lines come with the promotion
// calculation itself.
#include <algorithm>
#include <cmath>

#include "till/base/Log.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {
bool Discountable(const item5_def& it) {
  return !IsVoid(it) && !(it.PluFlags & kNotDiscountable) && it.Promotion == 0 && SubtotalKind(it) == 0 &&
         DifferKind(it) == 0 && !(it.PromoFlags & kDeferredPromo) && !(it.ItemFlags & kOfferLine);
}
}  // namespace

void CTransaction::DiscCalcul(const CPromo2& promo, int rate, int32_t slots[7]) const {
  for (int s = 0; s < 7; ++s) slots[s] = 0;
  double base = 0;
  for (const item5_def& it : items_)
    if (Discountable(it) && promo.ItemInFilterItem(it)) base += it.Amount;
  int32_t value = static_cast<int32_t>(std::floor(rate / 10000.0 * base + 0.5));
  slots[0] = promo.Type() == 0 ? -value : value;
}

void CTransaction::ApplyPromo(const CPromo2& promo, int from, int rate, int32_t slots[7]) const {
  double base[7] = {};
  for (size_t i = static_cast<size_t>(std::max(from + 1, 0)); i < items_.size(); ++i) {
    const item5_def& it = items_[i];
    if (!Discountable(it) || !promo.ItemInFilterItem(it)) continue;
    base[it.VATBand < 6 ? it.VATBand + 1 : 0] += it.Amount;
  }
  for (int s = 0; s < 7; ++s) {
    const int32_t value = static_cast<int32_t>(std::floor(rate / 10000.0 * base[s] + 0.5));
    slots[s] = promo.Type() == 0 ? -value : value;
  }
}

void CTransaction::RecalcPromos() { RecalcTotals(); }

bool CTransaction::AddSubtotalPromo4(int kind, int p, int refundSign, int32_t amount) {
  static bool logged = false;
  if (!logged) {
    logged = true;
    LogPrintf("CTransaction::AddSubtotalPromo4 2017/2018 promotion rules not available, classic calculation used");
  }
  return AddSubtotalPromoClassic(kind, p, refundSign, amount);
}

void CTransaction::SpreadSubtotalDiscounts() {
  static bool logged = false;
  if (!logged) {
    logged = true;
    LogPrintf("CTransaction::SpreadSubtotalDiscounts not available");
  }
}

int CTransaction::DiscCalculMode() { return TranSettingsGet().discCalculMode; }
