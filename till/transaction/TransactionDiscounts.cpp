// The promotion calculation under the classic rules: which lines form a promotion's base, the value
// rounded once over the base and split by VAT band, the threshold of subtotal promotions, the switches
// that let one promotion go on top of another, and the by-item modes that spread subtotal discounts
// over the items.
#include <cmath>
#include <cstdlib>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/PromoCalc.h"
#include "till/transaction/PromoLines.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace pl = promolines;

namespace {

// The rate is in hundredths of a percent, so 1000 on a base of 1234 gives 123.4 and then 123.
// Halves go towards positive infinity: at that rate 25 gives 3 but -25 gives -2.
int32_t Round(double percent, double base) { return static_cast<int32_t>(std::floor(percent / 10000.0 * base + 0.5)); }

}  // namespace

// A nonzero percent replaces the promotion's own rate. The sign is put on after rounding: type 0
// comes back negated, the other types as computed.
int32_t CTransaction::PromoPercentValue(CPromo2& promo, int32_t base, int percent) {
  const int32_t rate = percent != 0 ? percent : promo.GetPercent(*this);
  const int32_t v = Round(rate, base);
  return promo.Type() == 0 ? -v : v;
}

// Does the same from the promotion table entry, where only the low two bits of Type tell the type.
// A number without an entry is worth 0.
int32_t CTransaction::PromoPercentValueByNo(int p, int32_t base, int percent) {
  const PromoEntry* e = PromoTableEntry(p);
  if (!e) return 0;
  int32_t rate = percent;
  if (rate == 0) rate = e->rec.FlexPromoType != 0 ? PromoPercentByNo(p, *this) : e->rec.Value;
  const int32_t v = Round(rate, base);
  return (e->rec.Type & 3) == 0 ? -v : v;
}

// For type 2 the amount is given only when it is strictly below the base: 500 off a base of 501
// gives -500, off 500 gives 0. The value argument plays no part for the other types.
int32_t CTransaction::PromoValue(int p, int32_t base, int32_t value) {
  if (p < 1 || p > 99) return 0;
  CPromo2 promo;
  if (!promo.Equ(p)) return 0;
  if (promo.Type() == 2) {
    const int32_t amount = value != 0 ? value : promo.GetPercent();
    return amount < base ? -amount : 0;
  }
  return PromoPercentValue(promo, base, 0);
}

// Values the promotion over lines first to last, both inclusive, and returns the signed total.
// slots and flags may be null; otherwise they receive the value for each VAT slot and whether the
// slot had a matching line. A nonzero percent overrides the promotion's rate, and detail is the
// index of the record to fill, -1 for none.
int32_t CTransaction::DiscCalcul(const CPromo2& promo, int first, int last, int32_t slots[7], int flags[7],
                                 int percent, int detail) {
  // The marks are cleared on the whole bill, not just first to last, and before the by-item
  // branch, so that afterwards they show this calculation's base alone.
  for (item5_def& it : items_) it.PluFlags &= static_cast<uint16_t>(~kInBaseMark);
  PromoCalc* record = detailFlag_ && detail >= 0 && detail < static_cast<int>(details_.size())
                          ? &details_[static_cast<size_t>(detail)]
                          : nullptr;
  if (detail >= 0 && detail < static_cast<int>(details_.size())) details_[static_cast<size_t>(detail)].Attach(this);
  // Bit 0 sends type 0 promotions to the by-item calculation and bit 1 those of type 1, so mode 3
  // sends both. Type 2 is not sent there.
  const int mode = DiscCalculMode();
  if (((mode & 1) && promo.Type() == 0) || ((mode & 2) && promo.Type() == 1))
    return DiscCalculByItem(promo, first, last, slots, flags, percent, detail);

  const bool L = LegacyPromos();
  const bool M = !L && pl::AllowMyPromoOnPromo(promo);
  const bool applyAll = pl::ApplyAll(promo.m_Rec.PromNo);
  const bool onMMAlways = TranSettingsGet().discountOnMMAlways;
  CPromo2& calc = const_cast<CPromo2&>(promo);

  int32_t localSlots[7];
  int localFlags[7];
  int32_t* v = slots ? slots : localSlots;
  int* f = flags ? flags : localFlags;
  int64_t slotBase[7] = {};
  for (int s = 0; s < 7; ++s) v[s] = f[s] = 0;
  int64_t total = 0;
  int largest = 0;

  pl::CalcProducts products(calcProducts_);
  if (first < 0) first = 0;
  for (int i = first; i <= last && i < ItemCount(); ++i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    if (!pl::Selectable(it, products.Get(), head.TrnNo, "DiscCalcul", M || promo.Type() != 0 || onMMAlways, applyAll))
      continue;

    const bool promoLine = pl::IsPromoLine(it);
    const int P = promoLine ? pl::PromoOfLine(it) : it.Promotion;
    bool admitted = false, decision = false;
    // A line that already carries a promotion can join only if this promotion goes on top of
    // others and promotion P accepts one on top. An item is also refused when the line just before
    // it has the same PLU and fails the filter.
    if (M && P != 0) {
      const item5_def* before = i > 0 ? &items_[static_cast<size_t>(i - 1)] : nullptr;
      if (!promoLine && before && before->PluID == it.PluID && !promo.ItemInFilterItem(*before)) admitted = false;
      else admitted = pl::AllowPromoOnMyPromo(P);
    }
    // Legacy rules ask the filter alone. Otherwise an admitted line enters without a filter test,
    // a line with a promotion that was not admitted stays out, and only lines without one are put
    // to the filter.
    if (L) decision = promo.ItemInFilterItem(it);
    else if (admitted) decision = true;
    else if (promoLine || P != 0) decision = false;
    else decision = promo.ItemInFilterItem(it);

    if (decision) {
      const int slot = pl::VatSlot(it);
      if (slot < 0 || (L && slot == 0)) continue;   // left out, its mark untouched
      // Set before the void test, so a slot whose matching lines are all voided is still flagged,
      // with a value of 0.
      f[slot] = 1;
      if (IsVoid(it)) continue;
      total += it.Amount;
      slotBase[slot] += it.Amount;
      if (slotBase[slot] > slotBase[largest]) largest = slot;
      if (record) {
        if (promoLine) record->AddFromDetail(calc, details_[static_cast<size_t>(i)], percent);
        else record->Add(calc, it, percent);
      }
    }
    if (decision) it.PluFlags |= kInBaseMark;
  }

  const int32_t value = PromoPercentValue(calc, static_cast<int32_t>(total), percent);
  // The slots are still all zero here, but flags and marks already describe the base.
  if (value == 0) return 0;
  int32_t others = 0;
  for (int s = 0; s < 7; ++s) {
    if (s == largest) continue;
    v[s] = slotBase[s] != 0 ? PromoPercentValue(calc, static_cast<int32_t>(slotBase[s]), percent) : 0;
    others += v[s];
  }
  // The largest slot takes what the others leave, so the slots add up to the returned value. At
  // 10% off, bases of 104 and 204 give -31 in total: the first slot gets -10 and the second -21,
  // though 204 alone would round to -20.
  v[largest] = value - others;
  return value;
}

// The filter alone picks the lines here, without the promotion-on-promotion rules. Three units at
// 124 with 10% off give 3 times -12, which is -36, where the amount of 372 taken whole would give
// -37.
int32_t CTransaction::DiscCalculByItem(const CPromo2& promo, int first, int last, int32_t slots[7], int flags[7],
                                       int percent, int detail) {
  PromoCalc* record = detailFlag_ && detail >= 0 && detail < static_cast<int>(details_.size())
                          ? &details_[static_cast<size_t>(detail)]
                          : nullptr;
  const bool applyAll = pl::ApplyAll(promo.m_Rec.PromNo);
  const bool onMMAlways = TranSettingsGet().discountOnMMAlways;
  int32_t localSlots[7];
  int localFlags[7];
  int32_t* v = slots ? slots : localSlots;
  int* f = flags ? flags : localFlags;
  for (int s = 0; s < 7; ++s) v[s] = f[s] = 0;
  pl::CalcProducts products(calcProducts_);
  CPromo2& calc = const_cast<CPromo2&>(promo);
  int32_t result = 0;
  if (first < 0) first = 0;
  for (int i = first; i <= last && i < ItemCount(); ++i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    if (!pl::Selectable(it, products.Get(), head.TrnNo, "DiscCalculByItem", promo.Type() != 0 || onMMAlways, applyAll))
      continue;
    if (!promo.ItemInFilterItem(it)) continue;
    if (it.VATBand > 5) continue;
    const int slot = it.VATBand + 1;
    f[slot] = 1;
    if (IsVoid(it)) continue;
    // Each unit is rounded by itself.
    const int32_t unit = PromoPercentValue(calc, it.Price, percent);
    const int32_t value = static_cast<int32_t>(static_cast<double>(unit) * it.Quantity);
    v[slot] += value;
    result += value;
    // The share is added to, as several promotions can reach the same item, so a recalculation has
    // to start from cleared shares.
    it.DiscShare += value;
    it.PluFlags |= kInBaseMark;
    if (record) {
      if (pl::IsPromoLine(it)) record->AddFromDetail(calc, details_[static_cast<size_t>(i)], percent);
      else record->Add(calc, it, percent);
    }
  }
  return result;
}

void CTransaction::DiscCalcul(const CPromo2& promo, int rate, int32_t slots[7]) {
  DiscCalcul(promo, 0, ItemCount() - 1, slots, nullptr, rate);
}

// The line at from is itself excluded: the base starts just after it.
void CTransaction::ApplyPromo(const CPromo2& promo, int from, int rate, int32_t slots[7]) {
  DiscCalcul(promo, from + 1, ItemCount() - 1, slots, nullptr, rate);
}

// Values an item promotion over the group of lines that ends at last, at the promotion's own rate.
// For an unknown promotion the outputs are zeroed, so the caller never reads leftovers.
int32_t CTransaction::ApplyPromo(int p, int last, int32_t slots[7], int flags[7], int detail) {
  CPromo2 promo;
  if (!promo.Equ(p)) {
    for (int s = 0; s < 7; ++s) {
      if (slots) slots[s] = 0;
      if (flags) flags[s] = 0;
    }
    return 0;
  }
  return DiscCalcul(promo, GroupStart(last + 1), last, slots, flags, 0, detail);
}

bool CTransaction::PromoRules4() {
  const TranSettings& settings = TranSettingsGet();
  if (settings.promoMode == 4) return true;
  // The rules are the master's (taken when trading starts), so every till prices a sale alike.
  return settings.promoRules2017 || settings.promoRules2018;
}

// The classic path recalculates the totals itself, so only the other branch does it here.
void CTransaction::RecalcPromos() {
  if (PromoRules4()) {
    RecalcPromos4Signed(false);
    RecalcTotals();
    return;
  }
  RecalcPromosClassic(false);
}

// Works in two passes: subtotal and offer lines in bill order against a running sum, then the item
// promotions, each over its own group.
void CTransaction::RecalcPromosClassic(bool withDetail) {
  ProductFactsCache products;   // each product read once for the whole recalculation
  calcProducts_ = &products;
  ClearDiscShares();

  int64_t S = 0;
  int E = -1;
  for (int i = 0; i < ItemCount(); ++i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    const bool subtotalLine = SubtotalKind(it) != 0;
    const bool offerLine = (it.ItemFlags & kOfferLine) != 0;
    if (!subtotalLine && !offerLine) {
      if (!IsVoid(it)) S += it.Amount;
      continue;
    }
    if (IsVoid(it)) {
      it.Price = it.Amount = 0;
      continue;
    }
    const int p = pl::PromoOfLine(it);
    CPromo2 promo;
    if (p < 1 || p > 98 || !promo.Equ(p)) continue;
    // The absolute value lets a bill with a negative sum reach the threshold too. A sum equal to
    // the threshold qualifies.
    if (std::llabs(S) < promo.Trip()) {
      if (it.Amount != 0) {
        it.Price = it.Amount = 0;
        it.ItemFlags |= kChanged;
      }
      continue;
    }
    if (promo.Type() != 2) {
      const bool continuation = (it.LineFlags & kContinuation) != 0;
      if (!continuation) E = i - 1;
      int32_t slots[7] = {};
      DiscCalcul(promo, 0, E, slots, nullptr, it.DiscRate, withDetail && !continuation ? i : -1);
      int32_t value = 0;
      // A line with a band of 0 to 5 takes that band's slot, band 2 reading slots[3]; a line with
      // a higher band takes the sum of them all.
      if (it.VATBand <= 5) {
        value = slots[it.VATBand + 1];
      } else {
        for (int32_t s : slots) value += s;
      }
      if (value != it.Amount) {
        it.Price = it.Amount = value;
        it.ItemFlags |= kChanged;
      } else if (it.VATBand > 5) {
        it.Price = value;
      }
    } else if (withDetail && detailFlag_) {
      DetailOfAmountPromo(p, i);
    }
    // The next threshold is tested after this discount: 10000 less 1000 leaves 9000.
    S += it.Amount;
  }
  // Must follow the loop, which zeroes the lines below their threshold; their old amounts would
  // otherwise be spread.
  if (DiscCalculMode() != 0) SpreadSubtotalDiscounts();

  for (int i = 0; i < ItemCount(); ++i) {
    const item5_def& it = items_[static_cast<size_t>(i)];
    if (DifferKind(it) != kDifferItemPromo || IsVoid(it) || (it.LineFlags & kContinuation)) continue;
    const int p = pl::PromoOfLine(it);
    if (p < 1 || p > 98) continue;
    int32_t slots[7] = {};
    ApplyPromo(p, i - 1, slots, nullptr, withDetail ? i : -1);
    for (int j = i; j < ItemCount(); ++j) {
      item5_def& line = items_[static_cast<size_t>(j)];
      // One calculation serves the first line and the continuation lines right behind it, each
      // taking its own slot.
      if (j > i && (!(line.LineFlags & kContinuation) || DifferKind(line) != kDifferItemPromo)) break;
      const int slot = line.VATBand <= 5 ? line.VATBand + 1 : 0;
      if (line.Amount != slots[slot]) line.ItemFlags |= kChanged;
      line.Amount = line.Price = slots[slot];
    }
  }
  // The cache lives on this function's stack, so the pointer must not outlive it.
  calcProducts_ = nullptr;
  RecalcTotals();   // every caller wants the totals of the revalued lines
}

// Shares type 2 discounts among the base items in proportion to their amounts. With -100 over
// three items of 100, each part is cut to 33 and the last item takes the remaining 1, giving
// shares of -33, -33 and -34.
void CTransaction::SpreadSubtotalDiscounts() {
  int64_t D = 0, B = 0;
  const auto isBase = [](const item5_def& it) {
    return !IsVoid(it) && !pl::IsPromoLine(it) && !(it.ItemFlags & kOfferLine) && !(it.PromoFlags & kDeferredPromo) &&
           DifferKind(it) == 0 && !(it.PluFlags & kNotDiscountable);
  };
  for (const item5_def& it : items_) {
    if (IsVoid(it)) continue;
    const bool amountType = ((it.LineFlags & kPromoTypeMask) >> kPromoTypeShift) == 2;
    if ((SubtotalKind(it) != 0 || (it.ItemFlags & kOfferLine)) && amountType) D += it.Amount;
    else if (isBase(it)) B += it.Amount;
  }
  if (D == 0 || B == 0) return;
  int64_t R = -D;
  item5_def* lastTaken = nullptr;
  for (item5_def& it : items_) {
    if (R == 0) break;
    if (!isBase(it)) continue;
    int64_t part = -static_cast<int64_t>(static_cast<double>(D) * it.Amount / static_cast<double>(B));
    // Negative items can push a part past what is left: -100 over items of 300 and -100 makes the
    // first part 150, which is held to 100.
    if ((R > 0 && part > R) || (R < 0 && part < R)) part = R;
    it.DiscShare = static_cast<int32_t>(it.DiscShare - part);
    R -= part;
    lastTaken = &it;
  }
  if (lastTaken && R != 0) lastTaken->DiscShare = static_cast<int32_t>(lastTaken->DiscShare - R);
}

int CTransaction::DiscCalculMode() { return TranSettingsGet().discCalculMode; }
