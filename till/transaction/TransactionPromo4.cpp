// Subtotal promotions under the 2017/2018 rules: each promotion line keeps the detail of what it
// discounted, a promotion may go on what an earlier one or an offer discounted, amount promotions are
// spread over the items by their value and refused when too little may be discounted, and a promotion's
// base starts at the item that was first when it was entered.
#include <cstdlib>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/transaction/PromoCalc.h"
#include "till/transaction/PromoLines.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;
namespace pl = promolines;

namespace {

std::string Money(int32_t cents) {
  const char sign = cents < 0 ? '-' : 0;
  // Widened first, so that the smallest 32-bit value has a positive counterpart. The sign goes
  // before the currency symbol: -1205 becomes a minus, the symbol and 12.05.
  const int64_t v = std::llabs(static_cast<int64_t>(cents));
  const std::string number = brenlo::text::Format("%lld.%02lld", static_cast<long long>(v / 100), static_cast<long long>(v % 100));
  std::string out;
  if (sign) out += sign;
  out += ScreenCurrencySymbol();
  return out + number;
}

// The newer offer rules: an offer line is split by its own band and brings its deals' detail.
bool OfferRulesNew() {
  const TranSettings& s = TranSettingsGet();
  return s.promoRules2017 >= 2 || s.promoRules2018 != 0;
}

}  // namespace

// The calculation expects lines with their signs as entered. A sale already turned round is
// therefore turned back first and turned again afterwards, also when the pass failed.
int CTransaction::RecalcPromos4Signed(bool fail) {
  const bool negated = (head.ModeFlags & trnflags::kReverse) && (head.ModeFlags & trnflags::kReverseApplied);
  if (negated) UndoReverse();
  const int result = RecalcPromos4(fail);
  if (negated) ApplyReverse();
  return result;
}

// Returns 1 when an amount promotion no longer finds enough to discount, otherwise 0. It tries the
// strict pass first and reads the -1 as the answer.
int CTransaction::MarkdownCheck() {
  const int lost = RecalcPromos4Signed(true) == -1 ? 1 : 0;
  if (lost) RecalcPromos4Signed(false);   // the failed pass left the lines half worked out
  RecalcTotals();
  return lost;
}

// Works through the lines from top to bottom, each promotion on what stands above it. The order
// matters, because the detail stored for an earlier promotion line feeds the later ones. With fail
// set, an amount promotion that is not covered stops the pass with -1.
int CTransaction::RecalcPromos4(bool fail) {
  ClearDiscShares();
  ResetDetails();
  if (items_.empty()) {
    promoCalculated_ = true;
    return 0;
  }
  ProductFactsCache products;
  // The member points at a local cache, so it has to be cleared on each way out before the cache
  // goes away.
  calcProducts_ = &products;
  // Running total of the lines above, which is what a promotion's trip is compared with.
  int64_t S = 0;
  for (int i = 0; i < ItemCount(); ++i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    const bool subtotalLine = SubtotalKind(it) != 0;
    const bool offerLine = pl::IsOfferLine(it);
    if (!subtotalLine && !offerLine) {
      if (!IsVoid(it)) S += it.Amount;
      continue;
    }
    if (IsVoid(it)) {
      it.Price = it.Amount = 0;
      continue;
    }
    if (!subtotalLine) {
      S += it.Amount;
      continue;
    }
    const int p = pl::PromoOfLine(it);
    CPromo2 promo;
    // Such a line keeps its old amount. Continuation lines are skipped here because the first line
    // of their group fills them in below, and at index 0 there is nothing above to discount.
    if (p < 1 || p > 98 || !promo.Equ(p) || std::llabs(S) < promo.Trip() || (it.LineFlags & kContinuation) || i == 0)
      continue;
    if (promo.Type() == 2) {
      // A promotion without a fixed value uses the amount entered with the line; the 0 makes
      // AmountPromo4 fetch the promotion's own.
      const int32_t spread = AmountPromo4(promo, 0, i - 1, promo.m_Rec.Value == 0 ? it.DiscRate : 0);
      if (spread == -1 && fail) {
        details_.clear();
        calcProducts_ = nullptr;
        return -1;
      }
    } else {
      int start = 0;
      // Finds the item that was first at entry by its origin. If items from elsewhere now stand
      // before it, say at 0 and 1, the base starts at 2 and leaves them out. When the item is
      // gone, the whole list above counts.
      if (it.TargetTrnNo != 0 || it.TargetLine != 0) {
        start = -1;
        for (int j = 0; j < i && start < 0; ++j)
          if (items_[static_cast<size_t>(j)].OriginTrnNo == it.TargetTrnNo &&
              items_[static_cast<size_t>(j)].OriginLine == it.TargetLine)
            start = j;
        if (start < 0) {
          LogPrintf("CTransaction::RecalcPromos4 could not find promo start %08x %08x.%d", head.TrnNo, it.TargetTrnNo,
                    static_cast<int>(it.TargetLine));
          start = 0;
        }
      }
      PercentPromo4(promo, start, i - 1, it.DiscRate);
    }
    // The line and its continuation lines each take their band's record as value and detail.
    for (int j = i; j < ItemCount(); ++j) {
      item5_def& line = items_[static_cast<size_t>(j)];
      if (j > i && (!(line.LineFlags & kContinuation) || SubtotalKind(line) == 0)) break;
      // Bands 0 to 5 lie in slots 1 to 6, and 255 goes to slot 0.
      const int slot = line.VATBand <= 5 ? line.VATBand + 1 : 0;
      const int32_t value = work4_[slot].Value();
      if (line.Amount != value) {
        line.Price = line.Amount = value;
        line.ItemFlags |= kChanged;
      }
      work4_[slot].MoveTo(details_[static_cast<size_t>(j)]);
    }
    S += it.Amount;
  }
  calcProducts_ = nullptr;
  promoCalculated_ = true;
  return 0;
}

int32_t CTransaction::PercentPromo4(CPromo2& promo, int first, int last, int percent) {
  for (PromoCalc& w : work4_) w.Attach(this);
  // The marks of an earlier promotion are removed from all lines, not just from those in the
  // range.
  for (item5_def& it : items_) it.PluFlags &= static_cast<uint16_t>(~kInBaseMark);
  const bool M = pl::AllowMyPromoOnPromo(promo);
  const bool applyAll = pl::ApplyAll(promo.m_Rec.PromNo);
  const bool onMMAlways = TranSettingsGet().discountOnMMAlways;
  const bool offerRulesNew = OfferRulesNew();
  pl::CalcProducts products(calcProducts_);
  if (first < 0) first = 0;
  for (int i = first; i <= last && i < ItemCount(); ++i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    if (IsVoid(it) || (it.PromoFlags & kDeferredPromo)) continue;
    if (!pl::Selectable(it, products.Get(), head.TrnNo, "DiscCalcul", M || promo.Type() != 0 || onMMAlways, applyAll))
      continue;
    const bool offerLine = pl::IsOfferLine(it);
    const bool promoLine = pl::IsPromoLine(it) || offerLine;
    // An offer line carries the promotion of its deal, if any, in Promotion.
    const int P = pl::IsPromoLine(it) ? pl::PromoOfLine(it) : it.Promotion;
    bool decision;
    // Three cases: a deal line without a promotion and a plain item are judged by the filter,
    // while a line that already has a promotion needs the consent of both promotions.
    if (promoLine && P == 0) {
      decision = promo.ItemInFilterItem(it);   // a plain deal line
    } else if (P != 0) {
      decision = false;
      if (M) {
        const item5_def* before = i > 0 ? &items_[static_cast<size_t>(i - 1)] : nullptr;
        CPromo2 theirs;
        // An item that directly follows one with the same PluID which the filter rejects is left
        // out as well.
        const bool sameBefore = !promoLine && before && before->PluID == it.PluID && !promo.ItemInFilterItem(*before);
        // An earlier promotion of type 2 is not built upon, even if both sides allow it.
        decision = !sameBefore && theirs.Equ(P) && theirs.Type() != 2 && pl::AllowPromoOnMyPromo(P);
      }
    } else {
      decision = promo.ItemInFilterItem(it);
    }
    int slot = 0;
    if (promo.SplitsByVat()) {
      if (!promoLine || (offerLine && offerRulesNew)) {
        slot = pl::VatSlot(it);
      } else {
        const PromoCalc& own = details_[static_cast<size_t>(i)];
        // A promotion line goes to the band its own record was worked for: 255 gives slot 0, band
        // 2 gives slot 3, and anything else above 5 leaves the line out.
        slot = own.slot == 255 ? 0 : own.slot <= 5 ? own.slot + 1 : -1;
      }
    }
    if (slot < 0 || slot > 6) continue;   // left out, its mark untouched
    if (decision) {
      PromoCalc& w = work4_[slot];
      w.slot = static_cast<uint8_t>(promo.SplitsByVat() && slot > 0 ? slot - 1 : 255);
      w.promo = promo.m_Rec.PromNo;
      // What counts depends on the line: a plain deal brings in the detail of its offer, a
      // promotion line the detail of what it discounted, and the rest their own amount.
      if (offerLine && offerRulesNew && P == 0) w.AddFromMM(promo, it, percent);
      else if (promoLine && !offerLine) w.AddFromDetail(promo, details_[static_cast<size_t>(i)], percent);
      else w.Add(promo, it, percent);
      it.PluFlags |= kInBaseMark;
    }
  }
  int64_t base = 0;
  for (const PromoCalc& w : work4_) base += w.baseTotal;
  // The value is worked out once on the whole base, so that rounding per band cannot change what
  // the customer gets.
  const int32_t value = PromoPercentValue(promo, static_cast<int32_t>(base), percent);
  if (value == 0) return 0;
  int largest = -1;
  // Only positive bases compete, and on a tie the lower slot wins. If there is none, slot 0 takes
  // the difference.
  for (int s = 0; s < 7; ++s)
    if (work4_[s].baseTotal > 0 && (largest < 0 || work4_[s].baseTotal > work4_[largest].baseTotal)) largest = s;
  if (largest < 0) largest = 0;
  int32_t others = 0;
  for (int s = 0; s < 7; ++s) {
    if (s == largest) continue;
    const int32_t own = work4_[s].baseTotal != 0 ? PromoPercentValue(promo, work4_[s].baseTotal, percent) : 0;
    work4_[s].adjustment = own - work4_[s].discountTotal;
    others += own;
  }
  // The largest band absorbs the rounding: if the whole gives -21 and the other band -11, this one
  // is brought to -10.
  work4_[largest].adjustment = value - work4_[largest].discountTotal - others;
  return value;
}

// Sums what the promotion may be taken from. With grossOnly just the items count; otherwise the
// discounts recorded by earlier promotions and offers are added in, as far as their goods pass
// this promotion's filter.
int32_t CTransaction::DiscountableTotal(CPromo2& promo, int first, int last, bool grossOnly) {
  pl::CalcProducts products(calcProducts_);
  int64_t total = 0;
  if (first < 0) first = 0;
  for (int i = first; i <= last && i < ItemCount(); ++i) {
    const item5_def& it = items_[static_cast<size_t>(i)];
    if ((it.PromoFlags & kDeferredPromo) || IsVoid(it)) continue;
    const ProductFacts& prod = products.Get().Get(it.PluID);
    // The catalogue's product type decides; the type on the line is used only when the product is
    // not found.
    if ((prod.found ? prod.prodType : it.ProdType) == pl::kProdTypeNoPromo) continue;
    if (SubtotalKind(it) != 0 || pl::IsOfferLine(it)) {
      if (grossOnly || static_cast<size_t>(i) >= details_.size()) continue;
      for (const PromoCalcEntry& e : details_[static_cast<size_t>(i)].entries)
        if (promo.ItemInFilter(e.analysis, e.plu, e.band + 1)) total += e.discount;
    } else if (promo.ItemInFilterItem(it)) {
      total += it.Amount;
    }
  }
  return static_cast<int32_t>(total);
}

// Spreads a fixed amount over the items. It returns the amount when spread, 0 when there is
// nothing to discount and -1 when there is too little: 1000 on a discountable total of 800 gives
// -1.
int32_t CTransaction::AmountPromo4(CPromo2& promo, int first, int last, int32_t amount) {
  for (PromoCalc& w : work4_) w.Attach(this);
  if (promo.Type() != 2) return 0;
  if (amount == 0) amount = promo.GetPercent(*this);
  const int32_t D = DiscountableTotal(promo, first, last, false);
  if (D <= 0) return 0;
  if (D < amount) return -1;
  // The net total may be positive while no item qualifies, and then there is nothing to carry a
  // share.
  if (DiscountableTotal(promo, first, last, true) <= 0) return 0;
  const bool applyAll = pl::ApplyAll(promo.m_Rec.PromNo);
  pl::CalcProducts products(calcProducts_);
  int32_t given = 0;
  if (first < 0) first = 0;
  for (int i = first; i <= last && i < ItemCount() && given < amount; ++i) {
    item5_def& it = items_[static_cast<size_t>(i)];
    // Shares go to plain items only; lines that already carry a promotion are passed over, though
    // earlier discounts did lower the total D.
    if (IsVoid(it) || SubtotalKind(it) != 0 || DifferKind(it) != 0 || pl::IsOfferLine(it) || it.Promotion != 0) continue;
    const ProductFacts& prod = products.Get().Get(it.PluID);
    if (!prod.found || (it.PluFlags & kNotDiscountable) || prod.prodType == pl::kProdTypeNoPromo ||
        (!applyAll && prod.discount == 0))
      continue;
    if (!promo.ItemInFilterItem(it)) {
      it.PluFlags &= static_cast<uint16_t>(~kInBaseMark);
      continue;
    }
    const int slot = promo.SplitsByVat() ? pl::VatSlot(it) : 0;
    if (slot < 0) continue;
    PromoCalc& w = work4_[slot];
    w.slot = static_cast<uint8_t>(promo.SplitsByVat() && slot > 0 ? slot - 1 : 255);
    w.promo = promo.m_Rec.PromNo;
    w.AddShare(promo, it, D, given, amount);
    it.PluFlags |= kInBaseMark;
  }
  int largest = 0;
  for (int s = 1; s < 7; ++s)
    if (work4_[s].baseTotal > work4_[largest].baseTotal) largest = s;
  // Shares are rounded, so their sum can miss the amount. With 998 given out of 1000 the largest
  // band gets -2, and the line shows exactly what was entered.
  work4_[largest].adjustment = given - amount;
  return amount;
}

// The unnamed third argument, the refund sign, is not used under these rules.
bool CTransaction::AddSubtotalPromo4(int kind, int p, int, int32_t value) {
  CPromo2 promo;
  if (!SubtotalPromoLookup(p, promo)) return false;
  if (value == 0) value = promo.GetPercent(*this);
  if (value == 0) return true;
  // The new promotion reads the stored detail of the earlier lines, so that must be worked out
  // first. It also has to precede the next lines, because the recalculation sets and clears
  // calcProducts_ itself.
  if (!promoCalculated_) RecalcPromos4Signed(false);
  ProductFactsCache products;
  calcProducts_ = &products;
  const int last = ItemCount() - 1;
  int32_t result;
  if (promo.Type() == 2) {
    const int32_t net = DiscountableTotal(promo, 0, last, false);
    const int32_t gross = DiscountableTotal(promo, 0, last, true);
    // Both totals must cover the amount. If the net is short, that figure is reported, otherwise
    // the gross one with the (X) text: a net of 500 for an amount of 800 is refused with the
    // first.
    if (net < value || gross < value) {
      PromoErrorText = brenlo::text::Format(net < value ? "Insufficient discountable total! (%s/%s)"
                                                        : "Insufficient discountable(X) total! (%s/%s)",
                                            Money(net < value ? net : gross).c_str(), Money(value).c_str());
      calcProducts_ = nullptr;
      return false;
    }
    AmountPromo4(promo, 0, last, value);
    result = -value;
  } else {
    result = PercentPromo4(promo, 0, last, value);
  }
  calcProducts_ = nullptr;
  if (TranSettingsGet().subtotDiscountLimit4 && !(head.ModeFlags & trnflags::kReverse) && head.TotValue >= 0 &&
      int64_t{head.TotValue} + result < 0) {
    PromoErrorText = "Discount too large";
    return false;
  }

  item5_def it = SubtotalPromoLine(kind, promo, value);
  std::vector<item5_def> lines;
  std::vector<int> slots;
  if (promo.SplitsByVat()) {
    for (int s = 0; s < 7; ++s) {
      // A band with entries gets its line even when its value is 0, so that its detail has a place
      // to lie.
      if (work4_[s].entries.empty() && work4_[s].Value() == 0) continue;
      item5_def line = it;
      line.VATBand = static_cast<uint8_t>(s == 0 ? 255 : s - 1);
      if (!lines.empty()) line.LineFlags |= kContinuation;
      line.Price = line.Amount = line.PromoValue = work4_[s].Value();
      lines.push_back(line);
      slots.push_back(s);
    }
  } else {
    int32_t sum = 0;
    for (const PromoCalc& w : work4_) sum += w.Value();
    it.Price = it.Amount = it.PromoValue = sum;
    lines.push_back(it);
    slots.push_back(0);
  }
  // The records go with the lines: the detail of a line lies at its position.
  std::vector<PromoCalc> kept(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    if (promo.SplitsByVat()) {
      work4_[slots[k]].MoveTo(kept[k]);
    } else {
      // Without a split the seven records are merged into one, whose slot 255 says that it belongs
      // to no band.
      kept[k].Attach(this);
      kept[k].slot = 255;
      kept[k].promo = p;
      for (PromoCalc& w : work4_) {
        kept[k].entries.insert(kept[k].entries.end(), w.entries.begin(), w.entries.end());
        kept[k].discountTotal += w.discountTotal;
        kept[k].adjustment += w.adjustment;
        kept[k].baseTotal += w.baseTotal;
        w.Attach(this);
      }
    }
  }
  for (const item5_def& line : lines)
    if (!AddItem(line)) {
      PromoErrorText = "Too many items";
      return false;
    }
  // The new lines are the last ones: with 2 added and 7 in the list they lie at 5 and 6, and their
  // records go to the same positions.
  const size_t at = static_cast<size_t>(ItemCount()) - lines.size();
  if (details_.size() < static_cast<size_t>(ItemCount())) ResetDetails();
  for (size_t k = 0; k < kept.size(); ++k) details_[at + k] = std::move(kept[k]);
  head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  return true;
}
