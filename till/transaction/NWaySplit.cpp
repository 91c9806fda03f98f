/*
 * Cuts one bill into equal parts and folds parts back together. FillPart works from the source and
 * k alone, so it must be run with the same ways and rules for k = 0 to ways - 1, or the shares
 * will not add up. Merging pairs lines by position: FirstDifferentLine should give -1 before
 * AddShares, and ResetWholeLines follows the last share. SplitByD (shares the line was cut into)
 * and SplitByN (shares held here) link the two halves.
 */
#include "till/transaction/NWaySplit.h"

#include <cstdint>

#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace nway {
namespace {

bool LeftOut(const item5_def& it, const PartRules& rules) {
  return IsVoid(it) || (rules.leaveNonDiscountable && (it.PluFlags & itemflags::kNotDiscountable));
}

// Moves the start on by the units left over after an even division. With 3 ways, 100 leaves 1, so
// the start goes from 0 to 1; a next line of 50 leaves 2 and brings it back to 0. Widening to 64
// bits before negating keeps the lowest int32_t value from overflowing.
int NextStart(int start, int32_t amount, int ways) {
  const int64_t magnitude = amount < 0 ? -int64_t{amount} : int64_t{amount};
  return static_cast<int>((start + magnitude % ways) % ways);
}

}  // namespace

void FillPart(CTransaction& part, const CTransaction& source, int ways, int k, const PartRules& rules) {
  int start = 0, discStart = 0;
  for (int i = 0; i < source.ItemCount(); ++i) {
    item5_def it = *source.GetItem(i);
    if (LeftOut(it, rules)) continue;
    if (!(it.PromoFlags & kFixedLine)) {
      it.Quantity = CTransaction::SplitFloatShare(it.Quantity, ways, k);
      it.QuantityOriginal = CTransaction::SplitFloatShare(it.QuantityOriginal, ways, k);
      int s = start, d = discStart;
      const int32_t amount = it.Amount, disc = it.DiscShare;
      it.Amount = CTransaction::SplitIntShareRotating(amount, ways, k, s);
      it.DiscShare = CTransaction::SplitIntShareRotating(disc, ways, k, d);
      // Advances by the undivided amount, not by this part's share, so every k walks the same
      // sequence of starts.
      start = NextStart(start, amount, ways);
      discStart = NextStart(discStart, disc, ways);
      // A line that was already a share is cut finer: divisor 2 split 3 ways becomes 6.
      it.SplitByD = (it.SplitByD > 0 ? it.SplitByD : 1) * ways;
      if (it.SplitByN <= 0) it.SplitByN = 1;
    }
    it.PluFlags |= itemflags::kSplitKeptDeal;   // a part's line cannot be voided on its own
    it.ItemFlags |= itemflags::kChanged;
    part.AppendItem(it);
  }
  for (int i = 0; i < source.PrepaymentCount(); ++i) {
    payment3_def p = *const_cast<CTransaction&>(source).GetPrepayment(i);
    const int32_t share = p.Amount / ways;
    // The last part takes the remainder here, without rotation: 1000 over 3 gives 333, 333 and
    // 334.
    p.Amount = k == ways - 1 ? p.Amount - (ways - 1) * share : share;
    part.AddPrepayment(p);
  }
  part.CopyFreeTexts(source);
  part.CopyMMTimePlans(source);
  part.CopyPromoTimePlans(source);
  part.head.CustomerID = source.head.CustomerID;
  part.head.CustName = source.head.CustName;
  part.head.StateFlags = static_cast<uint16_t>(part.head.StateFlags | (source.head.StateFlags & trnflags::kBillPrinted));
  part.head.ModeFlags = static_cast<uint16_t>((part.head.ModeFlags & ~(trnflags::kTraining | trnflags::kNSplitFirst)) |
                                              (source.head.ModeFlags & trnflags::kTraining) |
                                              (k == 0 ? trnflags::kNSplitFirst : 0));
  part.head.DateTimeStart = tranenv::Now();
  part.head.ncovers = static_cast<uint16_t>(CTransaction::SplitIntShare(source.head.ncovers, ways, k));
  part.head.SplitWays = static_cast<uint16_t>(ways);
  part.head.trnsplit = source.head.TrnNo;
  part.head.TableLimit = source.head.TableLimit;
  part.head.OwnerTill = source.head.OwnerTill;
  part.ext.TableStatus = source.ext.TableStatus;
}

bool IsPart(const CTransaction& t) { return t.head.SplitWays > 1 && t.head.trnsplit != 0; }

bool ReMerged(const CTransaction& t) { return (t.head.ExtraFlags & trnflags::kNWayReMerged) != 0; }

int FirstDifferentLine(const CTransaction& a, const CTransaction& b) {
  for (int i = 0; i < a.ItemCount(); ++i)
    if (i >= b.ItemCount() || a.GetItem(i)->PluID != b.GetItem(i)->PluID) return i;
  // When one bill is a prefix of the other, the answer is the shorter one's length, the first line
  // without a partner.
  return a.ItemCount() == b.ItemCount() ? -1 : a.ItemCount();
}

void AddShares(CTransaction& into, const CTransaction& part) {
  for (int i = 0; i < into.ItemCount() && i < part.ItemCount(); ++i) {
    item5_def& mine = *into.GetItem(i);
    const item5_def& theirs = *part.GetItem(i);
    if (mine.SplitByD <= 1 || (mine.PromoFlags & kFixedLine)) continue;
    mine.Amount += theirs.Amount;
    mine.Quantity += theirs.Quantity;
    mine.QuantityOriginal += theirs.QuantityOriginal;
    mine.DiscShare += theirs.DiscShare;
    mine.SplitByN += 1;
    mine.ItemFlags |= itemflags::kChanged;
  }
}

void ResetWholeLines(CTransaction& t) {
  for (int i = 0; i < t.ItemCount(); ++i) {
    item5_def& it = *t.GetItem(i);
    // A line split 3 ways is whole at N = 3. One split 2 ways and then 3 has D = 6, so three
    // shares leave it divided.
    if (it.SplitByD > 1 && it.SplitByN >= it.SplitByD) {
      it.SplitByD = it.SplitByN = 1;
      it.PluFlags &= static_cast<uint16_t>(~itemflags::kSplitKeptDeal);
    }
  }
}

}  // namespace nway
