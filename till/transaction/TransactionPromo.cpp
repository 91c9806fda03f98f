// Promotion entry on a transaction: item promotions, subtotal promotions (checked, signed, by hand),
// deferred promotions that wait for their time plan, and the time-plan lists of the transaction.
#include <cmath>
#include <cstdlib>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/IdleGates.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {

bool SubtotalDiscountLimit() { return TranSettingsGet().subtotDiscountLimit; }

int DefaultCategory() {
  auto& hooks = brenlo::transaction::TranHooks();
  if (hooks.defaultAnalysis) return hooks.defaultAnalysis();
  brenlo::transaction::TranServiceMissing("GetDefaultAnalysis");
  return 0;
}

// Two bits hold the type, so a value above 3 would lose its upper part.
uint16_t PromoTypeBits(int type) { return static_cast<uint16_t>((type & 3) << kPromoTypeShift); }

}  // namespace

// Puts promotion p on line i. The argument c says where the new line goes: -1 appends it, c equal
// to i inserts it right after the item, and another valid index replaces that line. A rate or
// quantity of 0 means the promotion's own rate or the line's full quantity.
bool CTransaction::AddPromo(int p, int i, int c, int rate, float quantity, int* position) {
  PromoErrorText.clear();
  CPromo2 promo;
  if (!promo.Equ(p)) {
    PromoErrorText = brenlo::text::Format("Invalid promotion no. %d", p);
    return false;
  }
  // This points at a line of the transaction, so everything needed from it is copied into the new
  // item before the list is changed further down.
  const item5_def* line = GetItem(i);
  if (!line) {
    PromoErrorText = brenlo::text::Format("Invalid line no. %d (%d)", i, ItemCount());
    return false;
  }
  if (rate == 0) rate = promo.GetPercent();
  if (quantity == 0) quantity = line->Quantity;
  const bool refundLine = (line->LineFlags & kRefund) != 0;
  int32_t value = 0;
  if (promo.Type() == 2) {
    // Type 2 is an amount per unit: a quantity of 3 at a rate of 50 gives -150, or +150 on a
    // refund line.
    value = static_cast<int32_t>(std::lround(quantity * static_cast<float>(rate)));
    value = refundLine ? value : -value;
  } else {
    double base = line->Amount;
    // With this bit set the line's own amount is left out, and the tied lines that directly follow
    // it form the base. The first line without the tied mark ends the run.
    if (line->PluFlags & (1u << 11)) {
      base = 0;
      for (int j = i + 1; j < ItemCount() && (items_[static_cast<size_t>(j)].PluFlags & kTiedLine); ++j)
        base += items_[static_cast<size_t>(j)].Amount;
    }
    // A part quantity takes its share of the base: 1 of 3 units worth 900 gives 300. The small
    // tolerance keeps float noise from counting as a part.
    if (line->Quantity != 0 && quantity < line->Quantity - 0.001f) base = base * quantity / line->Quantity;
    // The rate is in hundredths of a percent: 1000 on a base of 900 gives 90, which type 0 turns
    // into -90. Other types keep the sign of the base.
    value = static_cast<int32_t>(std::floor(base * rate / 10000.0 + 0.5));
    if (promo.Type() == 0) value = -value;
  }
  // Nothing to give counts as success: no line is added, and the caller gets back the position it
  // passed in.
  if (value == 0) {
    if (position) *position = c;
    return true;
  }
  CProduct prod;
  if (!prod.Equ(line->PluID)) {
    PromoErrorText = brenlo::text::Format("Invalid PLU %llu", static_cast<unsigned long long>(line->PluID));
    return false;
  }
  item5_def it;
  it.PluID = line->PluID;
  it.dptno = line->dptno;
  it.grpno = line->grpno;
  it.ProdCat = line->ProdCat;
  it.ProdType = line->ProdType;
  it.VATBand = line->VATBand;
  it.PriceBandIx = line->PriceBandIx;
  // Only these two marks carry over from the item; its other line flags do not apply to the
  // promotion line.
  it.LineFlags = static_cast<uint16_t>(line->LineFlags & (kVip | kRefund));
  it.DspMask = line->DspMask & 0x3FEu;
  it.Quantity = it.QuantityOriginal = quantity;
  it.SplitByD = it.SplitByN = 1;
  it.Promotion = static_cast<uint16_t>(p);
  it.Amount = it.Price = value;
  // For type 2 the rate is money and not a percentage, so DiscRate keeps its default.
  if (promo.Type() != 2) it.DiscRate = static_cast<int16_t>(rate);
  it.LineFlags |= PromoTypeBits(promo.Type());
  it.DspMask |= kDspPriced;
  if (head.ExtraFlags & trnflags::kLockOverride) it.VoidFlags |= kPromoAfterLockOverride;

  AuditForTran(*this, 36, static_cast<int>(head.TblNo), static_cast<int>(head.SrvNo), p,
               static_cast<unsigned long long>(it.PluID), prod.GetDescription().c_str(),
               static_cast<double>(quantity), value / 100.0);
  AuditForTran(*this, refundLine ? 39 : 3, static_cast<int>(head.TblNo), static_cast<int>(head.SrvNo),
               static_cast<unsigned long long>(it.PluID), prod.GetDescription().c_str(),
               static_cast<double>(quantity), value / 100.0);

  bool ok = true;
  if (c == -1) {
    ok = AddItem(it);
    c = ItemCount() - 1;
  } else if (c == i) {
    // Inserted lines renumber the rest: the next XML record must carry the whole transaction.
    ok = InsertItem(it, i + 1) != 0;
    head.UpdateID = 0;
  } else if (item5_def* target = GetItem(c)) {
    // A replaced line keeps its place in the history: till, server, shift, time, origin and
    // sequence are taken from the old line before it is overwritten.
    it.TillID = target->TillID;
    it.ServerID = target->ServerID;
    it.ShiftID = target->ShiftID;
    it.DateTime = target->DateTime;
    it.OriginTrnNo = target->OriginTrnNo;
    it.OriginLine = target->OriginLine;
    it.LineSeq = target->LineSeq;
    it.ItemFlags |= kChanged;
    *target = it;
  } else {
    ok = false;
  }
  if (!ok) {
    PromoErrorText = brenlo::text::Format("Invalid line no. %d (%d)", c, ItemCount());
    return false;
  }
  // Promotions first, totals second, because the new line can change the values of other promotion
  // lines. A bill printed earlier no longer matches, so its mark is cleared.
  RecalcPromos();
  RecalcTotals();
  head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  if (position) *position = c;
  return true;
}

bool CTransaction::AddSubtotalPromo(int kind, int p, int refundSign, int32_t amount) {
  if (PromoRules4()) return AddSubtotalPromo4(kind, p, refundSign, amount);
  return AddSubtotalPromoClassic(kind, p, refundSign, amount);
}

// Builds the line that both rule sets share, with no amount yet. The number goes into PluID as an
// offset, and the entered percentage or amount is kept in DiscRate, where RecalcPromos4 reads it
// again.
item5_def CTransaction::SubtotalPromoLine(int kind, const CPromo2& promo, int32_t entered) const {
  item5_def it;
  it.PluID = syspl::kSubtotalPromo + static_cast<uint64_t>(promo.m_Rec.PromNo);
  it.QuantityOriginal = it.Quantity = 1.0f;
  it.SplitByD = it.SplitByN = 1;
  it.DiscRate = static_cast<int16_t>(entered);
  it.LineFlags = static_cast<uint16_t>(((kind != 0 ? 2 : 1) << kSubtotalKindShift) | PromoTypeBits(promo.Type()));
  it.ProdType = kProdTypePluItem;
  it.ProdCat = static_cast<int16_t>(DefaultCategory());
  if (head.ExtraFlags & trnflags::kLockOverride) it.VoidFlags |= kPromoAfterLockOverride;
  it.ServerID = head.SrvNo;
  // Remembers which item was first at entry by its origin and not by its index, so it can be found
  // again after lines have moved.
  if (!items_.empty()) {
    it.TargetTrnNo = items_.front().OriginTrnNo;
    it.TargetLine = items_.front().OriginLine;
  }
  // 255 stands for no single VAT band; callers overwrite it when they split the promotion.
  it.VATBand = 255;
  return it;
}

bool CTransaction::SubtotalPromoLookup(int p, CPromo2& promo) {
  PromoErrorText.clear();
  if (!promo.Equ(p)) {
    PromoErrorText = brenlo::text::Format("Invalid promotion no. %d", p);
    return false;
  }
  // Callers compare against TotValue right after the lookup, so it is refreshed here.
  RecalcTotals();
  return true;
}

bool CTransaction::AddSubtotalPromoClassic(int kind, int p, int refundSign, int32_t amount) {
  CPromo2 promo;
  if (!SubtotalPromoLookup(p, promo)) return false;
  if (amount == 0) amount = promo.GetPercent();

  item5_def it = SubtotalPromoLine(kind, promo, amount);

  std::vector<item5_def> lines;
  if (promo.Type() != 2) {
    // Slot 0 holds the value without a band, slots 1 to 6 the bands 0 to 5.
    int32_t slots[7] = {};
    DiscCalcul(promo, amount, slots);
    int32_t sum = 0;
    for (int32_t v : slots) sum += v;
    // A discount may bring the total down to 0 but not below: on 1000 a sum of -1000 passes and
    // -1200 is refused. Reversed sales and negative totals are not checked.
    if (SubtotalDiscountLimit() && !(head.ModeFlags & trnflags::kReverse) && head.TotValue >= 0 &&
        int64_t{head.TotValue} + sum < 0) {
      PromoErrorText = "Discount too large";
      return false;
    }
    if (promo.SplitsByVat()) {
      // One line per slot with a value. With -120 in slot 1 and -30 in slot 3 there are two lines,
      // for bands 0 and 2, the second marked as a continuation of the first.
      for (int s = 0; s <= 6; ++s) {
        if (slots[s] == 0) continue;
        item5_def line = it;
        line.VATBand = static_cast<uint8_t>(s == 0 ? 255 : s - 1);
        if (!lines.empty()) line.LineFlags |= kContinuation;
        line.Amount = line.Price = line.PromoValue = slots[s];
        lines.push_back(line);
      }
    } else if (sum != 0) {
      it.Amount = it.Price = it.PromoValue = sum;
      lines.push_back(it);
    }
  } else {
    if (amount == 0) return true;
    // The entered amount is positive; the sign is set here, a refund giving money back to the
    // bill's total and carrying the refund mark.
    it.Amount = it.Price = it.PromoValue = refundSign ? amount : -amount;
    if (refundSign) it.LineFlags |= kRefund;
    lines.push_back(it);
  }
  for (const item5_def& line : lines)
    if (!AddItem(line)) {
      PromoErrorText = "Too many items";
      return false;
    }
  head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  return true;
}

bool CTransaction::AddPromoSigned(int kind, int p, int32_t amount) {
  // The sign derived from the reverse mode matters to the classic rules only, as AddSubtotalPromo4
  // does not use that argument.
  return AddSubtotalPromo(kind, p, (head.ModeFlags & trnflags::kReverse) ? 1 : 0, amount);
}

// A promotion with a gate is decided by the gate alone; time plans are asked only when it has
// none. A started transaction asks its own gate set after merging in the scheduler's, an idle till
// the idle set.
bool CTransaction::CheckPromoAvailable(int p) {
  CPromo2 promo;
  if (!promo.Equ(p)) return false;
  const int gate = promo.UseGate();
  if (gate != 0) {
    bool open = false;
    if (started_) {
      gates_.Merge(CScheduler::GetGateSet(0));
      open = gates_.IsOpen(gate);
    } else {
      open = IdleGateSet().IsOpen(gate);
    }
    if (open) return true;
    // The text is set only when the scheduler's set has the gate closed too and the mode is not 1.
    // Otherwise the refusal comes without a new text.
    if (promo.TimeplanMode() != 1 && !CScheduler::GetGateSet(0).IsOpen(gate))
      LastErrorText = brenlo::text::Format("Required gate %d is closed", gate);
    return false;
  }
  int byPlans = 0;
  CfgSysGetInt("PromoTimeplanMode", &byPlans);
  const bool active = byPlans ? CScheduler::IsPromoPermitted(0, p, &promoTimePlans_)
                              : CScheduler::IsPromoPermitted(0, p, nullptr);
  if (active) return true;
  LastErrorText = "Promotion not currently active";
  return false;
}

bool CTransaction::AddSubtotalPromoChecked(int p) {
  LastErrorText.clear();
  if (!CheckPromoAvailable(p)) return false;
  CPromo2 promo;
  // The result needs no test, since CheckPromoAvailable has already found this number.
  promo.Equ(p);
  // Compared by size, so refunds qualify as well: a trip of 1000 refuses totals of 800 and -800.
  if (std::abs(head.TotValue) < promo.Trip()) {
    LastErrorText = "Not discountable";
    return false;
  }
  if (!promo.ManualEntry()) {
    LastErrorText = "Manual entry not permitted";
    return false;
  }
  // From here on an error is reported in PromoErrorText, while the checks above use LastErrorText.
  return AddSubtotalPromo(1, p, 0, 0);
}

// Adds a line without a value that only marks the wish; CheckPromoTimePlans later replaces it with
// the real promotion.
bool CTransaction::AddDeferredPromo(int p) {
  PromoErrorText.clear();
  CPromo2 promo;
  if (!promo.Equ(p)) {
    PromoErrorText = brenlo::text::Format("Invalid promotion no. %d", p);
    return false;
  }
  if (!promo.ManualEntry()) {
    PromoErrorText = "Deferred promo - manual entry not allowed";
    return false;
  }
  if (!started_ || (head.StateFlags & trnflags::kClosed)) {
    PromoErrorText = "Deferred promo - transaction not active";
    return false;
  }
  const uint64_t plu = syspl::kDeferredPromo + static_cast<uint64_t>(p);
  // A promotion can wait only once per transaction, but a voided entry does not block a new one.
  for (const item5_def& it : items_)
    if (!IsVoid(it) && it.PluID == plu) {
      auto& hooks = brenlo::transaction::TranHooks();
      if (hooks.getText) PromoErrorText = hooks.getText("DEFPR_Added");
      if (PromoErrorText.empty()) PromoErrorText = "DEFPR_Added";
      return false;
    }
  item5_def it;
  it.PluID = plu;
  it.QuantityOriginal = it.Quantity = 1.0f;
  it.SplitByD = it.SplitByN = 1;
  it.PromoFlags |= kDeferredPromo;
  it.LineFlags |= PromoTypeBits(promo.Type());
  it.ProdType = kProdTypeSystem;
  return AddItem(it);
}

void CTransaction::CheckPromoTimePlans() {
  promoWork_.assign(static_cast<size_t>(ItemCount()), 0);
  int byPlans = 0;
  CfgSysGetInt("PromoTimeplanMode", &byPlans);
  for (int i = 0; i < ItemCount();) {
    // A copy, because the line is removed below while its reason is still needed for the new one.
    const item5_def line = items_[static_cast<size_t>(i)];
    const bool deferred = (line.PromoFlags & kDeferredPromo) && !IsVoid(line) && line.PluID > syspl::kDeferredPromo;
    const int d = deferred ? static_cast<int>(line.PluID - syspl::kDeferredPromo) : 0;
    const bool active = deferred && CScheduler::IsPromoPermitted(0, d, byPlans ? &promoTimePlans_ : nullptr);
    if (!active) {
      // The index moves on only when the line stays. After a removal the next line has slid into
      // position i and must be looked at too.
      ++i;
      continue;
    }
    CPromo2 promo;
    const bool exists = promo.Equ(d) != 0;
    RemoveItem(i);
    // One value per line: the removed line's goes, the values of lines activated before stay.
    if (static_cast<size_t>(i) < promoWork_.size()) promoWork_.erase(promoWork_.begin() + i);
    // The trip is tested after the removal, so a promotion that does not reach it is dropped
    // together with its waiting line.
    if (exists && std::abs(head.TotValue) < promo.Trip()) continue;
    if (AddPromoSigned(0, d, 0) && ItemCount() > 0) {
      item5_def& added = *GetLastItem();
      added.ReasonIx = line.ReasonIx;
      // The promotion was appended, so the work list grows with zeros up to the new line, whose
      // value then goes in last.
      promoWork_.resize(static_cast<size_t>(ItemCount()), 0);
      promoWork_.back() = added.Amount;
    }
    head.ExportFlags |= trnflags::kExportPromoRecheck;
    head.UpdateID = 0;
  }
}

void CTransaction::SetMMTimePlans(int till) {
  mmTimePlans_.clear();
  int mode = 0;
  CfgSysGetInt("MMTimePlanMode", &mode);
  if (mode) mmTimePlans_ = CScheduler::GetMMList(till);
}

// Keeps the list of plans as it is now; later checks in this transaction use this list and not the
// plans of that later moment. With the setting off it stays empty and is not consulted.
void CTransaction::SetPromoTimePlans(int till) {
  promoTimePlans_.clear();
  int mode = 0;
  CfgSysGetInt("PromoTimeplanMode", &mode);
  if (mode) promoTimePlans_ = CScheduler::GetPromoList(till);
}
