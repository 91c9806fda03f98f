/*
 * Collects the discount detail of a promotion as entries and keeps running totals beside them. The
 * promolines helpers classify bill lines and decide which may be discounted; PromoCalc then adds
 * entries from bill lines, from another promotion's detail or from offer results. Attach has to
 * come first, since the adding methods do nothing without an owner. The result is handed on whole
 * by MoveTo or condensed by CopyMerged.
 */
#include "till/transaction/PromoCalc.h"
#include "till/transaction/PromoLines.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

// Computes a * b / c rounded to nearest, halves away from zero: 12.5 gives 13 and -12.5 gives -13,
// so a refund mirrors its sale. A zero divisor gives 0.
int32_t RoundedShare(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const double x = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
  return static_cast<int32_t>(x > 0 ? std::floor(x + 0.5) : -std::floor(0.5 - x));
}

namespace promolines {

bool IsPromoLine(const item5_def& it) { return SubtotalKind(it) != 0 || DifferKind(it) == kDifferItemPromo; }

int PromoOfLine(const item5_def& it) {
  if (it.PluID <= syspl::kSubtotalPromo || it.PluID > syspl::kSubtotalPromo + 99) return 0;
  return static_cast<int>(it.PluID - syspl::kSubtotalPromo);
}

// Slot 0 is for lines without a VAT band (255), bands 0 to 5 take slots 1 to 6, and any other band
// has none (-1).
int VatSlot(const item5_def& it) { return it.VATBand == 255 ? 0 : it.VATBand <= 5 ? it.VATBand + 1 : -1; }

bool IsOfferLine(const item5_def& it) { return (it.ItemFlags & kOfferLine) != 0; }

bool AllowPromoOnMyPromo(int p) {
  // The configuration table answers first; the database row is read only when the table has no
  // entry, and a promotion found in neither does not allow it.
  if (const PromoEntry* e = PromoTableEntry(p)) return e->AllowPromoOnMyPromo != 0;
  CPromo row;
  int v = 0;
  if (row.Equ(p)) row.GetField("AllowPromoOnMyPromo", v);
  return v != 0;
}

bool AllowMyPromoOnPromo(const CPromo2& promo) {
  int v = 0;
  const_cast<CPromo2&>(promo).GetField("AllowMyPromoOnPromo", v);
  return v != 0;
}

bool ApplyAll(int p) {
  int v = 0;
  IniGetInt(nullptr, brenlo::text::Format("PROMOAPPLYALL%d", p).c_str(), &v);
  return v != 0;
}

bool Selectable(const item5_def& it, ProductFactsCache& products, uint32_t trnNo, const char* who, bool mmAllowed,
                bool applyAll) {
  const ProductFacts& prod = products.Get(it.PluID);
  if (!prod.found) {
    LogPrintf("%s %s missing PLU %llu value=%d", who, CTransaction::FormatTrnNo(trnNo).c_str(),
              static_cast<unsigned long long>(it.PluID), it.Amount);
    return false;
  }
  if ((it.PluFlags & kNotDiscountable) || DifferKind(it) == kDifferGroupSubtotal || prod.prodType == kProdTypeNoPromo)
    return false;
  if ((it.VoidFlags & kMMDiscounted) && !mmAllowed) return false;
  // applyAll overrides only the product's own discount switch. The refusals above, such as a
  // non-discountable line or a no-promotion product type, still hold.
  return applyAll || prod.discount != 0;
}

}  // namespace promolines

void PromoCalc::Attach(CTransaction* o) {
  entries.clear();
  owner = o;
  discountTotal = adjustment = baseTotal = 0;
  // 255 means no VAT restriction; any other value limits AddFromDetail and AddFromMM to that VAT
  // band.
  slot = 255;
  promo = 0;
}

// Leaves base, discount, percent and type to the caller. The reference points into the vector, so
// it must be used before the next entry is added.
PromoCalcEntry& PromoCalc::Append(int p, const item5_def& item) {
  PromoCalcEntry e;
  e.plu = item.PluID;
  e.promo = p;
  e.band = item.PriceBandIx;
  e.analysis = item.ProdCat;
  e.dept = static_cast<int16_t>(item.dptno);
  e.group = static_cast<int16_t>(item.grpno);
  e.quantity = item.Quantity;
  e.vat = item.VATBand;
  entries.push_back(e);
  return entries.back();
}

void PromoCalc::Add(CPromo2& p, const item5_def& item, int percent) {
  if (!owner) return;
  // A percent of 0 means the promotion's current rate, which for a flexible promotion can depend
  // on the whole bill.
  const int rate = percent != 0 ? percent : p.GetPercent(*owner);
  PromoCalcEntry& e = Append(p.m_Rec.PromNo, item);
  e.base = item.Amount;
  e.discount = owner->PromoPercentValue(p, item.Amount, rate);
  e.percent = rate;
  e.type = p.Type();
  discountTotal += e.discount;
  baseTotal += e.base;
}

void PromoCalc::AddShare(CPromo2& p, const item5_def& item, int32_t discountable, int32_t& given, int32_t amount) {
  if (!owner) return;
  if (amount == 0) amount = p.GetPercent(*owner);
  if (amount == 0) return;
  int32_t share = RoundedShare(amount, item.Amount, discountable);
  // Stops rounding from giving away more than the amount: 1 spread over two lines of 100 rounds to
  // 1 on the first line, and the second is cut to 0. The caller must pass the same given to every
  // call of one spread.
  if (share > amount - given) share = amount - given;
  PromoCalcEntry& e = Append(p.m_Rec.PromNo, item);
  e.base = item.Amount;
  e.discount = -share;
  e.percent = amount;
  e.type = p.Type();
  discountTotal += e.discount;
  baseTotal += e.base;
  given += share;
}

// The earlier discounts become the base of this promotion. The other detail must be a different
// object, because appending to the list being walked would invalidate the loop.
void PromoCalc::AddFromDetail(CPromo2& p, const PromoCalc& other, int percent) {
  if (!owner) return;
  const int rate = percent != 0 ? percent : p.GetPercent(*owner);
  for (const PromoCalcEntry& from : other.entries) {
    if (slot != 255 && from.vat != slot) continue;
    if (!p.ItemInFilter(from.analysis, from.plu, from.band + 1)) continue;
    PromoCalcEntry e = from;
    e.promo = p.m_Rec.PromNo;
    e.base = from.discount;
    e.discount = owner->PromoPercentValue(p, from.discount, rate);
    e.percent = rate;
    e.type = p.Type();
    e.flags = 0;
    entries.push_back(e);
    discountTotal += e.discount;
    baseTotal += e.base;
  }
}

void PromoCalc::AddFromMM(CPromo2& p, const item5_def& offerLine, int percent) {
  if (!owner) return;
  const int rate = percent != 0 ? percent : p.GetPercent(*owner);
  bool matched = false;
  for (int i = 0; i < owner->MMCount(); ++i) {
    const GXResult& r = *owner->GetMMResult(i);
    if (r.MMNo != offerLine.MMNo) continue;
    if (slot != 255 && r.VatBand != slot) continue;
    if (!p.ItemInFilter(r.AnalysisCat, r.Plu, r.PriceBand + 1)) continue;
    matched = true;
    PromoCalcEntry e;
    e.plu = r.Plu;
    e.promo = p.m_Rec.PromNo;
    e.band = r.PriceBand;
    e.analysis = r.AnalysisCat;
    e.dept = r.Dept;
    e.group = r.Group;
    e.quantity = r.Units;
    e.vat = r.VatBand;
    e.base = -r.Share;
    e.discount = owner->PromoPercentValue(p, e.base, rate);
    e.percent = rate;
    e.type = p.Type();
    entries.push_back(e);
    discountTotal += e.discount;
    baseTotal += e.base;
  }
  if (matched) return;
  // With no offer result left after the slot and filter tests, the offer line itself is the base,
  // as a single entry with no PLU.
  PromoCalcEntry& e = Append(p.m_Rec.PromNo, offerLine);
  e.plu = 0;
  e.base = offerLine.Amount;
  e.discount = owner->PromoPercentValue(p, offerLine.Amount, rate);
  e.percent = rate;
  e.type = p.Type();
  discountTotal += e.discount;
  baseTotal += e.base;
}

// Leaves discountTotal and baseTotal untouched, unlike the other adding methods.
void PromoCalc::AddRaw(int p, const item5_def& item, int32_t value) {
  if (!owner) return;
  PromoCalcEntry& e = Append(p, item);
  e.base = item.Amount;
  e.discount = e.percent = value;
  e.type = 2;
}

void PromoCalc::MoveTo(PromoCalc& target) {
  target = *this;
  // Attach empties this object but would also drop the owner, so it is saved and put back, ready
  // for new entries. The target must be another object.
  CTransaction* o = owner;
  Attach(o);
}

// Entries agreeing in PLU, type and VAT band become one; band, department, analysis category and
// promotion number come from the first of them. The target must be another object, as its list is
// cleared before this one is read.
void PromoCalc::CopyMerged(PromoCalc& target) const {
  target.owner = owner;
  target.discountTotal = discountTotal;
  target.adjustment = adjustment;
  target.baseTotal = baseTotal;
  target.slot = slot;
  target.promo = promo;
  target.entries.clear();
  target.entries.reserve(entries.size());
  std::map<std::tuple<uint64_t, int32_t, uint8_t>, size_t> at;
  for (const PromoCalcEntry& e : entries) {
    const auto key = std::make_tuple(e.plu, e.type, e.vat);
    const auto found = at.find(key);
    if (found == at.end()) {
      at.emplace(key, target.entries.size());
      target.entries.push_back(e);
      continue;
    }
    PromoCalcEntry& m = target.entries[found->second];
    m.base += e.base;
    m.discount += e.discount;
    m.quantity += e.quantity;
  }
  std::erase_if(target.entries, [](const PromoCalcEntry& e) { return e.discount == 0; });
  // Spreads the adjustment one unit per entry in turn, moving discounts towards zero but not past
  // it. An adjustment of 3 over -5 and -1 gives -4 and 0, then -3. A pass that changes nothing
  // ends the loop, so a remainder that fits nowhere is dropped.
  int32_t left = adjustment;
  while (left != 0) {
    bool changed = false;
    for (PromoCalcEntry& e : target.entries) {
      if (left > 0 && e.discount < 0) {
        ++e.discount;
        --left;
        changed = true;
      } else if (left < 0 && e.discount > 0) {
        --e.discount;
        ++left;
        changed = true;
      }
      if (left == 0) break;
    }
    if (!changed) break;
  }
}
