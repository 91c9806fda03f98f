// The detail per product of a closed sale's promotions for the net product totals: the recalculation
// that records it, the detail of amount promotions, and the merged list with each promotion's rounding
// difference against its lines.
#include <map>
#include <tuple>

#include "till/transaction/PromoCalc.h"
#include "till/transaction/PromoLines.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;
namespace pl = promolines;

// The table gets 100 records more than there are lines, so 12 lines give 112 slots, and
// DetailOfAmountPromo ignores positions past its end. Pointers from GetDetail do not survive the
// assign.
void CTransaction::ResetDetails() {
  details_.assign(items_.size() + 100, PromoCalc{});
  for (PromoCalc& d : details_) d.Attach(this);
}

const PromoCalc* CTransaction::GetDetail(int i) const {
  return i >= 0 && i < static_cast<int>(details_.size()) ? &details_[static_cast<size_t>(i)] : nullptr;
}

// detailFlag_ is raised only for the run of RecalcPromosClassic and lowered straight after it.
// When PromoRules4 holds, the method returns before ResetDetails and leaves both the records and
// the flag alone.
void CTransaction::RecalcPromosWithDetail(int detailFlag) {
  if (PromoRules4()) {
    RecalcPromos4Signed(false);
    RecalcTotals();
    return;
  }
  ResetDetails();
  detailFlag_ = detailFlag != 0;
  RecalcPromosClassic(true);
  detailFlag_ = false;
}

// Spreads the amount L of the promotion line at position over the plain lines in proportion to
// their amounts. With L = -100 and lines of 333, 333 and 334, truncation gives -33 three times,
// and the missing -1 is put on the first entry, so the entries add up to -100.
void CTransaction::DetailOfAmountPromo(int p, int position) {
  const item5_def* line = GetItem(position);
  if (!line || static_cast<size_t>(position) >= details_.size()) return;
  if ((line->PromoFlags & kDeferredPromo) || DifferKind(*line) != 0 || (line->PluFlags & kNotDiscountable) ||
      IsVoid(*line) || pl::IsOfferLine(*line))
    return;
  const auto plain = [](const item5_def& it) {
    return !IsVoid(it) && SubtotalKind(it) == 0 && !pl::IsOfferLine(it) && !(it.PromoFlags & kDeferredPromo) &&
           DifferKind(it) == 0 && !(it.PluFlags & kNotDiscountable);
  };
  const int64_t L = line->Amount;
  int64_t S = 0;
  for (const item5_def& it : items_)
    if (plain(it)) S += it.Amount;
  PromoCalc& record = details_[static_cast<size_t>(position)];
  record.Attach(this);
  record.promo = p;
  if (S == 0) return;
  int64_t R = -L;
  for (const item5_def& it : items_) {
    if (R == 0) break;
    if (!plain(it)) continue;
    int64_t share = -(L * it.Amount / S);
    // Negative lines shrink S and can push a share past what is left. With L = -100 and lines of
    // 1500 and -500, S is 1000, the first share would be 150 and is held to 100; the walk then
    // stops.
    if ((R > 0 && share > R) || (R < 0 && share < R)) share = R;
    record.AddRaw(p, it, static_cast<int32_t>(-share));
    R -= share;
  }
  if (R != 0 && !record.entries.empty()) record.entries.front().discount -= static_cast<int32_t>(R);
}

void CTransaction::AggregatePromoDetail() { AggregateDetail(false); }
void CTransaction::AggregatePromoDetail4() { AggregateDetail(true); }

// Entries merge when product, percent, promotion and band agree. The map holds positions in
// merged_, not pointers, because push_back can move the vector's elements.
void CTransaction::AggregateDetail(bool whole) {
  merged_.clear();
  std::map<std::tuple<uint64_t, int32_t, int32_t, int32_t>, size_t> at;
  const size_t n = std::min(items_.size(), details_.size());
  for (size_t i = 0; i < n; ++i) {
    for (const PromoCalcEntry& e : details_[i].entries) {
      const auto key = std::make_tuple(e.plu, e.percent, e.promo, e.band);
      auto found = at.find(key);
      if (found == at.end()) {
        PromoCalcEntry m;
        if (whole) {
          m = e;
        } else {
          m.plu = e.plu;
          m.percent = e.percent;
          m.promo = e.promo;
          m.band = e.band;
          m.analysis = e.analysis;
          m.dept = e.dept;
          m.group = e.group;
          m.type = e.type;
          m.vat = e.vat;
        }
        found = at.emplace(key, merged_.size()).first;
        merged_.push_back(m);
        // The whole copy already carries this entry's base, discount and quantity, so adding them
        // below would count them twice.
        if (whole) continue;
      }
      PromoCalcEntry& m = merged_[found->second];
      m.base += e.base;
      m.discount += e.discount;
      m.quantity += e.quantity;
    }
  }
  // Each product is rounded once per promotion.
  std::map<int, CPromo2> promos;
  for (PromoCalcEntry& m : merged_) {
    if (m.type == 2) continue;
    auto found = promos.find(m.promo);
    if (found == promos.end()) {
      found = promos.emplace(m.promo, CPromo2{}).first;
      // A promotion that cannot be read is cached with PromNo 0, so its entries keep the summed
      // discount and the lookup is not repeated.
      if (!found->second.Equ(m.promo)) found->second.m_Rec.PromNo = 0;
    }
    if (found->second.m_Rec.PromNo == 0) continue;
    m.discount = PromoPercentValue(found->second, m.base, m.percent);
  }
  for (int p = 1; p <= 99; ++p) {
    int64_t lines = 0, discounts = 0;
    for (const PromoCalcEntry& m : merged_)
      if (m.promo == p) discounts += m.discount;
    for (const item5_def& it : items_)
      if ((pl::IsPromoLine(it) || pl::IsOfferLine(it)) && it.PluID == syspl::kSubtotalPromo + static_cast<uint64_t>(p))
        lines += it.Amount;
    // Promotion 7 is kept in slot 6. Lines of -500 against merged discounts of -499 leave a
    // difference of -1.
    promoDiffs_[p - 1] = static_cast<int32_t>(lines - discounts);
  }
}

int CTransaction::GetMergedPromo(int index, PromoCalcEntry* out) const {
  if (index < 0 || index >= static_cast<int>(merged_.size()) || !out) return 0;
  *out = merged_[static_cast<size_t>(index)];
  return 1;
}
