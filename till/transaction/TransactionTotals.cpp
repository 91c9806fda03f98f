// Totals, balance due, selective sums, groups and the apportioning of payments over department
// groups. Nothing here touches a file.
#include <algorithm>

#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {
bool IsOfferLine(const item5_def& it) { return (it.ItemFlags & kOfferLine) != 0; }
bool IsMMLine(const item5_def& it) { return (it.LineFlags & kMixMatch) != 0; }
// 32-bit money sums wrap as the till's 32-bit arithmetic did, without overflowing a signed int.
void AddMoney(int32_t& sum, int32_t v) {
  sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(v));
}
// The difference is signed, so a PLU below the promotion base gives a negative number, which
// SumItems rejects with its 1 to 99 test, instead of a huge one.
int64_t PromoNoOfPlu(const item5_def& it) {
  return static_cast<int64_t>(it.PluID) - static_cast<int64_t>(syspl::kSubtotalPromo);
}
}  // namespace

void CTransaction::StoreSums(const LineSums& s) {
  head.TotValue = s.total;
  head.DiscSubTotal = s.subDisc;
  head.DiscLoyTotal = s.loyDisc;
  mmDeduction_ = s.mmDeduction;
  offerTotal_ = s.offer;
  nSubDiscLines_ = s.nSub;
  nLoyDiscLines_ = s.nLoy;
}

// Without toStamp this only adds up the lines. With it, the same walk also collects the index of
// each line whose void state differs from savedVoids_ or whose LineSeq is 0. A line past the end
// of savedVoids_ counts as formerly not void, so a new line that is already void is listed.
CTransaction::LineScan CTransaction::ScanLines(std::vector<uint32_t>* toStamp) const {
  LineScan scan;
  if (toStamp) {
    toStamp->clear();
    const uint8_t* const saved = savedVoids_.data();
    const size_t nSaved = savedVoids_.size(), n = items_.size();
    LineScan local;   // in registers: the returned one may be seen by the list's growth
    for (size_t i = 0; i < n; ++i) {
      const item5_def& it = items_[i];
      local.Add(it);
      const bool wasVoid = i < nSaved && saved[i] != 0;
      if (wasVoid != IsVoid(it) || it.LineSeq == 0) toStamp->push_back(static_cast<uint32_t>(i));
    }
    scan = local;
  } else {
    for (const item5_def& it : items_) scan.Add(it);
  }
  scan.diagnosticDue = scan.offer && mm_.empty();
  return scan;
}

// Takes over the sums of a finished scan and empties the seat table; only the fact that a seat was
// seen is kept, in hasSeats_.
void CTransaction::TakeLineScan(const LineScan& scan) {
  StoreSums(scan.sums);
  std::fill(std::begin(seatTable_), std::end(seatTable_), 0);
  seatsInUse_ = 0;
  hasSeats_ = scan.seat ? 1 : 0;
}

// Adds onto the running sums, so a line passed twice counts twice. The index is checked here
// because AddItemsToTotals does not check its range.
void CTransaction::AddItemToTotals(int i) {
  if (i >= 0 && i < ItemCount()) AddItemsToTotals(i, i + 1);
}

// The sums stay in locals over the walk.
void CTransaction::AddItemsToTotals(int from, int to) {
  // The initialiser is positional: its order must match the fields of LineSums.
  LineSums s{head.TotValue, head.DiscSubTotal, head.DiscLoyTotal, mmDeduction_, offerTotal_, nSubDiscLines_, nLoyDiscLines_};
  for (int i = from; i < to; ++i) s.Add(items_[static_cast<size_t>(i)]);
  StoreSums(s);
}

void CTransaction::RecalcTotals() {
  head.TotValue = head.DiscSubTotal = head.DiscLoyTotal = 0;
  nSubDiscLines_ = nLoyDiscLines_ = 0;
  mmDeduction_ = offerTotal_ = 0;
  AddItemsToTotals(0, ItemCount());
}

// Recalculates the header totals as a side effect. A payment settles its amount less cashback,
// surplus and gratuity: on a total of 2000, a payment of 2500 with 300 gratuity and 200 surplus
// leaves 0. Overpayment gives a negative balance.
int32_t CTransaction::GetBalanceDue() {
  RecalcTotals();
  int64_t settled = 0;
  for (const payment3_def& p : payms_)
    settled += int64_t{p.Amount} - p.Cashback - p.Surplus - p.Gratuity;
  return static_cast<int32_t>(int64_t{head.TotValue} - settled);
}

// selection is a set of bits and a line is taken by the first branch that fits, so it is summed
// once even when several kinds apply. promoSums and promoCounts need 99 slots and bandSums 6; each
// of these pointers may be null. bandSums is added to without being cleared, unlike the other two.
// The return value counts only non-zero lines with a promotion number from 1 to 99, not the lines
// taken.
int CTransaction::SumItems(int selection, int32_t* total, int32_t* bandSums, int32_t* promoSums,
                           int32_t* promoCounts) const {
  int32_t sum = 0;
  if (promoSums) std::fill(promoSums, promoSums + 99, 0);
  if (promoCounts) std::fill(promoCounts, promoCounts + 99, 0);
  int counted = 0;
  for (const item5_def& it : items_) {
    if (IsVoid(it) || DifferKind(it) == kDifferGroupSubtotal || (it.PluFlags & kNotDiscountable)) continue;
    const int sk = SubtotalKind(it), dk = DifferKind(it);
    bool taken = false;
    int64_t promo = 0;
    if ((selection & 1) && sk == 1) {
      taken = true, promo = PromoNoOfPlu(it);
    } else if ((selection & 2) && sk == 2) {
      taken = true, promo = PromoNoOfPlu(it);
    } else if ((selection & 4) && dk == kDifferItemPromo) {
      taken = true, promo = PromoNoOfPlu(it);
    } else if ((selection & 8) && IsOfferLine(it)) {
      taken = true, promo = PromoNoOfPlu(it);
    } else if ((selection & 16) && IsMMLine(it) && !IsOfferLine(it)) {
      taken = true;
    } else if ((selection & 32) && it.Promotion != 0) {
      taken = true, promo = it.Promotion;
    } else if ((selection & 128) && sk == 0 && dk == 0 && !IsOfferLine(it) && !IsMMLine(it) &&
               it.Promotion == 0) {
      taken = true;
    }
    if (!taken) continue;
    AddMoney(sum, it.Amount);
    if (it.Amount != 0 && promo >= 1 && promo <= 99) {
      if (promoSums) AddMoney(promoSums[promo - 1], it.Amount);
      if (promoCounts) promoCounts[promo - 1] += 1;
      ++counted;
    }
    if (bandSums && it.VATBand < 6) AddMoney(bandSums[it.VATBand], it.Amount);
  }
  if (total) *total = sum;
  return counted;
}

int CTransaction::GroupStart(int index) const {
  if (index <= 0) return 0;
  if (index > ItemCount()) index = ItemCount();
  int j = index - 1;
  while (j >= 0 && DifferKind(items_[static_cast<size_t>(j)]) != 0) --j;
  while (j >= 0 && (IsVoid(items_[static_cast<size_t>(j)]) || DifferKind(items_[static_cast<size_t>(j)]) == 0)) --j;
  return j + 1;
}

int32_t CTransaction::SumItemValues(int index) const {
  if (index < 0 || index >= ItemCount()) return 0;
  int32_t sum = 0;
  for (int j = GroupStart(index); j <= index; ++j) {
    const item5_def& it = items_[static_cast<size_t>(j)];
    if (!IsVoid(it) && DifferKind(it) != kDifferGroupSubtotal) AddMoney(sum, it.Amount);
  }
  return sum;
}

int CTransaction::FirstVatIndex() const {
  for (const item5_def& it : items_)
    if (!IsVoid(it) && it.Price != 0 && it.VATBand < 6) return it.VATBand;
  return -1;
}

bool CTransaction::LegacyPromos() {
  // Starts at 1, so the legacy rules hold when the setting is not written to it.
  int legacy = 1;
  CfgSysGetInt("LegacyPromos", &legacy);
  return legacy != 0;
}

int CTransaction::PaymentsByItemKey(PayKey* out, int max, int sort) const {
  return PaymentsByItemKey(out, max, sort, LegacyPromos());
}

// Gives each department group its share of each payment. weight starts as the line amounts; the
// walk from the last line back spreads promotion lines over the lines before them, then the
// weights are gathered per group and divided by grand. Lines of 600 and 400 with a promotion of
// -100 weigh 540 and 360 of 900, so a payment of 450 splits into 270 and 180.
int CTransaction::PaymentsByItemKey(PayKey* out, int max, int sort, bool legacy) const {
  if (head.StateFlags & trnflags::kVoid) return 0;
  const int n = ItemCount();
  std::vector<char> live(static_cast<size_t>(n));
  std::vector<double> weight(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    live[static_cast<size_t>(i)] = !IsVoid(items_[static_cast<size_t>(i)]);
    weight[static_cast<size_t>(i)] = items_[static_cast<size_t>(i)].Amount;
  }
  auto plain = [](const item5_def& it) { return SubtotalKind(it) == 0 && DifferKind(it) == 0 && !IsOfferLine(it); };

  double grand = 0;
  for (int i = n - 1; i >= 0; --i) {
    const size_t si = static_cast<size_t>(i);
    if (!live[si]) continue;
    const item5_def& it = items_[si];
    bool promoLine = SubtotalKind(it) != 0 || DifferKind(it) == kDifferItemPromo || IsOfferLine(it);
    if (i == 0 || !promoLine) {
      if (DifferKind(it) != 0) live[si] = 0;
      grand += it.Amount;
      continue;
    }
    const PromoEntry* promo = PromoTableEntry(static_cast<int>(PromoNoOfPlu(it)));
    if (promo) {
      int start = 0;
      if (DifferKind(it) == kDifferItemPromo) {
        // An item promotion reaches back only to the start of its own group.
        start = GroupStart(i);
      } else if (IsOfferLine(it)) {
        start = -1;
        for (int j = i - 1; j >= 0; --j) {
          const item5_def& b = items_[static_cast<size_t>(j)];
          if (b.Promotion == 0 && plain(b)) {
            start = j;
            break;
          }
        }
        if (start < 0) continue;   // nothing to spread over: the offer line keeps its own weight
      }
      // A line is taken as the promotion's base takes it: by the product filter, and (without the legacy
      // rules) a line carrying a promotion of its own only when both promotions allow it.
      const bool onPromo = !legacy && promo->AllowMyPromoOnPromo;
      auto qualifies = [&](int j) {
        const item5_def& b = items_[static_cast<size_t>(j)];
        if (!live[static_cast<size_t>(j)] || !plain(b) || (b.PromoFlags & kDeferredPromo)) return false;
        bool admitted = false;
        if (onPromo && b.Promotion != 0) {
          // A line with its own promotion that follows a line of the same product counts only if
          // that line is in the filter; once both promotions allow it, its own filter test is
          // skipped.
          const item5_def* before = j > 0 ? &items_[static_cast<size_t>(j - 1)] : nullptr;
          if (before && before->PluID == b.PluID && !CPromo2::ItemInFilter(promo->rec, *before)) return false;
          const PromoEntry* own = PromoTableEntry(b.Promotion);
          admitted = own && own->AllowPromoOnMyPromo;
        }
        if (legacy) return CPromo2::ItemInFilter(promo->rec, b);
        if (admitted) return true;
        if (b.Promotion != 0) return false;
        return CPromo2::ItemInFilter(promo->rec, b);
      };
      double base = 0;
      for (int j = start; j < i; ++j)
        if (qualifies(j)) base += items_[static_cast<size_t>(j)].Amount;
      if (base != 0) {
        for (int j = i - 1; j >= start; --j) {
          if (!qualifies(j)) continue;
          double& w = weight[static_cast<size_t>(j)];
          w += w / base * it.Amount;
        }
      }
    }
    live[si] = 0;
    grand += it.Amount;
  }

  // One entry per department group: the first live line of the group takes the others' weights.
  for (int i = 0; i < n; ++i) {
    if (!live[static_cast<size_t>(i)]) continue;
    for (int j = i + 1; j < n; ++j) {
      if (live[static_cast<size_t>(j)] && items_[static_cast<size_t>(j)].grpno == items_[static_cast<size_t>(i)].grpno) {
        weight[static_cast<size_t>(i)] += weight[static_cast<size_t>(j)];
        live[static_cast<size_t>(j)] = 0;
      }
    }
  }

  // A zero grand total has no shares to give (a division by it would write NaN amounts).
  int written = 0;
  if (grand == 0 || !out) return 0;
  // max bounds both loops, so a short buffer holds only the first shares and the sort below orders
  // just those.
  for (int i = 0; i < n && written < max; ++i) {
    if (!live[static_cast<size_t>(i)]) continue;
    for (const payment3_def& p : payms_) {
      if (written >= max) break;
      PayKey& k = out[written++];
      k.payMeth = p.PayMeth;
      k.group = items_[static_cast<size_t>(i)].grpno;
      k.amount = weight[static_cast<size_t>(i)] / grand * p.Amount;
    }
  }
  if (sort == 1) {
    std::stable_sort(out, out + written, [](const PayKey& a, const PayKey& b) {
      return a.payMeth != b.payMeth ? a.payMeth < b.payMeth : a.group < b.group;
    });
  }
  return written;
}

// The first line that is not void decides alone; later ones are not looked at.
bool CTransaction::IsTopUp() const {
  if (!started_) return false;
  for (const item5_def& it : items_)
    if (!IsVoid(it)) return it.ProdType == kProdTypeTopUp;
  return false;
}

bool CTransaction::HasNoLiveItems() const {
  if (!started_) return true;
  for (const item5_def& it : items_)
    if (!IsVoid(it)) return false;
  return true;
}

bool CTransaction::LastMainItemIsPlain() const {
  if (!started_ || items_.empty()) return false;
  for (int i = ItemCount() - 1; i >= 0; --i) {
    const item5_def& it = items_[static_cast<size_t>(i)];
    if (IsVoid(it) || IsMMLine(it) || (it.PluFlags & kCategoryInherited)) continue;
    return it.ProdType == 0;
  }
  // Reached when the walk skipped every line; the first line then decides even though it was
  // skipped.
  return items_[0].ProdType == 0;
}
